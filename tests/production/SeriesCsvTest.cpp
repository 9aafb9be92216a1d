// A series read from a list: the CSV forms it accepts, and every damaged form refused with
// its row and reason.
#include <gtest/gtest.h>

#include "ProductionTestSupport.h"
#include "production/Series.h"

namespace {

// The two parts of a SeriesUnit that come from the list. The tables below can then be written
// without index and pass state, which AcceptedForms checks separately.
struct Unit {
    QString label;
    QMap<QString, QString> values;
};

std::vector<Unit> Units_Of(const Series& series) {
    std::vector<Unit> units;
    for (const SeriesUnit& unit : series.Units()) units.push_back({unit.label, unit.values});
    return units;
}

// Stands in the same namespace as Unit, because std::vector's comparison finds it through the type
// of its arguments.
bool operator==(const Unit& a, const Unit& b) { return a.label == b.label && a.values == b.values; }

// GoogleTest finds this by its name and the type's namespace, and prints a failed comparison as
// text such as "A {Port_0_DevID=10 }" where it would otherwise show raw bytes.
void PrintTo(const Unit& unit, std::ostream* out) {
    *out << unit.label.toStdString() << " {";
    // A QMap is walked in key order, so equal units print alike whatever order the columns had.
    for (auto it = unit.values.begin(); it != unit.values.end(); ++it) {
        *out << it.key().toStdString() << "=" << it.value().toStdString() << " ";
    }
    *out << "}";
}

}  // namespace

// What is read is stored in one form: keys in their fixed order and spelling, labels trimmed,
// numbers without blanks, plus sign or leading zeros. " 010 " becomes "10" and "+7" becomes "7".
TEST(SeriesCsv, AcceptedForms) {
    const QString p0 = "Port_0_DevID";
    const QString p1 = "Port_1_DevID";
    struct Case {
        const char* name;
        QByteArray csv;
        QStringList keys;
        std::vector<Unit> units;
    };
    // The header decides the separator, so under semicolons "B,2" is a label. An apostrophe is
    // dropped only before =, +, - or @: '+12 gives 12, while 'A keeps it. Ranges are not looked at
    // here: -3 is accepted, and refusing it is left to Series::Check.
    const std::vector<Case> cases = {
        {"LF line ends",
         "unit,Port_0_DevID\nA,10\nB,11\n",
         {p0},
         {{"A", {{p0, "10"}}}, {"B", {{p0, "11"}}}}},
        {"byte-order mark, CR LF, columns in any order",
         "\xEF\xBB\xBFPort_1_DevID,unit,Port_0_DevID\r\n5,A,10\r\n6,B,11\r\n",
         {p0, p1},
         {{"A", {{p0, "10"}, {p1, "5"}}}, {"B", {{p0, "11"}, {p1, "6"}}}}},
        {"no line end after the last row", "unit,Port_0_DevID\nA,10", {p0}, {{"A", {{p0, "10"}}}}},
        {"empty lines at the end",
         "unit,Port_0_DevID\r\nA,10\r\n\r\n\n",
         {p0},
         {{"A", {{p0, "10"}}}}},
        {"quoted fields: comma, doubled quote",
         "unit,Port_0_DevID\n\"SN 1, \"\"rack\"\" 2\",\"10\"\n",
         {p0},
         {{"SN 1, \"rack\" 2", {{p0, "10"}}}}},
        {"a spreadsheet's formula guard is taken off",
         "unit,Port_0_DevID\n\"'=A1\",'+12\n'-B,'-0\n'@C,7\n",
         {p0},
         {{"=A1", {{p0, "12"}}}, {"-B", {{p0, "0"}}}, {"@C", {{p0, "7"}}}}},
        {"a quote before other text stays",
         "unit,Port_0_DevID\n'A,1\n",
         {p0},
         {{"'A", {{p0, "1"}}}}},
        {"header names in any case, with blanks",
         " Unit ,port_0_devid\nA,10\n",
         {p0},
         {{"A", {{p0, "10"}}}}},
        {"values with blanks, leading zeros, a sign",
         "unit,Port_0_DevID,Port_1_DevID\nA, 010 ,+7\nB,-3,0\n",
         {p0, p1},
         {{"A", {{p0, "10"}, {p1, "7"}}}, {"B", {{p0, "-3"}, {p1, "0"}}}}},
        {"labels are trimmed; accents are kept",
         "unit,Ethernet_IP4\n  Nodo è 1 ,21\n",
         {"Ethernet_IP4"},
         {{QString::fromUtf8("Nodo è 1"), {{"Ethernet_IP4", "21"}}}}},
        {"semicolons, as a spreadsheet saves them where the comma is the decimal sign",
         "unit;Port_0_DevID\r\n\"A;1\";10\r\nB,2;11\r\n",
         {p0},
         {{"A;1", {{p0, "10"}}}, {"B,2", {{p0, "11"}}}}},
        {"the IP address bytes",
         "unit,Ethernet_IP1,Ethernet_IP2,Ethernet_IP3,Ethernet_IP4\nA,10,0,0,7\n",
         {"Ethernet_IP1", "Ethernet_IP2", "Ethernet_IP3", "Ethernet_IP4"},
         {{"A",
           {{"Ethernet_IP1", "10"},
            {"Ethernet_IP2", "0"},
            {"Ethernet_IP3", "0"},
            {"Ethernet_IP4", "7"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Series series;
        const OpResult read = Series::From_Csv(c.csv, series);
        // Stops at a refused list and prints the reason; the comparisons below would only repeat
        // that the series is empty.
        ASSERT_TRUE(read.ok()) << Message(read);
        EXPECT_EQ(series.Keys(), c.keys);
        EXPECT_EQ(Units_Of(series), c.units);
        // Units are numbered in the order of the rows, and a list that has just been read has no
        // passed unit.
        for (int i = 0; i < series.Count(); ++i) {
            EXPECT_EQ(series.Unit(i).index, i);
            EXPECT_FALSE(series.Unit(i).passed);
        }
    }
}

// Rows count from 1 with the header as row 1, so the first unit is in row 2. The row reported is
// the one where the fault is met, and for a repeated unit it is the later of the two.
TEST(SeriesCsv, DamagedFormsNameTheRowAndTheReason) {
    struct Case {
        const char* name;
        QByteArray csv;
        int row;
        int reasonSlot;
        const char* message;  // the whole English message, where it is worth reading
    };
    // One line long, so in the cases built on it the unit rows start at row 2: head + "A,10\nB\n"
    // fails in row 3.
    const QByteArray head = "unit,Port_0_DevID\n";
    // Labels are compared without regard to case, so a7 repeats A7. An empty line is allowed at
    // the end but counts as a row with too few fields when another row follows. A closing comma
    // opens one more empty field: "A,10," has three. An apostrophe before a digit is no formula
    // guard, so '12 stays as it is and is not a number.
    const std::vector<Case> cases = {
        {"no unit column", "Port_0_DevID\n10\n", 1, kSlotListHeader, nullptr},
        {"no key column", "unit\nA\n", 1, kSlotListHeader,
         "Row 1 of the list: the header must name the column \"unit\" and at least one of "
         "Port_0_DevID, Port_1_DevID, Ethernet_IP1, Ethernet_IP2, Ethernet_IP3, Ethernet_IP4"},
        {"an unknown column", "unit,Port_0_DevID,Colour\nA,1,red\n", 1, kSlotListUnknownColumn,
         nullptr},
        {"bytes in front of the header", "x\nunit,Port_0_DevID\nA,1\n", 1, kSlotListUnknownColumn,
         nullptr},
        {"a key twice", "unit,Port_0_DevID,port_0_devid\nA,1,2\n", 1, kSlotListRepeatedColumn,
         "Row 1 of the list: the column \"port_0_devid\" is named twice"},
        {"the unit column twice", "unit,Unit,Port_0_DevID\nA,B,1\n", 1, kSlotListRepeatedColumn,
         nullptr},
        {"a row with a field too few", head + "A,10\nB\n", 3, kSlotListFieldCount,
         "Row 3 of the list: the row has 1 fields; the header has 2"},
        {"a row with a field too many", head + "A,10,\n", 2, kSlotListFieldCount, nullptr},
        {"a doubled comma", head + "A,,10\n", 2, kSlotListFieldCount, nullptr},
        {"semicolons in rows under a header of commas", head + "A;10\n", 2, kSlotListFieldCount,
         nullptr},
        {"commas in rows under a header of semicolons", "unit;Port_0_DevID\nA,10\n", 2,
         kSlotListFieldCount, nullptr},
        {"an empty line between rows", head + "A,10\n\nB,11\n", 3, kSlotListFieldCount, nullptr},
        {"an empty unit", head + "A,10\n ,11\n", 3, kSlotListEmptyUnit, nullptr},
        {"a repeated unit", head + "A7,10\nB,11\na7,12\n", 4, kSlotListRepeatedUnit,
         "Row 4 of the list: the unit \"a7\" is already in row 2"},
        {"a repeated row", head + "A,10\nA,10\n", 3, kSlotListRepeatedUnit, nullptr},
        {"a value with letters", head + "A,abc\n", 2, kSlotListBadValue,
         "Row 2 of the list: the value \"abc\" of Port_0_DevID is not a whole number"},
        {"a fraction", head + "A,1.5\n", 2, kSlotListBadValue, nullptr},
        {"hexadecimal", head + "A,0x1F\n", 2, kSlotListBadValue, nullptr},
        {"an exponent", head + "A,1e3\n", 2, kSlotListBadValue, nullptr},
        {"an empty value", head + "A,\n", 2, kSlotListBadValue, nullptr},
        {"a doubled digit group", head + "A,1 2\n", 2, kSlotListBadValue, nullptr},
        {"beyond 32 bits", head + "A,99999999999\n", 2, kSlotListBadValue, nullptr},
        {"a quote guarding a number", head + "A,'12\n", 2, kSlotListBadValue, nullptr},
        {"a quote inside an unquoted field", head + "A,1\"0\n", 2, kSlotListMalformed, nullptr},
        {"text after a closing quote", head + "\"A\"x,10\n", 2, kSlotListMalformed, nullptr},
        {"a quoted field that never ends", head + "A,10\n\"B,11\n", 3, kSlotListMalformed, nullptr},
        {"a carriage return without line feed", "unit,Port_0_DevID\rA,10\n", 1, kSlotListMalformed,
         nullptr},
        {"a tab in a label", head + "A\tB,10\n", 2, kSlotListMalformed, nullptr},
        {"a line break in a quoted label", head + "\"A\nB\",10\n", 2, kSlotListMalformed, nullptr},
        {"not UTF-8", head + "A,10\nN\xE9,11\n", 3, kSlotListNotUtf8, nullptr},
        {"a second byte-order mark", "\xEF\xBB\xBF\xEF\xBB\xBF" + head + "A,10\n", 1,
         kSlotListNotUtf8, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with two units and not empty, so that a refused list which had cleared or partly
        // filled the series would show in the count at the end.
        Series series = Series::Counted({{"Port_0_DevID", 1, 1}}, 2);
        const OpResult read = Series::From_Csv(c.csv, series);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.Message_Slot(), kSlotListRow);
        ASSERT_FALSE(read.Message_Arguments().isEmpty());
        // The first argument is the row as text; the reason is a text slot of its own inside
        // kSlotListRow, so both parts can be shown in another language.
        EXPECT_EQ(read.Message_Arguments()[0], QString::number(c.row));
        ASSERT_EQ(read.Argument_Slots().size(), 1u);
        EXPECT_EQ(read.Argument_Slots()[0].slot, c.reasonSlot);
        // Only some cases give the whole sentence; for the others the row and the reason's slot
        // are enough.
        if (c.message) {
            EXPECT_EQ(Message(read), c.message);
            EXPECT_EQ(read.Error_Text().toStdString(), c.message);  // the English copy
        }
        EXPECT_EQ(series.Count(), 2) << "a refused list leaves the series as it was";
    }
}

// Too few and too many units share one message, which gives the most allowed and the number found.
// A header without rows counts as 0 units, the same as no bytes at all.
TEST(SeriesCsv, ListsWithoutUnitsOrWithTooManyAreRefused) {
    QByteArray tooMany = "unit,Port_0_DevID\n";
    // With <= the labels run from 0 to 9999, which is 10000 rows and one more than
    // kMaxSeriesUnits. All have the device ID 1: reading a list does not look for clashes, that is
    // left to Series::Check.
    for (int i = 0; i <= kMaxSeriesUnits; ++i) tooMany += QByteArray::number(i) + ",1\n";
    const struct {
        const char* name;
        QByteArray csv;
        const char* count;
    } cases[] = {
        {"empty", "", "0"},
        {"a byte-order mark alone", "\xEF\xBB\xBF", "0"},
        {"a header alone", "unit,Port_0_DevID\r\n", "0"},
        {"one row beyond the most", tooMany, "10000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Series series;
        const OpResult read = Series::From_Csv(c.csv, series);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.Message_Slot(), kSlotSeriesSize);
        EXPECT_EQ(read.Message_Arguments(), QStringList({"9999", c.count}));
    }
    // The most it holds is accepted.
    tooMany.truncate(tooMany.lastIndexOf("9999,"));
    // The cut above starts at the label of the last row, "9999,1", and takes off that row alone.
    // Labels 0 to 9998 remain, which are exactly 9999 units.
    Series series;
    ASSERT_TRUE(Series::From_Csv(tooMany, series).ok());
    EXPECT_EQ(series.Count(), kMaxSeriesUnits);
}
