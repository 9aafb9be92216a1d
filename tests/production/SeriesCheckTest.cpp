// A counted series, the checks a series passes before it starts, a unit's values over the
// configuration's, and which unit comes next.
#include <gtest/gtest.h>

#include "ProductionTestSupport.h"
#include "production/Series.h"

namespace {

// Returns a value, so it can only use EXPECT: a failing ASSERT returns without one and would not
// compile here. After a failed read the test goes on with whatever the series holds.
Series From_Csv(const QByteArray& csv) {
    Series series;
    const OpResult read = Series::From_Csv(csv, series);
    EXPECT_TRUE(read.ok()) << Message(read);
    return series;
}

}  // namespace

// Unit i gets start + i * step, so 20 with step -2 gives 20, 18, 16. The unknown key Colour is
// dropped, the second Port_0_DevID loses to the first, and Keys has its own fixed order, not that
// of the arguments.
TEST(SeriesCount, CountsEachKeyFromItsStartByItsStep) {
    const Series series = Series::Counted({{"Ethernet_IP4", 20, -2},
                                           {"Port_0_DevID", 10, 1},
                                           {"Colour", 1, 1},
                                           {"Port_0_DevID", 99, 9}},
                                          3);
    ASSERT_EQ(series.Count(), 3);
    EXPECT_EQ(series.Keys(), QStringList({"Port_0_DevID", "Ethernet_IP4"}));
    const QStringList labels = {"1", "2", "3"};
    const QStringList ids = {"10", "11", "12"};
    const QStringList ips = {"20", "18", "16"};
    for (int i = 0; i < 3; ++i) {
        // The index counts from 0 and the label from 1.
        EXPECT_EQ(series.Unit(i).index, i);
        EXPECT_EQ(series.Unit(i).label, labels[i]);
        EXPECT_EQ(series.Unit(i).values,
                  (QMap<QString, QString>{{"Port_0_DevID", ids[i]}, {"Ethernet_IP4", ips[i]}}));
    }
    // Counts outside the range are brought to its ends and not refused: -5 gives no units and
    // 1000000 gives kMaxSeriesUnits.
    EXPECT_EQ(Series::Counted({{"Port_0_DevID", 1, 1}}, -5).Count(), 0);
    EXPECT_EQ(Series::Counted({{"Port_0_DevID", 1, 0}}, 1000000).Count(), kMaxSeriesUnits);
}

// Check looks at each unit's values laid over the configuration's, so a fault can come from the
// series or from the base. The answer names the first unit that fails and the message of the field
// at fault.
TEST(SeriesCheck, RefusesTheFirstUnitOutOfRangeByName) {
    // This fault lies in the configuration itself and every unit carries it, so the first unit is
    // the one named.
    ParGenValues badOffset = Valid_Base(false);
    badOffset["Opt_Off_Reg"] = "61536";
    ParGenValues badGateway = Valid_Base(true);
    badGateway["Ethernet_GAT1"] = "256";
    // Same bad gateway byte as badGateway, but switched on; the pair shows that the switch decides
    // whether the byte is checked.
    ParGenValues gatewayOn = badGateway;
    gatewayOn["Ethernet_EN_GAT"] = "1";
    struct Case {
        const char* name;
        Series series;
        ParGenValues base;
        bool ethernet;
        std::optional<QString> unit;  // nothing: the series passes
        int fieldSlot;
    };
    // The expected unit follows from the count: 249, 250, 251 leaves the range at unit 3, and 250
    // counted up by 1 reaches 256 at unit 7. A start of 2147483647 is already out of range at unit
    // 1, before the next step passes 32 bits.
    const std::vector<Case> cases = {
        {"device IDs 1 … 250", Series::Counted({{"Port_0_DevID", 1, 1}}, 250), Valid_Base(false),
         false, std::nullopt, 0},
        {"port 0 counted beyond 250", Series::Counted({{"Port_0_DevID", 249, 1}}, 3),
         Valid_Base(false), false, "3", 476},
        {"port 1 counted down to 0", Series::Counted({{"Port_1_DevID", 2, -1}}, 3),
         Valid_Base(false), false, "3", 477},
        {"counted beyond 32 bits", Series::Counted({{"Port_0_DevID", 2147483647, 1}}, 2),
         Valid_Base(false), false, "1", 476},
        {"an address byte above 255", Series::Counted({{"Ethernet_IP4", 250, 1}}, 10),
         Valid_Base(true), true, "7", 483},
        {"address bytes are not checked without the Ethernet port",
         Series::Counted({{"Ethernet_IP4", 250, 1}}, 10), Valid_Base(false), false, std::nullopt,
         0},
        {"a listed value out of range", From_Csv("unit,Port_0_DevID\nA-1,5\nA-2,-3\n"),
         Valid_Base(false), false, "A-2", 476},
        {"the configuration's own value out of range", Series::Counted({{"Port_0_DevID", 1, 1}}, 2),
         badOffset, false, "1", 478},
        {"a gateway that is off is not checked", Series::Counted({{"Port_0_DevID", 1, 1}}, 2),
         badGateway, true, std::nullopt, 0},
        {"a gateway that is on is checked", Series::Counted({{"Port_0_DevID", 1, 1}}, 2), gatewayOn,
         true, "1", 488},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpResult checked = c.series.Check(c.base, c.ethernet);
        if (!c.unit) {
            EXPECT_TRUE(checked.ok()) << Message(checked);
            continue;
        }
        ASSERT_FALSE(checked.ok());
        EXPECT_EQ(checked.Message_Slot(), kSlotUnitCheck);
        EXPECT_EQ(checked.Message_Arguments().value(0), *c.unit);
        // The reason travels as the slot of another text inside kSlotUnitCheck, so that it can be
        // shown in the language of the interface.
        ASSERT_EQ(checked.Argument_Slots().size(), 1u);
        EXPECT_EQ(checked.Argument_Slots()[0].slot, c.fieldSlot);
    }
    // Puts the two slots together once as the full sentence: the outer text gives "Unit 3:" and
    // the inner one the rest. Error_Text holds the same English wording.
    const OpResult failed =
        Series::Counted({{"Port_0_DevID", 249, 1}}, 3).Check(Valid_Base(false), false);
    EXPECT_EQ(Message(failed), "Unit 3: Port 0 (RS485)!! Device ID must be between 1 and 250");
    EXPECT_EQ(failed.Error_Text(), "Unit 3: Port 0 (RS485)!! Device ID must be between 1 and 250");
}

// Device IDs are compared port by port and as numbers, so 20 and 020 clash, while a 2 on port 0
// and a 2 on port 1 do not. With the Ethernet port the four address bytes are compared as one
// address.
TEST(SeriesCheck, RefusesTwoUnitsThatWouldAnswerAlikeNamingBoth) {
    struct Case {
        const char* name;
        Series series;
        bool ethernet;
        const char* message;  // nothing: the series passes
    };
    // Bytes the list does not give come from Valid_Base: Ethernet_IP4 = 11 makes 192.168.0.11.
    // Where two bytes vary, 1.2, 2.1 and 1.1 share single bytes but are three addresses. A series
    // varying only Port_1_DevID passes although all its units have Port_0_DevID = 1.
    const std::vector<Case> cases = {
        {"a step of 0", Series::Counted({{"Port_0_DevID", 5, 0}}, 2), false,
         "Units 1 and 2 both have Port_0_DevID = 5: they would clash on the shared line."},
        {"a listed device ID twice, written differently",
         From_Csv("unit,Port_0_DevID,Port_1_DevID\nA,1,20\nB,2,21\nC,3,020\n"), false,
         "Units A and C both have Port_1_DevID = 20: they would clash on the shared line."},
        {"port 0 and port 1 may hold the same number",
         From_Csv("unit,Port_0_DevID,Port_1_DevID\nA,1,2\nB,2,1\n"), false, nullptr},
        {"a key the series does not vary is the same for all",
         Series::Counted({{"Port_1_DevID", 3, 1}}, 5), false, nullptr},
        {"the same address", From_Csv("unit,Ethernet_IP4\nA,11\nB,12\nC,11\n"), true,
         "Units A and C both have Ethernet_IP1-IP4 = 192.168.0.11: they would clash on the "
         "shared line."},
        {"the address over all four bytes",
         From_Csv("unit,Ethernet_IP3,Ethernet_IP4\nA,1,2\nB,2,1\nC,1,1\n"), true, nullptr},
        {"addresses without the Ethernet port", From_Csv("unit,Ethernet_IP4\nA,11\nB,11\n"), false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpResult checked = c.series.Check(Valid_Base(c.ethernet), c.ethernet);
        if (!c.message) {
            EXPECT_TRUE(checked.ok()) << Message(checked);
            continue;
        }
        ASSERT_FALSE(checked.ok());
        EXPECT_EQ(checked.Message_Slot(), kSlotSeriesClash);
        EXPECT_EQ(Message(checked), c.message);
    }
}

// A series without units has nothing that could fail a check, so it needs a refusal of its own.
TEST(SeriesCheck, AnEmptySeriesIsRefused) {
    const OpResult checked = Series().Check(Valid_Base(false), false);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.Message_Slot(), kSlotSeriesSize);
}

// Only the keys the series varies are replaced; the others keep the configuration's values. The
// argument is the index from 0, so 1 is unit B, and an index outside the series gives the
// configuration unchanged.
TEST(Series, ValuesForPutsTheUnitsValuesOverTheConfiguration) {
    const Series series = From_Csv("unit,Port_1_DevID,Ethernet_IP4\nA,7,30\nB,8,31\n");
    const ParGenValues base = Valid_Base(true);
    ParGenValues expected = base;
    expected["Port_1_DevID"] = "8";
    expected["Ethernet_IP4"] = "31";
    EXPECT_EQ(series.Values_For(base, 1), expected);
    EXPECT_EQ(series.Values_For(base, 2), base);
    EXPECT_EQ(series.Values_For(base, -1), base);
}

// Next_Unit gives the lowest index that is neither passed nor in the given set of taken ones. The
// set counts for that one call only: after Next_Unit({0, 2}) gives 1, unit 0 is still free to be
// passed.
TEST(Series, NextUnitSkipsPassedAndTakenUnitsUntilReset) {
    Series series = Series::Counted({{"Port_0_DevID", 1, 1}}, 4);
    EXPECT_EQ(series.Next_Unit(), 0);
    EXPECT_EQ(series.Next_Unit({0, 2}), 1);
    // A fixed offset of 3600 seconds keeps the time independent of the zone of the computer.
    const QDateTime when(QDate(2027, 1, 2), QTime(10, 0), QTimeZone(3600));
    series.Mark_Passed(0, when);
    series.Mark_Passed(1, when);
    series.Mark_Passed(7, when);  // no such unit: nothing changes
    EXPECT_TRUE(series.Unit(0).passed);
    EXPECT_EQ(series.Unit(1).passedAt, when);
    EXPECT_EQ(series.Next_Unit(), 2);
    EXPECT_EQ(series.Next_Unit({2}), 3);
    // Units 0 and 1 are passed and 2 and 3 are taken, so nothing is left, although the series is
    // not finished.
    EXPECT_EQ(series.Next_Unit({2, 3}), std::nullopt);
    series.Mark_Passed(2, when);
    series.Mark_Passed(3, when);
    EXPECT_EQ(series.Next_Unit(), std::nullopt);
    // Reset takes back the passes and their times but leaves the counted values: unit i still has
    // i + 1.
    series.Reset();
    EXPECT_EQ(series.Next_Unit(), 0);
    for (const SeriesUnit& unit : series.Units()) {
        EXPECT_FALSE(unit.passed);
        EXPECT_FALSE(unit.passedAt.isValid());
        EXPECT_EQ(unit.values.value("Port_0_DevID"), QString::number(unit.index + 1));
    }
}
