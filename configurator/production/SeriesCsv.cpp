/*
 * Splits CSV text into records in one pass, with flags for being inside quotes or just past a
 * closing quote. Each field loses its formula guard as it ends, quoted or not. The first fault
 * stops the pass and gives the current record's row, leaving the records finished before it in the
 * output.
 */
#include "production/SeriesCsv.h"

namespace {

QString Without_Guard(const QString& field) {
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    // A lone quote stays, as does one before other text: '-5 becomes -5, but 'abc is kept whole.
    if (field.size() >= 2 && field[0] == u'\'' && kFormulaStarts.contains(field[1])) {
        return field.mid(1);
    }
    return field;
}

}  // namespace

QChar Csv_Separator(const QString& text) {
    // Without a line feed indexOf gives -1, and left() then returns the whole text.
    const QStringView first = QStringView(text).left(text.indexOf(u'\n'));
    return first.contains(u';') && !first.contains(u',') ? QChar(u';') : QChar(u',');
}

std::optional<int> Read_Csv_Records(const QString& text, std::vector<CsvRecord>& records,
                                    QChar separator) {
    records.clear();
    CsvRecord record;
    record.row = 1;
    QString field;
    bool inQuotes = false;
    bool afterQuote = false;  // the field's closing quote was read
    bool started = false;     // the record holds something, if only an empty field
    const auto end_field = [&] {
        record.fields.append(Without_Guard(field));
        field.clear();
        afterQuote = false;
    };
    const auto end_record = [&] {
        end_field();
        records.push_back(record);
        record = CsvRecord();
        // Rows count records, not text lines: a line break inside quotes does not advance the
        // number.
        record.row = int(records.size()) + 1;
        started = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
                afterQuote = true;
            } else {
                field += c;
            }
            continue;
        }
        if (c == separator) {
            end_field();
            started = true;
        } else if (c == u'\n') {
            end_record();
        } else if (c == u'\r') {
            if (i + 1 >= text.size() || text[i + 1] != u'\n') return record.row;
            ++i;
            end_record();
        } else if (afterQuote) {
            return record.row;
        } else if (c == u'"') {
            if (!field.isEmpty()) return record.row;
            inQuotes = true;
            started = true;
        } else {
            field += c;
            started = true;
        }
    }
    if (inQuotes) return record.row;
    // A text without a final line end still gives its last record; after a line end nothing has
    // started, so no extra one appears.
    if (started || afterQuote) end_record();
    // Empty lines at the end, as editors and spreadsheets leave them.
    while (!records.empty() && records.back().fields.size() == 1 &&
           records.back().fields.front().isEmpty()) {
        records.pop_back();
    }
    return std::nullopt;
}
