#include "language/LanguageFile.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace {

const QString kEntryPrefix = QStringLiteral("STR");
const QString kCommentMarker = QStringLiteral("/#/");
constexpr QChar kPilcrow = QChar(0x00B6);  // "¶": keeps blanks at the ends of a text
constexpr char16_t kLastTrimmedCode = 32;  // blanks and control characters

struct ByteOrderMark {
    QByteArrayView mark;
    QStringConverter::Encoding encoding;
};

const std::array<ByteOrderMark, 3> kByteOrderMarks = {{
    {"\xEF\xBB\xBF", QStringConverter::Utf8},
    {"\xFF\xFE", QStringConverter::Utf16LE},
    {"\xFE\xFF", QStringConverter::Utf16BE},
}};

// Windows-1252 differs from Latin-1 only in bytes 0x80 to 0x9F. The five bytes
// the code page leaves undefined map to the C1 control of the same value, as
// Windows itself does.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

QString Decode_Windows_1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool inHighTable = byte >= 0x80 && byte <= 0x9F;
        text += QChar(inHighTable ? kWindows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

bool Is_Trimmed_Char(QChar c) { return c.unicode() <= kLastTrimmedCode; }

// Removes every character with a code of 32 or less from both ends.
QString Trim_Controls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && Is_Trimmed_Char(text[begin])) ++begin;
    while (end > begin && Is_Trimmed_Char(text[end - 1])) --end;
    return text.mid(begin, end - begin).toString();
}

// A decimal integer: an optional sign and at least one digit 0-9, nothing else.
std::optional<qint64> Parse_Decimal(const QString& text) {
    const qsizetype digitsFrom = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (text.size() == digitsFrom) return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;  // too long for any slot
    return value;
}

// A UTF-16 file may hold half of a surrogate pair; such a character cannot be shown or
// written, so it becomes the replacement character U+FFFD.
void Replace_Lone_Surrogates(QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
        }
    }
}

// Calls `line` for each line of `text`, ending at CR LF, LF or CR, without keeping them.
template <typename LineFunction>
void For_Each_Line(const QString& text, LineFunction line) {
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        line(QStringView(text).mid(start, i - start));
        const bool crlf = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        i += crlf ? 2 : 1;
        start = i;
    }
    if (start < text.size()) line(QStringView(text).mid(start));
}

bool Needs_Pilcrows(const QString& text) {
    return text.isEmpty() || Is_Trimmed_Char(text.front()) || Is_Trimmed_Char(text.back());
}

}  // namespace

QString Decode_Language_Bytes(const QByteArray& bytes) {
    for (const ByteOrderMark& bom : kByteOrderMarks) {
        if (bytes.startsWith(bom.mark)) {
            // Only the first mark is taken off: a second one is a character of the text.
            QStringDecoder decoder(bom.encoding, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
            QString text = decoder(QByteArrayView(bytes).sliced(bom.mark.size()));
            Replace_Lone_Surrogates(text);
            return text;
        }
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return Decode_Windows_1252(bytes);
}

QStringList Split_Language_Lines(const QString& text) {
    QStringList lines;
    For_Each_Line(text, [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

std::optional<LanguageEntry> Parse_Language_Line(const QString& line, int slotCount) {
    const QString trimmed = Trim_Controls(line);
    if (!trimmed.startsWith(kEntryPrefix, Qt::CaseSensitive)) return std::nullopt;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0) return std::nullopt;

    // The slot number is everything between "STR" and the first "=".
    const qsizetype numberFrom = kEntryPrefix.size();
    const auto slot =
        Parse_Decimal(Trim_Controls(QStringView(trimmed).mid(numberFrom, equals - numberFrom)));
    if (!slot || *slot < 0 || *slot >= slotCount) return std::nullopt;

    QString value = Trim_Controls(QStringView(trimmed).sliced(equals + 1));
    const qsizetype comment = value.indexOf(kCommentMarker);
    if (comment >= 0) value = Trim_Controls(QStringView(value).left(comment));
    if (value.isEmpty()) return std::nullopt;  // nothing, or only a comment

    // "¶" at the start is dropped; the text ends before the next "¶" (blanks between
    // the two are kept).
    if (value.startsWith(kPilcrow)) value.remove(0, 1);
    const qsizetype closing = value.indexOf(kPilcrow);
    if (closing >= 0) value.truncate(closing);
    return LanguageEntry{static_cast<int>(*slot), value};
}

int Apply_Language_Bytes(QStringList& texts, int slotCount, const QByteArray& bytes) {
    const int usable = std::min<int>(slotCount, texts.size());
    int stored = 0;
    For_Each_Line(Decode_Language_Bytes(bytes), [&](QStringView line) {
        if (const auto entry = Parse_Language_Line(line.toString(), usable)) {
            texts[entry->slot] = entry->text;
            ++stored;
        }
    });
    return stored;
}

bool Is_Language_Text_Writable(const QString& text) {
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(kCommentMarker) &&
           !text.contains(kPilcrow);
}

QByteArray Write_Language_File(const QStringList& texts) {
    QString file;
    file += QStringLiteral(
        "/#/ Language file: one text per line as STR<slot> = <text>; a text between two "
        "\u00B6 keeps the blanks at its ends.\r\n");
    for (qsizetype slot = 0; slot < texts.size(); ++slot) {
        const QString& text = texts[slot];
        const QString written = Needs_Pilcrows(text) ? kPilcrow + text + kPilcrow : text;
        file += kEntryPrefix + QString::number(slot) + QStringLiteral(" = ") + written +
                QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + file.toUtf8();
}
