#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "image/USaveBincc.h"
#include "language/QtTexts.h"
#include "shell/SheetSaveDialog.h"
#include "update/ProgramStart.h"

struct AppState;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class VersionQuery;

// The main window: the three steps, the configuration lines and the image buttons.
// Its construction prepares the program folders, reads the settings file and builds
// the language table, before any other window exists.
class TFFabricoreFirmWare : public QWidget {
    Q_OBJECT
  public:
    // `appDir` is the program folder (the executable's folder when run normally).
    TFFabricoreFirmWare(AppState& state, const QString& appDir, QWidget* parent = nullptr);

    void Set_Lang();
    // Writes the settings file; a failure is shown in an error box naming the file.
    // Returns whether the file was written.
    bool Save_Setting();
    void Open_Project();
    void Create_New_Project();
    // Step 1's third button: a new configuration read from a device or a bank file.
    void Read_From_Device();
    void Change_Language();
    // Qt's own texts (standard buttons, context menus) follow the interface language:
    // the language whose table is now loaded.
    void Switch_Qt_Texts(const QString& language);
    // Starts an updater and waits for it to end, at most Program_Wait_Limit_Ms; tipo 0
    // shows its window, any other value hides it. A program that cannot be started is
    // reported in an error box naming it.
    // Returns the program's exit code when it ended within the wait.
    std::optional<int> Start_Program(const QString& NomeSW, const ProgramArguments& Parameter,
                                     int tipo);
    // As Start_Program, with the whole run: whether it started and ended within the wait.
    ProgramRun Run_Program(const QString& NomeSW, const ProgramArguments& Parameter, int tipo);
    void Update_Device();
    // Step 2's second button: saves the open configuration's sheet (PDF or CSV) where
    // the user chooses; a file that cannot be written is reported in an error box.
    void Save_Configuration_Sheet();
    // Step 3's second button: compares the open configuration with a device or a file.
    void Verify_Device();
    int Get_DevideType() const;

    void Btn_Click(QObject* sender);
    void L_BrivexClick();
    void LL_UpdateLinkClick(const QString& link);
    // Starts a version check; its answer shows or hides LL_Update when it comes.
    void Timer_UpdateTimer();

    // Compiles the bank files for Update_Device; tests may put their own in place.
    std::function<OpResult(const QString& parGenFile, const QString& projectDir)> Build_Bank_Files =
        Build_And_Save_Bank_Files;

    // Asks where to save the configuration sheet, proposing `proposed`; empty when the
    // user cancels. Tests answer it themselves.
    std::function<QString(const ProposedSheet& proposed)> Choose_Sheet_File;

    // The longest wait of Start_Program; tests may shorten it.
    int Program_Wait_Limit_Ms = kProgramWaitLimitMs;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* LL_Update = nullptr;
    QToolButton* Btn_Info = nullptr;
    QToolButton* Btn_Opz = nullptr;
    QToolButton* Btn_Close = nullptr;
    QFrame* Shape2 = nullptr;
    QLabel* L_Begin = nullptr;
    QLabel* L_Name_Conf = nullptr;
    QLabel* L_Name_Conf_L2 = nullptr;
    std::array<QLabel*, 8> L_Step{};  // L_Step_1 to L_Step_8
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Open = nullptr;
    QPushButton* Btn_Read = nullptr;
    QPushButton* Btn_Prm_Gen = nullptr;
    QPushButton* Btn_Sheet = nullptr;
    QPushButton* Btn_CreateBin = nullptr;
    QPushButton* Btn_Verify = nullptr;
    // The production line for the open configuration: its series, and the station.
    QPushButton* Btn_Series = nullptr;
    QPushButton* Btn_Station = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* L_Brivex = nullptr;
    QTimer* Timer_Update = nullptr;
    // The version check of the timer; tests point it at their own server.
    VersionQuery* HTTP1 = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate(const QString& appDir);
    void Lay_Out_Controls();
    void Show_Configuration_Lines();
    void Switch_Update_Timer();
    void Version_Answered(bool newer);
    void Show_Update_Link();

    AppState& state_;
    QtTexts qtTexts_;
};

extern TFFabricoreFirmWare* FFabricoreFirmWare;
