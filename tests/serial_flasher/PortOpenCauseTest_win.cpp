#include <gtest/gtest.h>
#include <windows.h>

#include "SerialTransport.h"

namespace {

// What CreateFileW said of a COM port, to the cause. A COM port is opened by one program at a
// time: access denied means that another one holds it. (Wine lets two programs open one port,
// so a held port cannot be shown there with two programs.)
TEST(PortOpenCause, FromTheSystemsAnswer) {
    struct Case {
        const char* name;
        DWORD error;
        PortOpenCause cause;
    } cases[] = {
        {"no such COM port", ERROR_FILE_NOT_FOUND, PortOpenCause::NoSuchPort},
        {"no such device path", ERROR_PATH_NOT_FOUND, PortOpenCause::NoSuchPort},
        {"adapter gone", ERROR_DEV_NOT_EXIST, PortOpenCause::NoSuchPort},
        {"held by another program", ERROR_ACCESS_DENIED, PortOpenCause::InUse},
        {"shared the wrong way", ERROR_SHARING_VIOLATION, PortOpenCause::InUse},
        {"driver busy", ERROR_BUSY, PortOpenCause::InUse},
        {"another fault", ERROR_GEN_FAILURE, PortOpenCause::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Open_Cause(static_cast<int>(c.error), true, true), c.cause) << c.name;
    }
}

// The real transport says why its open failed.
TEST(PortOpenCause, TransportReportsAMissingPort) {
    const std::unique_ptr<SerialTransport> port = Make_Serial_Port_Transport();
    EXPECT_FALSE(port->Open(QStringLiteral("\\\\.\\COM250")));
    EXPECT_EQ(port->Open_Failure(), PortOpenCause::NoSuchPort);
}

}  // namespace
