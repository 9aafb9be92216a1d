// Decoding configuration images back into parameter values.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "ImageTestFiles.h"
#include "image/ImageDecoder.h"
#include "image/USaveBincc.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "support/TempAppDir.h"

namespace {

using Rule = ImageFinding::Rule;

// fromHex skips characters that are not hex digits, so the test strings can use spaces to set the
// fields apart.
QByteArray Compact(const char* hex) { return QByteArray::fromHex(hex); }

// Fills the image with zeros up to the block size, as a read of the whole block would return it.
// The image must not be longer than a block.
QByteArray Padded_Block(const QByteArray& image) {
    return image + QByteArray(kDeviceBlockBytes - image.size(), '\0');
}

// The default device image with `change` applied and its checksum made right again.
QByteArray Device_Image_With(const std::function<void(QByteArray&)>& change) {
    QByteArray image = Default_Device_Image_Bytes();
    change(image);
    // Adds up the bytes ahead of the checksum field at 0x7FC. The cast matters because char may be
    // signed, and bytes from 0x80 up would then be subtracted.
    quint32 sum = 0;
    for (int i = 0; i < 0x7FC; ++i) sum += quint8(image[i]);
    // Stored low byte first: 3458 (0xD82) becomes 82 0d 00 00. Whatever `change` wrote into these
    // four bytes is overwritten.
    for (int i = 0; i < 4; ++i) image[0x7FC + i] = char(sum >> (8 * i));
    return image;
}

// Turns findings into one text, so that a single comparison covers rule, key, value and order, and
// a failure prints something readable.
std::string Describe(const std::vector<ImageFinding>& findings) {
    std::string text;
    for (const ImageFinding& finding : findings) {
        text += std::to_string(int(finding.rule)) + ":" + finding.key.toStdString() + "=" +
                finding.value.toStdString() + " ";
    }
    return text;
}

}  // namespace

// Each value the dialog would not show or would refuse is named with the value kept as
// read; 0xFF in a list byte is "no choice" and no finding.
TEST(ImageDecoder, FindingsOfTheCompactImage) {
    struct Case {
        const char* name;
        const char* hex;  // the compact image
        std::vector<ImageFinding> findings;
    };
    // The hex groups are the header; baud, parity and ID of port 0; the interface of port 1; baud,
    // parity and ID of port 1; the two offsets; the two broadcast bytes. Offsets are low byte
    // first, so 60F0 is 0xF060 = 61536, one more than the largest value that passes. The cases sit
    // on both sides of the limits where they can: IDs 0, 250 and 251, offsets 61535 and 61536.
    const Case cases[] = {
        {"all within the dialog's ranges", "04000000 03 01 05 00 07 02 01 0000 5FF0 01 00", {}},
        {"list bytes 0xFF are no choice", "04000000 FF FF 05 FF FF FF 01 0000 0000 00 00", {}},
        {"a baud index past the list",
         "04000000 08 00 05 01 07 00 01 0000 0000 00 00",
         {{Rule::OutsideList, "Port_0_Baud", "8"}}},
        {"parity and interface past their lists",
         "04000000 07 03 05 02 07 FE 01 0000 0000 00 00",
         {{Rule::OutsideList, "Port_0_Par", "3"},
          {Rule::OutsideList, "Port_1_Port", "2"},
          {Rule::OutsideList, "Port_1_Par", "254"}}},
        {"device IDs 0 and 251",
         "04000000 07 00 00 01 07 00 FB 0000 0000 00 00",
         {{Rule::DeviceIdRange, "Port_0_DevID", "0"},
          {Rule::DeviceIdRange, "Port_1_DevID", "251"}}},
        {"device ID 250 and offset 61535 pass",
         "04000000 07 00 FA 01 07 00 01 5FF0 5FF0 00 00",
         {}},
        {"offsets 61536 and 65535",
         "04000000 07 00 01 01 07 00 01 60F0 FFFF 00 00",
         {{Rule::OffsetRange, "Opt_Off_Reg", "61536"},
          {Rule::OffsetRange, "Opt_Off_Status", "65535"}}},
        {"broadcast bytes 2 and 0xFF",
         "04000000 07 00 01 01 07 00 01 0000 0000 02 FF",
         {{Rule::FlagNotZeroOne, "Port_0_BroadCast", "2"},
          {Rule::FlagNotZeroOne, "Port_1_BroadCast", "255"}}},
    };
    for (const Case& c : cases) {
        const DecodedImage image = Decode_Compact_Image(Compact(c.hex));
        // Findings do not refuse an image: decoding succeeds and the odd values are still handed
        // over.
        ASSERT_TRUE(image.ok()) << c.name;
        EXPECT_EQ(Describe(image.findings), Describe(c.findings)) << c.name;
        EXPECT_FALSE(image.withEthernet);
        // Tells which kind of image was read: "0" for the compact one, "1" for the device image.
        EXPECT_EQ(image.values.value("Device_Type_Type"), "0") << c.name;
    }
    // The values themselves, and the Ethernet keys at the dialog's values.
    const DecodedImage image =
        Decode_Compact_Image(Compact("04000000 FF 02 05 01 07 00 FB 3930 0100 01 00"));
    // The baud byte FF comes back as "-1", which compiles to ff again. The offset bytes 3930 are
    // 0x3039 = 12345, and FB is the ID 251, kept although it is out of range.
    const ParGenValues expected = {
        {"Device_Type_Type", "0"}, {"Port_0_Baud", "-1"},     {"Port_0_Par", "2"},
        {"Port_0_DevID", "5"},     {"Port_0_BroadCast", "1"}, {"Port_1_Port", "1"},
        {"Port_1_Baud", "7"},      {"Port_1_Par", "0"},       {"Port_1_DevID", "251"},
        {"Port_1_BroadCast", "0"}, {"Opt_Off_Reg", "12345"},  {"Opt_Off_Status", "1"},
        {"Ethernet_IP1", "192"},   {"Ethernet_IP2", "168"},   {"Ethernet_IP3", "0"},
        {"Ethernet_IP4", "10"},    {"Ethernet_SM1", "255"},   {"Ethernet_SM2", "255"},
        {"Ethernet_SM3", "255"},   {"Ethernet_SM4", "0"},     {"Ethernet_GAT1", "192"},
        {"Ethernet_GAT2", "168"},  {"Ethernet_GAT3", "0"},    {"Ethernet_GAT4", "1"},
        {"Ethernet_EN_GAT", "0"},
    };
    EXPECT_EQ(image.values, expected);
}

// What is not a configuration is refused, and says why.
TEST(ImageDecoder, RefusesWhatIsNotAConfiguration) {
    // A valid image of 17 bytes, the starting point for the size cases and for the trailing byte
    // check below.
    const QByteArray good = Compact("04000000 07 00 01 01 07 00 01 0000 0000 00 00");
    struct Case {
        const char* name;
        QByteArray bytes;
        ImageRefusal refusal;
        QStringList detail;
    };
    // The detail strings carry the numbers for the message. A wrong size gives the byte count,
    // such as 17 + 112 = 129. A fixed field gives its offset, the value found and the value
    // wanted. Changing the low byte at 0x00C from 0x80 to 0x7F turns 9600 (0x2580) into 9599. For
    // the flags, 0x0A holds the known bit 1 and an unknown bit 3, so the value wanted is 2, the
    // known part.
    const Case cases[] = {
        {"an erased block", QByteArray(128, char(0xFF)), ImageRefusal::Erased, {}},
        {"a block of zeros", QByteArray(128, '\0'), ImageRefusal::Blank, {}},
        {"a header other than 4",
         Padded_Block(Compact("05000000 07 00 01")),
         ImageRefusal::NoHeader,
         {}},
        {"the header alone", Compact("04000000"), ImageRefusal::WrongSize, {"4"}},
        {"16 bytes", good.left(16), ImageRefusal::WrongSize, {"16"}},
        {"more than a block", good + QByteArray(112, '\0'), ImageRefusal::WrongSize, {"129"}},
        {"an erased device image", QByteArray(2048, char(0xFF)), ImageRefusal::Erased, {}},
        {"a device image with a wrong checksum",
         [] {
             // Changed without Device_Image_With, so the checksum stays the old one. The byte was
             // 0, so the stored sum is 3458 and the computed one 3463.
             QByteArray image = Default_Device_Image_Bytes();
             image[0x6E4] = 5;
             return image;
         }(),
         ImageRefusal::BadChecksum,
         {"3458", "3463"}},
        {"a field never written holds another value",
         Device_Image_With([](QByteArray& image) { image[0x00C] = 0x7F; }),
         ImageRefusal::FixedField,
         {"0x00C", "9599", "9600"}},
        {"an unused port slot holds a rate",
         Device_Image_With([](QByteArray& image) { image[0x194] = 1; }),
         ImageRefusal::FixedField,
         {"0x194", "1", "0"}},
        {"data bits other than 8",
         Device_Image_With([](QByteArray& image) { image[0x1B4] = 7; }),
         ImageRefusal::FixedField,
         {"0x1B4", "7", "8"}},
        {"an unknown flag bit",
         Device_Image_With([](QByteArray& image) { image[0x53B] = 0x0A; }),
         ImageRefusal::FixedField,
         {"0x53B", "10", "2"}},
        {"a rate that is not in the list",
         Device_Image_With([](QByteArray& image) { image[0x190] = 0x7F; }),
         ImageRefusal::UnknownRate,
         {"0x190", "127"}},
    };
    for (const Case& c : cases) {
        const DecodedImage image = Decode_Image(c.bytes);
        // Compared as integers so that a failure prints plain numbers.
        EXPECT_EQ(int(image.refusal), int(c.refusal)) << c.name;
        EXPECT_EQ(image.detail, c.detail) << c.name;
    }
    // Bytes after the image in its block are reported, not refused.
    QByteArray block = Padded_Block(good);
    // Byte 100 lies past the 17 bytes of the image, among the zeros of the padding.
    block[100] = 1;
    const DecodedImage trailing = Decode_Compact_Image(block);
    ASSERT_TRUE(trailing.ok());
    ASSERT_EQ(trailing.findings.size(), 1u);
    EXPECT_EQ(trailing.findings[0].rule, Rule::TrailingBytes);
}

TEST(ImageDecoder, DeviceImageGivesTheEthernetSettings) {
    const QByteArray bytes = Device_Image_With([](QByteArray& image) {
        // IP, mask and gateway, four bytes each.
        image.replace(0x028, 12, QByteArray::fromHex("0A000007 FFFF0000 0A000001"));
        image.replace(0x190, 4, QByteArray::fromHex("80250000"));  // slot 0: 9600
        image.replace(0x198, 4, QByteArray::fromHex("004B0000"));  // slot 2: 19200
        image.replace(0x19C, 4, QByteArray(4, '\0'));              // slot 3 unused
        // Parity has one byte per slot, so slot 0 is 0x1A8 and slot 2 is 0x1AA.
        image[0x1A8] = 2;
        image[0x1AA] = 1;
        // Bit 0 must agree with the slots used: with RS485 the settings of port 1 are in slot 2,
        // and a rate in an unused slot would get the image refused.
        image[0x53B] = 0x05;  // RS485, broadcast on port 1
        image[0x6E4] = 0;
        image[0x6E5] = 17;
        image.replace(0x6EC, 4, QByteArray::fromHex("0100FFFF"));
    });
    const DecodedImage image = Decode_Device_Image(bytes);
    ASSERT_TRUE(image.ok()) << int(image.refusal) << image.detail.join(' ').toStdString();
    EXPECT_TRUE(image.withEthernet);
    // The rates come back as list indexes, 9600 as 3 and 19200 as 4. Ethernet_EN_GAT is "1" with a
    // real gateway in the image; the compiler writes ff ff ff ff when the gateway is off.
    const ParGenValues expected = {
        {"Device_Type_Type", "1"}, {"Port_0_Baud", "3"},      {"Port_0_Par", "2"},
        {"Port_0_DevID", "0"},     {"Port_0_BroadCast", "0"}, {"Port_1_Port", "1"},
        {"Port_1_Baud", "4"},      {"Port_1_Par", "1"},       {"Port_1_DevID", "17"},
        {"Port_1_BroadCast", "1"}, {"Opt_Off_Reg", "1"},      {"Opt_Off_Status", "65535"},
        {"Ethernet_IP1", "10"},    {"Ethernet_IP2", "0"},     {"Ethernet_IP3", "0"},
        {"Ethernet_IP4", "7"},     {"Ethernet_SM1", "255"},   {"Ethernet_SM2", "255"},
        {"Ethernet_SM3", "0"},     {"Ethernet_SM4", "0"},     {"Ethernet_GAT1", "10"},
        {"Ethernet_GAT2", "0"},    {"Ethernet_GAT3", "0"},    {"Ethernet_GAT4", "1"},
        {"Ethernet_EN_GAT", "1"},
    };
    EXPECT_EQ(image.values, expected);
    // Both values are in the expected map above as well: a finding only reports a value and does
    // not replace it.
    EXPECT_EQ(Describe(image.findings), Describe({{Rule::DeviceIdRange, "Port_0_DevID", "0"},
                                                  {Rule::OffsetRange, "Opt_Off_Status", "65535"}}));
}

namespace {

// A parameter file's texts, mostly what the dialog writes, sometimes what only a hand
// could: numbers out of range, negative, hexadecimal, with blanks, not numbers, missing.
class ConfigurationGenerator {
  public:
    // A fixed seed gives the same sequence of configurations in every run, so the number in a
    // failure message leads back to the same input.
    explicit ConfigurationGenerator(quint32 seed) : random_(seed) {}

    // Goes through the key table in order. A key without a text is left out of the result, which
    // is how a file with missing keys comes about.
    KeyValues Next() {
        KeyValues values;
        for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
            const std::optional<QString> text = Text_For(info);
            if (text) values.append({info.key, *text});
        }
        return values;
    }

  private:
    std::optional<QString> Text_For(const ParGenKeyInfo& info) {
        // About one text in ten is odd, drawn for each key on its own.
        const int odd = int(random_.bounded(10));
        if (odd == 0) {
            // nullptr leaves the key out of the file, while "" writes the key with an empty text.
            static const char* const kOdd[] = {nullptr, "",    "abc", "-1",  "300",   "0x1F",
                                               "$2A",   " 12", "01",  "-77", "70000", "true"};
            const char* pick = kOdd[random_.bounded(int(std::size(kOdd)))];
            return pick ? std::optional<QString>(pick) : std::nullopt;
        }
        const QString& key = info.key;
        // Both ends are included. bounded() leaves out its upper limit, hence the + 1.
        const auto range = [this](int low, int high) {
            return QString::number(low + int(random_.bounded(high - low + 1)));
        };
        // The first match wins, and a key that matches none of these tests gets 0 to 255. A new
        // key with a narrower range needs its own line above that last return.
        if (key.endsWith("Baud")) return range(0, 7);
        if (key.endsWith("Par")) return range(0, 2);
        if (key.endsWith("DevID")) return range(1, 250);
        if (key.startsWith("Opt_Off")) return range(0, 61535);
        if (info.kind == ParGenKind::Flag || key == "Port_1_Port" || key == "Device_Type_Type") {
            return range(0, 1);
        }
        return range(0, 255);  // the Ethernet octets
    }

    // Every draw moves this state on, so one more or one fewer draw changes all later
    // configurations.
    QRandomGenerator random_;
};

QByteArray Bytes(const std::vector<std::uint8_t>& buffer, std::uint32_t length) {
    return Slice(buffer, 0, length);
}

}  // namespace

// Compile, decode, write the recovered file, read it, compile again: the image read comes
// back byte for byte, for both images.
TEST(ImageDecoder, RoundTripOverGeneratedConfigurations) {
    constexpr int kConfigurations = 1024;
    TempAppDir dir;
    const QString original = dir.file("original.xml");
    const QString recovered = dir.file("recovered.xml");
    ConfigurationGenerator generator(52836);
    int withFindings = 0;
    for (int i = 0; i < kConfigurations; ++i) {
        const KeyValues values = generator.Next();
        Write_Par_Gen(original, values);
        ImageBanks banks;
        ASSERT_TRUE(Build_Banks(banks, original).ok());
        const QByteArray compact = Bytes(banks.Bank_Buffer, banks.Bank_Length);
        const QByteArray device = Bytes(banks.BankK_Buffer, banks.BankK_Length);

        // `read` and `wanted` differ only for the padded block, since compiling gives the image
        // without the padding.
        struct Image {
            const char* name;
            QByteArray read;    // as the device or the file gives it
            QByteArray wanted;  // what compiling the recovered file must give
            bool compact;
        };
        const Image images[] = {
            {"compact image", compact, compact, true},
            {"block read from the device", Padded_Block(compact), compact, true},
            {"device image", device, device, false},
        };
        for (const Image& image : images) {
            // Decode_Image is not told which kind it gets and has to find out from the bytes.
            const DecodedImage decoded = Decode_Image(image.read);
            ASSERT_TRUE(decoded.ok()) << image.name << " #" << i;
            // Counts images, not configurations, so one configuration can add up to three.
            withFindings += decoded.findings.empty() ? 0 : 1;
            ASSERT_TRUE(Write_ParGen_File(recovered, ParGen_Pairs(decoded.values)).ok());
            ImageBanks again;
            ASSERT_TRUE(Build_Banks(again, recovered).ok());
            // Only the same kind of image can be compared: the compact one holds no Ethernet
            // settings, so a device image compiled from it may differ from the first.
            const QByteArray compiled = image.compact
                                            ? Bytes(again.Bank_Buffer, again.Bank_Length)
                                            : Bytes(again.BankK_Buffer, again.BankK_Length);
            // Equal bytes show that the decoder lost nothing the image holds, even where the
            // original text was odd. The assertion stops at the first difference instead of
            // reporting it for each later configuration.
            ASSERT_EQ(compiled.toHex(' '), image.wanted.toHex(' ')) << image.name << " #" << i;
            // Also checks the file itself: every key of the table must be in it with the decoded
            // value. Equal images alone would not show a missing key whose default happens to fit.
            const ParGenFile file = ParGenFile::Load(recovered);
            for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
                ASSERT_EQ(file.Value(info.key).value_or("(missing)"), decoded.values[info.key])
                    << info.key.toStdString() << " " << image.name << " #" << i;
            }
        }
    }
    // The generator reaches the values only a hand-edited file holds.
    EXPECT_GT(withFindings, kConfigurations / 4);
}
