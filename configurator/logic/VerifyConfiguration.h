#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "records/ConfigurationComparison.h"

struct AppState;

// The open configuration compared with what a device holds, or with a file: the block read
// from the device, a bank.bin or bankK.bin, or another configuration's ParGen.xml.

// Text slots of the comparison's messages: the introduction of the table of differences
// (a device's port or a file, and the configuration's name as arguments), a parameter file
// that cannot be compared.
constexpr int kSlotVerifyDifferentDevice = 606;
constexpr int kSlotVerifyDifferentFile = 607;
constexpr int kSlotVerifyNotParGen = 617;

struct VerifyOutcome {
    enum class Kind { Equal, Different, Refused };
    Kind kind = Kind::Refused;
    QString refusal;  // why nothing could be compared (Refused)
    // The parameters that differ, in Set Communication's order; "this" is the open
    // configuration, "other" the device or file.
    std::vector<ParameterDifference> rows;
    QStringList findings;  // the decoder's findings on the device's or file's values
};

// Compiles the open configuration (its ParGen.xml) and compares its image with `image`
// (a configuration block, a bank.bin or a bankK.bin), both decoded. Bytes that are no
// configuration are refused with the message Read from Device gives, in the verify slots.
VerifyOutcome Verify_Image(const AppState& state, const QByteArray& image);

// Verify_Image with the configuration compiled from `parGenFile` in place of the open one's
// (a series unit's own values, say); the messages still name the open configuration's texts.
VerifyOutcome Verify_Image_Against(const AppState& state, const QString& parGenFile,
                                   const QByteArray& image);

// Compares the open configuration's values with those of another ParGen.xml, read only
// when it is a regular file; a file that is missing or not a parameter file is refused.
VerifyOutcome Verify_ParGen_File(const AppState& state, const QString& parGenFile);
