// A unit's values in words: the record's form keeps every key the unit varies, in key order; the
// form a person reads shows the address whole.
#include <gtest/gtest.h>

#include "ProductionTestSupport.h"
#include "production/UnitValues.h"

// Puts each set of values through both Unit_Values_Text and Unit_Values_Shown. The recorded form
// depends on the unit alone, while the shown form also needs the base values. The orders differ:
// the record puts Port_1_DevID before the address parts, the shown form puts the address first.
TEST(UnitValues, TheRecordsWordsAndTheShownWords) {
    const struct {
        const char* name;
        QMap<QString, QString> values;
        const char* recorded;
        const char* shown;
    } cases[] = {
        {"device IDs only",
         {{"Port_1_DevID", "11"}, {"Port_0_DevID", "10"}},
         "Port_0_DevID=10;Port_1_DevID=11",
         "Port_0_DevID = 10, Port_1_DevID = 11"},
        {"the last part of the address",
         {{"Ethernet_IP4", "13"}},
         "Ethernet_IP4=13",
         "Ethernet_IP = 192.168.0.13"},
        {"two parts of the address and an ID",
         {{"Ethernet_IP3", "7"}, {"Ethernet_IP1", "10"}, {"Port_1_DevID", "3"}},
         "Port_1_DevID=3;Ethernet_IP1=10;Ethernet_IP3=7",
         "Ethernet_IP = 10.168.7.10, Port_1_DevID = 3"},
        {"the whole address",
         {{"Ethernet_IP1", "172"},
          {"Ethernet_IP2", "16"},
          {"Ethernet_IP3", "4"},
          {"Ethernet_IP4", "1"}},
         "Ethernet_IP1=172;Ethernet_IP2=16;Ethernet_IP3=4;Ethernet_IP4=1",
         "Ethernet_IP = 172.16.4.1"},
        {"nothing", {}, "", ""},
    };
    const ParGenValues base = Valid_Base(true);
    for (const auto& c : cases) {
        SeriesUnit unit;
        unit.label = "A";
        unit.values = c.values;
        EXPECT_EQ(Unit_Values_Text(unit).toStdString(), c.recorded) << c.name;
        EXPECT_EQ(Unit_Values_Shown(unit, base).toStdString(), c.shown) << c.name;
    }
}
