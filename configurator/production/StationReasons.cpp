/*
 * Turns the end of one SerialFlasher run into a single OpResult by testing the most telling fact
 * first: the time limit, then a missing exit code, then the code itself. Codes that concern the
 * port are handed to Port_Problem, which also gets the port's facts; the others map straight to a
 * slot and its English text.
 */
#include "production/StationReasons.h"

#include "production/StationTexts.h"
#include "update/UpdaterCommand.h"

namespace {

// The slot that says the device is not there (Step 3 shows it after a failed check).
constexpr int kSlotDeviceNotFound = 1036;
// The slot that says a write was stopped halfway (Step 3 shows it too).
constexpr int kSlotPartlyWritten = 1038;

OpResult Slot(int slot, const char* english, const QStringList& arguments = {}) {
    QString text = QString::fromLatin1(english);
    for (const QString& argument : arguments) text = text.arg(argument);
    return OpResult::Failure_Slot(slot, arguments, text);
}

}  // namespace

OpResult Run_Failure(const RunEnd& end, const QString& port, const PortFacts& facts) {
    // This comes before the exit code because a run ended for its time can still return one, and
    // the time is the reason to show.
    if (end.timedOut) {
        return Slot(kSlotRunTimedOut, "No answer in time: SerialFlasher was ended after %1 s.",
                    {QString::number(end.limitSeconds)});
    }
    // Without a code there is no number to show, so "-" fills %1 unless the user stopped the run.
    if (!end.exitCode) {
        if (end.stopped) return Slot(kSlotRunStopped, "The update was stopped before it was done.");
        return Slot(kSlotRunOtherEnd, "SerialFlasher ended without success (%1).", {"-"});
    }
    // From here end.stopped no longer counts: a stopped run that still returned 0 gives a success,
    // so StationSlot::Ended tests its own flag as well.
    switch (*end.exitCode) {
        case 0:
            return OpResult::Success();
        case 1:
            return Slot(kSlotRunStopped, "The update was stopped before it was done.");
        case kSerialFlasherNoDevice:
            // Port_Problem may know a closer reason for the missing device; the general text is
            // used when it finds none.
            if (OpResult problem = Port_Problem(end.exitCode, port, facts); !problem.ok()) {
                return problem;
            }
            return Slot(kSlotDeviceNotFound, "Device Not Found!");
        case 4:
            return Slot(kSlotRunFileProblem,
                        "A file could not be used: the firmware or the unit's configuration is "
                        "missing, empty or too large, or a file read from the device could not "
                        "be written.");
        case 5:
            return Slot(kSlotRunTransferFailed,
                        "The transfer failed: the device stopped answering or kept refusing a "
                        "block.");
        case 6:
            return Slot(kSlotRunReadBackDiffers,
                        "What was read back from the device differs from what was written.");
        case kSerialFlasherStoppedDuringWrite:
            return Slot(kSlotPartlyWritten,
                        "The update was stopped while the device was being written: the device "
                        "holds only part of the firmware or configuration and may not start. "
                        "Update it again.");
        case kSerialFlasherNoPermission:
        case kSerialFlasherPortInUse:
            return Port_Problem(end.exitCode, port, facts);
        default:
            return Slot(kSlotRunOtherEnd, "SerialFlasher ended without success (%1).",
                        {QString::number(*end.exitCode)});
    }
}
