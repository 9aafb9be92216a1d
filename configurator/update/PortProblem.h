#pragma once

#include <QString>
#include <optional>

#include "common/OpResult.h"

// SerialFlasher's exit codes for a port that cannot be used (the table of exit codes in
// README.md): 3 also when the device never answered, 8 the user may not open the port, 9
// another program holds it.
constexpr int kSerialFlasherNoDevice = 3;
constexpr int kSerialFlasherNoPermission = 8;
constexpr int kSerialFlasherPortInUse = 9;

// Text slots: the port (%1) does not exist; the user may not open it (the group that owns
// it as %2); another program holds it.
constexpr int kSlotPortMissing = 1050;
constexpr int kSlotPortNoPermission = 1051;
constexpr int kSlotPortInUse = 1052;

// What the system knows of the port shown (or typed) in a port choice.
struct PortFacts {
    bool exists = false;
    QString group;  // the group that owns the device, where the system has one
};
PortFacts Port_Facts(const QString& portShown);

// Why SerialFlasher could not use the port, from its exit code and, after "no device", from
// whether the port is there at all; success when the port was not the cause (SerialFlasher's
// own window tells the rest).
OpResult Port_Problem(std::optional<int> exitCode, const QString& portShown,
                      const PortFacts& facts);
