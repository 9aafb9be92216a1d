/*
 * Passes argument lists to parseOptions and checks the resulting ServerOptions or the refusal. No
 * server is started and no file is opened here, so the names given for memory and log need not
 * exist. Frame numbers in the fault options count from 1.
 */
#include <gtest/gtest.h>

#include "Options.h"

using namespace bootsim;

namespace {

ParsedOptions parse(QStringList arguments) {
    // The parser expects the program name in front, as in a real argument list.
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
                                   "0"});
    ASSERT_TRUE(p.ok) << p.message.toStdString();
    const ServerOptions& o = p.server;
    EXPECT_EQ(o.baud, 115200);
    EXPECT_EQ(o.memoryFile, "m.bin");
    EXPECT_EQ(o.logFile, "f.log");
    // A repeated option adds to the earlier numbers instead of replacing them: "3,5" and then "9"
    // give three entries.
    EXPECT_EQ(o.faults.dropReply, (std::set<int>{3, 5, 9}));
    EXPECT_EQ(o.faults.corruptChecksum, (std::set<int>{2}));
    EXPECT_EQ(o.faults.strayBytes, (std::set<int>{1, 4}));
    // A delay of zero is accepted and kept as an entry.
    EXPECT_EQ(o.faults.lateMs, (std::map<int, int>{{6, 250}, {7, 0}}));
    // Only the first colon separates number and text, so "3:a:b" yields the prefix "a:b" for frame
    // 3.
    EXPECT_EQ(o.faults.prefixReply, (std::map<int, QByteArray>{{2, "00"}, {3, "a:b"}}));
    EXPECT_EQ(o.faults.doubleChar, (std::map<int, int>{{4, 17}}));
    EXPECT_EQ(o.faults.stopAfter, 0);
    // Stopping after zero frames means that the very first frame already goes unanswered.
    EXPECT_TRUE(o.faults.stopped(1));

    const ParsedOptions none = parse({});
    ASSERT_TRUE(none.ok);
    // Zero is the value without the option; it cannot be asked for, since "--baud 0" is refused
    // below.
    EXPECT_EQ(none.server.baud, 0);
    EXPECT_FALSE(none.server.faults.stopped(1000000));
}

TEST(Options, RefusesBadValues) {
    // Each list holds one mistake: a frame number or rate of zero, a negative delay or position,
    // an empty or missing value, a pair without its second half, a control character as prefix, or
    // an unknown argument. One bad item such as the x in "2,x" spoils the whole list.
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
    };
    for (const QStringList& arguments : bad) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ParsedOptions p = parse(arguments);
        EXPECT_FALSE(p.ok);
        EXPECT_FALSE(p.message.isEmpty());
    }
}
