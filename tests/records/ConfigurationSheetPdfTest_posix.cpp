// The configuration sheet's PDF read back as text with poppler's pdftotext: the text
// is there, in the interface language, each value on its caption's line, on as few
// pages as promised.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include "RecordsTestSupport.h"
#include "records/ConfigurationSheet.h"
#include "settings/ParGenLists.h"
#include "state/UComon.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

namespace {

constexpr int kToolMs = 30000;

// The standard output of a poppler tool run on `pdf`; fails the test when it fails.
QString Run_Tool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(kToolMs)) << tool.toStdString() << " (poppler-utils)";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int Page_Count(const QString& pdf) {
    const QRegularExpressionMatch match =
        QRegularExpression(R"(Pages:\s+(\d+))").match(Run_Tool("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// True when a line of `layoutText` holds `caption` and then `value`, blanks between.
bool Has_Line(const QString& layoutText, const QString& caption, const QString& value) {
    const QString shown = value.trimmed();
    const QString pattern =
        shown.isEmpty()
            ? QStringLiteral("^\\s*%1\\s*$").arg(QRegularExpression::escape(caption))
            : QStringLiteral("^\\s*%1\\s+%2\\s*$")
                  .arg(QRegularExpression::escape(caption), QRegularExpression::escape(shown));
    return QRegularExpression(pattern, QRegularExpression::MultilineOption)
        .match(layoutText)
        .hasMatch();
}

}  // namespace

// For both device types and both languages: the product, version, configuration name,
// device type and date; every panel, every visible caption with its value as shown on
// its line; the bank file digests and "missing" firmware; one page for the device
// without Ethernet port, two at most with it.
TEST(ConfigurationSheetPdf, TextAndPagesAsPromised) {
    ConfigurationGenerator generator(4);
    for (bool italian : {false, true}) {
        for (int deviceType : {0, 1}) {
            SCOPED_TRACE((italian ? "Italian, type " : "English, type ") +
                         std::to_string(deviceType));
            TempAppDir dir;
            AppState state;
            state.ProjectName = QStringLiteral("Plant à 3");
            state.ProjectDir = dir.file("Plant");
            state.ParGenFile = dir.file("Plant/ParGen.xml");
            state.MasterDir = dir.file("MASTER");
            state.LangTexts = Interface_Texts(italian);
            ASSERT_TRUE(QDir().mkpath(state.ProjectDir));
            ASSERT_TRUE(QDir().mkpath(state.MasterDir));
            Write_File(QDir(state.MasterDir).filePath("rud52836.sim"), QByteArray(5000, 'x'));
            const ParGenValues values = generator.Next(deviceType);
            Write_Values(state.ParGenFile, values);

            const SheetContent content =
                Collect_Sheet(state, "ZE52836 Modbus Converter", "2.001",
                              QDateTime(QDate(2026, 12, 16), QTime(14, 5, 9)));
            const QString pdf = dir.file("sheet.pdf");
            ASSERT_TRUE(Write_Sheet(content, state.LangTexts, pdf, SheetFormat::Pdf).ok());

            const int pages = Page_Count(pdf);
            EXPECT_GE(pages, 1);
            EXPECT_LE(pages, deviceType == 0 ? 1 : 2);
            const QString text = Run_Tool("pdftotext", {"-layout", pdf, "-"});
            const QString deviceTypeShown = Device_Type_Entries().at(deviceType);
            const std::pair<QString, QString> heads[] = {
                {state.text(kSlotSheetVersion), "2.001"},
                {state.text(kSlotSheetConfiguration), state.ProjectName},
                {state.text(kSlotDeviceType), deviceTypeShown},
                {state.text(kSlotSheetWritten), "2026-12-16 14:05:09"},
            };
            EXPECT_TRUE(text.contains("ZE52836 Modbus Converter"));
            for (const auto& [caption, value] : heads) {
                EXPECT_TRUE(Has_Line(text, caption, value)) << caption.toStdString();
            }
            int rowsShown = 0;
            for (const ParameterRow& row : content.parameters) {
                if (!row.visible) continue;
                ++rowsShown;
                EXPECT_TRUE(text.contains(row.panel)) << row.panel.toStdString();
                EXPECT_TRUE(Has_Line(text, row.caption, row.shown))
                    << row.key.toStdString() << " = " << row.shown.toStdString();
            }
            EXPECT_EQ(rowsShown, deviceType == 0 ? 12 : 25);
            const QString bankHex = QString::fromLatin1(content.bank.toHex(' ').toUpper());
            EXPECT_TRUE(text.contains(bankHex)) << bankHex.toStdString();
            for (const QByteArray& bank : {content.bank, content.bankK}) {
                const QString digest = QString::fromLatin1(
                    QCryptographicHash::hash(bank, QCryptographicHash::Sha256).toHex());
                EXPECT_TRUE(text.contains(digest)) << digest.toStdString();
            }
            EXPECT_TRUE(Has_Line(text, "Rud52836K.sim", state.text(kSlotSheetMissing)));
            const QString firmwareDigest = QString::fromLatin1(
                QCryptographicHash::hash(QByteArray(5000, 'x'), QCryptographicHash::Sha256)
                    .toHex());
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^rud52836\\.sim \\(%1\\)\\s+%2\\s*$")
                                       .arg(state.text(kSlotSheetBytes).arg(5000), firmwareDigest),
                                   QRegularExpression::MultilineOption)
                    .match(text)
                    .hasMatch());
        }
    }
}
