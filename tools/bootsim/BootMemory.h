#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace bootsim {

// The two memories of the converter as the boot loader addresses them ("00" / "01" on the wire).
enum class MemoryType : int { Program = 0, External = 1 };

struct MemoryRange {
    std::uint32_t first;  // first address
    std::uint32_t last;   // last address, inclusive
    constexpr std::uint32_t size() const { return last - first + 1; }
};

constexpr MemoryRange kProgramRange{0x4000, 0x3BFFF};
constexpr MemoryRange kExternalRange{0x0, 0x1FFFF};

// Image layout (also the --memory file): program memory first, then external memory.
constexpr std::uint32_t kProgramImageOffset = 0;
constexpr std::uint32_t kExternalImageOffset = kProgramRange.size();                // 0x38000
constexpr std::uint32_t kImageSize = kProgramRange.size() + kExternalRange.size();  // 0x58000
constexpr char kErasedByte = char(0xFF);

// Program and external memory of the simulated converter, held as one image.
class BootMemory {
  public:
    BootMemory();

    // True when [address, address + length) lies inside the memory (length may be 0).
    static bool contains(MemoryType type, std::uint32_t address, std::uint32_t length);

    // Bytes at [address, address + length); empty when the range is outside the memory.
    QByteArray read(MemoryType type, std::uint32_t address, std::uint32_t length) const;
    // Stores the bytes at address; false (and nothing changed) when outside the memory.
    bool write(MemoryType type, std::uint32_t address, QByteArrayView bytes);
    // Sets the whole memory to the erased value 0xFF.
    void erase(MemoryType type);

    const QByteArray& image() const { return image_; }
    // Replaces the whole image; false when its size is not kImageSize.
    bool setImage(const QByteArray& image);

    // Counts every change, so an owner can tell whether the memory needs saving.
    std::uint64_t revision() const { return revision_; }

  private:
    static MemoryRange range(MemoryType type);
    static std::uint32_t imageOffset(MemoryType type);

    QByteArray image_;
    std::uint64_t revision_ = 0;
};

}  // namespace bootsim
