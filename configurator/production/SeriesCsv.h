#pragma once

// The records of a CSV text (RFC 4180): fields separated by commas, a field quoted when it
// holds a comma, a quote (doubled) or a line break; records ended by CR LF or LF.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct CsvRecord {
    int row = 0;  // counted from 1
    QStringList fields;
};

// Splits `text` into records; empty lines at the end are left out. A field whose text begins
// with a single quote before = + - @, a tab or a carriage return (the guard a spreadsheet
// export puts before what would read as a formula) loses that quote. Gives the row of the
// first fault: a quote inside an unquoted field, text after a closing quote, a carriage return
// without a line feed, a quoted field that never ends.
std::optional<int> Read_Csv_Records(const QString& text, std::vector<CsvRecord>& records,
                                    QChar separator = u',');

// The separator of a list: a semicolon when its first line holds semicolons and no comma (as
// a spreadsheet saves CSV where the comma is the decimal sign), else the comma.
QChar Csv_Separator(const QString& text);
