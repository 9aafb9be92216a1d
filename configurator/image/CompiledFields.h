#pragma once

// What the image compiler writes where: the compact image's fields and the port
// settings of the device image. The compiler and the decoder both work from these.

#include <QLatin1String>
#include <array>
#include <cstddef>
#include <cstdint>

#include "settings/ParGenFields.h"

namespace compiled_fields {

// The compact image: a 32-bit header holding 4, then these fields in order.
constexpr std::uint32_t kCompactHeader = 4;
constexpr std::size_t kCompactHeaderWidth = 4;  // bytes

struct CompactField {
    QLatin1String key;
    std::size_t width;  // bytes
    std::int32_t fallback;
};

inline constexpr CompactField kCompactFields[] = {
    {pargen_keys::Port_0_Baud, 1, 7},      {pargen_keys::Port_0_Par, 1, 0},
    {pargen_keys::Port_0_DevID, 1, 10},    {pargen_keys::Port_1_Port, 1, 1},
    {pargen_keys::Port_1_Baud, 1, 7},      {pargen_keys::Port_1_Par, 1, 0},
    {pargen_keys::Port_1_DevID, 1, 10},    {pargen_keys::Opt_Off_Reg, 2, 0},
    {pargen_keys::Opt_Off_Status, 2, 0},   {pargen_keys::Port_0_BroadCast, 1, 0},
    {pargen_keys::Port_1_BroadCast, 1, 0},
};

constexpr std::size_t kCompactImageSize = 17;  // bytes, with a parameter file

constexpr std::size_t Compact_Fields_End() {
    std::size_t end = kCompactHeaderWidth;
    for (const CompactField& field : kCompactFields) {
        end += field.width;
    }
    return end;
}
static_assert(Compact_Fields_End() == kCompactImageSize);

// Port settings of the device image. The settings dialog stores a baud rate as an index
// into this table.
constexpr std::array<std::uint32_t, 8> kBaudRates = {1200,  2400,  4800,  9600,
                                                     19200, 38400, 57600, 115200};  // bit/s
constexpr std::uint32_t kDataBits = 8;
constexpr std::uint32_t kFrame = 0;

constexpr std::size_t kSlotPort0 = 0;
constexpr std::size_t kSlotPort1Rs485 = 2;
constexpr std::size_t kSlotPort1Rs232 = 3;

constexpr std::uint32_t kFlagPort1Rs485 = 1u << 0;
constexpr std::uint32_t kFlagBroadcastPort0 = 1u << 1;
constexpr std::uint32_t kFlagBroadcastPort1 = 1u << 2;

constexpr std::uint32_t kNoGatewayOctet = 255;

}  // namespace compiled_fields
