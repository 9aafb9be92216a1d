#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The language file format: lines of the form "STR<slot> = <text>", a "/#/" comment
// marker, and "¶" (U+00B6) around a text to keep blanks at its ends. These are pure
// functions of their input so that every rule can be checked on its own.

// One valid line of a language file: the slot it names and the text to store there.
struct LanguageEntry {
    int slot = 0;
    QString text;

    bool operator==(const LanguageEntry&) const = default;
};

// Text of a language file's bytes. A byte-order mark selects UTF-8, UTF-16 LE or
// UTF-16 BE and is taken off (a second mark after it stays in the text); without one
// the bytes are read as UTF-8 when they are valid UTF-8, else as Windows-1252. Half
// of a UTF-16 surrogate pair becomes U+FFFD.
QString Decode_Language_Bytes(const QByteArray& bytes);

// Splits a text into lines ending at CR LF, LF or CR. A final line end does not
// start another line.
QStringList Split_Language_Lines(const QString& text);

// The entry of one line, or nothing when the line is not a valid entry for a table
// of slotCount slots (not "STR…", no "=", no decimal slot number, slot out of range,
// empty value, or a value that is only a comment).
std::optional<LanguageEntry> Parse_Language_Line(const QString& line, int slotCount);

// Replaces the slots named by the valid lines of a language file's bytes, for slot
// numbers below slotCount (and within texts); a later line for a slot wins.
// Returns how many lines were stored.
int Apply_Language_Bytes(QStringList& texts, int slotCount, const QByteArray& bytes);

// True when a text survives being written to a language file and read back:
// no line break, no "/#/" and no "¶" in it.
bool Is_Language_Text_Writable(const QString& text);

// A language file, UTF-8 with a byte-order mark and CR LF line ends, holding every
// text as "STR<slot> = <text>" in slot order; texts with blanks at their ends, and
// empty ones, are written between two "¶".
QByteArray Write_Language_File(const QStringList& texts);
