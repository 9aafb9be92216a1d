/*
 * Checks how one line of a language file is parsed into a slot number and a text, or ignored. Most
 * cases run through one parameterised test, with separate groups for accepted lines, ignored
 * lines, and the comment and pilcrow rules. A last test varies the table size, which bounds the
 * slot numbers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "language/LanguageFile.h"

// GoogleTest finds PrintTo through the namespace of its argument, so this overload stays outside
// the unnamed namespace below.
void PrintTo(const LanguageEntry& e, std::ostream* os) {
    *os << "{" << e.slot << ", \"" << e.text.toStdString() << "\"}";
}

namespace {

// Slots 0 to 1199 are valid: STR1199 gives an entry and STR1200 is ignored.
constexpr int kSlots = 1200;

struct LineCase {
    const char* line;  // UTF-8
    // No value means that the line is ignored, which differs from an entry whose text is empty.
    std::optional<LanguageEntry> expected;
};

// Returns an optional so that the result fits LineCase::expected and compares directly with the
// parser's result.
std::optional<LanguageEntry> Entry(int slot, const char* text) {
    return LanguageEntry{slot, QString::fromUtf8(text)};
}

void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class LanguageLine : public testing::TestWithParam<LineCase> {};

TEST_P(LanguageLine, ParsesByTheFileRules) {
    const LineCase& c = GetParam();
    EXPECT_EQ(Parse_Language_Line(QString::fromUtf8(c.line), kSlots), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Entries, LanguageLine, testing::Values(
    LineCase{"STR0 = Start", Entry(0, "Start")},
    LineCase{" \t STR12 = Hallo \t", Entry(12, "Hallo")},
    LineCase{"STR1199 = last", Entry(1199, "last")},
    LineCase{"STR5 = a = b", Entry(5, "a = b")},
    LineCase{"STR5 = caf\xC3\xA9 \xE2\x82\xAC", Entry(5, "caf\xC3\xA9 \xE2\x82\xAC")},
    // The slot number is every character between "STR" and the first "=".
    LineCase{"STR 7 = x", Entry(7, "x")},
    LineCase{"STR12= x", Entry(12, "x")},
    LineCase{"STR5=x", Entry(5, "x")},
    LineCase{"STR007 = x", Entry(7, "x")}));

// The prefix is case-sensitive and the number is decimal, without sign or inner blanks. A value
// that is empty after trimming gives no entry, so it cannot blank out a slot.
INSTANTIATE_TEST_SUITE_P(Ignored, LanguageLine, testing::Values(
    LineCase{"", std::nullopt},
    LineCase{"[Main window]", std::nullopt},
    LineCase{"/#/ STR0 = commented out", std::nullopt},
    LineCase{"str0 = x", std::nullopt},
    LineCase{"Str0 = x", std::nullopt},
    LineCase{"STR0 x", std::nullopt},
    LineCase{"STR = x", std::nullopt},
    LineCase{"STRx = x", std::nullopt},
    LineCase{"STR1 2 = x", std::nullopt},
    LineCase{"STR5.0 = x", std::nullopt},
    LineCase{"STR0x10 = x", std::nullopt},
    LineCase{"STR1200 = x", std::nullopt},
    LineCase{"STR-1 = x", std::nullopt},
    LineCase{"STR99999999999999999999999 = x", std::nullopt},
    LineCase{"STR5 =", std::nullopt},
    LineCase{"STR5 = \t ", std::nullopt},
    // A value that is only a comment leaves the slot as it was.
    LineCase{"STR5 = /#/ remark", std::nullopt},
    LineCase{"STR5 =/#/", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(CommentsAndPilcrows, LanguageLine, testing::Values(
    LineCase{"STR5 = Value /#/ remark", Entry(5, "Value")},
    LineCase{"STR5 = Value/#/a/#/b", Entry(5, "Value")},
    LineCase{"STR5 = \xC2\xB6  word\xC2\xB6", Entry(5, "  word")},
    LineCase{"STR5 = word\xC2\xB6 remark", Entry(5, "word")},
    LineCase{"STR5 = \xC2\xB6 / \xC2\xB6", Entry(5, " / ")},
    LineCase{"STR5 = \xC2\xB6 \xC2\xB6 /#/ filler", Entry(5, " ")},
    LineCase{"STR5 = \xC2\xB6", Entry(5, "")},
    LineCase{"STR5 = \xC2\xB6\xC2\xB6", Entry(5, "")},
    LineCase{"STR5 = \xC2\xB6/#/", Entry(5, "")},
    LineCase{"STR5 = \xC2\xB6 open end  ", Entry(5, " open end")}));
// clang-format on

TEST(LanguageLineRange, SlotMustBeBelowTheTableSize) {
    EXPECT_EQ(Parse_Language_Line("STR9 = x", 10), Entry(9, "x"));
    EXPECT_EQ(Parse_Language_Line("STR10 = x", 10), std::nullopt);
    // With a table size of zero, even slot 0 is out of range.
    EXPECT_EQ(Parse_Language_Line("STR0 = x", 0), std::nullopt);
}

}  // namespace
