/*
 * Checks how Check_Device_Answers sorts the outcomes of an echo: a reply, silence, an unusable
 * address and an echo that is not permitted. One test uses the system's echo on the loopback
 * address. The others pass a FakeEcho, which is given its outcome and records the requests, so
 * targets, payloads and counts can be compared.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "FakeEcho.h"
#include "UpdateTestSupport.h"
#include "update/PingCheck.h"

// The only real echo of the tests: the loopback address answers.
TEST(PingCheck, LoopbackAnswersTwiceWellUnderASecond) {
    const auto echo = Make_System_Echo();
    QElapsedTimer clock;
    clock.start();
    const PingCheckResult result = Check_Device_Answers(*echo, "127.0.0.1");
    const qint64 elapsed = clock.elapsed();
    // Where the system forbids the echo, the outcome says nothing about the check itself, so the
    // test is skipped.
    if (result.notPermitted) GTEST_SKIP() << result.detail.toStdString();
    EXPECT_TRUE(result.answered);
    EXPECT_EQ(result.ping_res, kPingReplied);
    EXPECT_LT(elapsed, 500);
}

TEST(PingCheck, SilentDeviceEndsAfterAboutFiveSecondsWhileEventsRun) {
    FakeEcho echo(EchoOutcome::NoReply, true);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    const PingCheckResult result = Check_Device_Answers(echo, " 127.0.0.1");
    const qint64 elapsed = clock.elapsed();
    EXPECT_FALSE(result.answered);
    EXPECT_EQ(result.ping_res, kPingNoReply);
    EXPECT_GE(elapsed, kPingCheckMs);
    // The margin of two echo timeouts and 300 ms leaves room for an echo begun just before the
    // time is up.
    EXPECT_LT(elapsed, kPingCheckMs + 2 * kEchoTimeoutMs + 300);
    // At 50 ms a tick, five seconds give about 100 ticks, so 60 allows for a slow machine.
    EXPECT_GT(ticks, 60);  // window messages were processed all along
    ASSERT_FALSE(echo.payloads.empty());
    EXPECT_EQ(echo.targets.front(), 0x7F000001u);
    EXPECT_EQ(echo.payloads.front(), " 127.0.0.1");  // the text as joined, in 8-bit characters
    EXPECT_EQ(echo.timeouts.front(), kEchoTimeoutMs);
}

TEST(PingCheck, UnusableAddressEndsTheCheckWithNoReplyEvent) {
    struct Case {
        const char* host;
        EchoOutcome outcome;
        std::size_t requests;
    };
    const Case cases[] = {
        {"192.168.0.300", EchoOutcome::Reply, 0},  // not an address: nothing is sent
        {"a.b.c.d", EchoOutcome::Reply, 0},
        {"10.0.0.7.1", EchoOutcome::Reply, 0},
        {"255.255.255.255", EchoOutcome::BadAddress, 1},  // refused by the system
    };
    for (const Case& c : cases) {
        FakeEcho echo(c.outcome);
        const PingCheckResult result = Check_Device_Answers(echo, c.host);
        EXPECT_FALSE(result.answered) << c.host;
        EXPECT_EQ(result.ping_res, kPingNoEvent) << c.host;
        EXPECT_FALSE(result.notPermitted) << c.host;
        EXPECT_EQ(echo.Requests(), c.requests) << c.host;
    }
}

TEST(PingCheck, EchoNotPermittedSaysSo) {
    FakeEcho echo(EchoOutcome::NotPermitted, false, "ICMP echo is not allowed here.");
    const PingCheckResult result = Check_Device_Answers(echo, "127.0.0.1");
    EXPECT_FALSE(result.answered);
    EXPECT_TRUE(result.notPermitted);
    EXPECT_EQ(result.detail, "ICMP echo is not allowed here.");
    // A refusal ends the check after one request, without trying again.
    EXPECT_EQ(echo.Requests(), 1u);
}
