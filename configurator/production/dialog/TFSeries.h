#pragma once

// The series of the open configuration: counted (for each key that varies a start and a
// step, and the number of units) or imported from a list (CSV). Shows every unit with its
// values and state and the next unit; resets the series (after asking). Saved with OK,
// after the values have passed the checks Set Communication makes. While it is shown it
// follows the states every 2 s: units passed and units that running updates hold (in this or
// another program), without touching the user's unsaved edits.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <vector>

#include "production/Series.h"
#include "production/SeriesStatesReader.h"
#include "settings/ParGenFields.h"

struct AppState;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TFSeries : public QDialog {
    Q_OBJECT
  public:
    explicit TFSeries(AppState& state, QWidget* parent = nullptr);

    void Set_Lang();
    // Reads the configuration and its series again (each time the window opens).
    void Load();
    // Makes the counted series from the boxes.
    void Count();
    void Import_List();
    void Reset_Series();
    void Save_And_Close();
    // Writes the sheet of the selected unit, which has passed.
    void Save_Unit_Sheet();
    // Reads the states again in the background (when shown, then on a timer); the rows follow
    // when the read is done. Nothing while a read is in progress.
    void Refresh_States();
    bool Refreshing() const { return reader_.Reading(); }

    const Series& Current() const { return series_; }

    // Asks for the list to import; an empty text when the user cancels.
    std::function<QString()> Choose_File;
    // Asks where the unit's sheet goes, `proposed` first; an empty text when the user cancels.
    std::function<QString(const QString& proposed)> Choose_Sheet_File;

    // One row per key that may vary.
    struct KeyRow {
        QString key;
        QCheckBox* varies = nullptr;
        QSpinBox* start = nullptr;
        QSpinBox* step = nullptr;
    };
    std::vector<KeyRow> Keys;
    QLabel* L_Start = nullptr;
    QLabel* L_Step = nullptr;
    QLabel* L_Count = nullptr;
    QSpinBox* SE_Count = nullptr;
    QTableWidget* TW_Units = nullptr;
    QLabel* L_Next = nullptr;
    // Why the states shown may be out of date (the series or its claims cannot be read).
    QLabel* L_States = nullptr;
    QPushButton* Btn_Import = nullptr;
    QPushButton* Btn_Reset = nullptr;
    QPushButton* Btn_Unit_Sheet = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Take_States(const SeriesStates& states, int tag);
    void Show_Units();
    void Show_Keys();
    void Show_Sheet_Button();

    AppState& state_;
    Series series_;
    ParGenValues base_;
    bool ethernet_ = false;
    bool changed_ = false;
    bool loading_ = false;
    // The claims of running updates, when they could be read.
    std::vector<LiveClaim> claims_;
    OpResult seriesProblem_ = OpResult::Success();
    OpResult claimsProblem_ = OpResult::Success();
    // Counts the loads and saves of this window: a read started before one is out of date.
    int generation_ = 0;
    SeriesStatesReader reader_;
    QTimer refreshTimer_;
};

extern TFSeries* FSeries;
