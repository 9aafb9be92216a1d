#include "state/NameRules.h"

namespace {

constexpr char32_t kPlainBlank = U' ';

bool Is_Unportable_Character(char32_t c) {
    switch (c) {
        case U'<':
        case U'>':
        case U':':
        case U'"':
        case U'|':
        case U'?':
        case U'*':
            return true;
        default:
            break;
    }
    switch (QChar::category(c)) {
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        case QChar::Separator_Space:
            return c != kPlainBlank;
        default:
            return false;
    }
}

}  // namespace

bool Is_Unportable_Name(const QString& name) {
    if (name.endsWith(QChar(kPlainBlank))) return true;
    const QList<uint> codePoints = name.toUcs4();
    for (const uint c : codePoints) {
        if (Is_Unportable_Character(c)) return true;
    }
    return false;
}

QString Sheet_File_Name(const QString& name, const QDate& date, const QString& suffix) {
    return name + QStringLiteral(" sheet ") + date.toString(Qt::ISODate) + QLatin1Char('.') +
           suffix;
}

bool Sheet_Name_Fits(const QString& name) {
    // Every date of four-digit years has the same length, and "pdf" that of "csv".
    const QString longest = Sheet_File_Name(name, QDate(2000, 1, 1), QStringLiteral("pdf"));
    return longest.toUtf8().size() <= kMaxFileNameBytes;
}
