#include "records/ConfigurationSheet.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include "common/AtomicFile.h"
#include "common/RegularFile.h"
#include "image/USaveBincc.h"
#include "settings/ParGenFile.h"
#include "state/UComon.h"

namespace {

// Firmware files are hashed whole; anything larger is not a firmware file.
constexpr qint64 kFirmwareMaxBytes = 64 * 1024 * 1024;
constexpr int kResolutionDpi = 300;
// QTextDocument::print() keeps 2 cm clear on every side of the page by itself.
constexpr qreal kMarginMm = 0;
constexpr int kFontPoints = 9;
// Any letter spacing turns ligatures off; this one is too small to see.
constexpr qreal kLetterSpacing = 0.01;

// Copies the used part of a bank buffer, so the result outlives the buffer. The length is held to
// the buffer's size: a length of 300 on a buffer of 256 gives 256 bytes.
QByteArray Bytes_Of(const std::vector<std::uint8_t>& buffer, std::uint32_t length) {
    return QByteArray(reinterpret_cast<const char*>(buffer.data()),
                      static_cast<qsizetype>(std::min<std::size_t>(length, buffer.size())));
}

// The record ends in one of three states: not present, present with a problem, or present with
// size and digest. Sheet_Html tests them in this same order.
FirmwareRecord Firmware_Record(const QString& masterDir, const QString& name) {
    FirmwareRecord record;
    record.name = name;
    const QString path = QDir(masterDir).filePath(name);
    const RegularFileRead read = Read_Regular_File(path, kFirmwareMaxBytes);
    // Tested before ok(), since a missing file is to be listed as missing and not as one that
    // could not be read.
    if (read.problem == FileProblem::Missing) return record;
    record.present = true;
    if (!read.ok()) {
        record.problem = read.reason;
        return record;
    }
    record.size = read.bytes.size();
    record.sha256 = QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha256);
    return record;
}

// Characters that make a spreadsheet read a cell as a formula (or hide how it begins).
bool Starts_Like_A_Formula(const QString& text) {
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && kFormulaStarts.contains(text[0]);
}

// One CSV field: quoted when it holds a comma, a quote or a line end, quotes doubled. A
// field that begins like a formula gets a single quote before it and is quoted, so that a
// spreadsheet shows it as text; so does one that begins with a single quote, so that a
// reader removes exactly one from every quoted field that begins with one.
QByteArray Csv_Field(const QString& text) {
    const bool asText = Starts_Like_A_Formula(text) || text.startsWith(u'\'');
    QByteArray field = (asText ? QStringLiteral("'") + text : text).toUtf8();
    if (asText || field.contains(',') || field.contains('"') || field.contains('\r') ||
        field.contains('\n')) {
        field.replace("\"", "\"\"");
        field = '"' + field + '"';
    }
    return field;
}

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

QString Sha_Text(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Escapes caption and value itself, so callers pass plain text; valueStyle goes into the markup as
// it is and must be valid CSS without double quotes. All three are filled in by one arg() call, so
// a "%1" inside a value stays as typed.
QString Row(const QString& caption, const QString& value, const QString& valueStyle = {}) {
    return QStringLiteral("<tr><td width=\"33%\">%1</td><td width=\"67%\"%3>%2</td></tr>")
        .arg(Escaped(caption), Escaped(value),
             valueStyle.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(valueStyle));
}

const QString kMono = QStringLiteral("font-family: monospace; font-size: 8pt;");

}  // namespace

// Only the note for a malformed file takes the reason as an argument; the one for a missing file
// is returned as it stands.
QString Defaults_Note(const SheetContent& content, const QStringList& texts) {
    if (!content.defaultsNoteSlot) return {};
    const QString note = texts.value(*content.defaultsNoteSlot);
    return *content.defaultsNoteSlot == kSlotSheetBadParGen ? note.arg(content.defaultsReason)
                                                            : note;
}

const QStringList& Firmware_File_Names() {
    static const QStringList names = {QStringLiteral("rud52836.sim"),
                                      QStringLiteral("Rud52836K.sim")};
    return names;
}

SheetContent Collect_Sheet(const AppState& state, const QString& product, const QString& version,
                           const QDateTime& written) {
    SheetContent content;
    content.product = product;
    content.version = version;
    content.configurationName = state.ProjectName;
    content.written = written;

    const ParGenFile file = ParGenFile::Load(state.ParGenFile);
    if (file.state() == ParGenFile::State::Missing) {
        content.defaultsNoteSlot = kSlotSheetNoParGen;
    } else if (file.state() == ParGenFile::State::Malformed) {
        content.defaultsNoteSlot = kSlotSheetBadParGen;
        content.defaultsReason = file.Error_Text();
    }
    content.parameters = Parameter_View(Read_ParGen_Values(file), state.LangTexts);

    ImageBanks banks;
    const OpResult compiled = Build_Banks(banks, state.ParGenFile);
    if (compiled.ok()) {
        content.bank = Bytes_Of(banks.Bank_Buffer, banks.Bank_Length);
        content.bankK = Bytes_Of(banks.BankK_Buffer, banks.BankK_Length);
    } else {
        content.compileError = Result_Text(state, compiled);
    }

    for (const QString& name : Firmware_File_Names()) {
        content.firmware.push_back(Firmware_Record(state.MasterDir, name));
    }
    return content;
}

QByteArray Sheet_Csv(const SheetContent& content) {
    QByteArray csv = "\xEF\xBB\xBF";
    csv += "Configuration,Panel,Key,Caption,Value,Stored value,Product,Written\r\n";
    const QString product = content.product + QLatin1Char(' ') + content.version;
    const QString written = content.written.toString(Qt::ISODate);
    for (const ParameterRow& row : content.parameters) {
        const QString fields[] = {content.configurationName,
                                  row.panel,
                                  row.key,
                                  row.caption,
                                  row.shown,
                                  row.stored,
                                  product,
                                  written};
        QByteArrayList line;
        for (const QString& field : fields) line.append(Csv_Field(field));
        csv += line.join(',') + "\r\n";
    }
    return csv;
}

QString Sheet_Html(const SheetContent& content, const QStringList& texts) {
    // A slot beyond the end of the table gives an empty text.
    const auto text = [&texts](int slot) { return texts.value(slot); };
    QString html = QStringLiteral(
        "<html><head><style>"
        "table { border-collapse: collapse; } td { padding: 1px 6px; }"
        "h1 { font-size: 15pt; } h2 { font-size: 11pt; margin-top: 10px; }"
        ".panel { font-weight: bold; background-color: #e8e8e8; }"
        "</style></head><body>");
    html += QStringLiteral("<h1>%1</h1><p><b>%2</b></p>")
                .arg(Escaped(text(kSlotSheetTitle)), Escaped(content.product));

    // Found by its key among all rows, and left empty when no row has that key.
    QString deviceType;
    for (const ParameterRow& row : content.parameters) {
        if (row.key == pargen_keys::Device_Type_Type) deviceType = row.shown;
    }
    html += QStringLiteral("<table>");
    html += Row(text(kSlotSheetVersion), content.version);
    html += Row(text(kSlotSheetConfiguration), content.configurationName);
    html += Row(text(kSlotDeviceType), deviceType);
    html += Row(text(kSlotSheetWritten),
                content.written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    html += QStringLiteral("</table>");
    if (content.defaultsNoteSlot) {
        html += QStringLiteral("<p><b>%1</b></p>").arg(Escaped(Defaults_Note(content, texts)));
    }

    html +=
        QStringLiteral("<h2>%1</h2><table width=\"100%\">").arg(Escaped(text(kSlotSheetSettings)));
    QString panel;
    for (const ParameterRow& row : Visible_Rows(content.parameters)) {
        // A heading is written each time the panel changes from one row to the next, so the rows
        // of a panel must stand together: panels A, A, B give two headings, but A, B, A would give
        // three.
        if (row.panel != panel) {
            panel = row.panel;
            html += QStringLiteral("<tr><td class=\"panel\" colspan=\"2\">%1</td></tr>")
                        .arg(Escaped(panel));
        }
        // Blanks typed in an edit are kept, as the dialog shows them.
        html += Row(row.caption, row.shown, QStringLiteral("white-space: pre-wrap;"));
    }
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h2>%1</h2>").arg(Escaped(text(kSlotSheetDeviceHolds)));
    // The error text alone decides between the message and the table, so a failed compile never
    // shows the digest of an empty bank.
    if (!content.compileError.isEmpty()) {
        html += QStringLiteral("<p>%1</p>")
                    .arg(Escaped(text(kSlotSheetNotCompiled).arg(content.compileError)));
    } else {
        html += QStringLiteral("<table width=\"100%\">");
        // The bytes 0A and FF are written as "0A FF"; the blanks also give the long text places to
        // wrap. Of bankK.bin only the digest is listed.
        html += Row(text(kSlotSheetHex).arg(QStringLiteral("bank.bin")),
                    QString::fromLatin1(content.bank.toHex(' ').toUpper()), kMono);
        html +=
            Row(text(kSlotSheetSha).arg(QStringLiteral("bank.bin")), Sha_Text(content.bank), kMono);
        html += Row(text(kSlotSheetSha).arg(QStringLiteral("bankK.bin")), Sha_Text(content.bankK),
                    kMono);
        html += QStringLiteral("</table>");
    }

    html +=
        QStringLiteral("<h2>%1</h2><table width=\"100%\">").arg(Escaped(text(kSlotSheetFirmware)));
    // Each file on one line: its name and size, then its digest or why there is none.
    for (const FirmwareRecord& firmware : content.firmware) {
        if (!firmware.present) {
            html += Row(firmware.name, text(kSlotSheetMissing));
        } else if (!firmware.problem.isEmpty()) {
            html += Row(firmware.name, firmware.problem);
        } else {
            // Name and size are filled in by one call, so a percent sign in the file name is not
            // taken for a placeholder.
            html += Row(QStringLiteral("%1 (%2)").arg(firmware.name,
                                                      text(kSlotSheetBytes).arg(firmware.size)),
                        QString::fromLatin1(firmware.sha256.toHex()), kMono);
        }
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

QByteArray Sheet_Pdf(const SheetContent& content, const QStringList& texts) {
    return Sheet_Pdf_Of_Html(content, texts, Sheet_Html(content, texts));
}

QByteArray Sheet_Pdf_Of_Html(const SheetContent& content, const QStringList& texts,
                             const QString& html) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolutionDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        writer.setTitle(texts.value(kSlotSheetTitle) + QStringLiteral(" - ") +
                        content.configurationName);
        writer.setCreator(content.product + QLatin1Char(' ') + content.version);

        QTextDocument document;
        QFont font = document.defaultFont();
        font.setPointSize(kFontPoints);
        // Plain letters, no ligatures, so that the text copied or searched in the PDF is
        // the text written.
        font.setStyleStrategy(QFont::PreferNoShaping);
        font.setLetterSpacing(QFont::AbsoluteSpacing, kLetterSpacing);
        document.setDefaultFont(font);
        document.setHtml(html);
        document.print(&writer);
    }
    return pdf;
}

// Only the end of the name counts: "sheet.CSV" gives Csv, while "sheet.csv.bak" and a name without
// an extension give Pdf.
SheetFormat Sheet_Format_Of(const QString& path) {
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? SheetFormat::Csv
                                                                     : SheetFormat::Pdf;
}

OpResult Write_Sheet(const SheetContent& content, const QStringList& texts, const QString& path,
                     SheetFormat format) {
    const QByteArray bytes =
        format == SheetFormat::Csv ? Sheet_Csv(content) : Sheet_Pdf(content, texts);
    const OpResult written = Write_File_Atomically(path, bytes);
    if (!written.ok()) {
        return OpResult::Failure(
            texts.value(kSlotSheetCannotWrite).arg(Result_Text(texts, written)));
    }
    return OpResult::Success();
}
