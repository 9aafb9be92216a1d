#pragma once

#include <QDialog>

#include "logic/VerifyConfiguration.h"

struct AppState;
class QLabel;
class QPushButton;
class QTableWidget;

// The result of a verify that found differences: one row per parameter that differs (its
// caption, this configuration's value, the device's or file's value) and the decoder's
// findings. What the user chose is in Choice() once the dialog has closed.
class TFVerify_Result : public QDialog {
    Q_OBJECT
  public:
    enum class Choice { Close, Write, Save };

    explicit TFVerify_Result(AppState& state, QWidget* parent = nullptr);
    void Set_Lang();

    // Fills the dialog. `intro` says what was compared; `fromDevice` offers writing this
    // configuration into the device and saving the device as a new configuration. `unit`, the
    // label of a series unit the device was compared with, names that unit's column and what
    // "Write" writes.
    void Show_Outcome(const QString& intro, const VerifyOutcome& outcome, bool fromDevice,
                      const QString& unit = QString());
    Choice Chosen() const { return choice_; }

    QLabel* L_Intro = nullptr;
    QTableWidget* ACG_Differences = nullptr;
    QLabel* L_Findings = nullptr;
    QPushButton* Btn_Close = nullptr;
    QPushButton* Btn_Write = nullptr;
    QPushButton* Btn_Save = nullptr;

  private:
    void Choose(Choice choice);

    AppState& state_;
    bool fromDevice_ = false;
    QString unit_;  // the unit compared with; empty: the configuration
    Choice choice_ = Choice::Close;
};
