#include "update/PingCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <future>

#include "update/IpAddress.h"

namespace {

// The address as a 32-bit number, or false when the text is not an IPv4 address.
bool Parse_Address(const QString& host, quint32& ipv4) {
    QString fields[4];
    if (!Check_IP_Address(host, fields[0], fields[1], fields[2], fields[3])) return false;
    ipv4 = 0;
    for (const QString& field : fields) ipv4 = (ipv4 << 8) | quint32(field.toUInt());
    return true;
}

void Process_Events_For_A_Step() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kPingWaitStepMs);
}

// Waits one step while processing window messages.
void Wait_One_Step() {
    QEventLoop step;
    QTimer::singleShot(kPingWaitStepMs, &step, &QEventLoop::quit);
    step.exec();
}

// Runs one echo request on a worker thread while this thread keeps processing window
// messages in 10 ms steps.
EchoResult Echo_While_Processing_Events(IcmpEcho& echo, quint32 ipv4, const QByteArray& data) {
    std::future<EchoResult> reply = std::async(
        std::launch::async, [&echo, ipv4, &data] { return echo.Echo(ipv4, data, kEchoTimeoutMs); });
    while (reply.wait_for(std::chrono::milliseconds(kPingWaitStepMs)) !=
           std::future_status::ready) {
        Process_Events_For_A_Step();
    }
    return reply.get();
}

}  // namespace

int PingReply(int receivedBytes) { return receivedBytes > 0 ? kPingReplied : kPingNoReply; }

PingCheckResult Check_Device_Answers(IcmpEcho& echo, const QString& host,
                                     const std::function<bool()>& stopped) {
    PingCheckResult result;
    QElapsedTimer sinceStart;
    sinceStart.start();
    quint32 ipv4 = 0;
    if (!Parse_Address(host, ipv4)) return result;
    const QByteArray data = host.toLatin1();

    int replies = 0;
    bool failed = false;  // a request could not be sent: the check ends without success
    while (true) {
        QElapsedTimer sinceAttempt;
        sinceAttempt.start();
        const EchoResult echoed = Echo_While_Processing_Events(echo, ipv4, data);
        if (echoed.outcome == EchoOutcome::BadAddress) {
            failed = true;
            break;
        }
        if (echoed.outcome == EchoOutcome::NotPermitted) {
            failed = true;
            result.notPermitted = true;
            result.detail = echoed.detail;
            break;
        }
        result.ping_res = PingReply(echoed.outcome == EchoOutcome::Reply ? data.size() : 0);
        if (result.ping_res == kPingReplied && ++replies >= kRepliesToSucceed) break;
        // A request that failed at once still takes its whole time-out, so a device that
        // refuses quickly is not flooded with requests.
        while (result.ping_res != kPingReplied && sinceAttempt.elapsed() < kEchoTimeoutMs) {
            Wait_One_Step();
        }
        if (sinceStart.elapsed() > kPingCheckMs || (stopped && stopped())) break;
    }
    // A reply before the failure does not count: the device may have gone meanwhile.
    result.answered = !failed && result.ping_res == kPingReplied;
    return result;
}
