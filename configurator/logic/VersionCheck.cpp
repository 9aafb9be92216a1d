#include "logic/VersionCheck.h"

namespace {

constexpr char16_t kLastTrimmedCode = 32;  // blanks and control characters
constexpr int kVersionTextLength = 5;      // digit, point, three digits
const QString kNoVersionAnswer = QStringLiteral("VER. 0.000");

// Removes every character with a code of 32 or less from both ends.
QString Trim_Controls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= kLastTrimmedCode) ++begin;
    while (end > begin && text[end - 1].unicode() <= kLastTrimmedCode) --end;
    return text.mid(begin, end - begin).toString();
}

bool Is_Decimal_Digit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

int Conv_Version(const QString& Ver_str) {
    const qsizetype blank = Ver_str.indexOf(u' ');
    const QString part =
        Trim_Controls(blank >= 0 ? QStringView(Ver_str).sliced(blank + 1) : QStringView(Ver_str));
    if (part.size() < kVersionTextLength) return -1;
    // The second character, the point, is skipped.
    const QString digits = part.left(1) + part.mid(2, 3);
    for (const QChar c : digits) {
        if (!Is_Decimal_Digit(c)) return -1;
    }
    return digits.toInt();
}

bool Is_Newer_Version(const QString& answer) {
    const QString trimmed = Trim_Controls(answer);
    if (trimmed.isEmpty() || trimmed.toUpper() == kNoVersionAnswer) return false;
    const int local = Conv_Version(kSoftwareVersion);
    const int remote = Conv_Version(trimmed);
    return local != -1 && remote != -1 && remote > local;
}
