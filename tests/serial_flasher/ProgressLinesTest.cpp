/*
 * Feeds a sequence of status codes and percentages to one ProgressLines object and checks which
 * line, if any, each step returns. The steps build on each other, so their order in the table
 * matters.
 */
#include <gtest/gtest.h>

#include "ProgressLines.h"

TEST(ProgressLines, OneLinePerPercentOfEachTransfer) {
    struct Step {
        StatusCodes codes;
        int percent;
        const char* line;  // nullptr: nothing printed
    } steps[] = {
        {{kInitOk, kStepWaiting, kStepWaiting}, 0, nullptr},  // no transfer yet
        {{kInitOk, kStepWriting, kStepWaiting}, 0, "PROGRESS FIRMWARE WRITE 0"},
        {{kInitOk, kStepWriting, kStepWaiting}, 0, nullptr},  // same percent: once only
        {{kInitOk, kStepWriting, kStepWaiting}, 37, "PROGRESS FIRMWARE WRITE 37"},
        {{kInitOk, kStepWriting, kStepWaiting}, 101, "PROGRESS FIRMWARE WRITE 100"},
        {{kInitOk, kStepWriting, kStepWaiting}, 100, nullptr},
        // The read-back starts over; its own 100 is printed although the write's was.
        {{kInitOk, kStepReading, kStepWaiting}, 100, "PROGRESS FIRMWARE READ 100"},
        {{kInitOk, kStepOk, kStepWaiting}, 100, nullptr},  // between transfers
        {{kInitOk, kStepOk, kStepWriting}, 100, "PROGRESS PROJECT WRITE 100"},
        {{kInitOk, kStepOk, kStepWriting}, -5, "PROGRESS PROJECT WRITE 0"},
        {{kInitOk, kStepOk, kStepReading}, 50, "PROGRESS PROJECT READ 50"},
    };
    // One object serves the whole table: a new one per step would not remember the last percent,
    // and the repeated 0 would print again.
    ProgressLines lines;
    for (const Step& step : steps) {
        const auto line = lines.Next(step.codes, step.percent);
        EXPECT_EQ(line.has_value(), step.line != nullptr) << step.percent;
        // EXPECT_EQ does not stop the test, so a mismatch in presence must not lead to reading an
        // empty optional or a null text.
        if (line && step.line) {
            EXPECT_EQ(line->toStdString(), step.line);
        }
    }
}
