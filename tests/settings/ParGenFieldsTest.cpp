/*
 * Checks how the parameter file's text becomes the full set of 25 values and goes back again. A
 * document is written to a temporary folder, loaded and turned into values, with defaults filling
 * what is absent or unusable. The key table fixes the order of the pairs, and those pairs are what
 * the writer receives. Range checks play no part here, so out-of-range texts travel through
 * unchanged.
 */
#include <gtest/gtest.h>

#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

namespace {

// Keeps the order of the pairs, which is the thing being compared.
QStringList Keys_Of(const QList<QPair<QString, QString>>& pairs) {
    QStringList keys;
    for (const auto& pair : pairs) keys << pair.first;
    return keys;
}

ParGenFile Load_Text(const TempAppDir& dir, const QByteArray& content) {
    return ParGenFile::Load(Write_File(dir.file("ParGen.xml"), content));
}

}  // namespace

// The order is checked twice, in the table and in the pairs made from a set of values, because the
// pairs are what ends up in the file.
TEST(ParGenFields, TableFollowsTheWrittenKeyOrder) {
    // The file's keys in the order existing files and devices expect them.
    const QStringList written = {
        "Device_Type_Type", "Port_0_Baud",    "Port_0_Par",    "Port_0_DevID",  "Port_0_BroadCast",
        "Port_1_Port",      "Port_1_Baud",    "Port_1_Par",    "Port_1_DevID",  "Port_1_BroadCast",
        "Opt_Off_Reg",      "Opt_Off_Status", "Ethernet_IP1",  "Ethernet_IP2",  "Ethernet_IP3",
        "Ethernet_IP4",     "Ethernet_SM1",   "Ethernet_SM2",  "Ethernet_SM3",  "Ethernet_SM4",
        "Ethernet_GAT1",    "Ethernet_GAT2",  "Ethernet_GAT3", "Ethernet_GAT4", "Ethernet_EN_GAT",
    };
    QStringList keys;
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) keys << info.key;
    EXPECT_EQ(keys, written);
    EXPECT_EQ(Keys_Of(ParGen_Pairs(ParGen_Defaults_Without_File())), written);
}

TEST(ParGenFields, DefaultsWithoutFileShowTheEthernetVariant) {
    TempAppDir dir;
    const ParGenValues values = Read_ParGen_Values(ParGenFile::Load(dir.file("ParGen.xml")));
    const QStringList expected = {"1",   "7", "0",   "1",   "0",   "1", "7",  "0",   "1",
                                  "0",   "0", "0",   "192", "168", "0", "10", "255", "255",
                                  "255", "0", "192", "168", "0",   "1", "0"};
    QStringList shown;
    for (const auto& pair : ParGen_Pairs(values)) shown << pair.second;
    EXPECT_EQ(shown, expected);
}

TEST(ParGenFields, MalformedFileShowsTheDefaultsOfAMissingFile) {
    TempAppDir dir;
    // Port_0_DevID is never closed. Its 5 must not survive, so a broken file gives no mixture of
    // read and default values.
    EXPECT_EQ(Read_ParGen_Values(Load_Text(dir, "<Par_Gen><Port_0_DevID>5</Par_Gen>")),
              ParGen_Defaults_Without_File());
}

// How each kind of key reads, and that an absent key takes its own default alone.
TEST(ParGenFields, ReadsEachKeyByItsKind) {
    struct Case {
        const char* key;
        QByteArray element;  // empty: the key is absent
        QString shown;
    };
    // Choice keys such as the baud rate fall back to their default when the text is no number.
    // Broadcast is on only for exactly "1", so "true" and " 1" read as "0". Text keys keep what
    // they hold, leading zeros and the empty text included. An absent device type reads as "0",
    // although a missing file gives "1".
    const std::vector<Case> cases = {
        {"Device_Type_Type", "", "0"},
        {"Device_Type_Type", "<Device_Type_Type>1</Device_Type_Type>", "1"},
        {"Device_Type_Type", "<Device_Type_Type>2</Device_Type_Type>", "2"},
        {"Port_0_Baud", "<Port_0_Baud>abc</Port_0_Baud>", "7"},
        {"Port_0_Baud", "<Port_0_Baud/>", "7"},
        {"Port_1_Port", "<Port_1_Port><x/></Port_1_Port>", "1"},
        {"Port_0_Par", "<Port_0_Par>2</Port_0_Par>", "2"},
        {"Port_0_BroadCast", "<Port_0_BroadCast>1</Port_0_BroadCast>", "1"},
        {"Port_0_BroadCast", "<Port_0_BroadCast>true</Port_0_BroadCast>", "0"},
        {"Port_0_BroadCast", "<Port_0_BroadCast> 1</Port_0_BroadCast>", "0"},
        {"Port_0_BroadCast", "", "0"},
        {"Port_1_DevID", "<Port_1_DevID>0042</Port_1_DevID>", "0042"},
        {"Port_1_DevID", "<Port_1_DevID>abc</Port_1_DevID>", "abc"},
        {"Port_1_DevID", "<Port_1_DevID/>", ""},
        {"Ethernet_IP4", "", "10"},
        {"Ethernet_GAT4", "<Ethernet_GAT4>999</Ethernet_GAT4>", "999"},
    };
    for (const Case& c : cases) {
        TempAppDir dir;
        // Opt_Off_Reg holds 17, not its default 0. Finding 17 afterwards proves that the file was
        // really read and that one bad or absent key did not reset the others.
        const ParGenValues values = Read_ParGen_Values(
            Load_Text(dir, "<Par_Gen><Opt_Off_Reg>17</Opt_Off_Reg>" + c.element + "</Par_Gen>"));
        EXPECT_EQ(values.value(c.key), c.shown) << c.key << " from " << c.element.constData();
        EXPECT_EQ(values.value("Opt_Off_Reg"), "17") << c.key;
        EXPECT_EQ(values.size(), 25);
    }
}

TEST(ParGenFields, WrittenValuesReadBackUnchanged) {
    TempAppDir dir;
    // The texts are chosen to be lost easily: leading zeros, an empty text, blanks only, a
    // negative choice and an address part of 300. Trimming or converting any of them would make
    // the final comparison fail.
    ParGenValues values = ParGen_Defaults_Without_File();
    values["Device_Type_Type"] = "-1";
    values["Port_0_Baud"] = "3";
    values["Port_1_Par"] = "2";
    values["Port_0_DevID"] = "007";
    values["Port_1_DevID"] = "250";
    values["Port_1_BroadCast"] = "1";
    values["Opt_Off_Status"] = "00061535";
    values["Ethernet_IP1"] = "300";
    values["Ethernet_SM3"] = "";
    values["Ethernet_SM4"] = "   ";
    values["Ethernet_GAT2"] = "x.y";
    values["Ethernet_EN_GAT"] = "1";
    const QString path = dir.file("ParGen.xml");
    ASSERT_TRUE(Write_ParGen_File(path, ParGen_Pairs(values)).ok());
    EXPECT_EQ(Read_ParGen_Values(ParGenFile::Load(path)), values);
}
