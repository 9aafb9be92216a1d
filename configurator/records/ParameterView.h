#pragma once

// The parameters of a configuration as the communication settings dialog shows
// them: one row per key of the parameter file, grouped and ordered as the dialog's
// panels, with the captions of the interface language and each value as the dialog
// shows it (the chosen list text, a check box's state, an edit's text). Logic only;
// the configuration sheet and the device comparison are built on it.

#include <QString>
#include <QStringList>
#include <vector>

#include "settings/ParGenFields.h"

struct ParameterRow {
    QString panel;    // the panel's caption as the dialog shows it, e.g. "2. Port 0 (RS485)"
    QString key;      // the parameter file's element name
    QString caption;  // the field's caption in the interface language
    QString shown;    // the value as the dialog shows it; empty for a list with no choice
    QString stored;   // the value as the parameter file holds it
    // False for a row of a panel the dialog hides for this configuration (the
    // Ethernet panel of the device without Ethernet port). The row is still there:
    // the file holds the value and the device image is compiled from it.
    bool visible = true;
};

using ParameterView = std::vector<ParameterRow>;

// The view of `values` (as Read_ParGen_Values or TFParGen::Current_Values give them),
// with captions from the language table `texts` (AppState::LangTexts). Every key of
// ParGen_Key_Table() appears exactly once.
ParameterView Parameter_View(const ParGenValues& values, const QStringList& texts);

// The rows of `view` that the dialog shows.
ParameterView Visible_Rows(const ParameterView& view);

// How the dialog shows the stored value `stored` of `key`: a list's entry text (empty
// when the index is outside the list), the language's "On"/"Off" for a check box, an
// edit's text unchanged.
QString Shown_Value(const QString& key, const QString& stored, const QStringList& texts);

// Language slots of the texts the view uses beyond the dialog's own.
inline constexpr int kSlotCheckOn = 565;
inline constexpr int kSlotCheckOff = 566;
