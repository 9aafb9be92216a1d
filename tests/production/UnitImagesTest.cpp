// A unit's own images: compiled from the configuration with the unit's values in place, into
// the unit's folder, the configuration's own files untouched.
#include <gtest/gtest.h>

#include <QFile>

#include "ProductionTestSupport.h"
#include "common/AtomicFile.h"
#include "image/ImageDecoder.h"
#include "image/USaveBincc.h"
#include "production/UnitImages.h"
#include "support/FifoFiles.h"
#include "support/TestFiles.h"

namespace {

// A project with a valid configuration and its own bank files already built, so a test can tell
// whether building a unit changes them. ParGen.xml has to be written first, because the bank files
// are compiled from it.
struct UnitFixture : ProjectFolder {
    explicit UnitFixture(bool ethernet) {
        Write_ParGen(Valid_Base(ethernet));
        EXPECT_TRUE(Build_And_Save_Bank_Files(file("ParGen.xml"), project).ok());
    }
    // `index` counts from zero while the folder counts from one: index 2 with "bin/bank.bin" gives
    // units/0003/bin/bank.bin.
    QString Unit_File(int index, const QString& name) const {
        return Join_Path(Unit_Folder(project, index), name);
    }
};

Series List(const QByteArray& csv) {
    Series series;
    // A list that fails to parse marks the test as failed but is still returned, since ASSERT
    // needs a void function.
    EXPECT_TRUE(Series::From_Csv(csv, series).ok());
    return series;
}

}  // namespace

TEST(UnitImages, TheUnitsFolderIsNumberedFromOne) {
    // Native separators on both sides let the comparison hold where the separator is a backslash.
    const QString project = QDir::toNativeSeparators("/p/Line");
    EXPECT_EQ(Unit_Folder(project, 0), QDir::toNativeSeparators("/p/Line/units/0001"));
    // The number is index + 1, padded to four digits: 41 gives 0042. The next line takes the
    // highest number that four digits can hold.
    EXPECT_EQ(Unit_Folder(project, 41), QDir::toNativeSeparators("/p/Line/units/0042"));
    EXPECT_EQ(Unit_Folder(project, 9998), QDir::toNativeSeparators("/p/Line/units/9999"));
}

TEST(UnitImages, EachUnitsImagesHoldItsValuesAndTheConfigurationIsUntouched) {
    for (const bool ethernet : {false, true}) {
        SCOPED_TRACE(ethernet ? "with Ethernet port" : "serial");
        UnitFixture f(ethernet);
        const Series series = List(
            "unit,Port_0_DevID,Port_1_DevID,Ethernet_IP4\nA,10,200,21\nB,11,201,22\nC,250,1,23\n");
        // Taken after the fixture's own build, so it includes the configuration's bank files as
        // well as ParGen.xml.
        const QMap<QString, QByteArray> before = Hashes_Below(f.project);
        for (int index = 0; index < series.Count(); ++index) {
            const OpResult built = Build_Unit_Images(f.project, series, index);
            ASSERT_TRUE(built.ok()) << Message(built);
        }
        // The units folder is left out because the builds add it; everything else must hash as
        // before.
        EXPECT_EQ(Hashes_Below(f.project, {"units/"}), before);

        const ParGenValues base = Valid_Base(ethernet);
        // The checks begin only when all three units are built, so a later build that spoiled an
        // earlier unit's folder would show up here.
        for (int index = 0; index < series.Count(); ++index) {
            SCOPED_TRACE(index);
            const SeriesUnit& unit = series.Unit(index);
            // The unit keeps its own ParGen.xml: the base values with the unit's laid over them.
            EXPECT_EQ(Read_ParGen_Values(ParGenFile::Load(f.Unit_File(index, "ParGen.xml"))),
                      series.Values_For(base, index));
            const DecodedImage compact =
                Decode_Compact_Image(Read_File(f.Unit_File(index, "bin/bank.bin")));
            ASSERT_TRUE(compact.ok());
            EXPECT_EQ(compact.values["Port_0_DevID"], unit.values["Port_0_DevID"]);
            EXPECT_EQ(compact.values["Port_1_DevID"], unit.values["Port_1_DevID"]);
            const DecodedImage device =
                Decode_Device_Image(Read_File(f.Unit_File(index, "bin/bankK.bin")));
            ASSERT_TRUE(device.ok());
            EXPECT_EQ(device.values["Port_0_DevID"], unit.values["Port_0_DevID"]);
            // The address is compared in the device image only, and for the serial configuration
            // too.
            EXPECT_EQ(device.values["Ethernet_IP4"], unit.values["Ethernet_IP4"]);
            // Everything else is the configuration's.
            ParGenValues others = device.values;
            const DecodedImage own = Decode_Device_Image(Read_File(f.file("bin/bankK.bin")));
            // The series keys may differ between unit and configuration, so they are taken out of
            // both sides before the rest is compared.
            for (const QString& key : Series_Keys()) {
                others.remove(key);
            }
            ParGenValues ownOthers = own.values;
            for (const QString& key : Series_Keys()) ownOthers.remove(key);
            EXPECT_EQ(others, ownOthers);
        }
    }
}

TEST(UnitImages, AUnitWithDeviceId10CompilesToDeviceId10) {
    UnitFixture f(false);
    // Counts from 8 in steps of 1, so index 2 holds 8 + 2 = 10.
    const Series series = Series::Counted({{"Port_0_DevID", 8, 1}}, 5);
    ASSERT_TRUE(Build_Unit_Images(f.project, series, 2).ok());
    const DecodedImage image = Decode_Image(Read_File(f.Unit_File(2, "bin/bank.bin")));
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.values["Port_0_DevID"], "10");
    EXPECT_FALSE(QFileInfo::exists(Unit_Folder(f.project, 0))) << "only the unit asked for";
}

TEST(UnitImages, RefusedUnitsWriteNothing) {
    const struct {
        const char* name;
        std::function<void(const UnitFixture&)> damage;  // to the configuration
        // Counted takes key, start and step, then the number of units: start 5 with step 0 gives 5
        // twice, a clash, and 255 with step 1 reaches 256, more than an address byte holds.
        Series series;
        // The unit asked for. In the first case the units are 249, 250 and 251 and index 0 is
        // built, so a bad value further down the list refuses this unit too. The last case asks
        // for index 2 of two units, one past the end.
        int index;
        int slot;
    } cases[] = {
        {"a value out of range", [](const UnitFixture&) {},
         Series::Counted({{"Port_0_DevID", 249, 1}}, 3), 0, kSlotUnitCheck},
        {"two units alike", [](const UnitFixture&) {}, Series::Counted({{"Port_0_DevID", 5, 0}}, 2),
         0, kSlotSeriesClash},
        {"an address byte out of range on the Ethernet device",
         [](const UnitFixture& f) {
             // The loop makes every fixture serial, and there the address is not checked, so this
             // case swaps in the Ethernet configuration.
             ParGenValues values = Valid_Base(true);
             f.Write_ParGen(values);
         },
         Series::Counted({{"Ethernet_IP4", 255, 1}}, 2), 0, kSlotUnitCheck},
        {"no parameter file", [](const UnitFixture& f) { QFile::remove(f.file("ParGen.xml")); },
         Series::Counted({{"Port_0_DevID", 1, 1}}, 2), 0, 557},
        {"a damaged parameter file",
         [](const UnitFixture& f) { Write_File(f.file("ParGen.xml"), "<Par_Gen><Port_0"); },
         Series::Counted({{"Port_0_DevID", 1, 1}}, 2), 0, 557},
        {"a FIFO for the parameter file",
         [](const UnitFixture& f) {
             // A FIFO cannot be created under a name that is taken. Opening one for reading with
             // no writer normally blocks, so the build has to refuse it without waiting.
             QFile::remove(f.file("ParGen.xml"));
             Make_Fifo_Or_File(f.file("ParGen.xml"));
         },
         Series::Counted({{"Port_0_DevID", 1, 1}}, 2), 0, 557},
        {"no such unit", [](const UnitFixture&) {}, Series::Counted({{"Port_0_DevID", 1, 1}}, 2), 2,
         kSlotSeriesSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's damage out of the next.
        UnitFixture f(false);
        c.damage(f);
        // Taken after the damage, so only what the build itself changes can make a difference.
        const QMap<QString, QByteArray> before = Hashes_Below(f.project);
        const OpResult built = Build_Unit_Images(f.project, c.series, c.index);
        ASSERT_FALSE(built.ok());
        EXPECT_EQ(built.Message_Slot(), c.slot) << Message(built);
        EXPECT_EQ(Hashes_Below(f.project), before);
        // Checked separately, since an empty folder has no content to hash.
        EXPECT_FALSE(QFileInfo::exists(f.file("units")));
    }
}

TEST(UnitImages, ARebuildThatFailsLeavesNoImagesOfOtherValues) {
    UnitFixture f(false);
    ASSERT_TRUE(Build_Unit_Images(f.project, Series::Counted({{"Port_0_DevID", 8, 1}}, 2), 0).ok());
    // Makes sure the image was there, so that its absence at the end is the work of the failed
    // rebuild.
    ASSERT_TRUE(QFileInfo::exists(f.Unit_File(0, "bin/bank.bin")));
    // The bank file's place is taken by a folder: the new images cannot be written.
    QFile::remove(f.Unit_File(0, "bin/bankK.bin"));
    // The inner folder keeps bankK.bin from being empty, so a plain remove cannot clear the way
    // for the new file.
    ASSERT_TRUE(QDir().mkpath(f.Unit_File(0, "bin/bankK.bin/x")));
    const OpResult built =
        Build_Unit_Images(f.project, Series::Counted({{"Port_0_DevID", 20, 1}}, 2), 0);
    ASSERT_FALSE(built.ok());
    // Unit 0 now stands for device ID 20. A bank.bin left over from the first build would still
    // carry 8 and could be written to the wrong unit.
    EXPECT_FALSE(QFileInfo::exists(f.Unit_File(0, "bin/bank.bin")))
        << "the image of the earlier values is gone";
}

TEST(UnitImages, ImagesThatDoNotHoldTheUnitsValuesAreRefusedAndRemoved) {
    // Without the Ethernet port the address is not checked, but the device image holds a
    // byte: 300 would go to the unit as 44.
    UnitFixture f(false);
    // A byte keeps the remainder of 256: 300 - 256 = 44.
    const Series series = Series::Counted({{"Ethernet_IP4", 300, 1}}, 2);
    const OpResult built = Build_Unit_Images(f.project, series, 0);
    ASSERT_FALSE(built.ok());
    // The message names the key, the value decoded from the image and the value the unit asked
    // for.
    EXPECT_NE(Message(built).find("Ethernet_IP4 reads back as 44, not 300"), std::string::npos)
        << Message(built);
    // Both images must be gone, or a later step could pick up one with the wrong address.
    EXPECT_FALSE(QFileInfo::exists(f.Unit_File(0, "bin/bank.bin")));
    EXPECT_FALSE(QFileInfo::exists(f.Unit_File(0, "bin/bankK.bin")));
}

TEST(UnitImages, AUnitsFolderThatCannotBeMadeIsSaid) {
    UnitFixture f(false);
    // A plain file holds the name, so no numbered folder can be made below it.
    Write_File(f.file("units"), "a file where the folder goes");
    const OpResult built =
        Build_Unit_Images(f.project, Series::Counted({{"Port_0_DevID", 1, 1}}, 2), 0);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.Message_Slot(), kSlotCannotWrite);
    EXPECT_NE(Message(built).find("cannot be created"), std::string::npos) << Message(built);
    // The build reports the obstacle and leaves it as it was.
    EXPECT_EQ(Read_File(f.file("units")), "a file where the folder goes");
}
