/*
 * Checks the validation of parameter values, which yields the number of the first failed check, or
 * nothing when the values pass. Each test starts from a valid set, spoils one or more keys and
 * compares the number returned. Two flags passed beside the values decide whether the address and
 * gateway checks run at all. The numbers 476 to 491 follow the order of the checks, so they also
 * show which check came first.
 */
#include <gtest/gtest.h>

#include "settings/ParGenChecks.h"

namespace {

// Values that pass every check, Ethernet and gateway included.
ParGenValues Valid_Values() {
    ParGenValues values = ParGen_Defaults_Without_File();
    // The gateway is enabled in the values too. Cases that pass false for the gateway flag
    // therefore show that the flag decides, not this key.
    values["Ethernet_EN_GAT"] = "1";
    return values;
}

}  // namespace

TEST(ParGenChecks, DefaultsPassWithEveryCheckApplied) {
    EXPECT_EQ(First_Failed_Check(Valid_Values(), true, true), std::nullopt);
}

TEST(ParGenChecks, RangesAndTheirMessages) {
    // An empty slot means the values must pass.
    struct Case {
        const char* key;
        QString text;
        bool ethernet;
        bool gateway;
        std::optional<int> slot;
    };
    // Device IDs run from 1 to 250, the two offsets from 0 to 61535 and address parts from 0 to
    // 255, with cases on or just past the limits. Hexadecimal text is judged by its value: "$FA"
    // is 250 and passes, "0xFB" is 251 and fails. The IP and mask parts are looked at only with
    // the ethernet flag, the gateway parts only with both flags, so "999" passes when either is
    // off.
    const std::vector<Case> cases = {
        {"Port_0_DevID", "250", false, false, std::nullopt},
        {"Port_0_DevID", "1", false, false, std::nullopt},
        {"Port_0_DevID", "0250", false, false, std::nullopt},
        {"Port_0_DevID", "251", false, false, 476},
        {"Port_0_DevID", "0", false, false, 476},
        {"Port_0_DevID", "", false, false, 476},
        {"Port_0_DevID", "abc", false, false, 476},
        {"Port_0_DevID", "1.5", false, false, 476},
        {"Port_0_DevID", "99999999999", false, false, 476},
        // Numbers are read as the image compiler reads them, so a value that passes
        // is the value the device gets: no trailing blank, hexadecimal with a prefix.
        {"Port_0_DevID", "5 ", false, false, 476},
        {"Port_0_DevID", "5\n", false, false, 476},
        {"Port_0_DevID", " 5", false, false, std::nullopt},
        {"Port_0_DevID", "+5", false, false, std::nullopt},
        {"Port_0_DevID", "$FA", false, false, std::nullopt},
        {"Port_0_DevID", "0xFB", false, false, 476},
        {"Opt_Off_Reg", "1 ", false, false, 478},
        {"Port_1_DevID", "250", true, true, std::nullopt},
        {"Port_1_DevID", "251", false, false, 477},
        {"Port_1_DevID", "0", false, false, 477},
        {"Port_1_DevID", "", false, false, 477},
        {"Port_1_DevID", "abc", false, false, 477},
        {"Opt_Off_Reg", "0", false, false, std::nullopt},
        {"Opt_Off_Reg", "61535", false, false, std::nullopt},
        {"Opt_Off_Reg", "61536", false, false, 478},
        {"Opt_Off_Reg", "-1", false, false, 478},
        {"Opt_Off_Status", "61535", false, false, std::nullopt},
        {"Opt_Off_Status", "61536", false, false, 479},
        {"Opt_Off_Status", "65535", false, false, 479},
        {"Ethernet_IP1", "300", false, false, std::nullopt},
        {"Ethernet_IP1", "300", true, false, 480},
        {"Ethernet_IP1", "255", true, false, std::nullopt},
        {"Ethernet_IP2", "", true, false, 481},
        {"Ethernet_IP3", "256", true, false, 482},
        {"Ethernet_IP4", "-1", true, false, 483},
        {"Ethernet_SM1", "x", false, false, std::nullopt},
        {"Ethernet_SM1", "x", true, false, 484},
        {"Ethernet_SM2", "256", true, false, 485},
        {"Ethernet_SM3", "256", true, false, 486},
        {"Ethernet_SM4", "256", true, false, 487},
        {"Ethernet_GAT1", "999", true, false, std::nullopt},
        {"Ethernet_GAT1", "999", false, true, std::nullopt},
        {"Ethernet_GAT1", "999", true, true, 488},
        {"Ethernet_GAT2", "999", true, true, 489},
        {"Ethernet_GAT3", "999", true, true, 490},
        {"Ethernet_GAT4", "", true, true, 491},
        {"Ethernet_GAT4", "0", true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh valid set for each case leaves the changed key as the only possible cause of a
        // failure.
        ParGenValues values = Valid_Values();
        values[c.key] = c.text;
        EXPECT_EQ(First_Failed_Check(values, c.ethernet, c.gateway), c.slot)
            << c.key << " = '" << c.text.toStdString() << "' ethernet " << c.ethernet << " gateway "
            << c.gateway;
    }
}

TEST(ParGenChecks, OnlyTheFirstFailureIsReported) {
    ParGenValues values = Valid_Values();
    // "-5" is below the lower limit of all seven keys, so seven checks would fail at once.
    for (const char* key : {"Port_0_DevID", "Port_1_DevID", "Opt_Off_Reg", "Opt_Off_Status",
                            "Ethernet_IP4", "Ethernet_SM1", "Ethernet_GAT1"}) {
        values[key] = "-5";
    }
    // Each pair holds the key to repair and the failure that must surface next. The list follows
    // the check order: once Opt_Off_Status is repaired the answer jumps from 479 to 483, since the
    // first three IP parts are still valid.
    const std::vector<std::pair<const char*, std::optional<int>>> fixes = {
        {"Port_0_DevID", 477},           {"Port_1_DevID", 478}, {"Opt_Off_Reg", 479},
        {"Opt_Off_Status", 483},         {"Ethernet_IP4", 484}, {"Ethernet_SM1", 488},
        {"Ethernet_GAT1", std::nullopt},
    };
    EXPECT_EQ(First_Failed_Check(values, true, true), 476);
    for (const auto& [key, next] : fixes) {
        // Repairs add up because the set is not reset between rounds. "1" lies inside the range of
        // all these keys, and after the last repair nothing is left to report.
        values[key] = "1";
        EXPECT_EQ(First_Failed_Check(values, true, true), next) << "after fixing " << key;
    }
}
