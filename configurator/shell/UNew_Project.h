#pragma once

#include <QDialog>

struct AppState;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The new-configuration dialog: asks for a name and creates the configuration folder
// with an empty bin folder under PROJECTS.
class TFNew_Project : public QDialog {
    Q_OBJECT
  public:
    explicit TFNew_Project(AppState& state, QWidget* parent = nullptr);
    void Set_Lang();

    void FormShow();
    void Btn_OKClick();

    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* E_New_Proj = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    AppState& state_;
};

extern TFNew_Project* FNew_Project;
