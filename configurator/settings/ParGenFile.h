#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/OpResult.h"
#include "common/RegularFile.h"

class QIODevice;

// A parameter file as loaded for reading key by key. Every reader (the settings
// dialog, the image compiler, the device-type query) goes through this class.
class ParGenFile {
  public:
    enum class State { Missing, Loaded, Malformed };

    // A parameter file holds about a kilobyte; anything above this is not one and is not
    // read. Without a bound, a huge file would take memory without end.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // Loads the file at `path`. A missing file gives State::Missing; a file that is
    // not well-formed gives State::Malformed with the parser's message, and so do a
    // file above 1 MiB, which is not read, one with a document type declaration, and a
    // name that is not a regular file (a folder, FIFO or device, never opened).
    static ParGenFile Load(const QString& path);

    State state() const { return state_; }
    // When the file is malformed or unreadable: the file's name and the reason,
    // for a parse error the parser's message with line and column.
    QString Error_Text() const { return errorText_; }
    // Why the file could not be read at all: problem None when it was read (even if it is
    // malformed); never holds the bytes.
    const RegularFileRead& Read_Failure() const { return readFailure_; }

    // The text of `key`: the first child element of that name of the document's
    // first node. No value when the file is missing or malformed, the first node is
    // not an element, the key is missing, or the element holds elements, not text.
    std::optional<QString> Value(const QString& key) const;

  private:
    void Parse(QIODevice& source);

    State state_ = State::Missing;
    RegularFileRead readFailure_;
    QString errorText_;

    // Text of the first element of each name below the first node; no value for
    // one that holds elements.
    QHash<QString, std::optional<QString>> values_;
};

// Whether XML can hold `text`: no control characters other than tab and line breaks, no
// unpaired surrogates, no U+FFFE or U+FFFF. Written as they are, such characters would
// leave a file that no reader can load.
bool Is_Xml_Text(const QString& text);

// Writes a parameter file anew: the record element with one child per (key, text)
// pair in the given order, then the version comment. Atomic; a failure's message
// names the file. A text holding a character XML cannot carry (a control character,
// say) is refused and nothing is written.
OpResult Write_ParGen_File(const QString& path, const QList<QPair<QString, QString>>& values);
