// A unit's configuration sheet: the unit's values in place, its record, the lines to fill in
// by hand; the configuration's own files untouched.
#include <gtest/gtest.h>

#include <QFile>

#include "ProductionTestSupport.h"
#include "image/ImageDecoder.h"
#include "image/USaveBincc.h"
#include "production/UnitImages.h"
#include "production/UnitSheet.h"
#include "support/TestFiles.h"

namespace {

// Gives each test a project folder with built bank files, an empty MASTER folder and a series of
// two units, and turns one unit into sheet content through Collect. The tests follow a sheet along
// its path: content collected from the unit's images, rich text made from that content, and the
// PDF or CSV file written at the end. State and series are open to the tests, which change them
// between two collections to see what is reused and what is rebuilt.
struct SheetFixture : ProjectFolder {
    AppState state;
    Series series;

    // The parameter file must be written before the bank files, which are built from it. The
    // second label holds markup on purpose, for the escaping test. The checks are EXPECT because
    // ASSERT returns from the function, which a constructor does not allow.
    SheetFixture() {
        state.ProjectName = "Line";
        state.ProjectDir = project;
        state.ParGenFile = file("ParGen.xml");
        state.MasterDir = dir.file("MASTER");
        state.SwCodeText = "ZE52836";
        state.SwDescText = "Modbus Converter";
        state.LangTexts = Default_Lang_Texts();
        QDir().mkpath(state.MasterDir);
        Write_ParGen(Valid_Base(false));
        EXPECT_TRUE(Build_And_Save_Bank_Files(file("ParGen.xml"), project).ok());
        EXPECT_TRUE(
            Series::From_Csv("unit,Port_0_DevID,Port_1_DevID\nA-7,10,20\n<b>8</b>,11,21\n", series)
                .ok());
    }

    // The fixed time keeps the content independent of the clock. A failed collection is reported
    // here, and the content is returned anyway.
    SheetContent Collect(int index) {
        SheetContent content;
        const OpResult collected = Collect_Unit_Sheet(
            state, series, index, QDateTime(QDate(2027, 1, 2), QTime(9, 0)), content);
        EXPECT_TRUE(collected.ok()) << Message(collected);
        return content;
    }
};

// A missing key gives "(none)", so a comparison fails with a readable text.
QString Stored(const SheetContent& content, const QString& key) {
    for (const ParameterRow& row : content.parameters) {
        if (row.key == key) return row.stored;
    }
    return "(none)";
}

// The two checksums are runs of different letters, so a test can tell the firmware's from the
// bank's.
HistoryRow Record() {
    HistoryRow row;
    row.when = QDateTime(QDate(2027, 1, 2), QTime(8, 15, 30));
    row.configuration = "Line";
    row.operation = kOperationUpdate;
    row.port = "/dev/ttyUSB0";
    row.unit = "A-7";
    row.values = "Port_0_DevID=10;Port_1_DevID=20";
    row.firmwareSha256 = QString(64, 'a');
    row.bankSha256 = QString(64, 'b');
    row.result = "passed";
    return row;
}

}  // namespace

TEST(UnitSheet, ShowsTheUnitsValuesAndLeavesTheConfigurationAlone) {
    SheetFixture f;
    const QMap<QString, QByteArray> before = Hashes_Below(f.project);
    const SheetContent content = f.Collect(0);
    // Collecting writes the unit's images under units/, so that folder is left out; the other
    // files must keep their hashes.
    EXPECT_EQ(Hashes_Below(f.project, {"units/"}), before);
    EXPECT_EQ(content.configurationName, "Line");
    EXPECT_EQ(content.product, "ZE52836 Modbus Converter");
    EXPECT_EQ(Stored(content, "Port_0_DevID"), "10");
    EXPECT_EQ(Stored(content, "Port_1_DevID"), "20");
    // Decoding the bank shows that the value 10 is in the compiled bytes too, and not just in the
    // table of parameters.
    const DecodedImage image = Decode_Compact_Image(content.bank);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.values["Port_0_DevID"], "10");
    EXPECT_EQ(content.bank, Read_File(Join_Path(Unit_Folder(f.project, 0), "bin/bank.bin")));
}

TEST(UnitSheet, AUnitsOwnImagesAreShownAsTheyWereWrittenAndStaleOnesRebuilt) {
    SheetFixture f;
    ASSERT_TRUE(Build_Unit_Images(f.project, f.series, 0).ok());
    // The configuration changes after the unit was written: the unit still holds the old one.
    ParGenValues changed = Valid_Base(false);
    changed["Opt_Off_Reg"] = "77";
    f.Write_ParGen(changed);
    // The unit's ID is still the 10 its images were written with, so they are shown as they stand:
    // 0, although the parameter file now says 77.
    EXPECT_EQ(Stored(f.Collect(0), "Opt_Off_Reg"), "0");

    // The series is given new values: the unit's images are built anew from them.
    ASSERT_TRUE(Series::From_Csv("unit,Port_0_DevID\nA-7,42\n", f.series).ok());
    // The ID 42 no longer agrees with the written images. The rebuild starts from the present
    // parameter file, so the 77 appears along with it.
    const SheetContent rebuilt = f.Collect(0);
    EXPECT_EQ(Stored(rebuilt, "Port_0_DevID"), "42");
    EXPECT_EQ(Stored(rebuilt, "Opt_Off_Reg"), "77");

    // A unit whose values fail the checks gets no sheet.
    ASSERT_TRUE(Series::From_Csv("unit,Port_0_DevID\nA-7,251\n", f.series).ok());
    SheetContent content;
    const OpResult refused = Collect_Unit_Sheet(f.state, f.series, 0, QDateTime(), content);
    ASSERT_FALSE(refused.ok());
    // The slot tells a refusal by the value check from other failures.
    EXPECT_EQ(refused.Message_Slot(), kSlotUnitCheck);
    // Index 5 lies past the end of a series of one unit and must give an error.
    EXPECT_FALSE(Collect_Unit_Sheet(f.state, f.series, 5, QDateTime(), content).ok());
}

TEST(UnitSheet, TheRichTextNamesTheUnitItsRecordAndTheLinesToFillIn) {
    SheetFixture f;
    const HistoryRow record = Record();
    // The record is made out for A-7 while the sheet is for the second unit, and its values are
    // expected all the same: choosing the right record is up to the caller.
    const QString html =
        Unit_Sheet_Html(f.Collect(1), f.series.Unit(1), &record, f.state.LangTexts);
    EXPECT_TRUE(html.contains("Unit: &lt;b&gt;8&lt;/b&gt;")) << "the label is escaped";
    EXPECT_FALSE(html.contains("<b>8</b>"));
    for (const char* text :
         {"Installer", "Site", "Signature", "Last record", "2027-01-02 08:15:30", "/dev/ttyUSB0",
          "passed", "Port_0_DevID=10;Port_1_DevID=20", "SHA-256 of rud52836.sim",
          "SHA-256 of bank.bin", "Configuration Sheet", "Communication settings"}) {
        EXPECT_TRUE(html.contains(text)) << text;
    }
    EXPECT_TRUE(html.contains(QString(64, 'a')));
    // The unit's block comes before the settings, the lines to fill in last.
    EXPECT_LT(html.indexOf("Unit: "), html.indexOf("Communication settings"));
    EXPECT_GT(html.indexOf("Signature"), html.indexOf("Firmware files in MASTER"));

    const QString without =
        Unit_Sheet_Html(f.Collect(0), f.series.Unit(0), nullptr, f.state.LangTexts);
    EXPECT_TRUE(without.contains("Unit: A-7"));
    EXPECT_TRUE(without.contains("Signature"));
    // A null record leaves out the record's rows, while the unit and the lines to fill in stay.
    EXPECT_FALSE(without.contains("SHA-256 of rud52836.sim"));
}

TEST(UnitSheet, WritesPdfOrCsvWholeOrSaysWhyNot) {
    SheetFixture f;
    const HistoryRow record = Record();
    const QString pdf = f.dir.file("A-7.pdf");
    ASSERT_TRUE(Write_Unit_Sheet(f.state, f.series, 0, &record, pdf).ok());
    EXPECT_TRUE(Read_File(pdf).startsWith("%PDF-"));

    // The suffix selects the format, in capitals too.
    const QString csv = f.dir.file("A-7.CSV");
    ASSERT_TRUE(Write_Unit_Sheet(f.state, f.series, 0, &record, csv).ok());
    const QByteArray table = Read_File(csv);
    // The byte order mark is a literal of its own: joined to the next one, the C of
    // "Configuration" would be read as a further hex digit of \xBF.
    EXPECT_TRUE(
        table.startsWith("\xEF\xBB\xBF"
                         "Configuration,Panel,Key"));
    EXPECT_TRUE(table.contains("\r\nLine / A-7,"));
    EXPECT_TRUE(table.contains(",Port_0_DevID,"));

    const QString folder = Write_File(f.dir.file("old.pdf"), "old sheet");
    QDir().mkpath(f.dir.file("taken.pdf"));  // a folder where the file should go
    const OpResult refused =
        Write_Unit_Sheet(f.state, f.series, 0, &record, f.dir.file("taken.pdf"));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(Message(refused).find("The configuration sheet cannot be written"), std::string::npos)
        << Message(refused);
    EXPECT_EQ(Read_File(folder), "old sheet");
}

TEST(UnitSheet, TheLastRecordOfAUnitPrefersItsLastUpdate) {
    const auto row = [](const char* unit, const char* operation, int minute) {
        HistoryRow r;
        r.unit = unit;
        r.operation = operation;
        r.when = QDateTime(QDate(2027, 1, 2), QTime(8, minute));
        return r;
    };
    // A has updates at minutes 1 and 3 and a verify at 4: the update at 3 wins over the later
    // verify. C has no update, so its read at 5 is taken.
    const std::vector<HistoryRow> rows = {
        row("A", kOperationUpdate, 1), row("B", kOperationUpdate, 2), row("A", kOperationUpdate, 3),
        row("A", kOperationVerify, 4), row("C", kOperationRead, 5),   row("", kOperationUpdate, 6),
    };
    // An empty label finds nothing, even though the last row has an empty unit.
    const struct {
        const char* label;
        std::optional<int> minute;
    } cases[] = {{"A", 3}, {"B", 2}, {"C", 5}, {"D", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<HistoryRow> last = Last_Unit_Record(rows, c.label);
        // ASSERT stops here on a mismatch, so the minute is dereferenced below just when both
        // sides have one.
        ASSERT_EQ(last.has_value(), c.minute.has_value());
        if (last) {
            EXPECT_EQ(last->when.time().minute(), *c.minute);
        }
    }
}
