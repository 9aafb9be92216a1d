#pragma once

#include <QString>
#include <functional>

#include "update/IcmpEcho.h"

constexpr int kEchoTimeoutMs = 400;   // receive time-out of one echo request
constexpr int kPingCheckMs = 5000;    // no new request after this long
constexpr int kPingWaitStepMs = 10;   // window messages are processed this often
constexpr int kRepliesToSucceed = 2;  // the check ends early after this many replies

// State of a reachability check: no reply event yet, the last reply carried data, the
// last request got no reply with data.
enum PingState { kPingNoEvent = 0, kPingReplied = 1, kPingNoReply = 2 };

struct PingCheckResult {
    bool answered = false;  // the last request was answered
    int ping_res = kPingNoEvent;
    bool notPermitted = false;  // the system refuses ICMP echo to this user
    QString detail;             // when not permitted: what to change
};

// Checks with ICMP echo that the device at `host` (a dotted IPv4 text) answers. Requests
// carry the dotted text as data and are sent one after the other until two have been
// answered or about 5 s have passed. Window messages are processed while each request
// waits. A text that is not an IPv4 address, or a request that cannot be sent (the
// address refused, the network gone), ends the check at once as not answered, with the
// state reached so far, even after earlier replies. `stopped`, when given, is
// asked after each request whether the check is no longer wanted.
PingCheckResult Check_Device_Answers(IcmpEcho& echo, const QString& host,
                                     const std::function<bool()>& stopped = {});

// The state after a reply event: data received or not.
int PingReply(int receivedBytes);
