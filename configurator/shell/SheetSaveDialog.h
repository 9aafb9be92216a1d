#pragma once

#include <QDate>
#include <QString>

class QFileDialog;
class QWidget;
struct AppState;

// Where the configuration sheet of the open configuration is proposed on `today`:
// "<configuration folder>/<name> sheet <yyyy-MM-dd>.pdf", so that the next day's sheet
// does not replace this one.
QString Proposed_Sheet_Path(const AppState& state, const QDate& today);

// The save dialog of the configuration sheet: proposes `proposed`, offers the types PDF
// and CSV (choosing a type gives the name that type's suffix), asks before replacing a
// file, and saves on Enter. The caller runs it and owns it.
QFileDialog* Make_Sheet_Save_Dialog(QWidget* parent, const AppState& state,
                                    const QString& proposed);
