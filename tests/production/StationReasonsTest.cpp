#include <gtest/gtest.h>

#include "language/LangDefaults.h"
#include "production/StationReasons.h"
#include "production/StationRun.h"
#include "production/StationTexts.h"
#include "state/UComon.h"

namespace {

struct EndCase {
    RunEnd end;
    bool portThere;
    std::optional<int> slot;  // nothing: a success
};

}  // namespace

// Each way SerialFlasher ends gives its own reason; only exit 0 passes, and a time limit or a
// stop outranks the code the program gave on its way out (apart from a partial write).
TEST(StationReasons, EachEndHasItsReason) {
    const EndCase cases[] = {
        {{0, false, 0, false}, true, std::nullopt},
        {{1, false, 0, false}, true, kSlotRunStopped},
        {{1, false, 0, true}, true, kSlotRunStopped},
        {{std::nullopt, false, 0, true}, true, kSlotRunStopped},
        {{3, false, 0, false}, true, 1036},
        {{3, false, 0, false}, false, kSlotPortMissing},
        {{4, false, 0, false}, true, kSlotRunFileProblem},
        {{5, false, 0, false}, true, kSlotRunTransferFailed},
        {{6, false, 0, false}, true, kSlotRunReadBackDiffers},
        {{7, false, 0, false}, true, 1038},
        {{7, false, 0, true}, true, 1038},
        {{8, false, 0, false}, true, kSlotPortNoPermission},
        {{9, false, 0, false}, true, kSlotPortInUse},
        {{2, false, 0, false}, true, kSlotRunOtherEnd},
        {{42, false, 0, false}, true, kSlotRunOtherEnd},
        {{std::nullopt, false, 0, false}, true, kSlotRunOtherEnd},
        {{0, true, 300, false}, true, kSlotRunTimedOut},
        {{std::nullopt, true, 300, false}, true, kSlotRunTimedOut},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.end.exitCode.value_or(-1) << " timed out "
                                        << c.end.timedOut << " stopped " << c.end.stopped);
        const OpResult result = Run_Failure(c.end, "ttyUSB0", PortFacts{c.portThere, {}});
        EXPECT_EQ(result.ok(), !c.slot.has_value());
        EXPECT_EQ(result.Message_Slot(), c.slot);
    }
}

// The reasons read whole in the interface language: the code or the time is filled in.
TEST(StationReasons, TextsNameTheCodeAndTheTime) {
    AppState state;
    state.LangTexts = Default_Lang_Texts();
    EXPECT_EQ(Result_Text(state, Run_Failure({42, false, 0, false}, "p", {true, {}})),
              "SerialFlasher ended without success (42).");
    EXPECT_EQ(Result_Text(state, Run_Failure({std::nullopt, true, 300, false}, "p", {true, {}})),
              "No answer in time: SerialFlasher was ended after 300 s.");
    EXPECT_EQ(Phase_Text(state, SlotPhase::Passed), "PASS");
    EXPECT_EQ(Phase_Text(state, SlotPhase::Failed), "FAIL");
    EXPECT_EQ(Phase_Text(state, SlotPhase::WritingFirmware), "Writing the firmware");
}
