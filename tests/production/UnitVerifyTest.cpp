// A device or bank file compared with the unit of the series whose values it holds: the unit
// is found by its own values, compared with them and named; no unit, more than one unit, a
// damaged series file and no series at all are each said.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ProductionTestSupport.h"
#include "common/HistoryFile.h"
#include "image/ImageDecoder.h"
#include "image/USaveBincc.h"
#include "logic/ReadConfiguration.h"
#include "production/RunRecord.h"
#include "production/SeriesStore.h"
#include "production/UnitImages.h"
#include "production/UnitVerify.h"
#include "support/FifoFiles.h"
#include "support/TestFiles.h"

namespace {

constexpr qsizetype kBlockBytes = 128;

QStringList Keys_Of(const VerifyOutcome& outcome) {
    QStringList keys;
    for (const ParameterDifference& row : outcome.rows) keys << row.key;
    return keys;
}

// What a device gives back: the compact image in its 128-byte block, or the device image.
QByteArray Device_Block(const QByteArray& image) {
    if (image.size() >= kBlockBytes) return image;
    return image + QByteArray(kBlockBytes - image.size(), '\0');
}

// The image `values` compile to, through a parameter file of their own.
QByteArray Image_Of(const ParGenValues& values, bool withEthernet) {
    QTemporaryDir folder;
    const QString parGen = folder.filePath("ParGen.xml");
    EXPECT_TRUE(Write_ParGen_File(parGen, ParGen_Pairs(values)).ok());
    ImageBanks banks;
    EXPECT_TRUE(Build_Banks(banks, parGen).ok());
    return Compiled_Image(banks, withEthernet);
}

// A configuration PROJECTS/Line, open, with the series `csv` saved (none when empty).
struct SeriesVerify : ProjectFolder {
    explicit SeriesVerify(const QByteArray& csv, bool ethernet = false)
        : base(Valid_Base(ethernet)) {
        Write_ParGen(base);
        state.LangTexts = Default_Lang_Texts();
        state.ProjectName = "Line";
        state.ProjectDir = project;
        state.ParGenFile = file("ParGen.xml");
        if (!csv.isEmpty()) {
            EXPECT_TRUE(Series::From_Csv(csv, series).ok());
            EXPECT_TRUE(Save_Series(project, series).ok());
        }
    }
    QByteArray Unit_Device(int index, bool withEthernet = false) const {
        return Device_Block(Image_Of(series.Values_For(base, index), withEthernet));
    }

    ParGenValues base;
    Series series;
    AppState state;
};

const QByteArray kTwoIds = "unit,Port_0_DevID,Port_1_DevID\nA,10,20\nB,11,21\nC,12,22\n";

}  // namespace

// A device that holds unit k is compared with unit k: equal when it holds all of it, else the
// parameter that differs and only that one; the outcome names the unit in either case.
TEST(UnitVerify, ADeviceIsComparedWithTheUnitWhoseValuesItHolds) {
    SeriesVerify f(kTwoIds);
    struct Case {
        const char* name;
        int unit;
        QString key;    // a parameter changed on the device; empty: none
        QString value;  // its value there
    };
    const Case cases[] = {
        {"first unit", 0, "", ""},
        {"middle unit", 1, "", ""},
        {"last unit", 2, "", ""},
        {"unit with its offset changed", 1, "Opt_Off_Reg", "777"},
        {"unit with port 0's baud rate changed", 2, "Port_0_Baud", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParGenValues device = f.series.Values_For(f.base, c.unit);
        if (!c.key.isEmpty()) {
            ASSERT_NE(device.value(c.key), c.value);
            device[c.key] = c.value;
        }
        const UnitVerifyOutcome verified =
            Verify_Unit_Image(f.state, Device_Block(Image_Of(device, false)));
        ASSERT_TRUE(verified.unit);
        EXPECT_EQ(verified.unit->index, c.unit);
        EXPECT_EQ(verified.unit->label, f.series.Unit(c.unit).label);
        EXPECT_TRUE(verified.note.isEmpty()) << verified.note.toStdString();
        if (c.key.isEmpty()) {
            EXPECT_EQ(verified.outcome.kind, VerifyOutcome::Kind::Equal);
            EXPECT_TRUE(verified.outcome.rows.empty());
        } else {
            EXPECT_EQ(verified.outcome.kind, VerifyOutcome::Kind::Different);
            EXPECT_EQ(Keys_Of(verified.outcome), QStringList{c.key});
        }
        const SeriesUnit& unit = f.series.Unit(c.unit);
        EXPECT_EQ(Compared_Name(f.state, verified),
                  QString("Line, unit %1 (Port_0_DevID = %2, Port_1_DevID = %3)")
                      .arg(unit.label, unit.values.value("Port_0_DevID"),
                           unit.values.value("Port_1_DevID")));
        // The bank compared with is the unit's, as its own folder would hold it.
        ASSERT_TRUE(Build_Unit_Images(f.project, f.series, c.unit).ok());
        EXPECT_EQ(verified.bankSha256,
                  Sha256_Hex(Read_File(Join_Path(Unit_Folder(f.project, c.unit), "bin/bank.bin"))));
    }
}

// A device that holds the values of no unit (or of more than one) is compared with the
// configuration's own values, as without a series, and a line says so.
TEST(UnitVerify, ADeviceOfNoUnitOrOfSeveralIsComparedWithTheConfiguration) {
    struct Case {
        const char* name;
        QByteArray csv;
        QList<QPair<QString, QString>> device;  // the device's values over the configuration's
        QStringList differing;                  // against the configuration
        const char* note;
    };
    const Case cases[] = {
        {"neither ID of any unit",
         kTwoIds,
         {{"Port_0_DevID", "13"}, {"Port_1_DevID", "23"}},
         {"Port_0_DevID", "Port_1_DevID"},
         "No unit of the series holds Port_0_DevID = 13, Port_1_DevID = 23: the comparison is "
         "with the configuration's own values."},
        {"one unit's first ID, another's second",
         kTwoIds,
         {{"Port_0_DevID", "10"}, {"Port_1_DevID", "21"}},
         {"Port_0_DevID", "Port_1_DevID"},
         "No unit of the series holds Port_0_DevID = 10, Port_1_DevID = 21: the comparison is "
         "with the configuration's own values."},
        {"the configuration's own values", kTwoIds, {}, {}, "No unit of the series holds"},
        {"two units alike in the file",
         "unit,Port_0_DevID\nA,10\nB,10\nC,11\n",
         {{"Port_0_DevID", "10"}},
         {"Port_0_DevID"},
         "More than one unit of the series holds Port_0_DevID = 10 (units A, B): the comparison "
         "is with the configuration's own values."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesVerify f(c.csv);
        ParGenValues device = f.base;
        for (const auto& [key, value] : c.device) device[key] = value;
        const UnitVerifyOutcome verified =
            Verify_Unit_Image(f.state, Device_Block(Image_Of(device, false)));
        EXPECT_FALSE(verified.unit);
        EXPECT_EQ(Keys_Of(verified.outcome), c.differing);
        EXPECT_EQ(verified.outcome.kind, c.differing.isEmpty() ? VerifyOutcome::Kind::Equal
                                                               : VerifyOutcome::Kind::Different);
        EXPECT_TRUE(verified.note.startsWith(c.note)) << verified.note.toStdString();
        EXPECT_EQ(Compared_Name(f.state, verified), "Line");
    }
}

// A series file that cannot be read refuses the comparison, naming the file: compared with the
// configuration instead, every unit would seem to differ.
TEST(UnitVerify, ADamagedSeriesFileRefusesNamingTheFile) {
    SeriesVerify f(kTwoIds);
    const QByteArray stored = Read_File(Series_File(f.project));
    const QByteArray device = f.Unit_Device(1);
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
    };
    const Case cases[] = {
        {"cut short", [&](const QString& p) { Write_File(p, stored.left(stored.size() / 2)); }},
        {"bytes in front", [&](const QString& p) { Write_File(p, "x" + stored); }},
        {"a unit's label doubled",
         [&](const QString& p) {
             QByteArray twice = stored;
             twice.replace("label=\"B\"", "label=\"A\"");
             Write_File(p, twice);
         }},
        {"empty", [&](const QString& p) { Write_File(p, QByteArray()); }},
        {"a folder", [&](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"a FIFO", [&](const QString& p) { Make_Fifo_Or_File(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Series_File(f.project);
        QFile::remove(path);
        QDir(path).removeRecursively();
        c.damage(path);
        const UnitVerifyOutcome verified = Verify_Unit_Image(f.state, device);
        EXPECT_EQ(verified.outcome.kind, VerifyOutcome::Kind::Refused);
        EXPECT_TRUE(verified.outcome.refusal.startsWith("Nothing was compared"))
            << verified.outcome.refusal.toStdString();
        EXPECT_TRUE(verified.outcome.refusal.contains(QDir::toNativeSeparators(path)))
            << verified.outcome.refusal.toStdString();
        EXPECT_FALSE(verified.unit);
    }
}

// Without a series (or with one of no units) the outcome is Verify_Image's, whatever the bytes.
TEST(UnitVerify, WithoutASeriesTheOutcomeIsThatOfTheConfiguration) {
    SeriesVerify f("");
    ParGenValues other = f.base;
    other["Port_0_DevID"] = "99";
    const QByteArray images[] = {
        Device_Block(Image_Of(f.base, false)),
        Device_Block(Image_Of(other, false)),
        Image_Of(other, true),
        QByteArray(kBlockBytes, '\xFF'),
        QByteArray(16, '\x04'),
    };
    for (const QByteArray& image : images) {
        SCOPED_TRACE(image.toHex().left(40).toStdString());
        const VerifyOutcome plain = Verify_Image(f.state, image);
        const UnitVerifyOutcome verified = Verify_Unit_Image(f.state, image);
        EXPECT_EQ(verified.outcome.kind, plain.kind);
        EXPECT_EQ(verified.outcome.refusal, plain.refusal);
        EXPECT_EQ(Keys_Of(verified.outcome), Keys_Of(plain));
        EXPECT_EQ(verified.outcome.findings, plain.findings);
        EXPECT_FALSE(verified.unit);
        EXPECT_TRUE(verified.note.isEmpty());
        EXPECT_EQ(verified.bankSha256, Compiled_Bank_Sha256(f.state));
    }
}

// A unit's own bank files name that unit: the device image of the Ethernet variant by its
// address too; the compact image, which holds no address, only by the device IDs, so that a
// series told apart by the address alone finds no single unit in it.
TEST(UnitVerify, AUnitsBankFileNamesThatUnit) {
    struct Case {
        const char* name;
        QByteArray csv;
        const char* file;
        int unit;  // -1: none
        const char* note;
    };
    const Case cases[] = {
        {"bankK.bin by IDs and address",
         "unit,Port_0_DevID,Ethernet_IP4\nA,10,21\nB,11,22\nC,12,23\n", "bin/bankK.bin", 2, ""},
        {"bank.bin by IDs", "unit,Port_0_DevID,Ethernet_IP4\nA,10,21\nB,11,22\nC,12,23\n",
         "bin/bank.bin", 1, ""},
        {"bankK.bin by the address alone", "unit,Ethernet_IP4\nA,21\nB,22\n", "bin/bankK.bin", 1,
         ""},
        {"bank.bin holds no address", "unit,Ethernet_IP4\nA,21\nB,22\n", "bin/bank.bin", -1,
         "This image holds none of the values that tell the units of the series apart "
         "(Ethernet_IP4): the comparison is with the configuration's own values."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesVerify f(c.csv, true);
        ASSERT_TRUE(f.series.Check(f.base, true).ok());
        const int built = c.unit >= 0 ? c.unit : 1;
        ASSERT_TRUE(Build_Unit_Images(f.project, f.series, built).ok());
        QByteArray bytes;
        ASSERT_TRUE(
            Read_Image_File(f.state, Join_Path(Unit_Folder(f.project, built), c.file), bytes).ok());
        const UnitVerifyOutcome verified = Verify_Unit_Image(f.state, bytes);
        if (c.unit < 0) {
            EXPECT_FALSE(verified.unit);
            EXPECT_TRUE(verified.note.startsWith(c.note)) << verified.note.toStdString();
            continue;
        }
        ASSERT_TRUE(verified.unit);
        EXPECT_EQ(verified.unit->index, c.unit);
        EXPECT_EQ(verified.outcome.kind, VerifyOutcome::Kind::Equal)
            << Keys_Of(verified.outcome).join(' ').toStdString();
        EXPECT_TRUE(
            Compared_Name(f.state, verified).contains("unit " + f.series.Unit(c.unit).label));
    }
}
