#pragma once

// The layout of the 2048-byte device image of the Ethernet variant: one row per field
// (or group of like fields), in address order, with its width and default. The checks after
// the table reject at build time a row that overlaps, leaves a gap, is
// misaligned or runs past the end of the image.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace image_layout {

inline constexpr std::size_t kDeviceImageSize = 2048;  // bytes

// "Fields" is a row of separate fields of one width ("4 × byte"); "Array" is one array
// field ("byte array [16]"). Both hold `count` elements of `width` bytes each.
enum class Shape { Fields, Array };

struct ImageField {
    std::uint16_t offset = 0;  // bytes from the start of the image
    std::uint8_t width = 1;    // bytes per element: 1, 2 or 4
    std::uint16_t count = 1;   // elements
    Shape shape = Shape::Fields;
    // Defaults: defaults[0] for every element when defaultCount is 1, else one per
    // element (defaultCount == count, at most 4).
    std::array<std::uint32_t, 4> defaults{};
    std::uint8_t defaultCount = 1;
    std::string_view name;  // empty for fields this configurator never writes

    constexpr std::size_t size() const { return std::size_t{width} * count; }
    constexpr std::size_t end() const { return offset + size(); }
    constexpr std::uint32_t defaultOf(std::size_t element) const {
        return defaultCount == 1 ? defaults[0] : defaults[element];
    }
};

constexpr ImageField Fields(std::uint16_t offset, std::uint8_t width, std::uint16_t count,
                            std::uint32_t fill = 0, std::string_view name = {}) {
    return ImageField{offset, width, count, Shape::Fields, {fill, 0, 0, 0}, 1, name};
}

constexpr ImageField Array(std::uint16_t offset, std::uint8_t width, std::uint16_t count,
                           std::uint32_t fill = 0, std::string_view name = {}) {
    return ImageField{offset, width, count, Shape::Array, {fill, 0, 0, 0}, 1, name};
}

// Four byte fields with a default each: the octets of an IPv4 address, first at the
// lowest offset.
constexpr ImageField Octets(std::uint16_t offset, std::array<std::uint32_t, 4> defaults,
                            std::string_view name) {
    return ImageField{offset, 1, 4, Shape::Fields, defaults, 4, name};
}

// clang-format off
inline constexpr ImageField kDeviceImageLayout[] = {
    Fields(0x000, 4, 2, 250000),
    Fields(0x008, 2, 2),
    Fields(0x00C, 4, 1, 9600),
    Fields(0x010, 2, 2),
    Fields(0x014, 4, 5),
    Octets(0x028, {192,168,2,205}, "Ethernet_IP"),
    Octets(0x02C, {255,255,255,0}, "Ethernet_SM"),
    Octets(0x030, {255,255,255,255}, "Ethernet_GAT"),
    Fields(0x034, 2, 1, 10000),
    Fields(0x036, 2, 2, 10001),
    Fields(0x03A, 2, 1),
    Fields(0x03C, 1, 4),
    Fields(0x040, 4, 4),
    Array(0x050, 1, 16),
    Fields(0x060, 1, 4),
    Array(0x064, 1, 4),
    Fields(0x068, 2, 2),
    Fields(0x06C, 4, 5),
    Fields(0x080, 1, 4),
    Fields(0x084, 4, 31),
    Fields(0x100, 1, 4),
    Fields(0x104, 4, 2),
    Fields(0x10C, 2, 2),
    Fields(0x110, 4, 3),
    Array(0x11C, 4, 4),
    Fields(0x12C, 4, 21),
    Fields(0x180, 2, 2),
    Array(0x184, 1, 4),
    Array(0x188, 1, 4),
    Array(0x18C, 1, 4),
    Fields(0x190, 4, 6, 0, "Port_Baud"),
    Fields(0x1A8, 1, 6, 0, "Port_Parity"),
    Fields(0x1AE, 1, 6, 0, "Port_Frame"),
    Fields(0x1B4, 1, 8, 8, "Port_Data_Bits"),
    Fields(0x1BC, 4, 4),
    Fields(0x1CC, 2, 10),
    Fields(0x1E0, 4, 3),
    Array(0x1EC, 1, 32),
    Fields(0x20C, 4, 2),
    Array(0x214, 1, 480),
    Array(0x3F4, 1, 32),
    Array(0x414, 4, 8),
    Fields(0x434, 4, 2),
    Fields(0x43C, 1, 12),
    Fields(0x448, 4, 12),
    Fields(0x478, 2, 2),
    Array(0x47C, 1, 32),
    Array(0x49C, 1, 64),
    Fields(0x4DC, 4, 3),
    Fields(0x4E8, 2, 1),
    Fields(0x4EA, 1, 2),
    Fields(0x4EC, 4, 3),
    Fields(0x4F8, 1, 4),
    Array(0x4FC, 1, 4),
    Array(0x500, 1, 4),
    Array(0x504, 1, 4),
    Array(0x508, 1, 4),
    Array(0x50C, 1, 4),
    Array(0x510, 1, 4),
    Array(0x514, 1, 32),
    Fields(0x534, 1, 2),
    Fields(0x536, 2, 1),
    Fields(0x538, 1, 3),
    Fields(0x53B, 1, 1, 0, "Port_Flags"),
    Array(0x53C, 1, 4),
    Fields(0x540, 4, 3),
    Fields(0x54C, 1, 2),
    Fields(0x54E, 2, 1),
    Fields(0x550, 1, 2),
    Fields(0x552, 2, 1),
    Fields(0x554, 4, 8),
    Array(0x574, 1, 16),
    Array(0x584, 4, 2),
    Array(0x58C, 1, 4),
    Fields(0x590, 4, 1),
    Fields(0x594, 2, 4),
    Fields(0x59C, 4, 5),
    Array(0x5B0, 1, 20),
    Array(0x5C4, 1, 16),
    Array(0x5D4, 1, 16),
    Fields(0x5E4, 4, 24),
    Array(0x644, 1, 16),
    Fields(0x654, 4, 6),
    Array(0x66C, 1, 8),
    Fields(0x674, 4, 3),
    Array(0x680, 1, 4),
    Fields(0x684, 4, 14),
    Array(0x6BC, 1, 16),
    Fields(0x6CC, 4, 6),
    Fields(0x6E4, 1, 1, 0, "Port_0_DevID"),
    Fields(0x6E5, 1, 1, 0, "Port_1_DevID"),
    Fields(0x6E6, 2, 1),
    Fields(0x6E8, 4, 1),
    Fields(0x6EC, 2, 1, 0, "Opt_Off_Reg"),
    Fields(0x6EE, 2, 1, 0, "Opt_Off_Status"),
    Fields(0x6F0, 4, 3),
    Fields(0x6FC, 1, 2),
    Fields(0x6FE, 2, 1),
    Fields(0x700, 4, 4),
    Array(0x710, 1, 20),
    Array(0x724, 1, 8),
    Array(0x72C, 1, 8),
    Fields(0x734, 4, 3),
    Array(0x740, 1, 16),
    Array(0x750, 1, 16),
    Fields(0x760, 4, 6),
    Array(0x778, 1, 128),
    Fields(0x7F8, 4, 1),
    Fields(0x7FC, 4, 1, 0, "Checksum"),
};
// clang-format on

// Empty when the layout is sound, else what is wrong with it.
constexpr std::string_view Layout_Fault() {
    std::size_t next = 0;
    for (const ImageField& field : kDeviceImageLayout) {
        if (field.offset != next) {
            return "a row does not start where the previous one ends";
        }
        if (field.width != 1 && field.width != 2 && field.width != 4) {
            return "a width is not 1, 2 or 4 bytes";
        }
        if (field.offset % field.width != 0) {
            return "a multi-byte field is not aligned to its width";
        }
        if (field.count == 0) {
            return "a row has no elements";
        }
        if (field.defaultCount != 1 && field.defaultCount != field.count) {
            return "a row has a default list of the wrong length";
        }
        for (std::size_t i = 0; i < field.count; ++i) {
            if (field.width < 4 && field.defaultOf(i) >> (8 * field.width) != 0) {
                return "a default does not fit its field";
            }
        }
        next = field.end();
    }
    if (next != kDeviceImageSize) {
        return "the rows do not end at the end of the image";
    }
    for (const ImageField& a : kDeviceImageLayout) {
        for (const ImageField& b : kDeviceImageLayout) {
            if (&a != &b && !a.name.empty() && a.name == b.name) {
                return "two rows carry the same name";
            }
        }
    }
    return {};
}

static_assert(Layout_Fault().empty(), "the device image layout is not sound");

// The row named `name`; a name that no row carries does not compile where a constant
// is required.
constexpr const ImageField& Layout_Field(std::string_view name) {
    for (const ImageField& field : kDeviceImageLayout) {
        if (field.name == name) {
            return field;
        }
    }
    throw "no field of the device image carries this name";
}

}  // namespace image_layout

// The fields this configurator writes, looked up by name at build time.
namespace image_fields {
using image_layout::ImageField;
using image_layout::Layout_Field;

inline constexpr const ImageField& Ethernet_IP = Layout_Field("Ethernet_IP");
inline constexpr const ImageField& Ethernet_SM = Layout_Field("Ethernet_SM");
inline constexpr const ImageField& Ethernet_GAT = Layout_Field("Ethernet_GAT");
inline constexpr const ImageField& Port_Baud = Layout_Field("Port_Baud");
inline constexpr const ImageField& Port_Parity = Layout_Field("Port_Parity");
inline constexpr const ImageField& Port_Frame = Layout_Field("Port_Frame");
inline constexpr const ImageField& Port_Data_Bits = Layout_Field("Port_Data_Bits");
inline constexpr const ImageField& Port_Flags = Layout_Field("Port_Flags");
inline constexpr const ImageField& Port_0_DevID = Layout_Field("Port_0_DevID");
inline constexpr const ImageField& Port_1_DevID = Layout_Field("Port_1_DevID");
inline constexpr const ImageField& Opt_Off_Reg = Layout_Field("Opt_Off_Reg");
inline constexpr const ImageField& Opt_Off_Status = Layout_Field("Opt_Off_Status");
inline constexpr const ImageField& Checksum = Layout_Field("Checksum");
}  // namespace image_fields
