#pragma once

#include <QByteArray>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace bootsim {

// Bytes that leave some time after others.
struct DelayedText {
    QByteArray text;
    int delayMs = 0;
    bool operator==(const DelayedText&) const = default;
};

// From character `index` (counted from 0) on, a reply leaves `delayMs` after the characters
// before it.
struct ReplySplit {
    int index = 0;
    int delayMs = 0;
    bool operator==(const ReplySplit&) const = default;
};

// Frames first to last, counted from 1.
struct FrameRange {
    int first = 1;
    int last = 1;
    bool contains(int frame) const { return frame >= first && frame <= last; }
    bool operator==(const FrameRange&) const = default;
};

struct RangedSplit {
    FrameRange frames;
    ReplySplit split;
    bool operator==(const RangedSplit&) const = default;
};

// Every reply leaves in packets of `bytes`, `gapMs` apart.
struct ReplyPackets {
    int bytes = 0;
    int gapMs = 0;
    bool operator==(const ReplyPackets&) const = default;
};

// Misbehaviour to inject, keyed by frame number (the first frame received is 1).
struct FaultPlan {
    std::set<int> dropReply;        // the frame is acted on, its reply never sent
    std::set<int> corruptChecksum;  // data reply: wrong checksum; acknowledgement: no "O.K."
    std::set<int> cancelFlips;      // data reply: one bit flipped in two bytes, checksum intact
    std::set<int> strayBytes;       // junk bytes go out in front of the reply
    std::map<int, QByteArray> prefixReply;  // frame number -> bytes sent in front of the reply
    std::map<int, QByteArray> suffixReply;  // frame number -> bytes sent right after the reply
    std::map<int, int> doubleChar;        // frame number -> index of the reply character sent twice
    std::map<int, int> missingChar;       // frame number -> index of the reply character left out
    std::vector<RangedSplit> splitReply;  // where the replies to these frames pause; first wins
    std::map<int, int> repeatReplyMs;     // frame number -> its reply goes again this much later
    std::map<int, int> lateMs;            // frame number -> extra delay of its reply in ms
    std::optional<DelayedText> ackTail;   // follows every acknowledgement this much later
    std::optional<ReplyPackets> packets;  // every reply, and everything sent after one
    int stopAfter = -1;                   // >= 0: frames after this many are ignored (device gone)

    bool stopped(int frameNumber) const { return stopAfter >= 0 && frameNumber > stopAfter; }
    const ReplySplit* splitFor(int frameNumber) const {
        for (const RangedSplit& ranged : splitReply) {
            if (ranged.frames.contains(frameNumber)) return &ranged.split;
        }
        return nullptr;
    }
};

}  // namespace bootsim
