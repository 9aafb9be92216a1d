// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

#include <vector>

#include "update/IcmpEcho.h"

namespace {

// Windows numbers the requests itself; IcmpSendEcho needs no privilege.
class WindowsEcho final : public IcmpEcho {
  public:
    // Each call opens and closes its own ICMP handle, so the object keeps no state between
    // requests.
    EchoResult Echo(quint32 ipv4, const QByteArray& data, int timeoutMs) override {
        HANDLE icmp = IcmpCreateFile();
        if (icmp == INVALID_HANDLE_VALUE) return {EchoOutcome::NoReply, QString()};
        // Holds the reply structure and the echoed payload with room to spare; IcmpSendEcho fails
        // when the buffer is too small. A 32-byte payload gives 1064 bytes beyond the structure.
        std::vector<char> reply(sizeof(ICMP_ECHO_REPLY) + size_t(data.size()) + 8 + 1024);
        // A copy, because IcmpSendEcho takes a non-const pointer.
        QByteArray payload = data;
        const DWORD replies =
            IcmpSendEcho(icmp, htonl(ipv4), payload.data(), WORD(payload.size()), nullptr,
                         reply.data(), DWORD(reply.size()), DWORD(timeoutMs));
        // Read before the handle is closed, since that call may change the last error.
        const DWORD error = replies == 0 ? GetLastError() : 0;
        IcmpCloseHandle(icmp);
        if (replies == 0) {
            return {error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_NETNAME
                        ? EchoOutcome::BadAddress
                        : EchoOutcome::NoReply,
                    QString()};
        }
        const auto* answer = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
        // A returned record may report a failure such as an unreachable host, so its status counts
        // as well as its data.
        const bool withData = answer->Status == IP_SUCCESS && answer->DataSize > 0;
        return {withData ? EchoOutcome::Reply : EchoOutcome::NoReply, QString()};
    }
};

}  // namespace

std::unique_ptr<IcmpEcho> Make_System_Echo() { return std::make_unique<WindowsEcho>(); }
