/*
 * Keeps both memories in one byte array and turns device addresses into offsets in it. read() and
 * write() go through contains() before they compute an offset, and each successful change raises
 * revision_, even when the bytes stay the same.
 */
#include "BootMemory.h"

#include <cstring>

namespace bootsim {

BootMemory::BootMemory() : image_(int(kImageSize), kErasedByte) {}

MemoryRange BootMemory::range(MemoryType type) {
    return type == MemoryType::Program ? kProgramRange : kExternalRange;
}

std::uint32_t BootMemory::imageOffset(MemoryType type) {
    return type == MemoryType::Program ? kProgramImageOffset : kExternalImageOffset;
}

bool BootMemory::contains(MemoryType type, std::uint32_t address, std::uint32_t length) {
    const MemoryRange r = range(type);
    if (address < r.first || address > r.last) {
        // For program memory, address 0x3BFFF with length 1 gives 0x3C000 and fits; length 2 does
        // not.
        return false;
    }
    // Computed in 64 bits so that a huge length cannot wrap around.
    return std::uint64_t(address) + length <= std::uint64_t(r.last) + 1;
}

QByteArray BootMemory::read(MemoryType type, std::uint32_t address, std::uint32_t length) const {
    if (!contains(type, address, length)) {
        return {};
    }
    // External address 0x10 becomes offset 0x38010, program address 0x4010 becomes 0x10.
    const std::uint32_t offset = imageOffset(type) + (address - range(type).first);
    return image_.mid(qsizetype(offset), qsizetype(length));
}

bool BootMemory::write(MemoryType type, std::uint32_t address, QByteArrayView bytes) {
    if (!contains(type, address, std::uint32_t(bytes.size()))) {
        return false;
    }
    const std::uint32_t offset = imageOffset(type) + (address - range(type).first);
    // data() detaches the array first, so image copies handed out earlier keep their old content.
    std::memcpy(image_.data() + offset, bytes.data(), size_t(bytes.size()));
    ++revision_;
    return true;
}

void BootMemory::erase(MemoryType type) {
    std::memset(image_.data() + imageOffset(type), 0xFF, range(type).size());
    ++revision_;
}

bool BootMemory::setImage(const QByteArray& image) {
    if (image.size() != qsizetype(kImageSize)) {
        return false;
    }
    image_ = image;
    ++revision_;
    return true;
}

}  // namespace bootsim
