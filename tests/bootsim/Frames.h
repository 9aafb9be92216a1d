#pragma once

// Builders for the frames a client sends to the boot loader.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace bootsim_test {

inline QByteArray hex(std::uint32_t value, int digits) {
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

inline std::uint8_t xorOf(const QByteArray& bytes) {
    std::uint8_t sum = 0;
    for (char c : bytes) sum ^= std::uint8_t(c);
    return sum;
}

inline QByteArray commandFrame(int type, std::uint32_t address, int command, int count) {
    return hex(type, 2) + hex(address, 6) + hex(command, 2) + hex(count, 4) + '\r';
}

inline QByteArray readFrame(int type, std::uint32_t address, int count = 0x80) {
    return commandFrame(type, address, 0x03, count);
}

inline QByteArray eraseFrame() { return commandFrame(1, 0, 0x04, 0); }

inline QByteArray writeFrame(int type, std::uint32_t address, const QByteArray& data) {
    return hex(type, 2) + hex(address, 6) + "02" + hex(std::uint32_t(data.size()), 4) +
           data.toHex().toUpper() + hex(xorOf(data), 2) + '\r';
}

// The device's answer to a read of these bytes.
inline QByteArray dataReply(const QByteArray& data) {
    return data.toHex().toUpper() + hex(xorOf(data), 2);
}

// A block of 128 distinct-looking bytes.
inline QByteArray block(int seed) {
    QByteArray data(0x80, 0);
    for (int i = 0; i < data.size(); ++i) data[i] = char((i * 7 + seed * 31) & 0xFF);
    return data;
}

}  // namespace bootsim_test
