#pragma once

#include <optional>

#include "settings/ParGenFields.h"

// The ranges the dialog allows for a device ID and for an offset.
constexpr int kMinDeviceId = 1;
constexpr int kMaxDeviceId = 250;
constexpr int kMaxOffset = 61535;

// The checks made before the settings are saved, in their fixed order. Returns the
// message slot of the first field out of range, or nothing when all pass. A text
// that is not an integer counts as -1. The Ethernet addresses are checked only
// while the Ethernet panel is shown, the gateway only when its box is checked too.
std::optional<int> First_Failed_Check(const ParGenValues& texts, bool ethernetVisible,
                                      bool gatewayChecked);
