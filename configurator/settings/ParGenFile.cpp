#include "settings/ParGenFile.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QXmlStreamReader>

#include "common/AtomicFile.h"
#include "common/RegularFile.h"
#include "common/XmlReading.h"

namespace {

// The file nests two levels deep; far deeper nesting is refused as a fault, which
// also bounds the parser's own stack of open elements.
constexpr int kMaxParGenDepth = 64;
// "the value of %1 holds a character that the file cannot store", %1 the key.
constexpr int kSlotCannotStore = 551;

}  // namespace

ParGenFile ParGenFile::Load(const QString& path) {
    ParGenFile file;
    // Only a regular file is opened: a FIFO or device of that name would block the reading.
    const RegularFileRead read = Read_Regular_File(path, kMaxBytes);
    if (read.problem == FileProblem::Missing) return file;
    if (!read.ok()) {
        file.state_ = State::Malformed;
        file.readFailure_ = read;
        file.errorText_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), read.reason);
        return file;
    }
    QBuffer source;
    source.setData(read.bytes);
    source.open(QIODevice::ReadOnly);
    file.Parse(source);
    if (file.state_ == State::Malformed) {
        file.errorText_ =
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorText_);
    }
    return file;
}

// Keeps, for each element directly below the document's first node, the first
// one's text, or no value when it holds elements. Whitespace-only texts are kept
// as they are, so that a written value reads back unchanged. A document type
// declaration makes the file malformed.
void ParGenFile::Parse(QIODevice& source) {
    QXmlStreamReader reader(&source);
    reader.setNamespaceProcessing(false);
    bool firstNodeSeen = false;
    bool recordIsFirst = false;
    int depth = 0;
    QString key;
    QString text;
    bool holdsElements = false;
    while (!reader.atEnd()) {
        switch (Read_Xml_Token(reader)) {
            case QXmlStreamReader::StartDocument:
                // An XML declaration is a node ahead of the record element.
                firstNodeSeen = !reader.documentVersion().isEmpty();
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                if (depth == 0) firstNodeSeen = true;
                break;
            case QXmlStreamReader::StartElement:
                if (depth >= kMaxParGenDepth) {
                    reader.raiseError(
                        QStringLiteral("Elements nested more than %1 deep").arg(kMaxParGenDepth));
                    break;
                }
                if (depth == 0 && !firstNodeSeen) {
                    recordIsFirst = true;
                } else if (depth == 1) {
                    key = reader.qualifiedName().toString();
                    text.clear();
                    holdsElements = false;
                } else if (depth >= 2) {
                    holdsElements = true;
                }
                firstNodeSeen = true;
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                if (depth == 1 && recordIsFirst && !values_.contains(key)) {
                    values_.insert(key, holdsElements ? std::nullopt : std::optional(text));
                }
                break;
            case QXmlStreamReader::Characters:
                if (depth == 2) text += reader.text();
                break;
            default:
                break;
        }
    }
    if (reader.hasError()) {
        state_ = State::Malformed;
        values_.clear();
        errorText_ = QStringLiteral("%1 (line %2, column %3)")
                         .arg(reader.errorString())
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber());
        return;
    }
    state_ = State::Loaded;
}

std::optional<QString> ParGenFile::Value(const QString& key) const {
    return values_.value(key, std::nullopt);
}

bool Is_Xml_Text(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || QChar::isSurrogate(c) ||
                   c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

OpResult Write_ParGen_File(const QString& path, const QList<QPair<QString, QString>>& values) {
    for (const auto& [key, text] : values) {
        if (!Is_Xml_Text(text)) {
            return Cannot_Write_Failure(
                       path, QStringLiteral("the value of %1 holds a character that the file "
                                            "cannot store")
                                 .arg(key))
                .With_Argument_Slot(kCannotWriteReasonArgument, kSlotCannotStore, {key});
        }
    }
    QDomDocument document;
    QDomElement record = document.createElement(QStringLiteral("Par_Gen"));
    document.appendChild(record);
    document.appendChild(document.createComment(QStringLiteral("SW_VERSION = 2.001")));
    for (const auto& [key, text] : values) {
        QDomElement element = document.createElement(key);
        if (!text.isEmpty()) {
            element.appendChild(document.createTextNode(text));
        }
        record.appendChild(element);
    }
    return Write_File_Atomically(path, document.toByteArray(2));
}
