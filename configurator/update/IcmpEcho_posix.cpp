/*
 * Sends one ICMP echo request per call and waits for the matching reply. Echo opens a socket for
 * the call, builds the packet, sends it and hands the descriptor to Await_Reply, which polls until
 * Is_Our_Reply accepts a packet or the time is used up. The raw flag set while opening the socket
 * travels along, because it decides how a received packet is laid out and checked. Only the
 * sequence counter outlives a call.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <atomic>
#include <cerrno>

#include "update/IcmpEcho.h"

namespace {

constexpr quint8 kEchoRequest = 8;
constexpr quint8 kEchoReply = 0;
constexpr int kIcmpHeaderBytes = 8;
constexpr int kReceiveBufferBytes = 2048;

const char* const kNotPermittedDetail =
    "This system does not allow this user to send ICMP echo (ping), so the device cannot be "
    "checked. To allow it, let the user's group send ping requests (sysctl "
    "net.ipv4.ping_group_range) or give the configurator the CAP_NET_RAW capability.";

// Closes a socket descriptor when it goes out of scope.
class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Copying is barred because two owners would close the same descriptor twice.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Adds the bytes as big-endian 16-bit words, an odd last byte counting as a high half, folds the
// carries back into the low 16 bits and inverts the result. For 08 00 00 00 12 34 00 01 the sum is
// 0x1A35 and the checksum 0xE5CA.
quint16 Internet_Checksum(const QByteArray& bytes) {
    quint32 sum = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        sum += (quint8(bytes[i]) << 8) | quint8(bytes[i + 1]);
    }
    if (bytes.size() % 2) sum += quint8(bytes.back()) << 8;
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

QByteArray Echo_Request(quint16 identifier, quint16 sequence, const QByteArray& data) {
    // The zero fill matters: the checksum field, bytes 2 and 3, must be zero while the sum is
    // taken, and byte 1, the ICMP code, stays 0.
    QByteArray packet(kIcmpHeaderBytes, '\0');
    packet[0] = char(kEchoRequest);
    packet[4] = char(identifier >> 8);
    packet[5] = char(identifier);
    packet[6] = char(sequence >> 8);
    packet[7] = char(sequence);
    packet += data;
    const quint16 checksum = Internet_Checksum(packet);
    packet[2] = char(checksum >> 8);
    packet[3] = char(checksum);
    return packet;
}

bool Access_Refused(int error) { return error == EACCES || error == EPERM; }

class PosixEcho final : public IcmpEcho {
  public:
    EchoResult Echo(quint32 ipv4, const QByteArray& data, int timeoutMs) override {
        bool raw = false;
        int openError = 0;
        Socket socket(Open_Echo_Socket(raw, openError));
        const int fd = socket.fd();
        if (fd < 0) {
            // A refusal is reported apart from other failures to open a socket, which count as no
            // reply, because the user can act on it.
            if (Access_Refused(openError)) {
                return {EchoOutcome::NotPermitted, QString::fromLatin1(kNotPermittedDetail)};
            }
            return {EchoOutcome::NoReply, QString()};
        }

        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(ipv4);
        // The low 16 bits of the process id, so 70000 becomes 4464. It is compared only on a raw
        // socket.
        const quint16 identifier = quint16(::getpid());
        // The first request carries 1; after 65535 the 16-bit number wraps to 0. A new number per
        // request keeps a late reply to an earlier one from matching.
        const quint16 sequence = quint16(++sequence_);
        const QByteArray request = Echo_Request(identifier, sequence, data);
        if (::sendto(fd, request.constData(), size_t(request.size()), 0,
                     reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
            return {EchoOutcome::BadAddress, QString()};
        }
        return Await_Reply(fd, raw, ipv4, identifier, sequence, timeoutMs);
    }

  private:
    // A datagram socket needs no privilege where ping_group_range allows the user; a raw
    // socket needs CAP_NET_RAW and also sees the IP header and every ICMP packet. On
    // failure `error` tells why the last socket could not be opened.
    static int Open_Echo_Socket(bool& raw, int& error) {
        int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
        if (fd >= 0) return fd;
        // Saved now because the second socket call may overwrite errno.
        const int datagramError = errno;
        fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        if (fd >= 0) {
            raw = true;
            return fd;
        }
        // Not permitted when either way was refused and the other was no way out.
        error = Access_Refused(errno) ? errno : datagramError;
        return -1;
    }

    // Waits for the reply to this request; other ICMP traffic is passed over.
    static EchoResult Await_Reply(int fd, bool raw, quint32 ipv4, quint16 identifier,
                                  quint16 sequence, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        char buffer[kReceiveBufferBytes];
        while (true) {
            // Recomputed on each pass so that unrelated packets cannot prolong the wait: with a
            // time-out of 1000 ms and a foreign packet after 300 ms, the next poll gets 700 ms.
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0) return {EchoOutcome::NoReply, QString()};
            pollfd waiting{fd, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, int(left));
            // A signal interrupted the wait; go on with the time that is left.
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return {EchoOutcome::NoReply, QString()};
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t received = ::recvfrom(fd, buffer, sizeof buffer, 0,
                                                reinterpret_cast<sockaddr*>(&from), &fromSize);
            // A failed or empty receive does not end the wait; the deadline does.
            if (received <= 0) continue;
            if (Is_Our_Reply(buffer, received, raw, from, ipv4, identifier, sequence)) {
                return {EchoOutcome::Reply, QString()};
            }
        }
    }

    static bool Is_Our_Reply(const char* buffer, ssize_t size, bool raw, const sockaddr_in& from,
                             quint32 ipv4, quint16 identifier, quint16 sequence) {
        ssize_t offset = 0;
        // A raw packet starts with the IP header, whose low nibble of the first byte gives its
        // length in 32-bit words: 0x45 gives 5 * 4 = 20 bytes.
        if (raw) {
            if (size < 1) return false;
            offset = (quint8(buffer[0]) & 0x0F) * 4;  // the IP header's length
            if (ntohl(from.sin_addr.s_addr) != ipv4) return false;
        }
        // Also guards the header reads below. With a 20-byte IP header, 28 bytes are rejected and
        // 29 are enough.
        if (size - offset <= kIcmpHeaderBytes) return false;  // a reply without data
        const auto* icmp = reinterpret_cast<const quint8*>(buffer + offset);
        if (icmp[0] != kEchoReply) return false;
        const quint16 replyIdentifier = quint16((icmp[4] << 8) | icmp[5]);
        const quint16 replySequence = quint16((icmp[6] << 8) | icmp[7]);
        // A datagram socket's identifier is chosen by the kernel, which also filters on it.
        if (raw && replyIdentifier != identifier) return false;
        return replySequence == sequence;
    }

    // Atomic, so calls on different threads still draw different numbers.
    std::atomic<quint32> sequence_{0};
};

}  // namespace

std::unique_ptr<IcmpEcho> Make_System_Echo() { return std::make_unique<PosixEcho>(); }
