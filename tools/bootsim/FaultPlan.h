#pragma once

#include <QByteArray>
#include <map>
#include <set>

namespace bootsim {

// Misbehaviour to inject, keyed by frame number (the first frame received is 1).
struct FaultPlan {
    std::set<int> dropReply;        // the frame is acted on, its reply never sent
    std::set<int> corruptChecksum;  // data reply: wrong checksum; acknowledgement: no "O.K."
    std::set<int> strayBytes;       // junk bytes go out in front of the reply
    std::map<int, QByteArray> prefixReply;  // frame number -> bytes sent in front of the reply
    std::map<int, int> doubleChar;  // frame number -> index of the reply character sent twice
    std::map<int, int> lateMs;      // frame number -> extra delay of its reply in ms
    int stopAfter = -1;             // >= 0: frames after this many are ignored (device gone)

    bool stopped(int frameNumber) const { return stopAfter >= 0 && frameNumber > stopAfter; }
};

}  // namespace bootsim
