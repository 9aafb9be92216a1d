#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <optional>

struct AppState;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class VersionQuery;

// The software options dialog: the interface language chosen from the language files
// present (switched at once), internet access and the update check, an update check on
// demand, and two table preferences. OK copies the choices into AppState.
class TFSoftOptions : public QDialog {
    Q_OBJECT
  public:
    explicit TFSoftOptions(AppState& state, QWidget* parent = nullptr);

    void Set_Lang();
    void FormShow();
    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    // Btn_Next when `forward`, else Btn_Prev.
    void Btn_NextClick(bool forward);
    // Language slot `slot`, from 1 to 6, was clicked.
    void LangClick(int slot);
    void Update_CheckBox();
    void CB_En_ConClick();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString& link);
    // Starts the version query; the answer is shown in LL_Check_Update when it comes.
    void Check_Version();
    void Btn_OKClick();

    int Show_Page = 1;
    QStringList SL_Languages;  // offered language files, sorted
    QString Language_In_Use;   // the chosen language, without ".lng"

    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QTabWidget* PC_Options = nullptr;
    QWidget* TS_Language = nullptr;
    QWidget* TS_Con_Options = nullptr;
    QWidget* TS_Soft_Settings = nullptr;
    QLabel* L_Sel_Lang = nullptr;
    std::array<QLabel*, 6> I_L{};  // I_L1 to I_L6: flags
    std::array<QLabel*, 6> L_L{};  // L_L1 to L_L6: language names
    QLabel* L_Page_Lang = nullptr;
    QPushButton* Btn_Prev = nullptr;
    QPushButton* Btn_Next = nullptr;
    QCheckBox* CB_En_Con = nullptr;
    QCheckBox* CB_Update = nullptr;
    QPushButton* Btn_Check_Update = nullptr;
    QLabel* LL_Check_Update = nullptr;
    QCheckBox* CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox* CB_DoubleClick_Auto_Size = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

    // The on-demand update check; tests point it at their own server.
    VersionQuery* Version_Query = nullptr;

  signals:
    // The language table was reloaded for `language`: every window takes its texts
    // again, and Qt's own texts follow.
    void Language_Changed(const QString& language);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Create_Controls();
    void Lay_Out_Language_Page();
    void Lay_Out_Connection_Page();
    void Lay_Out_Settings_Page();
    void Show_Check_Result();

    AppState& state_;
    std::optional<bool> checkResult_;  // the answer LL_Check_Update shows, if any
};

extern TFSoftOptions* FSoftOptions;
