/*
 * Translates the exit code of a SerialFlasher run into a message about the port, or into success
 * when the port is not to blame. What the system knows of the port comes in through `facts`, so
 * nothing here queries it.
 */
#include "update/PortProblem.h"

namespace {

// The group serial devices usually belong to, named when the system gives none.
const QString kUsualSerialGroup = QStringLiteral("dialout");

}  // namespace

OpResult Port_Problem(std::optional<int> exitCode, const QString& portShown,
                      const PortFacts& facts) {
    const QString port = portShown.trimmed();
    // A missing code becomes 0, which matches none of the cases and so ends as success.
    switch (exitCode.value_or(0)) {
        case kSerialFlasherNoDevice:
            // The port is there, so this code tells of something else, and the break leads to the
            // success below.
            if (facts.exists) break;
            return OpResult::Failure_Slot(
                kSlotPortMissing, {port},
                QStringLiteral("Port %1 does not exist. Connect the device, then choose its port "
                               "again.")
                    .arg(port));
        case kSerialFlasherNoPermission: {
            const QString group = facts.group.isEmpty() ? kUsualSerialGroup : facts.group;
            // The two-argument arg fills both %2 places in one pass, so a "%2" typed in the port
            // text is not replaced.
            return OpResult::Failure_Slot(
                kSlotPortNoPermission, {port, group},
                QStringLiteral("This user may not open port %1. The user must belong to the "
                               "group %2, which owns the port (sudo usermod -aG %2 $USER), and "
                               "then log in again.")
                    .arg(port, group));
        }
        case kSerialFlasherPortInUse:
            return OpResult::Failure_Slot(
                kSlotPortInUse, {port},
                QStringLiteral("Port %1 is in use by another program. Close that program, or "
                               "choose another port.")
                    .arg(port));
        default:
            break;
    }
    return OpResult::Success();
}
