#include "common/HistoryFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include "common/AtomicFile.h"
#include "common/RegularFile.h"
#include "common/WriteProblem.h"

namespace {

const QByteArray kBom = "\xEF\xBB\xBF";
const QByteArray kLineEnd = "\r\n";

// The largest record file that is read: some hundred thousand rows.
constexpr qint64 kMaxHistoryBytes = 64 * 1024 * 1024;
// How long an append waits for another writer of the same file.
constexpr int kLockWaitMs = 5000;
// A lock older than this was left by a writer that died.
constexpr int kStaleLockMs = 30000;

// The configurator's slot of the reason "it is not a file (a folder, FIFO or device)".
constexpr int kSlotReasonNotAFile = 554;
constexpr int kSlotReasonMissing = 553;
constexpr int kSlotReasonTooLarge = 555;
constexpr int kSlotReasonUnreadable = 556;

QByteArray Header_Line() {
    QByteArray line;
    for (const QString& name : History_Header()) {
        if (!line.isEmpty()) line += ',';
        line += name.toUtf8();
    }
    return line + kLineEnd;
}

// Characters that make a spreadsheet read a cell as a formula (or hide how it begins).
bool Starts_Like_A_Formula(const QString& text) {
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && kFormulaStarts.contains(text[0]);
}

// One field: quoted when it holds a comma, a quote or a line end, quotes doubled. A field that
// begins like a formula, or with a single quote, gets a single quote before it and is quoted,
// so that a spreadsheet shows it as text and the reader takes exactly that quote off again.
QByteArray Csv_Field(const QString& text) {
    const bool guarded = Starts_Like_A_Formula(text) || text.startsWith(u'\'');
    QByteArray field = (guarded ? QStringLiteral("'") + text : text).toUtf8();
    if (guarded || field.contains(',') || field.contains('"') || field.contains('\r') ||
        field.contains('\n')) {
        field.replace("\"", "\"\"");
        field = '"' + field + '"';
    }
    return field;
}

OpResult Reason_Failure(const QString& path, int reasonSlot, const QStringList& arguments,
                        const QString& english) {
    return Cannot_Write_Failure(path, english)
        .With_Argument_Slot(kCannotWriteReasonArgument, reasonSlot, arguments);
}

OpResult Not_A_Record(const QString& path) {
    return Reason_Failure(path, kSlotHistoryNotARecord, {},
                          QStringLiteral("it is not a record file (it does not begin with the "
                                         "record's header)"));
}

OpResult Unreadable_Record(const QString& path, int reasonSlot, const QStringList& arguments,
                           const QString& english) {
    const QString shown = QDir::toNativeSeparators(path);
    return OpResult::Failure_Slot(
               kSlotHistoryCannotRead, {shown, english},
               QStringLiteral("Cannot read the record %1: %2").arg(shown, english))
        .With_Argument_Slot(1, reasonSlot, arguments);
}

// Writes `bytes` at the end of `file` in unbuffered writes, each checked; a short write sets no
// error, the next write of the rest tells why it stopped.
bool Write_Whole(QFile& file, const QByteArray& bytes) {
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) return false;
        written += count;
    }
    return file.flush() && file.error() == QFileDevice::NoError;
}

// Splits RFC 4180 text into rows of fields. A quoted field keeps commas, quotes (doubled) and
// line breaks; `quoted` tells, per field, whether it was quoted. False for a quote that is not
// closed, a quote inside an unquoted field, or text after a closing quote.
struct CsvField {
    QString text;
    bool quoted = false;
};
bool Split_Csv(const QByteArray& bytes, std::vector<std::vector<CsvField>>& rows) {
    std::vector<CsvField> row;
    QByteArray field;
    bool quoted = false;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    const auto end_field = [&] {
        row.push_back({QString::fromUtf8(field), quoted});
        field.clear();
        quoted = false;
    };
    while (i < n) {
        // At the start of a field.
        if (bytes[i] == '"') {
            quoted = true;
            ++i;
            for (;;) {
                if (i >= n) return false;  // never closed
                if (bytes[i] == '"') {
                    if (i + 1 < n && bytes[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += bytes[i++];
            }
        } else {
            while (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n') {
                if (bytes[i] == '"') return false;
                field += bytes[i++];
            }
        }
        // After a field: a comma, a line end or the end.
        if (i >= n) {
            end_field();
            rows.push_back(std::move(row));
            row.clear();
            break;
        }
        if (bytes[i] == ',') {
            end_field();
            ++i;
            if (i >= n) {  // an empty last field
                end_field();
                rows.push_back(std::move(row));
                row.clear();
            }
            continue;
        }
        if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
            end_field();
            rows.push_back(std::move(row));
            row.clear();
            i += 2;
            continue;
        }
        return false;  // text after a closing quote, or a lone CR or LF
    }
    return true;
}

}  // namespace

const QStringList& History_Header() {
    static const QStringList header = {
        QStringLiteral("time"),    QStringLiteral("configuration"),   QStringLiteral("operation"),
        QStringLiteral("port"),    QStringLiteral("adapter serial"),  QStringLiteral("unit"),
        QStringLiteral("values"),  QStringLiteral("firmware sha256"), QStringLiteral("bank sha256"),
        QStringLiteral("options"), QStringLiteral("result"),          QStringLiteral("exit code"),
        QStringLiteral("seconds"), QStringLiteral("backup"),
    };
    return header;
}

QByteArray History_Line(const HistoryRow& row) {
    const QString when =
        row.when.isValid()
            ? row.when.toOffsetFromUtc(row.when.offsetFromUtc()).toString(Qt::ISODateWithMs)
            : QString();
    const QStringList fields = {
        when,
        row.configuration,
        row.operation,
        row.port,
        row.adapterSerial,
        row.unit,
        row.values,
        row.firmwareSha256,
        row.bankSha256,
        row.options,
        row.result,
        row.exitCode ? QString::number(*row.exitCode) : QString(),
        QString::number(row.seconds, 'f', 3),
        row.backup,
    };
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += Csv_Field(fields[i]);
    }
    return line + kLineEnd;
}

OpResult Append_History(const QString& path, const HistoryRow& row) {
    const QFileInfo info(path);
    // A FIFO would block the open, a device would take the row: only a regular file is opened.
    if (info.exists() && !info.isFile()) {
        return Reason_Failure(path, kSlotReasonNotAFile, {},
                              File_Problem_Text(FileProblem::NotAFile, 0));
    }

    // One writer at a time, so that two appends cannot both write the header or mix their rows.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.tryLock(kLockWaitMs) && lock.error() == QLockFile::LockFailedError) {
        return Reason_Failure(path, kSlotHistoryBusy, {},
                              QStringLiteral("another program is writing it"));
    }
    // A lock that cannot be made (a folder the user may not write) leaves the append unlocked;
    // the file's own open then tells whether it can be written.

    const bool existed = info.exists();
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        return System_Write_Failure(path, file.errorString());
    }
    // Checked again on the opened file: the name may have been replaced meanwhile.
    if (!QFileInfo(path).isFile()) {
        return Reason_Failure(path, kSlotReasonNotAFile, {},
                              File_Problem_Text(FileProblem::NotAFile, 0));
    }
    const qint64 before = file.size();
    const QByteArray start = kBom + Header_Line();
    QByteArray bytes = History_Line(row);
    if (before == 0) {
        bytes.prepend(start);
    } else if (file.read(start.size()) != start) {
        return Not_A_Record(path);
    }
    if (!file.seek(before) || !Write_Whole(file, bytes)) {
        const QString reason = file.errorString();
        // The file goes back to what it was: its earlier length, or away when it was new.
        file.resize(before);
        file.close();
        if (!existed) QFile::remove(path);
        return System_Write_Failure(path, reason);
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        return System_Write_Failure(path, file.errorString());
    }
    return OpResult::Success();
}

OpResult Read_History(const QString& path, std::vector<HistoryRow>& rows) {
    rows.clear();
    const RegularFileRead read = Read_Regular_File(path, kMaxHistoryBytes);
    switch (read.problem) {
        case FileProblem::None:
            break;
        case FileProblem::Missing:
            return Unreadable_Record(path, kSlotReasonMissing, {}, read.reason);
        case FileProblem::NotAFile:
            return Unreadable_Record(path, kSlotReasonNotAFile, {}, read.reason);
        case FileProblem::TooLarge:
            return Unreadable_Record(path, kSlotReasonTooLarge, {QString::number(kMaxHistoryBytes)},
                                     read.reason);
        case FileProblem::Unreadable:
            return Unreadable_Record(path, kSlotReasonUnreadable, {}, read.reason);
    }
    const QByteArray start = kBom + Header_Line();
    if (!read.bytes.startsWith(start)) {
        return Unreadable_Record(path, kSlotHistoryNotARecord, {},
                                 QStringLiteral("it is not a record file (it does not begin "
                                                "with the record's header)"));
    }
    const QByteArray body = read.bytes.mid(start.size());
    const auto damaged = [&] {
        rows.clear();
        return Unreadable_Record(path, kSlotHistoryDamaged, {},
                                 QStringLiteral("a row of it is damaged"));
    };
    // Every row ends in CR LF: a file that does not was cut in a write.
    if (!body.isEmpty() && !body.endsWith(kLineEnd)) return damaged();
    std::vector<std::vector<CsvField>> table;
    if (!Split_Csv(body.left(body.size() - (body.isEmpty() ? 0 : kLineEnd.size())), table)) {
        return damaged();
    }
    if (body.isEmpty()) table.clear();
    const qsizetype columns = History_Header().size();
    for (std::vector<CsvField>& fields : table) {
        if (static_cast<qsizetype>(fields.size()) != columns) return damaged();
        for (CsvField& field : fields) {
            // The guard quote: only a quoted field carries one.
            if (field.quoted && field.text.startsWith(u'\'')) field.text.remove(0, 1);
        }
        HistoryRow row;
        if (!fields[0].text.isEmpty()) {
            row.when = QDateTime::fromString(fields[0].text, Qt::ISODateWithMs);
            if (!row.when.isValid()) return damaged();
        }
        row.configuration = fields[1].text;
        row.operation = fields[2].text;
        row.port = fields[3].text;
        row.adapterSerial = fields[4].text;
        row.unit = fields[5].text;
        row.values = fields[6].text;
        row.firmwareSha256 = fields[7].text;
        row.bankSha256 = fields[8].text;
        row.options = fields[9].text;
        row.result = fields[10].text;
        if (!fields[11].text.isEmpty()) {
            bool ok = false;
            const int code = fields[11].text.toInt(&ok);
            if (!ok) return damaged();
            row.exitCode = code;
        }
        bool ok = false;
        row.seconds = fields[12].text.toDouble(&ok);
        if (!ok) return damaged();
        row.backup = fields[13].text;
        rows.push_back(std::move(row));
    }
    return OpResult::Success();
}

QString Sha256_Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString File_Sha256(const QString& path, qint64 maxBytes) {
    const RegularFileRead read = Read_Regular_File(path, maxBytes);
    return read.ok() ? Sha256_Hex(read.bytes) : QString();
}
