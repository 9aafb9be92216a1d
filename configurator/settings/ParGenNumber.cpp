/*
 * Turns a parameter text into a signed 32-bit number in one pass from left to right: blanks, sign,
 * base prefix, digits. The work is done in 64 bits and narrowed only after the range check. A
 * character that is no digit of the chosen base ends the parse with no number, trailing blanks
 * included.
 */
#include "settings/ParGenNumber.h"

#include <limits>

namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();

bool Is_Blank(QChar c) { return c == u' ' || c == u'\t'; }

// The value of one digit in `base`, or -1.
int Digit_Value(QChar c, int base) {
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9') {
        value = u - u'0';
    } else if (u >= u'a' && u <= u'f') {
        value = 10 + (u - u'a');
    } else if (u >= u'A' && u <= u'F') {
        value = 10 + (u - u'A');
    }
    return value < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> Parse_Number(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && Is_Blank(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    int base = 10;
    if (at < text.size() && text[at] == u'$') {
        base = 16;
        at += 1;
    } else if (text.mid(at).startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        at += 2;
    }
    // Catches a text that ends before its first digit, such as "", "-" or "0x".
    if (at >= text.size()) {
        return std::nullopt;
    }
    // The magnitude is bounded as it grows, so no number of digits can overflow it.
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = Digit_Value(text[at], base);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        // Lets 2147483648 through because a minus sign makes it the lowest value; without the sign
        // the range check below rejects it.
        if (magnitude > -kLowest) {
            return std::nullopt;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < kLowest || value > kHighest) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}
