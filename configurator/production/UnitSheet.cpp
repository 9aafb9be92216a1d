/*
 * Produces the configuration sheet of a single series unit as a PDF or CSV file. Write_Unit_Sheet
 * has the content collected from the unit's own ParGen.xml, with the unit's files built first when
 * that one does not hold its values. The content then becomes CSV, or the ordinary sheet's HTML
 * with a unit block and fill-in lines spliced into it. The last history row is looked up
 * separately, by the unit's label, and passed in by the caller, so the label in the record must
 * equal the one in the series.
 */
#include "production/UnitSheet.h"

#include <QDir>
#include <QFileInfo>

#include "common/AtomicFile.h"
#include "production/RunRecord.h"
#include "production/SlotFailure.h"
#include "production/UnitImages.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "state/UComon.h"

namespace {

// A line to sign or write on, long enough for a name.
const QString kFillInLine = QString(40, u'_');

// Escapes caption and value itself, so callers pass plain text. The three-argument arg() fills all
// markers in one pass, so a value that happens to contain "%1" is kept as it is.
QString Row(const QString& caption, const QString& value, bool mono = false) {
    return QStringLiteral("<tr><td width=\"33%\">%1</td><td width=\"67%\"%3>%2</td></tr>")
        .arg(caption.toHtmlEscaped(), value.toHtmlEscaped(),
             mono ? QStringLiteral(" style=\"font-family: monospace; font-size: 8pt;\"")
                  : QString());
}

// Whether the unit's ParGen.xml holds exactly the unit's values for the keys it varies.
bool Holds_Unit_Values(const QString& parGen, const SeriesUnit& unit) {
    const ParGenFile file = ParGenFile::Load(parGen);
    // A missing or malformed file counts as not holding the values, which makes the caller build
    // it anew instead of failing.
    if (file.state() != ParGenFile::State::Loaded) return false;
    for (auto it = unit.values.begin(); it != unit.values.end(); ++it) {
        if (file.Value(it.key()) != it.value()) return false;
    }
    return true;
}

QString Record_Summary(const HistoryRow& row) {
    QStringList parts = {row.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), row.operation,
                         row.port, row.result};
    // Empty parts go before the join, so a row without a port shows no doubled dot. An invalid
    // time formats as an empty string and drops out the same way.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" \u00B7 "));
}

}  // namespace

OpResult Collect_Unit_Sheet(const AppState& state, const Series& series, int index,
                            const QDateTime& written, SheetContent& content) {
    if (index < 0 || index >= series.Count()) {
        return Slot_Failure(kSlotSeriesSize,
                            {QString::number(kMaxSeriesUnits), QString::number(series.Count())});
    }
    const QString parGen =
        Join_Path(Unit_Folder(state.ProjectDir, index), QStringLiteral("ParGen.xml"));
    // The file is not tested again after a build, since Build_Unit_Images writes it from the same
    // series and index.
    if (!Holds_Unit_Values(parGen, series.Unit(index))) {
        if (OpResult built = Build_Unit_Images(state.ProjectDir, series, index); !built.ok()) {
            return built;
        }
    }
    // Only the copy points to the unit's ParGen.xml: Collect_Sheet describes the unit while the
    // caller's state stays on the open configuration.
    AppState unitState = state;
    unitState.ParGenFile = parGen;
    content = Collect_Sheet(unitState, state.SwCodeText + QLatin1Char(' ') + state.SwDescText,
                            QStringLiteral(SOFTWARE_VERSION), written);
    return OpResult::Success();
}

QString Unit_Sheet_Html(const SheetContent& content, const SeriesUnit& unit,
                        const HistoryRow* lastRecord, const QStringList& texts) {
    // QStringList::value gives an empty string for a slot beyond the list, so a short language
    // file leaves a blank caption and does not crash.
    const auto text = [&texts](int slot) { return texts.value(slot); };
    QString block = QStringLiteral("<h2>%1: %2</h2><table width=\"100%\">")
                        .arg(text(kSlotUnitSheetUnit).toHtmlEscaped(), unit.label.toHtmlEscaped());
    for (const QString& key : Series_Keys()) {
        // Going through Series_Keys() fixes the order of the rows; keys the unit does not vary get
        // none.
        if (unit.values.contains(key)) block += Row(key, unit.values.value(key));
    }
    if (lastRecord) {
        block += Row(text(kSlotUnitSheetLastRecord), Record_Summary(*lastRecord));
        // Rows with an empty caption continue the record's row above them.
        if (!lastRecord->values.isEmpty()) block += Row(QString(), lastRecord->values);
        if (!lastRecord->firmwareSha256.isEmpty()) {
            // The station and the serial update write the serial form's firmware.
            block += Row(text(kSlotSheetSha).arg(Firmware_File_Names().front()),
                         lastRecord->firmwareSha256, true);
        }
        if (!lastRecord->bankSha256.isEmpty()) {
            block += Row(text(kSlotSheetSha).arg(QStringLiteral("bank.bin")),
                         lastRecord->bankSha256, true);
        }
        if (!lastRecord->backup.isEmpty()) block += Row(QString(), lastRecord->backup);
    } else {
        block += Row(text(kSlotUnitSheetLastRecord), QStringLiteral("\u2014"));
    }
    block += QStringLiteral("</table>");

    QString fillIn = QStringLiteral("<h2>&nbsp;</h2><table width=\"100%\">");
    for (const int slot : {kSlotUnitSheetInstaller, kSlotUnitSheetSite, kSlotUnitSheetSignature}) {
        fillIn += QStringLiteral("<tr><td width=\"33%\" height=\"40\">%1</td><td>%2</td></tr>")
                      .arg(text(slot).toHtmlEscaped(), kFillInLine);
    }
    fillIn += QStringLiteral("</table>");

    // The unit's block under the sheet's heading, the lines to fill in at its end.
    QString html = Sheet_Html(content, texts);
    // Relies on the first table of Sheet_Html being the heading. The 8 is the length of
    // "</table>", which puts the block right behind that table; without a table the block is left
    // out.
    const qsizetype afterHeading = html.indexOf(QLatin1String("</table>"));
    if (afterHeading >= 0) html.insert(afterHeading + 8, block);
    // Searched only after the block is in, because that insertion moves the end of the body.
    // Without a closing body tag the lines go to the very end.
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
    html.insert(end >= 0 ? end : html.size(), fillIn);
    return html;
}

OpResult Write_Unit_Sheet(const AppState& state, const Series& series, int index,
                          const HistoryRow* lastRecord, const QString& path) {
    SheetContent content;
    if (OpResult collected =
            Collect_Unit_Sheet(state, series, index, QDateTime::currentDateTime(), content);
        !collected.ok()) {
        return collected;
    }
    // Reached only after Collect_Unit_Sheet has accepted the index, so the unit exists.
    const SeriesUnit& unit = series.Unit(index);
    QByteArray bytes;
    // The CSV carries neither the unit block nor lastRecord; those go into the PDF alone.
    if (Sheet_Format_Of(path) == SheetFormat::Csv) {
        // Rows of several units' sheets put together still tell the unit.
        content.configurationName += QStringLiteral(" / ") + unit.label;
        bytes = Sheet_Csv(content);
    } else {
        bytes = Sheet_Pdf_Of_Html(content, state.LangTexts,
                                  Unit_Sheet_Html(content, unit, lastRecord, state.LangTexts));
    }
    // The whole sheet is ready in memory by now, so a failure while collecting it never touches a
    // file already at the path.
    const OpResult written = Write_File_Atomically(path, bytes);
    if (!written.ok()) {
        return OpResult::Failure(
            state.text(kSlotSheetCannotWrite).arg(Result_Text(state, written)));
    }
    return OpResult::Success();
}

std::optional<HistoryRow> Last_Unit_Record(const std::vector<HistoryRow>& rows,
                                           const QString& label) {
    std::optional<HistoryRow> last;
    std::optional<HistoryRow> lastUpdate;
    if (label.isEmpty()) return last;  // rows outside a series have no unit
    for (const HistoryRow& row : rows) {
        if (row.unit != label) continue;
        // Later rows overwrite earlier ones and no times are compared, so the rows must come
        // oldest first. A unit with an update followed by some other operation still gives the
        // update.
        last = row;
        if (row.operation == QLatin1String(kOperationUpdate)) lastUpdate = row;
    }
    return lastUpdate ? lastUpdate : last;
}

OpResult Read_Last_Unit_Record(const AppState& state, const QString& label,
                               std::optional<HistoryRow>& last) {
    // Cleared first, so that a failure or a missing record does not leave the caller with another
    // unit's row.
    last.reset();
    const QString file = History_File(state);
    if (!QFileInfo::exists(file)) return OpResult::Success();
    std::vector<HistoryRow> rows;
    if (OpResult read = Read_History(file, rows); !read.ok()) return read;
    last = Last_Unit_Record(rows, label);
    return OpResult::Success();
}

QString Unit_Sheet_File_Name(const QString& projectName, const QString& label) {
    QString name = projectName + ' ' + label + QStringLiteral(".pdf");
    // Covers the configuration's name and the label alike: "Plant A/B" with label "0003" gives
    // "Plant A_B 0003.pdf". Control characters, those below 32, are replaced too.
    for (QChar& c : name) {
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 32) c = '_';
    }
    return name;
}
