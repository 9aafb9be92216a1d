#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImageLayout.h"

// Capacity of each bank buffer; only its first length bytes are meaningful.
inline constexpr std::size_t kBankBufferSize = 131072;  // bytes

// Stores the low `width` bytes (1, 2 or 4) of `value` at `at`, lowest byte first.
void Store_Little_Endian(std::uint8_t* at, std::size_t width, std::uint32_t value);

// The 2048-byte configuration image of the Ethernet variant. Fields are addressed by
// their layout row and element; a value is stored as its low bits, without a range check.
class DeviceImage {
  public:
    using Bytes = std::array<std::uint8_t, image_layout::kDeviceImageSize>;

    void Store(const image_layout::ImageField& field, std::size_t element, std::uint32_t value);
    std::uint32_t Load(const image_layout::ImageField& field, std::size_t element) const;

    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }

  private:
    Bytes bytes_{};
};

// Both images and the buffers that carry them to their files, kept by the caller for as
// long as it needs them. Everything starts out zero.
struct ImageBanks {
    DeviceImage Device_Image;
    std::vector<std::uint8_t> Bank_Buffer = std::vector<std::uint8_t>(kBankBufferSize);
    std::uint32_t Bank_Length = 0;
    std::vector<std::uint8_t> BankK_Buffer = std::vector<std::uint8_t>(kBankBufferSize);
    std::uint32_t BankK_Length = 0;
};

// Writes the default of every field, all 2048 bytes; the checksum is 0 until computed.
void Set_Image_Defaults(DeviceImage& Device_Image);

// The sum of the bytes ahead of the checksum field, each as 0 to 255.
std::uint32_t Image_Checksum(const DeviceImage& Device_Image);

// Stores the checksum, then copies the 2048 bytes of the image into `buffer` at
// `position` and returns the position after them. When the image does not fit in the
// buffer nothing is copied and `position` comes back unchanged.
std::size_t Append_Image(DeviceImage& Device_Image, std::vector<std::uint8_t>& buffer,
                         std::size_t position);
