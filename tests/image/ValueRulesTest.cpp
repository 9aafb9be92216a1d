// How parameter texts read as numbers and as yes/no.
#include <gtest/gtest.h>

#include "image/ValueRules.h"
#include "settings/ParGenChecks.h"

namespace {

TEST(ParseNumber, ReadsSignedWholeNumbersOnly) {
    struct Case {
        const char16_t* text;
        std::optional<std::int32_t> expected;
    };
    const Case cases[] = {
        {u"0", 0},
        {u"7", 7},
        {u"01", 1},
        {u"-1", -1},
        {u"+5", 5},
        {u"61535", 61535},
        {u"  42", 42},  // leading blanks are skipped
        {u"\t3", 3},
        {u"$FF", 255},  // hexadecimal after "$" or "0x", any case
        {u"$ff", 255},
        {u"0x10", 16},
        {u"0X1a", 26},
        {u"-$10", -16},
        {u" -0x7FFFFFFF", -2147483647},
        {u"2147483647", 2147483647},  // the signed 32-bit range, both ends
        {u"-2147483648", -2147483647 - 1},
        {u"$7FFFFFFF", 2147483647},
        {u"2147483648", std::nullopt},  // just outside it
        {u"-2147483649", std::nullopt},
        {u"$80000000", std::nullopt},
        {u"$FFFFFFFF", std::nullopt},
        {u"99999999999999999999999", std::nullopt},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"-", std::nullopt},
        {u"$", std::nullopt},
        {u"0x", std::nullopt},
        {u"12 ", std::nullopt},  // trailing characters
        {u"12a", std::nullopt},
        {u"1.5", std::nullopt},
        {u"true", std::nullopt},
        {u"- 5", std::nullopt},
        {u"$-5", std::nullopt},
        {u"FF", std::nullopt},      // hexadecimal needs its prefix
        {u"\u0661", std::nullopt},  // only ASCII digits count
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(Parse_Number(text), c.expected) << '"' << text.toStdString() << '"';
    }
}

// A device ID the settings dialog accepts is the one the compiler reads; one it
// refuses is one the compiler would not read as that number either.
TEST(ParseNumber, TheDialogsChecksAcceptWhatTheCompilerReads) {
    for (const char* text : {"5", "5 ", " 5", "\t5", "5\t", "+5", "05", "$FA", "0x0a", "5x", "",
                             "250", "251", "1e1"}) {
        ParGenValues values = ParGen_Defaults_Without_File();
        values["Port_0_DevID"] = text;
        const bool accepted = !First_Failed_Check(values, false, false).has_value();
        const std::optional<std::int32_t> compiled = Parse_Number(QString::fromLatin1(text));
        EXPECT_EQ(accepted, compiled && *compiled >= 1 && *compiled <= 250) << '"' << text << '"';
    }
}

TEST(IsYes, OnlyTheTextOneIsYes) {
    struct Case {
        std::optional<QString> text;
        bool expected;
    };
    const Case cases[] = {
        {QStringLiteral("1"), true},     {QStringLiteral("0"), false},
        {QStringLiteral("01"), false},   {QStringLiteral(" 1"), false},
        {QStringLiteral("1 "), false},   {QStringLiteral("2"), false},
        {QStringLiteral("true"), false}, {QString(), false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Is_Yes(c.text), c.expected)
            << '"' << c.text.value_or("<missing>").toStdString() << '"';
    }
}

}  // namespace
