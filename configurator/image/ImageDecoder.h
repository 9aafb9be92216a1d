#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "settings/ParGenFields.h"

// The inverse of the image compiler: the parameter values that compile to a given
// configuration image. Decoding never changes a value: a value the settings dialog
// would not show or would refuse is kept as it was read and reported as a finding, so
// that compiling the recovered values gives the image back.

// Sizes of the images as they are met on disk and on the device.
inline constexpr qsizetype kCompactImageBytes = 17;
inline constexpr qsizetype kDeviceBlockBytes = 128;  // one block of the serial boot loader
inline constexpr qsizetype kDeviceImageBytes = 2048;

// A value the settings dialog cannot show or would refuse.
struct ImageFinding {
    enum class Rule {
        OutsideList,     // a list index outside its list (0xFF, "no choice", is not one)
        DeviceIdRange,   // a device ID of 0 or above 250
        OffsetRange,     // an offset above 61535
        FlagNotZeroOne,  // a broadcast byte other than 0 or 1
        TrailingBytes,   // bytes after the compact image in its block are not all zero
    };
    Rule rule;
    QString key;    // the parameter key; empty for TrailingBytes
    QString value;  // the value as recovered
};

// Why bytes are not a configuration image.
enum class ImageRefusal {
    None,
    Erased,       // every byte 0xFF: an erased memory section
    Blank,        // every byte 0
    WrongSize,    // detail: the size
    NoHeader,     // the compact image does not start 04 00 00 00
    BadChecksum,  // detail: stored and computed checksum
    FixedField,   // detail: offset, value found, value expected
    UnknownRate,  // detail: offset and the rate
};

struct DecodedImage {
    ImageRefusal refusal = ImageRefusal::None;
    QStringList detail;  // the refusal's numbers, as texts for its message
    bool ok() const { return refusal == ImageRefusal::None; }

    bool withEthernet = false;  // decoded from the device image of the Ethernet variant
    ParGenValues values;        // all 25 keys, as the settings dialog writes them
    std::vector<ImageFinding> findings;
};

// Decodes the compact image of the serial variant: 17 bytes, or a longer run (such as
// the 128-byte block read from the device) whose first 17 bytes are the image. The
// device type is "Without Ethernet Port"; the Ethernet keys, which the compact image
// does not hold, take the settings dialog's values for a missing key.
DecodedImage Decode_Compact_Image(const QByteArray& bytes);

// Decodes the 2048-byte device image of the Ethernet variant, after checking its
// checksum and every field this configurator never writes. The device type is "With
// Ethernet Port".
DecodedImage Decode_Device_Image(const QByteArray& bytes);

// Decode_Device_Image for 2048 bytes, else Decode_Compact_Image.
DecodedImage Decode_Image(const QByteArray& bytes);

// The findings for decoded values: every key whose value the dialog would not show or
// would refuse, in the order of the parameter file.
std::vector<ImageFinding> Value_Findings(const ParGenValues& values);
