/*
 * Checks how the bytes of a language file become text, lines and table entries.
 * Decode_Language_Bytes picks the encoding, Split_Language_Lines cuts the text, and
 * Apply_Language_Bytes is tested on whole byte sequences, where its return value and the changed
 * table must both match. The tables are plain lists of placeholder texts, so a slot that was
 * wrongly written or skipped stands out.
 */
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "language/LanguageFile.h"

namespace {

// The encoder adds no byte-order mark by default, so callers put the mark in front themselves or
// leave it out on purpose.
QByteArray Utf16(QStringConverter::Encoding encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder(text);
}

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString expected;
};

// Inputs with embedded zero bytes pass an explicit length, because a plain literal would end at
// the first zero. Byte 8D has no Windows-1252 character and stays U+008D.
TEST(LanguageEncoding, ByteOrderMarkOrContentChoosesTheEncoding) {
    const QString sample = QStringLiteral("STR0 = Gr\u00FC\u00DFe \u20AC \u00B6");
    const DecodeCase cases[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + sample.toUtf8(), sample},
        {"UTF-16 LE with BOM", "\xFF\xFE" + Utf16(QStringConverter::Utf16LE, sample), sample},
        {"UTF-16 BE with BOM", "\xFE\xFF" + Utf16(QStringConverter::Utf16BE, sample), sample},
        {"UTF-8 without BOM", sample.toUtf8(), sample},
        {"BOM alone", "\xEF\xBB\xBF", QString()},
        {"empty", QByteArray(), QString()},
        {"Windows-1252 letter", "caf\xE9", QStringLiteral("caf\u00E9")},
        {"Windows-1252 high table", "\x80\x93\x94\x9F\x8D",
         QStringLiteral("\u20AC\u201C\u201D\u0178\u008D")},
        // One byte that is not UTF-8 makes the whole file Windows-1252.
        {"mixed", "\xC3\xA9 \xE9", QStringLiteral("\u00C3\u00A9 \u00E9")},
        {"cut UTF-8 sequence", "ok\xC3", QStringLiteral("ok\u00C3")},
        {"UTF-8 surrogate", "\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u20AC")},
        // Only the first byte-order mark is taken off; a second one is text.
        {"UTF-8 second mark", "\xEF\xBB\xBF\xEF\xBB\xBFSTR5=x", QStringLiteral("\uFEFFSTR5=x")},
        {"UTF-16 LE second mark",
         "\xFF\xFE" + Utf16(QStringConverter::Utf16LE, QStringLiteral("\uFEFFSTR5=x")),
         QStringLiteral("\uFEFFSTR5=x")},
        {"UTF-16 BE second mark",
         "\xFE\xFF" + Utf16(QStringConverter::Utf16BE, QStringLiteral("\uFEFFSTR5=x")),
         QStringLiteral("\uFEFFSTR5=x")},
        // Half a surrogate pair cannot be shown or written again: U+FFFD; whole pairs stay.
        {"UTF-16 LE lone surrogates",
         QByteArray("\xFF\xFE\x00\xD8"
                    "a\0"
                    "\x00\xDC"
                    "=\0"
                    "\x3D\xD8\x00\xDE",
                    14),
         QStringLiteral("\uFFFDa\uFFFD=\U0001F600")},
        {"UTF-16 BE lone surrogate at the end", QByteArray("\xFE\xFF\0a\xD8\x00", 6),
         QStringLiteral("a\uFFFD")},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(Decode_Language_Bytes(c.bytes), c.expected) << c.name;
    }
}

// CR LF counts as one end, but LF CR as two, so "a\n\rb" has an empty line in the middle. An end
// after the last line opens no further line, and empty text has no lines at all.
TEST(LanguageEncoding, LinesEndAtCrLfLfOrCr) {
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"", {}},
        {"no end", {"no end"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Split_Language_Lines(c.text), c.lines) << c.text.toStdString();
    }
}

// The text mixes all three line ends. The count is of entries applied, not of distinct slots:
// STR0, STR1 and STR2 twice give 4, while slot 3 keeps "old".
TEST(LanguageEncoding, WholeFileInEveryEncodingAndLineEnd) {
    const QString file = QStringLiteral(
        "; heading\r\nSTR0 = \u00C9tape\nSTR1 = \u00B6 x \u00B6\rSTR2 = two\r\n"
        "STR2 = later wins");
    const QByteArray encodings[] = {
        "\xEF\xBB\xBF" + file.toUtf8(),
        file.toUtf8(),
        "\xFF\xFE" + Utf16(QStringConverter::Utf16LE, file),
        "\xFE\xFF" + Utf16(QStringConverter::Utf16BE, file),
        file.toLatin1(),  // the same as Windows-1252 for these letters
    };
    for (const QByteArray& bytes : encodings) {
        // A fresh table for each encoding, so that texts from the previous pass cannot hide a
        // failed decode.
        QStringList texts(4, QStringLiteral("old"));
        EXPECT_EQ(Apply_Language_Bytes(texts, 4, bytes), 4);
        EXPECT_EQ(texts, QStringList({QStringLiteral("\u00C9tape"), " x ", "later wins", "old"}))
            << bytes.toHex().toStdString();
    }
}

// The mark left in the text stands before "STR5", so that line no longer starts with STR and only
// STR4 counts.
TEST(LanguageEncoding, ALineOpenedByASecondByteOrderMarkIsNoEntry) {
    QStringList texts(6, QStringLiteral("old"));
    EXPECT_EQ(Apply_Language_Bytes(texts, 6, "\xEF\xBB\xBF\xEF\xBB\xBFSTR5=x\nSTR4=y"), 1);
    EXPECT_EQ(texts[5], "old");
    EXPECT_EQ(texts[4], "y");
}

// The limit of 1200 lets STR3 through, but the list ends at slot 2, so its real size has to be
// respected too.
TEST(LanguageEncoding, SlotsBeyondTheTableAreIgnored) {
    QStringList texts(3, QStringLiteral("old"));
    EXPECT_EQ(Apply_Language_Bytes(texts, 1200, "STR2 = new\nSTR3 = beyond\n"), 1);
    EXPECT_EQ(texts, QStringList({"old", "old", "new"}));
}

}  // namespace
