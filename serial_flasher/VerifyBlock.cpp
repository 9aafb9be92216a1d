#include "VerifyBlock.h"

#include <QDir>
#include <algorithm>

#include "common/RegularFile.h"

ExpectedBlock Expected_Configuration_Block(const QString& path, qsizetype blockBytes) {
    const QString named = "File " + QDir::toNativeSeparators(path);
    const RegularFileRead read = Read_Regular_File(path, blockBytes);
    if (!read.ok()) {
        return {{},
                QString("%1 cannot be compared with the device's configuration block (%2 "
                        "bytes): %3.")
                    .arg(named)
                    .arg(blockBytes)
                    .arg(read.reason)};
    }
    // An empty file would compare equal with an all-zero block and prove nothing.
    if (read.bytes.isEmpty()) return {{}, named + " is empty."};
    QByteArray block = read.bytes;
    // With a block of 64 bytes, a file of 17 gets 47 zeros and a full one none.
    block.append(blockBytes - block.size(), '\0');
    return {block, {}};
}

QString Block_Difference(const QByteArray& expected, const QByteArray& device,
                         const QString& path) {
    if (expected == device) return {};
    const qsizetype common = std::min(expected.size(), device.size());
    // Bytes that only the longer side has count as differing: 3 bytes against 5, equal over the
    // first 3, give 2 differing and a first offset of 3.
    qsizetype differing = std::max(expected.size(), device.size()) - common;
    qsizetype first = common;
    // Going backwards leaves the lowest differing offset in first.
    for (qsizetype at = common - 1; at >= 0; --at) {
        if (expected[at] == device[at]) continue;
        ++differing;
        first = at;
    }
    const auto hex = [](const QByteArray& bytes, qsizetype at) {
        if (at >= bytes.size()) return QString("none");
        // Through quint8, since a signed char holding 0xFF would print as a negative number.
        return QString("0x%1").arg(quint8(bytes[at]), 2, 16, QChar('0'));
    };
    return QString("%1 byte%2 differ%3 from %4; the first at offset %5: device %6, file %7.")
        .arg(differing)
        .arg(differing == 1 ? "" : "s")
        .arg(differing == 1 ? "s" : "")
        .arg(QDir::toNativeSeparators(path))
        .arg(first)
        .arg(hex(device, first), hex(expected, first));
}

bool Is_Erased_Configuration(const QByteArray& block) {
    if (block.isEmpty()) return false;
    const char first = block.front();
    if (first != '\xff' && first != '\0') return false;
    return std::all_of(block.begin(), block.end(), [first](char byte) { return byte == first; });
}
