/*
 * Collects what is known about a firmware file before it is written. Inspect_Firmware settles
 * first whether the name leads to a regular file, then reads it once in chunks, feeding the hash
 * and keeping the first bytes for the text check. It returns early at the first obstacle, with the
 * reason in the problem field and the size and hash left at their defaults.
 */
#include "production/FirmwareInfo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "common/RegularFile.h"

namespace {

// A firmware image is far smaller; a larger file is not hashed.
constexpr qint64 kMaxFirmwareBytes = 64 * 1024 * 1024;
constexpr qint64 kChunkBytes = 64 * 1024;
// How much of the beginning tells text from an image.
constexpr qsizetype kTextProbeBytes = 512;

bool Starts_Like_A_Document(const QByteArray& head) {
    static const QByteArray kByteOrderMarks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    for (const QByteArray& mark : kByteOrderMarks) {
        if (head.startsWith(mark)) return true;
    }
    // Blanks before the first tag and the case of its letters do not matter: "\n <HTML>" is found
    // as "<html".
    const QByteArray trimmed = head.trimmed().toLower();
    static const QByteArray kStarts[] = {"<!doctype", "<html", "<?xml", "{"};
    for (const QByteArray& start : kStarts) {
        if (trimmed.startsWith(start)) return true;
    }
    return false;
}

// Only printable characters (UTF-8 included), line ends and tabs.
bool Printable_Only(const QByteArray& head) {
    for (const char byte : head) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
    }
    // A character cut by the end of the probe still counts as text.
    QByteArray whole = head;
    // A head shorter than the probe is the whole file, so nothing was cut from it.
    if (head.size() == kTextProbeBytes) {
        qsizetype cut = whole.size();
        // Steps back over continuation bytes (10xxxxxx) to the byte that leads them. With a head
        // ending in E2 82, cut goes from 512 to 511, the byte before it is E2, and the text is
        // truncated to 510 bytes.
        while (cut > 0 && cut > whole.size() - 4 &&
               (static_cast<unsigned char>(whole[cut - 1]) & 0xC0) == 0x80) {
            --cut;
        }
        if (cut > 0 && static_cast<unsigned char>(whole[cut - 1]) >= 0xC0) whole.truncate(cut - 1);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works when its result is turned into a QString, so this unused text is what
    // makes hasError() meaningful.
    const QString text = decoder(whole);
    Q_UNUSED(text);
    return !decoder.hasError();
}

}  // namespace

FirmwareInfo Inspect_Firmware(const QString& path) {
    FirmwareInfo info;
    info.path = path;
    const QFileInfo entry(path);
    info.name = entry.fileName();
    // exists() follows links, so a link whose target is gone gets past this line and is reported
    // below as present, with the Missing problem.
    if (!entry.exists() && !entry.isSymLink()) return info;
    info.present = true;
    if (!entry.exists() || !entry.isFile()) {
        info.problem = File_Problem_Text(
            entry.exists() ? FileProblem::NotAFile : FileProblem::Missing, kMaxFirmwareBytes);
        return info;
    }
    info.modified = entry.lastModified();
    if (entry.size() > kMaxFirmwareBytes) {
        info.problem = File_Problem_Text(FileProblem::TooLarge, kMaxFirmwareBytes);
        return info;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        info.problem = File_Problem_Text(FileProblem::Unreadable, kMaxFirmwareBytes) +
                       QStringLiteral(": ") + file.errorString();
        return info;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray head;
    qint64 size = 0;
    while (true) {
        const QByteArray chunk = file.read(kChunkBytes);
        // read() returns an empty array both at the end and on an error, so the error is tested
        // before the empty chunk ends the loop.
        if (file.error() != QFileDevice::NoError) {
            info.problem = File_Problem_Text(FileProblem::Unreadable, kMaxFirmwareBytes) +
                           QStringLiteral(": ") + file.errorString();
            return info;
        }
        if (chunk.isEmpty()) break;
        size += chunk.size();
        // Counted again while reading, because the file can grow after its size was looked up.
        if (size > kMaxFirmwareBytes) {
            info.problem = File_Problem_Text(FileProblem::TooLarge, kMaxFirmwareBytes);
            return info;
        }
        if (head.size() < kTextProbeBytes) head += chunk.left(kTextProbeBytes - head.size());
        hash.addData(chunk);
    }
    info.size = size;
    info.sha256 = hash.result();
    // An empty file holds no image either.
    info.looksLikeText = Starts_Like_A_Document(head) || Printable_Only(head);
    return info;
}
