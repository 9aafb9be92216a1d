// A unit's sheet read back from its PDF with poppler's pdftotext, in both languages.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "ProductionTestSupport.h"
#include "image/USaveBincc.h"
#include "language/LanguageFile.h"
#include "production/UnitSheet.h"
#include "support/TestFiles.h"

// Goes through the same steps once with the default texts and once with the Italian file's bytes
// applied over them. Each pass sets up a project folder, a parameter file, a one-unit series and a
// record, has Write_Unit_Sheet make the PDF, then lets an outside program turn it back into text.
// The checks thus rest on what can be read from the finished page.
TEST(UnitSheetPdf, TheUnitAndTheLinesToFillInAreInTheText) {
    for (const bool italian : {false, true}) {
        SCOPED_TRACE(italian ? "Italian" : "English");
        ProjectFolder f;
        AppState state;
        state.ProjectName = "Line";
        state.ProjectDir = f.project;
        state.ParGenFile = f.file("ParGen.xml");
        state.MasterDir = f.dir.file("MASTER");
        state.LangTexts = Default_Lang_Texts();
        if (italian) {
            Apply_Language_Bytes(state.LangTexts, kLangTextCount,
                                 Read_File(APP_DIR "/LANGUAGE/Italian.lng"));
        }
        f.Write_ParGen(Valid_Base(false));
        Series series;
        ASSERT_TRUE(Series::From_Csv("unit,Port_0_DevID\nSN-0042,17\n", series).ok());
        HistoryRow record;
        record.when = QDateTime(QDate(2027, 1, 2), QTime(8, 15, 30));
        record.operation = kOperationUpdate;
        record.unit = "SN-0042";
        record.result = "passed";
        const QString pdf = f.dir.file("unit.pdf");
        const OpResult written = Write_Unit_Sheet(state, series, 0, &record, pdf);
        ASSERT_TRUE(written.ok()) << written.Error_Text().toStdString();

        QProcess tool;
        // The last "-" sends the text to standard output, which is read below; -layout keeps words
        // where they stand on the page.
        tool.start("pdftotext", {"-layout", pdf, "-"});
        // This is also false when pdftotext could not be started, so a machine without it fails
        // here.
        ASSERT_TRUE(tool.waitForFinished(30000)) << "pdftotext (poppler-utils)";
        const QString text = QString::fromUtf8(tool.readAllStandardOutput());
        const QStringList expected =
            italian ? QStringList{QString::fromUtf8("Unità: SN-0042"), "Installatore", "Luogo",
                                  "Firma", "Ultima registrazione"}
                    : QStringList{"Unit: SN-0042", "Installer", "Site", "Signature", "Last record"};
        for (const QString& line : expected) {
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
        }
        // The time is written alike in both languages.
        EXPECT_TRUE(text.contains("2027-01-02 08:15:30"));
    }
}
