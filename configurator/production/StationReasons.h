#pragma once

// Why a station run failed, from how its SerialFlasher ended: a failure with the text's
// slot, or a success when it passed.

#include <QString>
#include <optional>

#include "common/OpResult.h"
#include "update/PortProblem.h"

struct RunEnd {
    std::optional<int> exitCode;  // nothing when it did not end by returning a code
    bool timedOut = false;        // the station ended it after its time limit
    int limitSeconds = 0;
    bool stopped = false;  // the user stopped it
};

OpResult Run_Failure(const RunEnd& end, const QString& port, const PortFacts& facts);
