/*
 * Finds the first field whose number lies outside its range by walking a fixed table of checks.
 * Each row holds a key, its inclusive bounds, the message slot and the condition under which the
 * row counts. The search ends at the first failure, so a single slot comes back even when several
 * fields are wrong.
 */
#include "settings/ParGenChecks.h"

namespace {

enum class Applies { Always, Ethernet, Gateway };

struct RangeCheck {
    QLatin1String key;
    int min;
    int max;
    int messageSlot;
    Applies applies;
};

constexpr int kMaxAddressByte = 255;
// Must stay below every minimum in the table, so that text that is no number fails its check.
constexpr int kNotANumber = -1;

// The row order decides which message wins: with both device IDs at 0, slot 476 is returned and
// not 477.
constexpr RangeCheck kChecks[] = {
    {pargen_keys::Port_0_DevID, kMinDeviceId, kMaxDeviceId, 476, Applies::Always},
    {pargen_keys::Port_1_DevID, kMinDeviceId, kMaxDeviceId, 477, Applies::Always},
    {pargen_keys::Opt_Off_Reg, 0, kMaxOffset, 478, Applies::Always},
    {pargen_keys::Opt_Off_Status, 0, kMaxOffset, 479, Applies::Always},
    {pargen_keys::Ethernet_IP1, 0, kMaxAddressByte, 480, Applies::Ethernet},
    {pargen_keys::Ethernet_IP2, 0, kMaxAddressByte, 481, Applies::Ethernet},
    {pargen_keys::Ethernet_IP3, 0, kMaxAddressByte, 482, Applies::Ethernet},
    {pargen_keys::Ethernet_IP4, 0, kMaxAddressByte, 483, Applies::Ethernet},
    {pargen_keys::Ethernet_SM1, 0, kMaxAddressByte, 484, Applies::Ethernet},
    {pargen_keys::Ethernet_SM2, 0, kMaxAddressByte, 485, Applies::Ethernet},
    {pargen_keys::Ethernet_SM3, 0, kMaxAddressByte, 486, Applies::Ethernet},
    {pargen_keys::Ethernet_SM4, 0, kMaxAddressByte, 487, Applies::Ethernet},
    {pargen_keys::Ethernet_GAT1, 0, kMaxAddressByte, 488, Applies::Gateway},
    {pargen_keys::Ethernet_GAT2, 0, kMaxAddressByte, 489, Applies::Gateway},
    {pargen_keys::Ethernet_GAT3, 0, kMaxAddressByte, 490, Applies::Gateway},
    {pargen_keys::Ethernet_GAT4, 0, kMaxAddressByte, 491, Applies::Gateway},
};

}  // namespace

std::optional<int> First_Failed_Check(const ParGenValues& texts, bool ethernetVisible,
                                      bool gatewayChecked) {
    for (const RangeCheck& check : kChecks) {
        const bool applies =
            check.applies == Applies::Always ||
            (check.applies == Applies::Ethernet && ethernetVisible) ||
            (check.applies == Applies::Gateway && ethernetVisible && gatewayChecked);
        // A skipped field may hold any text: an address byte of 300 does not stop the saving while
        // the Ethernet panel is hidden.
        if (!applies) {
            continue;
        }
        const int value = Parse_Field_Int(texts.value(check.key), kNotANumber);
        if (value < check.min || value > check.max) {
            return check.messageSlot;
        }
    }
    return std::nullopt;
}
