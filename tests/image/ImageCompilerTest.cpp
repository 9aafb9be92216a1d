// Compiling a parameter file into the compact image and the device image.
#include <gtest/gtest.h>

#include "ImageTestFiles.h"
#include "image/USaveBincc.h"
#include "settings/ParGenFile.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

namespace {

// Each test compiles a ParGen.xml from a temporary folder into `banks` and compares slices of the
// two buffers with expected hex bytes. Compact() reads the short image and Device() reads the
// 2048-byte one at a given offset. Tests that call Compile() in a loop reuse the same `banks`, so
// they also rely on each build clearing what the last one left.
class ImageCompiler : public ::testing::Test {
  protected:
    // Builds both images from a parameter file holding `values`.
    void Compile(const KeyValues& values) {
        Write_Par_Gen(parGen(), values);
        // The assertion leaves only Compile(), not the calling test, which goes on to its
        // comparisons after a failure.
        ASSERT_TRUE(Build_Banks(banks, parGen()).ok());
    }
    QString parGen() const { return dir.file(QStringLiteral("ParGen.xml")); }

    // Cut at Bank_Length, so the length is checked together with the content and buffer bytes past
    // the image do not count.
    QByteArray Compact() const { return Slice(banks.Bank_Buffer, 0, banks.Bank_Length); }
    QByteArray Device(std::size_t offset, std::size_t length) const {
        return Slice(banks.BankK_Buffer, offset, length);
    }

    TempAppDir dir;
    ImageBanks banks;
};

TEST_F(ImageCompiler, WithoutParameterFileBothImagesKeepTheirDefaults) {
    ASSERT_TRUE(Build_Banks(banks, parGen()).ok());
    EXPECT_EQ(Compact().toHex(' '), "04 00 00 00");
    ASSERT_EQ(banks.BankK_Length, 2048u);
    EXPECT_EQ(Device(0, 2048), Default_Device_Image_Bytes());
}

TEST_F(ImageCompiler, FileWithoutKeysGivesTheCompilerDefaults) {
    Compile({});
    // An existing file without keys gives 17 bytes, where a missing file gives 4. Here byte 7, the
    // interface of port 1, defaults to 1, although the device image below takes the same missing
    // key as 0.
    EXPECT_EQ(Compact().toHex(' '), "04 00 00 00 07 00 0a 01 07 00 0a 00 00 00 00 00 00");
    // IP, mask and gateway, four bytes each. The gateway is all ff because nothing enables it.
    EXPECT_EQ(Device(0x028, 12).toHex(' '), "c0 a8 00 0a ff ff ff 00 ff ff ff ff");
    // A missing interface key is RS232 in the device image: port 1 takes slot 3.
    EXPECT_EQ(Device(0x190, 24).toHex(' '),
              "00 c2 01 00 00 00 00 00 00 00 00 00 00 c2 01 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(Device(0x53B, 1).toHex(), "00");
    EXPECT_EQ(Device(0x6E4, 2).toHex(' '), "0a 0a");
}

TEST_F(ImageCompiler, PortSettingsFillSlotsZeroAndThree) {
    Compile({{"Port_0_Baud", "3"},
             {"Port_0_Par", "1"},
             {"Port_0_DevID", "5"},
             {"Port_0_BroadCast", "1"},
             {"Port_1_Port", "0"},
             {"Port_1_Baud", "7"},
             {"Port_1_Par", "2"},
             {"Port_1_DevID", "1"},
             {"Port_1_BroadCast", "0"},
             {"Opt_Off_Reg", "0"},
             {"Opt_Off_Status", "0"}});
    // After the header come baud index, parity and ID of port 0 (03 01 05), the interface of port
    // 1 (00), the same three for port 1 (07 02 01), two 16-bit offsets, and last the broadcast
    // bytes of port 0 and port 1.
    EXPECT_EQ(Compact().toHex(' '), "04 00 00 00 03 01 05 00 07 02 01 00 00 00 00 01 00");
    // Baud index 3 is stored as the rate itself: 9600 is 0x2580, low byte first.
    EXPECT_EQ(Device(0x190, 4).toHex(' '), "80 25 00 00");
    EXPECT_EQ(Device(0x198, 4).toHex(' '), "00 00 00 00");
    // Rates take four bytes per slot, so slot 3 is at 0x190 + 3 * 4 = 0x19C.
    EXPECT_EQ(Device(0x19C, 4).toHex(' '), "00 c2 01 00");
    // Parity takes one byte per slot, so port 0 is the first byte and port 1 the fourth.
    EXPECT_EQ(Device(0x1A8, 6).toHex(' '), "01 00 00 02 00 00");
    EXPECT_EQ(Device(0x1B4, 8).toHex(' '), "08 08 08 08 08 08 08 08");
    // Bit 1 is the broadcast flag of port 0. Bit 0 (RS485) and bit 2 (broadcast of port 1) are
    // clear.
    EXPECT_EQ(Device(0x53B, 1).toHex(), "02");
    EXPECT_EQ(Device(0x6E4, 2).toHex(' '), "05 01");
}

TEST_F(ImageCompiler, Rs485MovesPortOneToSlotTwo) {
    Compile({{"Port_1_Port", "1"}, {"Port_1_Baud", "4"}, {"Port_1_Par", "1"}});
    EXPECT_EQ(Device(0x198, 4).toHex(' '), "00 4b 00 00");  // 19200
    EXPECT_EQ(Device(0x19C, 4).toHex(' '), "00 00 00 00");
    // The parity moves to slot 2 along with the rate, and slot 3 stays zero in both lists.
    EXPECT_EQ(Device(0x1A8, 6).toHex(' '), "00 00 01 00 00 00");
    EXPECT_EQ(Device(0x1AE, 6).toHex(' '), "00 00 00 00 00 00");
    EXPECT_EQ(Device(0x53B, 1).toHex(), "01");
}

TEST_F(ImageCompiler, GatewayIsStoredOnlyWhenEnabled) {
    const KeyValues gateway = {{"Ethernet_GAT1", "192"},
                               {"Ethernet_GAT2", "168"},
                               {"Ethernet_GAT3", "0"},
                               {"Ethernet_GAT4", "1"}};
    struct Case {
        const char* enabled;  // nullptr: key missing
        const char* gatewayHex;
    };
    // Of these texts only "1" stores the gateway. "true" counts as off, just like a missing key.
    const Case cases[] = {
        {"1", "c0 a8 00 01"},
        {"0", "ff ff ff ff"},
        {"true", "ff ff ff ff"},
        {nullptr, "ff ff ff ff"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so that an Ethernet_EN_GAT added for one case is not still there
        // in the next.
        KeyValues values = gateway;
        if (c.enabled) {
            values.append(
                qMakePair(QStringLiteral("Ethernet_EN_GAT"), QString::fromLatin1(c.enabled)));
        }
        Compile(values);
        EXPECT_EQ(Device(0x030, 4).toHex(' '), c.gatewayHex)
            << "Ethernet_EN_GAT " << (c.enabled ? c.enabled : "missing");
    }
}

TEST_F(ImageCompiler, YesNoKeysAreBitsInTheDeviceImageAndNumbersInTheCompactOne) {
    struct Case {
        const char* text;
        const char* compactHex;  // Port_0_BroadCast, Port_1_BroadCast
        const char* flagsHex;
    };
    // The compact image stores the number the text stands for, while the device image sets a flag
    // only for the text "1". So "01" gives the byte 01 but no flag, "2" gives 02 and no flag, and
    // "true", which is no number, gives the default 0. The flags 06 are bit 1 for port 0 plus bit
    // 2 for port 1.
    const Case cases[] = {
        {"1", "01 01", "06"},
        {"true", "00 00", "00"},
        {"01", "01 01", "00"},
        {"2", "02 02", "00"},
    };
    for (const Case& c : cases) {
        Compile({{"Port_0_BroadCast", c.text}, {"Port_1_BroadCast", c.text}});
        EXPECT_EQ(Compact().mid(15, 2).toHex(' '), c.compactHex) << c.text;
        EXPECT_EQ(Device(0x53B, 1).toHex(), c.flagsHex) << c.text;
    }
}

TEST_F(ImageCompiler, NumbersAreStoredAsTheirLowBits) {
    struct Case {
        const char* key;
        const char* text;
        int compactOffset;
        std::size_t deviceOffset;
        const char* bytesHex;
    };
    // 70000 is 0x11170, so its low 16 bits 0x1170 are stored as 70 11, and 256 leaves 00 in a
    // single byte. Hexadecimal is read with either $ or 0x, and a leading blank is allowed.
    // 4294967295 is not cut down to ff as -1 is: it gives the default ID 10.
    const Case cases[] = {
        {"Opt_Off_Reg", "61535", 11, 0x6EC, "5f f0"},
        {"Opt_Off_Status", "70000", 13, 0x6EE, "70 11"},
        {"Opt_Off_Reg", "$FFFF", 11, 0x6EC, "ff ff"},
        {"Port_0_DevID", "-1", 6, 0x6E4, "ff"},
        {"Port_1_DevID", "256", 10, 0x6E5, "00"},
        {"Port_1_DevID", " 0x0B", 10, 0x6E5, "0b"},
        {"Port_1_DevID", "11x", 10, 0x6E5, "0a"},  // not a number: the default
        {"Port_0_DevID", "4294967295", 6, 0x6E4, "0a"},
    };
    for (const Case& c : cases) {
        Compile({{c.key, c.text}});
        const QByteArray expected = QByteArray(c.bytesHex);
        // The hex text has one space between bytes, so "5f f0" has one space and is two bytes
        // wide.
        const int width = static_cast<int>(expected.count(' ')) + 1;
        EXPECT_EQ(Compact().mid(c.compactOffset, width).toHex(' '), expected)
            << c.key << " " << c.text;
        EXPECT_EQ(Device(c.deviceOffset, width).toHex(' '), expected) << c.key << " " << c.text;
    }
}

TEST_F(ImageCompiler, BaudIndexOutsideTheTableLeavesEitherPortsRateAtZero) {
    struct Case {
        const char* port1Interface;
        std::size_t port1RateOffset;
    };
    // The interface decides which slot holds the rate of port 1: 0 means slot 3 at 0x19C, 1 means
    // slot 2 at 0x198. The table has indexes 0 to 7, so 8 and -1 fall just outside on either side.
    for (const Case& c : {Case{"0", 0x19C}, Case{"1", 0x198}}) {
        Compile({{"Port_0_Baud", "8"},
                 {"Port_1_Port", c.port1Interface},
                 {"Port_1_Baud", "-1"},
                 {"Port_1_Par", "2"}});
        EXPECT_EQ(Device(0x190, 4).toHex(' '), "00 00 00 00");
        EXPECT_EQ(Device(c.port1RateOffset, 4).toHex(' '), "00 00 00 00");
        // The rest of the slot is still filled, and the compact image keeps the index.
        EXPECT_EQ(Device(0x1A8 + (c.port1RateOffset - 0x190) / 4, 1).toHex(), "02");
        // Bytes 4 to 8: index 8, parity 0, default ID 10, the interface, and -1 stored as ff.
        EXPECT_EQ(Compact().mid(4, 5).toHex(' '),
                  QByteArray("08 00 0a 0") + c.port1Interface + " ff");
    }
}

TEST_F(ImageCompiler, EachCompilationStartsAfresh) {
    Compile({{"Port_1_Port", "1"}, {"Ethernet_EN_GAT", "1"}, {"Port_0_BroadCast", "1"}});
    // Makes sure the first build really filled the buffers, otherwise the check for leftovers
    // would prove nothing.
    ASSERT_EQ(banks.Bank_Length, 17u);
    // Without the file the second build must give plain defaults, so a rate in slot 2, a gateway
    // or a flag kept from the first build would show.
    QFile::remove(parGen());
    ASSERT_TRUE(Build_Banks(banks, parGen()).ok());
    EXPECT_EQ(Compact().toHex(' '), "04 00 00 00");
    EXPECT_EQ(Device(0, 2048), Default_Device_Image_Bytes());
}

TEST_F(ImageCompiler, MalformedFileGivesTheParserMessageAndBuildsNothing) {
    // The closing tag does not match the opening one, which makes the XML malformed on its only
    // line.
    Write_File(parGen(), "<Par_Gen><Port_0_Baud>3</Port_0_Bau></Par_Gen>");
    const OpResult built = Build_Banks(banks, parGen());
    EXPECT_FALSE(built.ok());
    const QString message = built.Error_Text();
    // The parser's message inside the text that says the settings could not be read.
    EXPECT_EQ(built.Message_Arguments(), QStringList{ParGenFile::Load(parGen()).Error_Text()});
    EXPECT_TRUE(built.Error_Text().endsWith(ParGenFile::Load(parGen()).Error_Text()));
    EXPECT_TRUE(message.contains(QStringLiteral("line 1")));
    // Both lengths are zero after a failure, so neither buffer can be taken for a finished image.
    EXPECT_EQ(banks.Bank_Length, 0u);
    EXPECT_EQ(banks.BankK_Length, 0u);
}

TEST_F(ImageCompiler, FileWhoseFirstNodeIsNotTheRecordGivesDefaults) {
    // The XML declaration is the first node here, so the record after it is not read and the ID 5
    // is lost. The build still succeeds, with the 17 bytes of a file without keys and not the 4 of
    // a missing file.
    Write_File(parGen(),
               "<?xml version=\"1.0\"?><Par_Gen><Port_0_DevID>5</Port_0_DevID></Par_Gen>");
    ASSERT_TRUE(Build_Banks(banks, parGen()).ok());
    EXPECT_EQ(Compact().toHex(' '), "04 00 00 00 07 00 0a 01 07 00 0a 00 00 00 00 00 00");
}

}  // namespace
