/*
 * Turns command lines into ParsedOptions and checks the values that come out, without starting a
 * simulator. One test passes a long line of valid options and compares the fields of the server
 * options, then parses an empty line to see the defaults. The other feeds refused forms one at a
 * time and expects both a failed result and a message.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Options.h"

using namespace bootsim;

namespace {

// Puts a program name in front, as in a real argument list, so callers give just the options. The
// list is taken by value, so the caller's own stays as it was.
ParsedOptions parse(QStringList arguments) {
    arguments.prepend("bootsim");
    return parseOptions(arguments);
}

}  // namespace

TEST(Options, ReadsEveryOption) {
    const ParsedOptions p = parse({"--baud",
                                   "115200",
                                   "--memory",
                                   "m.bin",
                                   "--log",
                                   "f.log",
                                   "--drop-reply",
                                   "3,5",
                                   "--drop-reply",
                                   "9",
                                   "--corrupt-checksum",
                                   "2",
                                   "--stray-bytes",
                                   "1,4",
                                   "--late",
                                   "6:250,7:0",
                                   "--prefix-reply",
                                   "2:00,3:a:b",
                                   "--double-char",
                                   "4:17",
                                   "--stop-after",
                                   "0",
                                   "--latency",
                                   "16",
                                   "--cancel-flips",
                                   "5,6",
                                   "--missing-char",
                                   "3:0",
                                   "--suffix-reply",
                                   "2:NAKERR!,3:\\r\\n\\\\",
                                   "--split-reply",
                                   "all:3:16,2-4:100:5,7:1:0",
                                   "--repeat-reply",
                                   "8:40",
                                   "--ack-tail",
                                   "\\r\\n:20",
                                   "--packets",
                                   "62:16"});
    ASSERT_TRUE(p.ok) << p.message.toStdString();
    const ServerOptions& o = p.server;
    EXPECT_EQ(o.baud, 115200);
    EXPECT_EQ(o.memoryFile, "m.bin");
    EXPECT_EQ(o.logFile, "f.log");
    // A repeated option adds to its set: 3,5 and then 9 give three entries.
    EXPECT_EQ(o.faults.dropReply, (std::set<int>{3, 5, 9}));
    EXPECT_EQ(o.faults.corruptChecksum, (std::set<int>{2}));
    EXPECT_EQ(o.faults.strayBytes, (std::set<int>{1, 4}));
    EXPECT_EQ(o.faults.lateMs, (std::map<int, int>{{6, 250}, {7, 0}}));
    // Only the first colon separates the number from the text, so 3:a:b is entry 3 with the text
    // a:b.
    EXPECT_EQ(o.faults.prefixReply, (std::map<int, QByteArray>{{2, "00"}, {3, "a:b"}}));
    EXPECT_EQ(o.faults.doubleChar, (std::map<int, int>{{4, 17}}));
    EXPECT_EQ(o.faults.stopAfter, 0);
    // A limit of 0 is a real limit and not the default: stopped(1) already holds, whereas without
    // the option even stopped(1000000) does not.
    EXPECT_TRUE(o.faults.stopped(1));
    EXPECT_EQ(o.latencyMs, 16);
    EXPECT_EQ(o.faults.cancelFlips, (std::set<int>{5, 6}));
    EXPECT_EQ(o.faults.missingChar, (std::map<int, int>{{3, 0}}));
    // Past the C++ escaping the second entry reads 3:\r\n\\, which the parser turns into three
    // bytes: CR, LF and one backslash.
    EXPECT_EQ(o.faults.suffixReply, (std::map<int, QByteArray>{{2, "NAKERR!"}, {3, "\r\n\\"}}));
    // The range comes first, then the two numbers: all becomes 1 to INT_MAX, 2-4 stays as given
    // and a lone 7 becomes 7 to 7. The vector also fixes the order of the entries as they were
    // typed.
    EXPECT_EQ(
        o.faults.splitReply,
        (std::vector<RangedSplit>{{{1, INT_MAX}, {3, 16}}, {{2, 4}, {100, 5}}, {{7, 7}, {1, 0}}}));
    EXPECT_EQ(o.faults.repeatReplyMs, (std::map<int, int>{{8, 40}}));
    EXPECT_EQ(o.faults.ackTail, (DelayedText{"\r\n", 20}));
    EXPECT_EQ(o.faults.packets, (ReplyPackets{62, 16}));

    const ParsedOptions none = parse({});
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.server.baud, 0);
    EXPECT_FALSE(none.server.faults.stopped(1000000));
    EXPECT_EQ(none.server.latencyMs, 0);
    EXPECT_FALSE(none.server.faults.ackTail);
    EXPECT_FALSE(none.server.faults.packets);
}

TEST(Options, RefusesBadValues) {
    // Bounds differ by option: --late takes 0, as 7:0 above shows, but not -1, while --latency
    // refuses 0 although 0 is its value when left out. An option whose value is absent or empty is
    // refused as well.
    const QStringList bad[] = {
        {"--baud", "0"},
        {"--baud", "fast"},
        {"--drop-reply", "0"},
        {"--drop-reply", "2,x"},
        {"--late", "3"},
        {"--late", "3:-1"},
        {"--late", "a:10"},
        {"--stop-after", "-1"},
        {"--stray-bytes", ""},
        {"--no-such-option"},
        {"positional"},
        {"--memory"},
        {"--prefix-reply", "3"},
        {"--prefix-reply", "3:"},
        {"--prefix-reply", "x:00"},
        {"--prefix-reply", "3:\t"},
        {"--double-char", "3"},
        {"--double-char", "3:-1"},
        {"--double-char", "0:1"},
        {"--latency", "0"},
        {"--cancel-flips", "x"},
        {"--missing-char", "3"},
        {"--suffix-reply", "3:"},
        {"--suffix-reply", "3:\\x"},  // an escape that means nothing
        {"--split-reply", "3:1"},
        {"--split-reply", "3:0:10"},  // a split before the first character is none
        {"--split-reply", "4-2:1:10"},
        {"--split-reply", "some:1:10"},
        {"--repeat-reply", "3:-1"},
        {"--ack-tail", "\\r\\n"},
        {"--ack-tail", ":20"},
        {"--packets", "0:16"},
        {"--packets", "62"},
    };
    for (const QStringList& arguments : bad) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ParsedOptions p = parse(arguments);
        EXPECT_FALSE(p.ok);
        EXPECT_FALSE(p.message.isEmpty());
    }
}
