// Comparing two configurations' values parameter by parameter.
#include <gtest/gtest.h>

#include "RecordsTestSupport.h"
#include "image/ImageDecoder.h"
#include "image/USaveBincc.h"
#include "records/ConfigurationComparison.h"
#include "records/ParameterView.h"
#include "support/TempAppDir.h"

namespace {

struct Change {
    const char* key;
    const char* value;
};

ParGenValues With(ParGenValues values, const std::vector<Change>& changes) {
    for (const Change& change : changes) values.insert(change.key, change.value);
    return values;
}

// The differences as "key: this shown | other shown" lines.
std::vector<std::string> Lines(const std::vector<ParameterDifference>& differences) {
    std::vector<std::string> lines;
    for (const ParameterDifference& d : differences) {
        lines.push_back((d.key + ": " + d.thisShown + " | " + d.otherShown).toStdString());
    }
    return lines;
}

}  // namespace

// Each case changes "this" and "other" from one base configuration and names the
// differences expected, in the dialog's order, with both values as shown.
TEST(ConfigurationComparison, ListsExactlyTheParametersThatDiffer) {
    const QStringList texts = Interface_Texts(false);
    const ParGenValues base = ParGen_Defaults_Without_File();  // with Ethernet port
    struct Case {
        const char* name;
        std::vector<Change> mine;
        std::vector<Change> other;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the same configuration", {}, {}, {}},
        {"one list", {}, {{"Port_0_Baud", "4"}}, {"Port_0_Baud: 115200 | 19200"}},
        {"a list with no choice on one side", {{"Port_1_Par", "-1"}}, {}, {"Port_1_Par:  | NONE"}},
        {"a check box", {{"Ethernet_EN_GAT", "1"}}, {}, {"Ethernet_EN_GAT: On | Off"}},
        {"edit texts that are the same number",
         {{"Ethernet_IP4", "010"}, {"Opt_Off_Reg", "0x10"}},
         {{"Opt_Off_Reg", "16"}},
         {}},
        {"edit texts that are no number",
         {{"Port_0_DevID", "a"}},
         {{"Port_0_DevID", "b"}},
         {"Port_0_DevID: a | b"}},
        {"several, in the dialog's order",
         {{"Ethernet_GAT4", "9"}, {"Port_0_DevID", "3"}},
         {{"Ethernet_EN_GAT", "1"}},
         {"Port_0_DevID: 3 | 1", "Ethernet_EN_GAT: Off | On", "Ethernet_GAT4: 9 | 1"}},
        {"Ethernet settings of two devices without it are not compared",
         {{"Device_Type_Type", "0"}, {"Ethernet_IP1", "10"}},
         {{"Device_Type_Type", "0"}},
         {}},
        {"Ethernet settings count when one side has it",
         {{"Device_Type_Type", "0"}, {"Ethernet_IP1", "10"}},
         {},
         {"Device_Type_Type: Without Ethernet Port | With Ethernet Port",
          "Ethernet_IP1: 10 | 192"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto differences =
            Compare_Configurations(With(base, c.mine), With(base, c.other), texts);
        EXPECT_EQ(Lines(differences), c.expected);
    }
}

// A difference carries what a table of it needs: panel, caption and both stored values.
TEST(ConfigurationComparison, DifferenceNamesPanelCaptionAndStoredValues) {
    const QStringList texts = Interface_Texts(true);
    const ParGenValues base = ParGen_Defaults_Without_File();
    const auto differences =
        Compare_Configurations(With(base, {{"Port_1_Baud", "3"}}), base, texts);
    ASSERT_EQ(differences.size(), 1u);
    const ParameterDifference& d = differences.front();
    EXPECT_EQ(d.panel, QStringLiteral("3. ") + texts.value(415));
    EXPECT_EQ(d.caption, texts.value(418));
    EXPECT_EQ(d.thisStored, "3");
    EXPECT_EQ(d.otherStored, "7");
    EXPECT_EQ(d.thisShown, "9600");
    EXPECT_EQ(d.otherShown, "115200");
}

// As a check of a device uses it: both sides compiled and decoded from the image the
// device holds (the compact image without Ethernet port, the device image with it).
// Over generated configurations, one parameter changed in the dialog's range is the one
// difference found, with both values as shown; the unchanged configuration shows none.
TEST(ConfigurationComparison, DecodedImagesDifferInTheChangedParameterOnly) {
    const QStringList texts = Interface_Texts(false);
    TempAppDir dir;
    const QString file = dir.file("ParGen.xml");
    const auto decoded = [&file](const ParGenValues& values, bool withEthernet) {
        Write_Values(file, values);
        ImageBanks banks;
        EXPECT_TRUE(Build_Banks(banks, file).ok());
        const auto& buffer = withEthernet ? banks.BankK_Buffer : banks.Bank_Buffer;
        const auto length = withEthernet ? banks.BankK_Length : banks.Bank_Length;
        const DecodedImage image =
            Decode_Image(QByteArray(reinterpret_cast<const char*>(buffer.data()), length));
        EXPECT_TRUE(image.ok());
        return image.values;
    };
    // Each change keeps the value within what the dialog accepts and the image holds.
    const Change changes[] = {
        {"Port_0_Baud", "2"},    {"Port_1_Port", "0"},        {"Port_1_Par", "2"},
        {"Port_0_DevID", "247"}, {"Opt_Off_Status", "61535"}, {"Port_1_BroadCast", "0"},
        {"Ethernet_SM3", "7"},   {"Ethernet_EN_GAT", "0"},
    };
    for (int deviceType : {0, 1}) {
        for (const Change& change : changes) {
            const bool ethernetKey = QString(change.key).startsWith("Ethernet");
            if (ethernetKey && deviceType == 0) continue;  // the compact image holds none
            SCOPED_TRACE(std::to_string(deviceType) + " " + change.key);
            ParGenValues values = ParGen_Defaults_Without_File();
            values.insert("Device_Type_Type", QString::number(deviceType));
            values.insert(change.key, "1");
            const ParGenValues device = decoded(values, deviceType == 1);
            EXPECT_TRUE(Compare_Configurations(device, device, texts).empty());
            const ParGenValues changed = decoded(With(values, {change}), deviceType == 1);
            const auto differences = Compare_Configurations(changed, device, texts);
            ASSERT_EQ(differences.size(), 1u);
            EXPECT_EQ(differences[0].key, change.key);
            EXPECT_EQ(differences[0].thisShown, Shown_Value(change.key, change.value, texts));
        }
    }
}
