/*
 * Checks how serial ports are sorted, preselected, described and matched to their link names. Most
 * tests feed fixed names or temporary files to the port functions; only the listing test asks the
 * machine for its real ports. Port_Choice_Accepts_Typed_Path() separates the platforms where their
 * port names differ.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "UpdateTestSupport.h"
#include "support/TestFiles.h"
#include "update/ComPorts.h"

TEST(ComPorts, NamesSortWithNumbersInNumericOrder) {
    // Plain text order would put ttyS10 before ttyS2; the digits have to compare as a number while
    // the prefixes still compare as text.
    const QStringList sorted = Sort_Port_Names(
        {"ttyUSB10", "ttyS10", "ttyACM0", "ttyS2", "ttyUSB2", "ttyS0", "rfcomm", "ttyS1"});
    EXPECT_EQ(sorted, QStringList({"rfcomm", "ttyACM0", "ttyS0", "ttyS1", "ttyS2", "ttyS10",
                                   "ttyUSB2", "ttyUSB10"}));
}

TEST(ComPorts, ListIsInSortedOrder) {
    // The ports depend on the machine, so only their order can be checked, not which ones appear.
    QStringList names;
    for (const PortInfo& port : Get_Com_Ports()) names << port.entry;
    if (Port_Choice_Accepts_Typed_Path()) {
        EXPECT_EQ(names, Sort_Port_Names(names));
    } else {
        // Entries here are bare numbers, compared as integers because as text "10" would come
        // before "9".
        QStringList ascending = names;
        std::sort(ascending.begin(), ascending.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(names, ascending);
    }
}

// The port a choice starts on: the last one used while it is there, else a USB adapter
// before a built-in port, else the first.
TEST(ComPorts, PreferredPortTable) {
    // The entry "4" says nothing about USB, so only the other fields can mark this port as an
    // adapter; it has to win at index 2 over ports 1 and 3.
    const PortInfo usbOnWindows{"4", "USB Serial Port", "FTDI", "A50285BI", "", true};
    const struct {
        const char* what;
        PortList ports;
        QString last;
        // Index into ports, or -1 when there is nothing to choose.
        int chosen;
    } cases[] = {
        {"no port", {}, "ttyUSB0", -1},
        {"built-in ports only", {{"ttyS0"}, {"ttyS1"}}, "", 0},
        {"USB serial adapter before the built-in port", {{"ttyS0"}, {"ttyUSB0"}}, "", 1},
        {"USB modem device before the built-in port", {{"ttyACM0"}, {"ttyS0"}}, "", 0},
        {"first of the USB adapters", {{"ttyS0"}, {"ttyUSB0"}, {"ttyUSB1"}}, "", 1},
        {"the system says USB", {{"1"}, {"3"}, usbOnWindows}, "", 2},
        {"last port used, present", {{"ttyS0"}, {"ttyUSB0"}, {"ttyUSB1"}}, "ttyUSB1", 2},
        {"last port used is built in", {{"ttyS0"}, {"ttyUSB0"}}, "ttyS0", 0},
        {"last port used, gone", {{"ttyS0"}, {"ttyUSB1"}}, "ttyUSB0", 1},
        {"a typed path is not listed", {{"ttyS0"}, {"ttyUSB0"}}, "/dev/pts/3", 1},
        {"names compare exactly", {{"ttyS0"}, {"ttyUSB0"}}, "ttyusb0", 1},
    };
    // An empty last port and a typed path go in unchanged, the others in the platform's form.
    // "/dev/pts/3" matches no entry, so the choice falls to ttyUSB0 at index 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last port is kept as it goes to SerialFlasher: "COMn" on Windows.
        const QString last =
            c.last.isEmpty() || c.last.startsWith('/') ? c.last : Port_Entry_Text(c.last);
        EXPECT_EQ(Preferred_Port(c.ports, last), c.chosen);
    }
}

TEST(ComPorts, ShownTextNamesThePortThenWhatTheSystemKnows) {
    // Built by the function itself, so the expected texts hold whatever form the platform gives a
    // port name.
    const QString name = Port_Entry_Text("ttyUSB0");
    const struct {
        PortInfo port;
        QString shown;
    } cases[] = {
        {{"ttyUSB0"}, name},
        {{"ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI",
          "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", true},
         name + " \u2013 FT232R USB UART, FTDI, A50285BI, "
                "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
        {{"ttyUSB0", "", "Prolific", "", "", true}, name + " \u2013 Prolific"},
        // Each part once, blanks tidied, the port's own name not again.
        {{"ttyUSB0", " USB  Serial ", "USB Serial", "", "", false}, name + " \u2013 USB Serial"},
        {{"ttyUSB0", name, "", "", "", false}, name},
    };
    for (const auto& c : cases) EXPECT_EQ(Port_Shown_Text(c.port), c.shown);
}

TEST(ComPorts, LinkNameOfADeviceIsTheLinkThatLeadsToIt) {
    if (!Port_Choice_Accepts_Typed_Path()) GTEST_SKIP() << "Windows ports have no link folder";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("by-id"));
    const QString device = dir.filePath("ttyUSB0");
    const QString other = dir.filePath("ttyUSB1");
    ASSERT_FALSE(Write_File(device, "").isEmpty());
    ASSERT_FALSE(Write_File(other, "").isEmpty());
    // The link to the other device is there so that returning just any link in the folder fails
    // the test.
    ASSERT_TRUE(QFile::link(other, dir.filePath("by-id/usb-Other_B-if00-port0")));
    ASSERT_TRUE(QFile::link(device, dir.filePath("by-id/usb-FTDI_A-if00-port0")));
    EXPECT_EQ(Link_Name_Of(dir.filePath("by-id"), device), "usb-FTDI_A-if00-port0");
    // A device without a link and a missing link folder both give an empty name.
    EXPECT_EQ(Link_Name_Of(dir.filePath("by-id"), dir.filePath("ttyS0")), "");
    EXPECT_EQ(Link_Name_Of(dir.filePath("none"), device), "");
}
