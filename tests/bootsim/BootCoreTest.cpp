#include <gtest/gtest.h>

#include <climits>

#include "BootCore.h"
#include "Frames.h"

using namespace bootsim;
using namespace bootsim_test;

namespace {

const QByteArray kAckWrite = "02 O.K.\r";
const QByteArray kAckErase = "04 O.K.\r";
const QByteArray kErr = "ERR\r";
const QByteArray kErased(0x80, char(0xFF));

// Feeds each frame on its own and collects the reply bytes of each.
std::vector<QByteArray> run(BootCore& core, const std::vector<QByteArray>& frames) {
    // Must return one entry per frame so that the lists compare by position; a missing reply
    // becomes a marker text instead of shifting the later ones. The size check is an EXPECT
    // because the ASSERT macros need a function returning void.
    std::vector<QByteArray> replies;
    for (const QByteArray& frame : frames) {
        const std::vector<BootReply> out = core.feed(frame);
        EXPECT_EQ(out.size(), 1u) << frame.left(20).toStdString();
        replies.push_back(out.empty() ? QByteArray("<none>") : out.front().bytes);
    }
    return replies;
}

// Overwrites the four count digits, which follow two type, six address and two command digits and
// so start at offset 10. Data and checksum stay as they were.
QByteArray withLengthField(QByteArray frame, const char* count) {
    return frame.replace(10, 4, count);
}

struct ExchangeCase {
    const char* name;
    std::vector<QByteArray> frames;
    std::vector<QByteArray> replies;
};

}  // namespace

TEST(BootCore, AnswersFramesFromTheDeviceSide) {
    const QByteArray a = block(1), b = block(2);
    QByteArray badChecksum = writeFrame(0, 0x4000, a);
    // The last character is the CR, so size - 2 is the second checksum digit. Swapping it for 0 or
    // 1 keeps it a valid digit, which leaves the mismatch as the only reason for refusal.
    badChecksum[badChecksum.size() - 2] = badChecksum.at(badChecksum.size() - 2) == '0' ? '1' : '0';
    QByteArray lowercaseData = writeFrame(0, 0x4000, a);
    // The data starts at offset 14, after the ten digits and the count, and 128 bytes take 256
    // characters. The checksum still fits the bytes, so only the letter case differs.
    lowercaseData.replace(14, 256, a.toHex());  // lower case is not the wire's hexadecimal

    // Refused writes are followed by a read where it matters that memory stayed erased. The range
    // cases sit right at the edges: a program block at 0x3BF80 ends at 0x3C000 and is accepted,
    // while 0x3BF81 would end one byte further; external memory ends at 0x20000 in the same way,
    // and 0x3F80 lies one block below the program start 0x4000. Among the malformed frames are a
    // letter O in place of a zero, a lower-case address digit, a count of zero, an erase of type
    // 0, an erase with a count, and frames with too few or too many digits.
    const ExchangeCase cases[] = {
        {"fresh memory reads erased", {readFrame(0, 0x4000)}, {dataReply(kErased)}},
        {"write then read back program memory",
         {writeFrame(0, 0x4000, a), readFrame(0, 0x4000)},
         {kAckWrite, dataReply(a)}},
        {"last block of program memory",
         {writeFrame(0, 0x3BF80, b), readFrame(0, 0x3BF80)},
         {kAckWrite, dataReply(b)}},
        {"external memory is separate from program memory",
         {writeFrame(1, 0x1FF80, a), readFrame(1, 0x1FF80), readFrame(0, 0x1FF80)},
         {kAckWrite, dataReply(a), dataReply(kErased)}},
        {"erase then read external memory",
         {writeFrame(1, 0x0, a), eraseFrame(), readFrame(1, 0x0)},
         {kAckWrite, kAckErase, dataReply(kErased)}},
        {"erase leaves program memory alone",
         {writeFrame(0, 0x24000, a), eraseFrame(), readFrame(0, 0x24000)},
         {kAckWrite, kAckErase, dataReply(a)}},
        {"bad checksum is refused and nothing written",
         {badChecksum, readFrame(0, 0x4000)},
         {kErr, dataReply(kErased)}},
        {"length field not matching the data",
         {withLengthField(writeFrame(0, 0x4000, a), "007F"), readFrame(0, 0x4000)},
         {kErr, dataReply(kErased)}},
        {"data frame one digit short", {writeFrame(0, 0x4000, a).remove(20, 1)}, {kErr}},
        {"lowercase data digits", {lowercaseData}, {kErr}},
        {"odd-sized block decodes generally",
         {writeFrame(0, 0x5000, a.left(3)), readFrame(0, 0x5000, 4)},
         {kAckWrite, dataReply(a.left(3) + char(0xFF))}},
        {"out of range",
         {readFrame(0, 0x3F80), readFrame(0, 0x3BF81), readFrame(1, 0x20000),
          writeFrame(0, 0x3C000, a), writeFrame(1, 0x1FF81, a), readFrame(0, 0xFFFF80)},
         {kErr, kErr, kErr, kErr, kErr, kErr}},
        {"malformed command frames",
         {commandFrame(0, 0x4000, 0x05, 0x80), commandFrame(2, 0x4000, 0x03, 0x80),
          "00004000O30080\r", "00004a00030080\r", "0000400003\r", readFrame(0, 0x4000, 0),
          commandFrame(0, 0, 0x04, 0), commandFrame(1, 0, 0x04, 0x80), "000040000300800\r"},
         {kErr, kErr, kErr, kErr, kErr, kErr, kErr, kErr, kErr}},
    };
    for (const ExchangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        BootCore core;
        EXPECT_EQ(run(core, c.frames), c.replies);
    }
}

TEST(BootCore, FramesMayArriveInAnySplit) {
    const QByteArray a = block(3);
    const QByteArray stream =
        writeFrame(0, 0x24000, a) + "\n" + "\r" + readFrame(0, 0x24000) + "\r\n" + readFrame(1, 0);
    const std::vector<QByteArray> expected = {kAckWrite, dataReply(a), dataReply(kErased)};

    // The stream is 307 characters long: 273 for the write, 15 for each read and four loose line
    // ends. A piece of 273 therefore cuts exactly behind the write frame, 100 cuts inside its
    // data, 1 delivers single characters and 1000 delivers everything at once.
    for (int piece : {1, 2, 7, 100, 273, 1000}) {
        SCOPED_TRACE(piece);
        BootCore core;
        std::vector<QByteArray> replies;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            for (const BootReply& r : core.feed(stream.mid(at, piece))) replies.push_back(r.bytes);
        }
        EXPECT_EQ(replies, expected);
        EXPECT_EQ(core.framesReceived(), 3);  // the lone LF and the empty CR are no frames
        EXPECT_FALSE(core.hasPartialFrame());
    }
}

TEST(BootCore, OverlongInputIsOneErrorThenServiceResumes) {
    BootCore core;
    // The input runs 50 characters past the limit before its CR. The excess must be dropped up to
    // that CR; if it were taken as a new frame, a second error would come before the data reply.
    const std::vector<BootReply> replies =
        core.feed(QByteArray(kMaxFrameChars + 50, 'A') + '\r' + readFrame(0, 0x4000));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].bytes, kErr);
    EXPECT_EQ(replies[1].bytes, dataReply(kErased));
}

TEST(BootCore, InjectsFaultsByFrameNumber) {
    const QByteArray a = block(4);
    const std::vector<QByteArray> frames = {writeFrame(0, 0x4000, a), readFrame(0, 0x4000),
                                            readFrame(1, 0x20000), readFrame(0, 0x4000)};
    QByteArray wrongChecksum = dataReply(a);
    wrongChecksum.chop(2);
    wrongChecksum += hex(std::uint8_t(~xorOf(a)), 2);

    struct FaultCase {
        const char* name;
        FaultPlan plan;
        std::vector<QByteArray> replies;
        std::vector<int> delays;
    };
    FaultPlan drop, corrupt, stray, late, stop, corruptAck, prefix, doubled, flips, missing, suffix,
        dropAll;
    drop.dropReply = {1, 2};
    corrupt.corruptChecksum = {2, 3};  // 3 is an error reply: left as it is
    corruptAck.corruptChecksum = {1};
    stray.strayBytes = {1, 2};
    late.lateMs = {{2, 250}};
    stop.stopAfter = 1;
    prefix.prefixReply = {{2, "00"}, {3, "#"}};
    doubled.doubleChar = {{1, 0}, {2, 5}, {4, 10000}};  // 10000: past the reply, no fault
    QByteArray doubledData = dataReply(a);
    doubledData.insert(5, doubledData[5]);
    flips.cancelFlips = {1, 2, 3};  // only a data reply is changed
    QByteArray flipped = a;
    flipped[0] = char(flipped[0] ^ 0x01);
    flipped[1] = char(flipped[1] ^ 0x01);
    missing.missingChar = {{2, 257}, {4, 10000}};
    suffix.suffixReply = {{1, "NAKERR!"}, {2, "\r\n"}};
    dropAll = suffix;
    dropAll.dropReply = {1};
    const FaultCase cases[] = {
        {"no faults", {}, {kAckWrite, dataReply(a), kErr, dataReply(a)}, {0, 0, 0, 0}},
        {"dropped replies; the write still happened",
         drop,
         {"", "", kErr, dataReply(a)},
         {0, 0, 0, 0}},
        {"corrupted checksum",
         corrupt,
         {kAckWrite, wrongChecksum, kErr, dataReply(a)},
         {0, 0, 0, 0}},
        {"corrupted acknowledgement has no O.K.",
         corruptAck,
         {"02 ?.K.\r", dataReply(a), kErr, dataReply(a)},
         {0, 0, 0, 0}},
        {"stray bytes before replies",
         stray,
         {"\r\n#" + kAckWrite, "\r\n#" + dataReply(a), kErr, dataReply(a)},
         {0, 0, 0, 0}},
        {"bytes in front of replies",
         prefix,
         {kAckWrite, "00" + dataReply(a), "#" + kErr, dataReply(a)},
         {0, 0, 0, 0}},
        {"one character doubled",
         doubled,
         {"0" + kAckWrite, doubledData, kErr, dataReply(a)},
         {0, 0, 0, 0}},
        {"late reply", late, {kAckWrite, dataReply(a), kErr, dataReply(a)}, {0, 250, 0, 0}},
        // The flipped bits cancel in the XOR: the reply passes its checksum with other bytes.
        {"two bit flips that keep the checksum",
         flips,
         {kAckWrite, flipped.toHex().toUpper() + hex(xorOf(a), 2), kErr, dataReply(a)},
         {0, 0, 0, 0}},
        {"one character left out",
         missing,
         {kAckWrite, dataReply(a).chopped(1), kErr, dataReply(a)},
         {0, 0, 0, 0}},
        {"bytes right after replies",
         suffix,
         {kAckWrite + "NAKERR!", dataReply(a) + "\r\n", kErr, dataReply(a)},
         {0, 0, 0, 0}},
        {"a dropped reply has nothing after it",
         dropAll,
         {"", dataReply(a) + "\r\n", kErr, dataReply(a)},
         {0, 0, 0, 0}},
        {"stops answering and acting after K frames", stop, {kAckWrite, "", "", ""}, {0, 0, 0, 0}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        BootCore core(c.plan);
        std::vector<QByteArray> replies;
        std::vector<int> delays;
        for (const QByteArray& frame : frames) {
            for (const BootReply& r : core.feed(frame)) {
                replies.push_back(r.bytes);
                delays.push_back(r.delayMs);
            }
        }
        EXPECT_EQ(replies, c.replies);
        EXPECT_EQ(delays, c.delays);
    }

    // A device that stopped answering no longer changes its memory either.
    BootCore stopped(stop);
    stopped.feed(readFrame(0, 0x4000) + writeFrame(0, 0x4000, a));
    EXPECT_EQ(stopped.memory().read(MemoryType::Program, 0x4000, 0x80), kErased);
}

TEST(BootCore, TimedFaultsSayWhereRepliesPauseAndWhatFollowsThem) {
    // Frames 1 and 3 are writes, 2 and 4 reads.
    const QByteArray a = block(5);
    const std::vector<QByteArray> frames = {writeFrame(0, 0x4000, a), readFrame(0, 0x4000),
                                            writeFrame(0, 0x4080, a), readFrame(0, 0x4080)};
    FaultPlan split, tail, repeat, dropped, outside;
    split.splitReply = {{{1, 2}, {3, 20}}, {{1, INT_MAX}, {100, 5}}};  // the first match counts
    tail.ackTail = DelayedText{"\r\n", 30};
    repeat.repeatReplyMs = {{2, 40}};
    repeat.prefixReply = {{2, "00"}};  // the repeat is the reply as it left
    dropped = repeat;
    dropped.ackTail = tail.ackTail;
    dropped.dropReply = {1, 2};
    outside.splitReply = {{{1, INT_MAX}, {8, 20}}};  // 8: at or past an acknowledgement's end
    using Pauses = std::vector<ReplySplit>;
    using After = std::vector<DelayedText>;
    struct Case {
        const char* name;
        FaultPlan plan;
        std::vector<Pauses> pauses;
        std::vector<After> afterwards;
    } cases[] = {
        {"split by frame range", split, {{{3, 20}}, {{3, 20}}, {}, {{100, 5}}}, {{}, {}, {}, {}}},
        {"a tail after each acknowledgement only",
         tail,
         {{}, {}, {}, {}},
         {{{"\r\n", 30}}, {}, {{"\r\n", 30}}, {}}},
        {"a reply sent again", repeat, {{}, {}, {}, {}}, {{}, {{"00" + dataReply(a), 40}}, {}, {}}},
        {"nothing follows a dropped reply",
         dropped,
         {{}, {}, {}, {}},
         {{}, {}, {{"\r\n", 30}}, {}}},
        {"a split past a reply's end leaves that reply whole",
         outside,
         {{}, {{8, 20}}, {}, {{8, 20}}},
         {{}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootCore core(c.plan);
        std::vector<Pauses> pauses;
        std::vector<After> afterwards;
        for (const QByteArray& frame : frames) {
            for (const BootReply& r : core.feed(frame)) {
                pauses.push_back(r.pauses);
                afterwards.push_back(r.afterwards);
            }
        }
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(afterwards, c.afterwards);
    }
}
