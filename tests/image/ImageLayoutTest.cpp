// The device image layout against the documented address list, its defaults, the
// checksum and Append_Image.
#include <gtest/gtest.h>

#include <string_view>

#include "ImageTestFiles.h"
#include "image/DeviceImage.h"
#include "image/ImageLayout.h"

namespace {

using image_layout::ImageField;
using image_layout::kDeviceImageLayout;

// `last` is the row's final byte, not the one after it. The rows below follow each other without a
// gap from 0x000 to 0x7FF, and a row without a field name has an empty `name`.
struct DocumentedRow {
    unsigned first;
    unsigned last;
    std::string_view name;
};

// The device's address list: first and last byte of every row, and its field name.
// clang-format off
constexpr DocumentedRow kDocumentedRows[] = {
    {0x000, 0x007, ""}, {0x008, 0x00B, ""},
    {0x00C, 0x00F, ""}, {0x010, 0x013, ""},
    {0x014, 0x027, ""}, {0x028, 0x02B, "Ethernet_IP"},
    {0x02C, 0x02F, "Ethernet_SM"}, {0x030, 0x033, "Ethernet_GAT"},
    {0x034, 0x035, ""}, {0x036, 0x039, ""},
    {0x03A, 0x03B, ""}, {0x03C, 0x03F, ""},
    {0x040, 0x04F, ""}, {0x050, 0x05F, ""},
    {0x060, 0x063, ""}, {0x064, 0x067, ""},
    {0x068, 0x06B, ""}, {0x06C, 0x07F, ""},
    {0x080, 0x083, ""}, {0x084, 0x0FF, ""},
    {0x100, 0x103, ""}, {0x104, 0x10B, ""},
    {0x10C, 0x10F, ""}, {0x110, 0x11B, ""},
    {0x11C, 0x12B, ""}, {0x12C, 0x17F, ""},
    {0x180, 0x183, ""}, {0x184, 0x187, ""},
    {0x188, 0x18B, ""}, {0x18C, 0x18F, ""},
    {0x190, 0x1A7, "Port_Baud"}, {0x1A8, 0x1AD, "Port_Parity"},
    {0x1AE, 0x1B3, "Port_Frame"}, {0x1B4, 0x1BB, "Port_Data_Bits"},
    {0x1BC, 0x1CB, ""}, {0x1CC, 0x1DF, ""},
    {0x1E0, 0x1EB, ""}, {0x1EC, 0x20B, ""},
    {0x20C, 0x213, ""}, {0x214, 0x3F3, ""},
    {0x3F4, 0x413, ""}, {0x414, 0x433, ""},
    {0x434, 0x43B, ""}, {0x43C, 0x447, ""},
    {0x448, 0x477, ""}, {0x478, 0x47B, ""},
    {0x47C, 0x49B, ""}, {0x49C, 0x4DB, ""},
    {0x4DC, 0x4E7, ""}, {0x4E8, 0x4E9, ""},
    {0x4EA, 0x4EB, ""}, {0x4EC, 0x4F7, ""},
    {0x4F8, 0x4FB, ""}, {0x4FC, 0x4FF, ""},
    {0x500, 0x503, ""}, {0x504, 0x507, ""},
    {0x508, 0x50B, ""}, {0x50C, 0x50F, ""},
    {0x510, 0x513, ""}, {0x514, 0x533, ""},
    {0x534, 0x535, ""}, {0x536, 0x537, ""},
    {0x538, 0x53A, ""}, {0x53B, 0x53B, "Port_Flags"},
    {0x53C, 0x53F, ""}, {0x540, 0x54B, ""},
    {0x54C, 0x54D, ""}, {0x54E, 0x54F, ""},
    {0x550, 0x551, ""}, {0x552, 0x553, ""},
    {0x554, 0x573, ""}, {0x574, 0x583, ""},
    {0x584, 0x58B, ""}, {0x58C, 0x58F, ""},
    {0x590, 0x593, ""}, {0x594, 0x59B, ""},
    {0x59C, 0x5AF, ""}, {0x5B0, 0x5C3, ""},
    {0x5C4, 0x5D3, ""}, {0x5D4, 0x5E3, ""},
    {0x5E4, 0x643, ""}, {0x644, 0x653, ""},
    {0x654, 0x66B, ""}, {0x66C, 0x673, ""},
    {0x674, 0x67F, ""}, {0x680, 0x683, ""},
    {0x684, 0x6BB, ""}, {0x6BC, 0x6CB, ""},
    {0x6CC, 0x6E3, ""}, {0x6E4, 0x6E4, "Port_0_DevID"},
    {0x6E5, 0x6E5, "Port_1_DevID"}, {0x6E6, 0x6E7, ""},
    {0x6E8, 0x6EB, ""}, {0x6EC, 0x6ED, "Opt_Off_Reg"},
    {0x6EE, 0x6EF, "Opt_Off_Status"}, {0x6F0, 0x6FB, ""},
    {0x6FC, 0x6FD, ""}, {0x6FE, 0x6FF, ""},
    {0x700, 0x70F, ""}, {0x710, 0x723, ""},
    {0x724, 0x72B, ""}, {0x72C, 0x733, ""},
    {0x734, 0x73F, ""}, {0x740, 0x74F, ""},
    {0x750, 0x75F, ""}, {0x760, 0x777, ""},
    {0x778, 0x7F7, ""}, {0x7F8, 0x7FB, ""},
    {0x7FC, 0x7FF, "Checksum"}, 
};
// clang-format on

TEST(DeviceImageLayout, EveryRowSitsAtItsDocumentedAddress) {
    // Must stop the test on a mismatch, because the loop uses the count of one table to index the
    // other.
    ASSERT_EQ(std::size(kDeviceImageLayout), std::size(kDocumentedRows));
    for (std::size_t i = 0; i < std::size(kDocumentedRows); ++i) {
        const DocumentedRow& expected = kDocumentedRows[i];
        const ImageField& row = kDeviceImageLayout[i];
        // Adds the row's address to each failure message, since the loop index alone would say
        // little.
        SCOPED_TRACE(::testing::Message() << "row at 0x" << std::hex << expected.first);
        EXPECT_EQ(row.offset, expected.first);
        // end() is the offset just past the field, so the last byte is one less.
        EXPECT_EQ(row.end() - 1, expected.last);
        EXPECT_EQ(row.name, expected.name);
    }
}

TEST(DeviceImageLayout, DefaultImageMatchesTheDeviceBytes) {
    DeviceImage image;
    image.bytes().fill(0x5A);  // defaults must overwrite every byte
    Set_Image_Defaults(image);
    QByteArray expected = Default_Device_Image_Bytes();
    // Set_Image_Defaults leaves the checksum field at zero, while the expected bytes are those of
    // a finished image. Append_Image is what fills the field in.
    expected.replace(0x7FC, 4, QByteArray(4, '\0'));  // not computed yet
    EXPECT_EQ(Slice(image.bytes(), 0, 2048).toHex(' '), expected.toHex(' '));
    // The sum is worked out from the image without being stored in it.
    EXPECT_EQ(Image_Checksum(image), 3458u);
}

TEST(DeviceImageLayout, FieldsStoreTheLowBitsLittleEndian) {
    struct Case {
        const ImageField& field;
        std::size_t element;
        std::uint32_t value;
        const char* bytesHex;
    };
    // One-byte fields keep the low 8 bits, so 256 gives 00 and -1 gives ff. Two-byte fields keep
    // 16, so 65536 gives 0000 and 70000 (0x11170) gives 7011. 115200 is 0x1C200 and fits its four
    // bytes whole.
    const Case cases[] = {
        {image_fields::Port_0_DevID, 0, 256, "00"},
        {image_fields::Port_0_DevID, 0, static_cast<std::uint32_t>(-1), "ff"},
        {image_fields::Opt_Off_Reg, 0, 65536, "0000"},
        {image_fields::Opt_Off_Reg, 0, 70000, "7011"},
        {image_fields::Port_Baud, 3, 115200, "00c20100"},
        {image_fields::Ethernet_IP, 3, 205, "cd"},
    };
    for (const Case& c : cases) {
        DeviceImage image;
        image.Store(c.field, c.element, c.value);
        // The element index counts in units of the field's width: Port_Baud element 3 is at 0x190
        // + 3 * 4 = 0x19C, and Ethernet_IP element 3 is at 0x028 + 3 = 0x02B.
        const std::size_t at = c.field.offset + c.element * c.field.width;
        EXPECT_EQ(Slice(image.bytes(), at, c.field.width).toHex(), QByteArray(c.bytesHex))
            << c.field.name.data() << " element " << c.element;
    }
}

TEST(DeviceImageChecksum, SumsEveryByteAheadOfItselfOnly) {
    DeviceImage image;
    image.bytes().fill(0xFF);
    // The sum covers 2048 - 4 = 2044 bytes. Even with all of them at 255 it is 521220, far below
    // the limit of 32 bits. The checksum field is filled with 0xFF too, so counting it by mistake
    // would give a larger total.
    const std::uint32_t all = 2044u * 255u;  // the largest possible total
    EXPECT_EQ(Image_Checksum(image), all);

    std::vector<std::uint8_t> buffer(kBankBufferSize);
    // Appending also writes the checksum, and returns the position after the image, here 0 + 2048.
    EXPECT_EQ(Append_Image(image, buffer, 0), 2048u);
    EXPECT_EQ(Slice(buffer, 0x7FC, 4).toHex(), QByteArray("04f40700"));  // 521220
    // Summing again over an image that holds its checksum gives the same value.
    EXPECT_EQ(Image_Checksum(image), all);
}

TEST(DeviceImageAppend, CopiesTheImageAtThePositionAndStaysInsideTheBuffer) {
    DeviceImage image;
    Set_Image_Defaults(image);
    // The filler 0xEE makes a write outside the target range visible in the neighbouring bytes 99
    // and 2148.
    std::vector<std::uint8_t> buffer(kBankBufferSize, 0xEE);
    // The result, 100 + 2048, is where the next image could start.
    EXPECT_EQ(Append_Image(image, buffer, 100), 2148u);
    EXPECT_EQ(buffer[99], 0xEE);
    // The copy includes the checksum, which Set_Image_Defaults alone does not provide.
    EXPECT_EQ(Slice(buffer, 100, 2048), Default_Device_Image_Bytes());
    EXPECT_EQ(buffer[2148], 0xEE);

    // An image that does not fit is not copied.
    const std::size_t late = kBankBufferSize - 2047;
    // From `late` only 2047 bytes are left, one too few. The position comes back unchanged, which
    // is how a caller can tell that nothing was copied.
    EXPECT_EQ(Append_Image(image, buffer, late), late);
    EXPECT_EQ(buffer[late], 0xEE);
    // A start past the end of the buffer must be refused too. With unsigned sizes, subtracting
    // this position from the buffer size would wrap round to a huge number that looks like enough
    // room.
    EXPECT_EQ(Append_Image(image, buffer, kBankBufferSize + 1), kBankBufferSize + 1);
}

}  // namespace
