/*
 * Checks that port names are ordered by their text and then by number, with made-up names and with
 * the ports of the machine running the tests.
 */
#include <gtest/gtest.h>

#include "UpdateTestSupport.h"
#include "update/ComPorts.h"

TEST(ComPorts, NamesSortWithNumbersInNumericOrder) {
    const QStringList sorted = Sort_Port_Names(
        {"ttyUSB10", "ttyS10", "ttyACM0", "ttyS2", "ttyUSB2", "ttyS0", "rfcomm", "ttyS1"});
    EXPECT_EQ(sorted, QStringList({"rfcomm", "ttyACM0", "ttyS0", "ttyS1", "ttyS2", "ttyS10",
                                   "ttyUSB2", "ttyUSB10"}));
}

TEST(ComPorts, ListIsInSortedOrder) {
    // The machine may have no ports; an empty list passes too.
    const QStringList ports = Get_Com_Ports();
    EXPECT_EQ(ports, Sort_Port_Names(ports));
}
