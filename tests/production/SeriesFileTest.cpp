// The series as its file holds it: a round trip keeps every unit, and a damaged file is
// refused whole.
#include <gtest/gtest.h>

#include "ProductionTestSupport.h"
#include "production/Series.h"

namespace {

// The CSV goes through the importer, so quoting is part of the fixture: the first label reads SN
// <1> & "2" once its doubled quotes are undone, which later forces every XML escape used in an
// attribute. The second label holds a character outside ASCII. The import is checked with EXPECT
// because ASSERT needs a function that returns void.
Series Sample() {
    Series series;
    EXPECT_TRUE(Series::From_Csv("unit,Port_0_DevID,Ethernet_IP4\n"
                                 "\"SN <1> & \"\"2\"\"\",10,30\n"
                                 "Nodo è,11,31\n"
                                 "C,12,32\n",
                                 series)
                    .ok());
    // Units count from 0, so this passes "Nodo è". The 250 ms and the zone of 3600 s must both
    // survive: the file then holds 10:30:05.250+01:00.
    series.Mark_Passed(1, QDateTime(QDate(2027, 1, 2), QTime(10, 30, 5, 250), QTimeZone(3600)));
    return series;
}

// The file of Sample(), written by hand as Serialize() writes it.
const QByteArray kSampleFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Series format=\"1\">\n"
    "  <Key>Port_0_DevID</Key>\n"
    "  <Key>Ethernet_IP4</Key>\n"
    "  <Unit label=\"SN &lt;1&gt; &amp; &quot;2&quot;\" passed=\"0\">\n"
    "    <Value key=\"Port_0_DevID\">10</Value>\n"
    "    <Value key=\"Ethernet_IP4\">30</Value>\n"
    "  </Unit>\n"
    "  <Unit label=\"Nodo \xC3\xA8\" passed=\"1\" at=\"2027-01-02T10:30:05.250+01:00\">\n"
    "    <Value key=\"Port_0_DevID\">11</Value>\n"
    "    <Value key=\"Ethernet_IP4\">31</Value>\n"
    "  </Unit>\n"
    "  <Unit label=\"C\" passed=\"0\">\n"
    "    <Value key=\"Port_0_DevID\">12</Value>\n"
    "    <Value key=\"Ethernet_IP4\">32</Value>\n"
    "  </Unit>\n"
    "</Series>\n";

// Compares field by field, so a failure tells which part of a unit differs. The count is an ASSERT
// because the loop indexes both series by the count of the first; it leaves only this helper, and
// the calling test goes on.
void Expect_Same(const Series& a, const Series& b) {
    EXPECT_EQ(a.Keys(), b.Keys());
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a.Unit(i).index, b.Unit(i).index);
        EXPECT_EQ(a.Unit(i).label, b.Unit(i).label);
        EXPECT_EQ(a.Unit(i).values, b.Unit(i).values);
        EXPECT_EQ(a.Unit(i).passed, b.Unit(i).passed);
        EXPECT_EQ(a.Unit(i).passedAt, b.Unit(i).passedAt);
        // QDateTime compares instants, so 10:30+01:00 equals 09:30 UTC. Only the offset shows
        // whether the time came back in the zone it was written in.
        EXPECT_EQ(a.Unit(i).passedAt.offsetFromUtc(), b.Unit(i).passedAt.offsetFromUtc());
    }
}

}  // namespace

// Writing and reading are each held against the same handwritten bytes. A round trip alone would
// pass if both sides made the same mistake.
TEST(SeriesFile, WritesTheUnitsAndReadsThemBack) {
    const Series series = Sample();
    EXPECT_EQ(series.Serialize(), kSampleFile);
    Series read;
    const OpResult parsed = Series::Parse(kSampleFile, read);
    ASSERT_TRUE(parsed.ok()) << parsed.Error_Text().toStdString();
    Expect_Same(read, series);

    // An empty series and a large one come back too.
    for (const Series& other :
         {Series(),
          Series::Counted({{"Port_1_DevID", 1, 1}, {"Ethernet_IP1", 0, 0}}, kMaxSeriesUnits)}) {
        // The target starts with the three sample units, so a parse that appended to them, or left
        // them when the file has no unit, would fail the comparison.
        Series back = Sample();
        ASSERT_TRUE(Series::Parse(other.Serialize(), back).ok());
        Expect_Same(back, other);
    }
}

TEST(SeriesFile, DamagedFilesAreRefused) {
    // Spoils the first match only, which is why the cases for the last unit name label="C":
    // passed="0" alone would hit the first unit. The EXPECT catches a pattern that no longer
    // occurs in the sample. It prints the pattern because the table is built before any case name
    // is traced.
    const auto replaced = [](const QByteArray& from, const QByteArray& to) {
        QByteArray bytes = kSampleFile;
        EXPECT_TRUE(bytes.contains(from)) << from.data();
        return bytes.replace(bytes.indexOf(from), from.size(), to);
    };
    const QByteArray valueLine = "    <Value key=\"Port_0_DevID\">12</Value>\n";
    // Must match the sample byte for byte, indentation included, since it is searched for there
    // and then written twice.
    const QByteArray unitC = "  <Unit label=\"C\" passed=\"0\">\n" + valueLine +
                             "    <Value key=\"Ethernet_IP4\">32</Value>\n  </Unit>\n";
    // Each entry is a whole file. Cutting two bytes takes the last newline and the '>' of the
    // closing tag, as the newline alone would leave a complete document. The label "nodo è"
    // collides with "Nodo è" because labels must differ by more than case. The document type case
    // drops the XML declaration, up to the first newline, and puts its own line there.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated in the middle", kSampleFile.left(kSampleFile.size() / 2)},
        {"truncated by one byte", kSampleFile.left(kSampleFile.size() - 2)},
        {"bytes in front", "x" + kSampleFile},
        {"a second root", kSampleFile + "<Series format=\"1\"/>\n"},
        {"text after the root", kSampleFile + "more"},
        {"another format", replaced("format=\"1\"", "format=\"2\"")},
        {"no format", replaced(" format=\"1\"", "")},
        {"another root", replaced("<Series format=\"1\">", "<Serie format=\"1\">")},
        {"a doubled value", replaced(valueLine, valueLine + valueLine)},
        {"a missing value", replaced(valueLine, "")},
        {"a doubled key", replaced("  <Key>Ethernet_IP4</Key>\n",
                                   "  <Key>Ethernet_IP4</Key>\n  <Key>Ethernet_IP4</Key>\n")},
        {"an unknown key", replaced("<Key>Ethernet_IP4</Key>", "<Key>Ethernet_SM4</Key>")},
        {"a value of a key not varied",
         replaced("key=\"Ethernet_IP4\">32", "key=\"Port_1_DevID\">32")},
        {"a key after the units", replaced("</Series>", "<Key>Port_1_DevID</Key></Series>")},
        {"a doubled unit", replaced(unitC, unitC + unitC)},
        {"a unit label in another case", replaced("label=\"C\"", "label=\"nodo \xC3\xA8\"")},
        {"an empty label", replaced("label=\"C\"", "label=\"\"")},
        {"a label with a control character", replaced("label=\"C\"", "label=\"C&#9;\"")},
        {"a unit without label", replaced(" label=\"C\"", "")},
        {"a unit without state", replaced("label=\"C\" passed=\"0\"", "label=\"C\"")},
        {"a state other than 0 or 1",
         replaced("label=\"C\" passed=\"0\"", "label=\"C\" passed=\"yes\"")},
        {"a passed unit without its time", replaced(" at=\"2027-01-02T10:30:05.250+01:00\"", "")},
        {"an open unit with a time",
         replaced("label=\"C\" passed=\"0\"",
                  "label=\"C\" passed=\"0\" at=\"2027-01-02T10:30:05\"")},
        {"a time that is not one", replaced("2027-01-02T10:30:05.250", "2027-13-02T10:30:05.250")},
        {"an unknown attribute", replaced("label=\"C\"", "label=\"C\" colour=\"red\"")},
        {"an unknown element", replaced("</Series>", "<Note/></Series>")},
        {"an element in a value", replaced(">12<", "><b>12</b><")},
        {"text between elements", replaced("</Unit>\n</Series>", "</Unit>\nx</Series>")},
        {"a value with letters", replaced(">12<", ">1x<")},
        {"an empty value", replaced(">12<", "><")},
        {"a value with a blank", replaced(">12<", "> 12<")},
        {"a value with a leading zero", replaced(">12<", ">012<")},
        {"a value beyond 32 bits", replaced(">12<", ">99999999999<")},
        {"a doubled character in a value", replaced(">12<", ">122<") + "x"},
        {"a document type declaration",
         "<!DOCTYPE Series [<!ENTITY a \"x\">]>" + kSampleFile.mid(kSampleFile.indexOf('\n') + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so the comparison at the end shows that a refused file leaves the
        // caller's series as it was, with no units half read.
        Series series = Sample();
        const OpResult parsed = Series::Parse(c.bytes, series);
        // An accepted file ends the whole test here, so the cases after it don't run until it is
        // dealt with.
        ASSERT_FALSE(parsed.ok());
        EXPECT_FALSE(parsed.Error_Text().isEmpty());
        Expect_Same(series, Sample());
    }
}
