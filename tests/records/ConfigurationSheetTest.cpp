// The configuration sheet's content, its CSV table, and writing it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>

#include "RecordsTestSupport.h"
#include "image/USaveBincc.h"
#include "records/ConfigurationSheet.h"
#include "state/UComon.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

namespace {

// A configuration folder in a program folder, with the interface's texts.
struct SheetFixture {
    TempAppDir dir;
    AppState state;

    explicit SheetFixture(bool italian = false) {
        state.AppDir = dir.path();
        state.MasterDir = dir.file("MASTER");
        state.ProjectsDir = dir.file("PROJECTS");
        state.ProjectName = QStringLiteral("Line 1");
        state.ProjectDir = dir.file("PROJECTS/Line 1");
        state.ParGenFile = dir.file("PROJECTS/Line 1/ParGen.xml");
        state.LangTexts = Interface_Texts(italian);
        EXPECT_TRUE(QDir().mkpath(state.ProjectDir + "/bin"));
        EXPECT_TRUE(QDir().mkpath(state.MasterDir));
    }

    SheetContent Collect() const {
        return Collect_Sheet(state, "ZE52836 Converter", "2.001",
                             QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    }
};

// A field as read: a quoted field that begins with a single quote was written as text
// and loses it; an unquoted one must not begin like a formula.
QString Field_Text(const QByteArray& field, bool wasQuoted) {
    if (wasQuoted && field.startsWith('\'')) return QString::fromUtf8(field.mid(1));
    if (!wasQuoted && !field.isEmpty()) {
        EXPECT_FALSE(QByteArray("=+-@\t\r'").contains(field[0])) << "unguarded " << field.data();
    }
    return QString::fromUtf8(field);
}

// Reads an RFC 4180 table strictly: UTF-8 after a byte-order mark, every record ended
// by CRLF, a field quoted exactly when it must be. Fails the test on any other form.
std::vector<QStringList> Read_Csv(const QByteArray& bytes) {
    std::vector<QStringList> records;
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QByteArray body = bytes.mid(3);
    QStringList record;
    QByteArray field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (quoted) {
            if (c == '"' && i + 1 < body.size() && body[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            EXPECT_TRUE(field.isEmpty()) << "a quote inside an unquoted field";
            quoted = true;
            wasQuoted = true;
        } else if (c == ',') {
            record.append(Field_Text(field, wasQuoted));
            field.clear();
            wasQuoted = false;
        } else if (c == '\r') {
            EXPECT_TRUE(i + 1 < body.size() && body[i + 1] == '\n') << "a CR without LF";
            record.append(Field_Text(field, wasQuoted));
            field.clear();
            wasQuoted = false;
            records.push_back(record);
            record.clear();
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "an LF without CR";
            field += c;
        }
    }
    EXPECT_FALSE(quoted);
    EXPECT_TRUE(record.isEmpty() && field.isEmpty()) << "text after the last line end";
    return records;
}

QByteArray Bank(const ImageBanks& banks, bool withEthernet) {
    const auto& buffer = withEthernet ? banks.BankK_Buffer : banks.Bank_Buffer;
    const auto length = withEthernet ? banks.BankK_Length : banks.Bank_Length;
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(length));
}

}  // namespace

// Over generated configurations of both device types: the CSV holds a header and every
// parameter of the dialog exactly once, with its panel, caption and shown value as the
// view gives them; its stored values, written back as a parameter file, compile to the
// same bank files as the configuration they came from.
TEST(ConfigurationSheet, CsvRoundTripsOverGeneratedConfigurations) {
    SheetFixture fixture;
    const QString copy = fixture.dir.file("copy.xml");
    ConfigurationGenerator generator(52836);
    for (int deviceType : {0, 1}) {
        for (int i = 0; i < 40; ++i) {
            const ParGenValues values = generator.Next(deviceType);
            Write_Values(fixture.state.ParGenFile, values);
            const SheetContent content = fixture.Collect();
            const std::vector<QStringList> records = Read_Csv(Sheet_Csv(content));
            ASSERT_EQ(records.size(), ParGen_Key_Table().size() + 1);
            EXPECT_EQ(records[0].join('|'),
                      "Configuration|Panel|Key|Caption|Value|Stored value|Product|Written");

            const ParameterView view = Parameter_View(values, fixture.state.LangTexts);
            QList<QPair<QString, QString>> pairs;
            QSet<QString> keys;
            for (size_t r = 1; r < records.size(); ++r) {
                const QStringList& record = records[r];
                ASSERT_EQ(record.size(), 8);
                const ParameterRow& row = view[r - 1];
                EXPECT_EQ(record, QStringList({"Line 1", row.panel, row.key, row.caption, row.shown,
                                               row.stored, "ZE52836 Converter 2.001",
                                               "2026-03-04T05:06:07"}));
                EXPECT_FALSE(keys.contains(record[2])) << record[2].toStdString();
                keys.insert(record[2]);
                pairs.append({record[2], record[5]});
            }
            EXPECT_EQ(keys.size(), qsizetype(ParGen_Key_Table().size()));

            ASSERT_TRUE(Write_ParGen_File(copy, pairs).ok());
            ImageBanks fromCsv;
            ASSERT_TRUE(Build_Banks(fromCsv, copy).ok());
            EXPECT_EQ(Bank(fromCsv, false), content.bank);
            EXPECT_EQ(Bank(fromCsv, true), content.bankK);
            ASSERT_FALSE(content.bank.isEmpty());
            ASSERT_EQ(content.bankK.size(), 2048);
        }
    }
}

// A cell that a spreadsheet would take for a formula is written as text: a single quote
// before it, quoted. Every field of a row goes through the same rule, here the
// configuration's name and a caption; the reader gets the text back as it was.
TEST(ConfigurationSheet, CsvCellsThatLookLikeFormulasAreText) {
    struct Case {
        QString text;
        QByteArray written;
    };
    const Case cases[] = {
        {"=1+2", "\"'=1+2\""},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+49 30", "\"'+49 30\""},
        {"-5", "\"'-5\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        // A text that begins with a quote keeps it: the reader takes off only the added one.
        {"'quoted", "\"''quoted\""},
        // Formula characters inside a text are harmless.
        {"a=1", "a=1"},
        {"1-2", "1-2"},
        {"", ""},
        {"a,b", "\"a,b\""},
    };
    for (const Case& c : cases) {
        SheetContent content;
        content.configurationName = c.text;
        content.product = "ZE52836 Converter";
        content.version = "2.001";
        content.written = QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5));
        ParameterRow row;
        row.panel = "Port 0";
        row.key = "Port_0_Baud";
        row.caption = c.text;
        row.shown = "9600";
        row.stored = "3";
        content.parameters.push_back(row);
        const QByteArray csv = Sheet_Csv(content);
        const QByteArray expectedRow = c.written + ",Port 0,Port_0_Baud," + c.written +
                                       ",9600,3,ZE52836 Converter 2.001,2027-01-02T03:04:05\r\n";
        EXPECT_TRUE(csv.endsWith(expectedRow)) << csv.toStdString();
        const std::vector<QStringList> records = Read_Csv(csv);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].value(0), c.text);
        EXPECT_EQ(records[1].value(3), c.text);
    }
}

// A missing or malformed parameter file gives the sheet of the dialog's defaults and
// says why; the bank files are what Step 3 would compile (nothing from a malformed file).
TEST(ConfigurationSheet, DefaultsWhenTheParameterFileCannotBeUsed) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file
        int noteSlot;
        bool compiles;
    };
    const Case cases[] = {
        {"missing", nullptr, kSlotSheetNoParGen, true},
        {"malformed", "<Par_Gen><Port_0_Baud>3</Par_Gen>", kSlotSheetBadParGen, false},
        {"empty", "", kSlotSheetBadParGen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetFixture fixture;
        if (c.file) Write_File(fixture.state.ParGenFile, c.file);
        const SheetContent content = fixture.Collect();
        ASSERT_TRUE(content.defaultsNoteSlot.has_value());
        EXPECT_EQ(*content.defaultsNoteSlot, c.noteSlot);
        EXPECT_EQ(c.noteSlot == kSlotSheetBadParGen, !content.defaultsReason.isEmpty());
        const ParameterView defaults =
            Parameter_View(ParGen_Defaults_Without_File(), fixture.state.LangTexts);
        ASSERT_EQ(content.parameters.size(), defaults.size());
        for (size_t i = 0; i < defaults.size(); ++i) {
            EXPECT_EQ(content.parameters[i].stored, defaults[i].stored);
        }
        EXPECT_EQ(content.compileError.isEmpty(), c.compiles);
        EXPECT_EQ(content.bank.isEmpty(), !c.compiles);
        const QString html = Sheet_Html(content, fixture.state.LangTexts);
        const QString note = Defaults_Note(content, fixture.state.LangTexts);
        EXPECT_TRUE(note.startsWith(fixture.state.text(c.noteSlot).section('%', 0, 0)));
        EXPECT_TRUE(note.contains(content.defaultsReason));
        EXPECT_TRUE(html.contains(note.toHtmlEscaped())) << html.toStdString();
    }

    SheetFixture fine;
    Write_Values(fine.state.ParGenFile, ConfigurationGenerator(2).Next(1));
    EXPECT_FALSE(fine.Collect().defaultsNoteSlot.has_value());
}

// Each firmware file of the update: size and SHA-256 when it is a readable file,
// "missing" when absent, the reason when it is no file.
TEST(ConfigurationSheet, FirmwareFilesInMaster) {
    SheetFixture fixture;
    const QByteArray firmware(70000, 'F');
    Write_File(QDir(fixture.state.MasterDir).filePath("rud52836.sim"), firmware);
    SheetContent content = fixture.Collect();
    ASSERT_EQ(content.firmware.size(), 2u);
    EXPECT_EQ(content.firmware[0].name, "rud52836.sim");
    EXPECT_TRUE(content.firmware[0].present);
    EXPECT_EQ(content.firmware[0].size, firmware.size());
    EXPECT_EQ(content.firmware[0].sha256,
              QCryptographicHash::hash(firmware, QCryptographicHash::Sha256));
    EXPECT_EQ(content.firmware[1].name, "Rud52836K.sim");
    EXPECT_FALSE(content.firmware[1].present);
    const QString html = Sheet_Html(content, fixture.state.LangTexts);
    EXPECT_TRUE(html.contains(QString::fromLatin1(content.firmware[0].sha256.toHex())));
    EXPECT_TRUE(html.contains(">missing<")) << html.toStdString();

    // A folder where the file should be is reported, not hashed.
    ASSERT_TRUE(QDir(fixture.state.MasterDir).mkdir("Rud52836K.sim"));
    content = fixture.Collect();
    EXPECT_TRUE(content.firmware[1].present);
    EXPECT_FALSE(content.firmware[1].problem.isEmpty());
    EXPECT_TRUE(content.firmware[1].sha256.isEmpty());
}

// A sheet that cannot be written gives the sheet's message naming the file, and leaves
// no file behind; an earlier sheet at the same place stays whole.
TEST(ConfigurationSheet, WriteFailuresNameTheFileAndLeaveNothingHalfWritten) {
    SheetFixture fixture;
    const SheetContent content = fixture.Collect();
    const QString inMissingFolder = fixture.dir.file("no such folder/Line 1 sheet.pdf");
    const QString aFolder = fixture.dir.file("folder.csv");
    ASSERT_TRUE(QDir().mkpath(aFolder));
    for (const QString& path : {inMissingFolder, aFolder}) {
        for (SheetFormat format : {SheetFormat::Pdf, SheetFormat::Csv}) {
            const OpResult result = Write_Sheet(content, fixture.state.LangTexts, path, format);
            ASSERT_FALSE(result.ok());
            EXPECT_TRUE(result.Error_Text().startsWith(
                fixture.state.text(kSlotSheetCannotWrite).arg(QString()).trimmed()));
            EXPECT_TRUE(result.Error_Text().contains(QDir::toNativeSeparators(path)) ||
                        result.Error_Text().contains(path))
                << result.Error_Text().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(inMissingFolder));
    EXPECT_TRUE(QFileInfo(aFolder).isDir());
    EXPECT_TRUE(QDir(fixture.dir.path()).entryList({"*.tmp", "*~*"}, QDir::Files).isEmpty());

    const QString good = fixture.dir.file("Line 1 sheet.csv");
    ASSERT_TRUE(Write_Sheet(content, fixture.state.LangTexts, good, SheetFormat::Csv).ok());
    EXPECT_EQ(Read_File(good), Sheet_Csv(content));
}
