#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>

#include "BootSimServer.h"
#include "SerialTransport.h"

// The transport on a real pseudo-terminal: the simulator's device.
TEST(SerialPortTransport, PseudoTerminalWithoutModemLinesAndItsHangUp) {
    bootsim::BootSimServer server;
    ASSERT_TRUE(server.start());
    const auto transport = Make_Serial_Port_Transport();
    SerialTransport& port = *transport;
    ASSERT_TRUE(port.Open(server.devicePath()));
    // A pseudo-terminal has no DTR or RTS; that is not a failure of the port.
    EXPECT_TRUE(port.Raise_Dtr());
    EXPECT_TRUE(port.Lower_Rts());
    EXPECT_FALSE(port.Gone());

    port.Purge();
    port.Write("00004000030080\r", 1000);
    QElapsedTimer clock;
    clock.start();
    while (port.Bytes_Waiting() < 258 && clock.elapsed() < 2000) port.Wait_For_More(10);
    EXPECT_EQ(port.Read_All().size(), 258);
    EXPECT_FALSE(port.Gone());

    server.stop();  // the far end closes, as when the device is unplugged
    clock.restart();
    while (!port.Gone() && clock.elapsed() < 1000) {
        port.Bytes_Waiting();
        QThread::msleep(10);
    }
    EXPECT_TRUE(port.Gone());
}

// The port asks its driver for low latency as it opens; a pseudo-terminal's driver has no such
// setting and refuses the request, which is no failure: the port opens and carries a reply.
TEST(SerialPortTransport, DriverThatRefusesLowLatencyStillOpens) {
    bootsim::BootSimServer server;
    ASSERT_TRUE(server.start());
    const int own = ::open(server.devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(own, 0);
    serial_struct settings{};
    EXPECT_NE(::ioctl(own, TIOCGSERIAL, &settings), 0);  // the refusal the port meets
    ::close(own);

    const auto transport = Make_Serial_Port_Transport();
    ASSERT_TRUE(transport->Open(server.devicePath()));
    transport->Write("00004000030080\r", 1000);
    QElapsedTimer clock;
    clock.start();
    while (transport->Bytes_Waiting() < 258 && clock.elapsed() < 2000) {
        transport->Wait_For_More(10);
    }
    EXPECT_EQ(transport->Read_All().size(), 258);
}
