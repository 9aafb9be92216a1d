/*
 * Checks how a serial port open that fails is turned into a PortOpenCause. One test feeds
 * Open_Cause a table of errors and device file states, needing no device. The other opens a free,
 * a missing and a held port through the real transport, with simulated servers supplying the
 * device paths.
 */
#include <gtest/gtest.h>

#include <QSerialPort>
#include <QTemporaryDir>

#include "BootSimServer.h"
#include "SerialTransport.h"

namespace {

// What QSerialPort said and what is known of the device file, to the cause. Tests run as
// root, where a device cannot be refused, so the permission cases are judged from the table.
TEST(PortOpenCause, FromTheSystemsAnswer) {
    // The rows fix a precedence: exists=false gives NoSuchPort even with PermissionError, and
    // permitted=false gives NoPermission even with UnknownError. PermissionError means InUse only
    // when both flags are true.
    struct Case {
        const char* name;
        QSerialPort::SerialPortError error;
        bool exists;
        bool permitted;
        PortOpenCause cause;
    } cases[] = {
        {"device file missing", QSerialPort::DeviceNotFoundError, false, false,
         PortOpenCause::NoSuchPort},
        {"device gone between the look and the open", QSerialPort::DeviceNotFoundError, true, true,
         PortOpenCause::NoSuchPort},
        {"missing, whatever the error", QSerialPort::PermissionError, false, false,
         PortOpenCause::NoSuchPort},
        {"user may not read and write it", QSerialPort::PermissionError, true, false,
         PortOpenCause::NoPermission},
        {"locked or opened exclusively by another program", QSerialPort::PermissionError, true,
         true, PortOpenCause::InUse},
        {"already open", QSerialPort::OpenError, true, true, PortOpenCause::InUse},
        {"another fault on a device the user may not use", QSerialPort::UnknownError, true, false,
         PortOpenCause::NoPermission},
        {"another fault", QSerialPort::UnsupportedOperationError, true, true, PortOpenCause::Other},
    };
    for (const Case& c : cases) {
        // The error passes as a plain int, so the Windows test can call Open_Cause with its own
        // system codes.
        EXPECT_EQ(Open_Cause(static_cast<int>(c.error), c.exists, c.permitted), c.cause) << c.name;
    }
}

// The real transport says why its open failed.
TEST(PortOpenCause, TransportReportsIt) {
    // A fresh directory guarantees that the name used for the missing port does not exist.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    bootsim::BootSimServer free;
    bootsim::BootSimServer held;
    ASSERT_TRUE(free.start());
    ASSERT_TRUE(held.start());
    // Must stay open until the loop ends; its destructor closes the port, and the InUse row
    // depends on it being held.
    QSerialPort holder(held.devicePath());  // another program holding the port
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    struct Case {
        const char* name;
        QString device;
        bool opens;
        PortOpenCause cause;
    } cases[] = {
        {"free port", free.devicePath(), true, PortOpenCause::None},
        {"no such port", dir.filePath("no-such-tty"), false, PortOpenCause::NoSuchPort},
        {"held by another program", held.devicePath(), false, PortOpenCause::InUse},
    };
    for (const Case& c : cases) {
        // A new transport for each row keeps one row's failure cause out of the next.
        const std::unique_ptr<SerialTransport> port = Make_Serial_Port_Transport();
        EXPECT_EQ(port->Open(c.device), c.opens) << c.name;
        EXPECT_EQ(port->Open_Failure(), c.cause) << c.name;
    }
}

}  // namespace
