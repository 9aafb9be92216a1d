#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// What one echo request came to.
enum class EchoOutcome {
    Reply,         // a reply carrying data came back within the time-out
    NoReply,       // nothing came back within the time-out
    BadAddress,    // the request could not be sent to this address
    NotPermitted,  // the system does not let this user send ICMP echo
};

struct EchoResult {
    EchoOutcome outcome = EchoOutcome::NoReply;
    QString detail;  // for NotPermitted: what to change so that echo is allowed
};

// Sends ICMP echo requests to an IPv4 host and waits for the reply. Requests are
// numbered by the object. One request at a time; Echo may run on a worker thread.
class IcmpEcho {
  public:
    virtual ~IcmpEcho() = default;
    // `ipv4` in host byte order; `data` is the request's payload.
    virtual EchoResult Echo(quint32 ipv4, const QByteArray& data, int timeoutMs) = 0;
};

// The system's echo: an ICMP datagram socket, or a raw socket where datagram sockets are
// not allowed; IcmpSendEcho on Windows.
std::unique_ptr<IcmpEcho> Make_System_Echo();
