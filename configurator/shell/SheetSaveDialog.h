#pragma once

#include <QDate>
#include <QString>

class QFileDialog;
class QWidget;
struct AppState;

// The folder the sheet of the open configuration is proposed in (the configuration's own,
// in the platform's separators) and its file name on `today`:
// "<name> sheet <yyyy-MM-dd>.pdf", so that the next day's sheet does not replace this one.
struct ProposedSheet {
    QString folder;
    QString fileName;
};
ProposedSheet Proposed_Sheet(const AppState& state, const QDate& today);

// The save dialog of the configuration sheet: opens in `proposed.folder` with
// `proposed.fileName` in its name box, offers the types PDF and CSV (choosing a type gives
// the name that type's suffix), asks before replacing a file, and saves on Enter. It is
// Qt's own dialog on every system: a platform's dialog would be handed the name joined to
// the folder with "/" (Windows refuses such a name) whenever the type changes. The caller
// runs it and owns it.
QFileDialog* Make_Sheet_Save_Dialog(QWidget* parent, const AppState& state,
                                    const ProposedSheet& proposed);
