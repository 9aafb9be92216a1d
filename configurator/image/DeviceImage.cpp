/*
 * Reads and writes the fields of the device configuration image as little-endian numbers in a byte
 * array. Set_Image_Defaults fills the image through Store, values stored afterwards replace the
 * defaults, and Append_Image adds the checksum and copies the image into a buffer. The checksum
 * covers the bytes ahead of it, so it has to be computed after the last change to them.
 */
#include "image/DeviceImage.h"

#include <QtEndian>
#include <algorithm>
#include <numeric>

using image_layout::ImageField;
using image_layout::kDeviceImageLayout;
using image_layout::kDeviceImageSize;

void Store_Little_Endian(std::uint8_t* at, std::size_t width, std::uint32_t value) {
    switch (width) {
        case 1:
            *at = static_cast<std::uint8_t>(value);
            break;
        case 2:
            qToLittleEndian(static_cast<quint16>(value), at);
            break;
        case 4:
            qToLittleEndian(static_cast<quint32>(value), at);
            break;
        default:
            Q_ASSERT_X(false, "Store_Little_Endian", "width must be 1, 2 or 4");
    }
}

void DeviceImage::Store(const ImageField& field, std::size_t element, std::uint32_t value) {
    Q_ASSERT(element < field.count);
    if (element >= field.count) {
        return;
    }
    // Elements lie side by side: element 2 of a 4-byte field starts 8 bytes after the field's
    // offset.
    Store_Little_Endian(bytes_.data() + field.offset + element * field.width, field.width, value);
}

std::uint32_t DeviceImage::Load(const ImageField& field, std::size_t element) const {
    Q_ASSERT(element < field.count);
    if (element >= field.count) {
        return 0;
    }
    const std::uint8_t* at = bytes_.data() + field.offset + element * field.width;
    switch (field.width) {
        case 1:
            return *at;
        case 2:
            return qFromLittleEndian<quint16>(at);
        default:
            return qFromLittleEndian<quint32>(at);
    }
}

void Set_Image_Defaults(DeviceImage& Device_Image) {
    for (const ImageField& field : kDeviceImageLayout) {
        for (std::size_t element = 0; element < field.count; ++element) {
            Device_Image.Store(field, element, field.defaultOf(element));
        }
    }
}

std::uint32_t Image_Checksum(const DeviceImage& Device_Image) {
    const auto& bytes = Device_Image.bytes();
    // The sum is kept in 32 bits and cannot overflow: even 2048 bytes of 255 add up to 522240.
    return std::accumulate(bytes.begin(), bytes.begin() + image_fields::Checksum.offset,
                           std::uint32_t{0});
}

std::size_t Append_Image(DeviceImage& Device_Image, std::vector<std::uint8_t>& buffer,
                         std::size_t position) {
    // The position is compared first because sizes are unsigned: past the end, the subtraction
    // would wrap to a huge number and the image would seem to fit.
    if (position > buffer.size() || buffer.size() - position < kDeviceImageSize) {
        return position;
    }
    Device_Image.Store(image_fields::Checksum, 0, Image_Checksum(Device_Image));
    std::copy(Device_Image.bytes().begin(), Device_Image.bytes().end(),
              buffer.begin() + static_cast<std::ptrdiff_t>(position));
    return position + kDeviceImageSize;
}
