/*
 * Splits an address at its first three dots, trims each part, then checks all four as numbers; the
 * split fills the output fields even when a later check fails.
 */
#include "update/IpAddress.h"

#include <array>

namespace {

// Lies above kLargestField, so empty or non-numeric text fails the same range test as a number too
// large.
constexpr int kNotANumber = 1000;  // a field that is not a decimal integer counts as this
constexpr int kLargestField = 255;

// Removes characters with a code of 32 or less at both ends.
QString Trim_Blanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32) ++first;
    while (last > first && text.at(last - 1).unicode() <= 32) --last;
    return text.mid(first, last - first);
}

int Field_Value(const QString& field) {
    bool ok = false;
    const int value = field.toInt(&ok, 10);
    return ok ? value : kNotANumber;
}

}  // namespace

bool Check_IP_Address(const QString& Address, QString& Field1, QString& Field2, QString& Field3,
                      QString& Field4) {
    const std::array<QString*, 3> leading = {&Field1, &Field2, &Field3};
    QString rest = Trim_Blanks(Address);
    for (QString* field : leading) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0) return false;
        *field = Trim_Blanks(rest.left(dot));
        rest = Trim_Blanks(rest.mid(dot + 1));
    }
    // Takes all that follows the third dot, so a surplus field is caught here: "1.2.3.4.5" leaves
    // "4.5", which is not an integer.
    Field4 = rest;
    for (const QString* field : {&Field1, &Field2, &Field3, &Field4}) {
        const int value = Field_Value(*field);
        if (value < 0 || value > kLargestField) return false;
    }
    return true;
}
