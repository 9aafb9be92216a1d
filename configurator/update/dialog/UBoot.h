#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "common/HistoryFile.h"
#include "common/OpResult.h"
#include "update/ComPorts.h"
#include "update/IcmpEcho.h"
#include "update/PortProblem.h"
#include "update/UpdaterCommand.h"

struct AppState;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// The update dialog. Form_Type 0 is the serial form: the user picks a port and the
// options, and the update runs SerialFlasher. Form_Type 1 is the Ethernet (UDP) form:
// the user types the device's address, the dialog checks with ICMP echo that it
// answers, writes the LanFlasher job file and runs LanFlasher.
class TFBoot : public QDialog {
    Q_OBJECT
  public:
    explicit TFBoot(AppState& state, QWidget* parent = nullptr);

    bool Send_Ping();
    void update_ComPort();
    // s_opt with the four operation words of the chosen options appended.
    QString Update_Options(const QString& s_opt) const;
    void Set_Lang();
    // Writes the job file LanFlasher.xml in the program folder from the dialog's
    // controls. Returns an empty text, or a message naming the file.
    OpResult Compile_XML_Parameter_New_Boot();
    // The same for the configuration folder `projectDir` (a series unit's own folder).
    OpResult Compile_XML_Parameter_New_Boot(const QString& projectDir);

    void FormShow();
    void Btn_UpdateClick();
    void Btn_COM_ListClick();

    int Form_Type = 0;
    int ping_res = 0;

    // Starts an updater and waits for it; the main window puts its Start_Program here. The
    // result is the updater's exit code when it ended within the wait.
    std::function<std::optional<int>(const QString& NomeSW, const ProgramArguments& Parameter,
                                     int tipo)>
        Start_Program;
    // Where the port list comes from; tests may give their own.
    std::function<PortList()> Com_Ports;
    // What the system knows of a port, asked after an update that found no device; tests
    // may give their own.
    std::function<PortFacts(const QString& port)> Port_Facts_Of = Port_Facts;
    // The ICMP echo client; tests may give their own.
    std::unique_ptr<IcmpEcho> Ping;

    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_Update = nullptr;
    QFrame* P_IP_Address = nullptr;
    QLabel* L_IP_Address = nullptr;
    std::array<QLineEdit*, 4> E_IP{};  // E_IP1 to E_IP4
    QFrame* P_Options = nullptr;
    QLabel* L_Update_Option = nullptr;
    QComboBox* CB_Update_Options = nullptr;
    QCheckBox* CB_Update_Option_Read_Back = nullptr;
    QFrame* P_Serial = nullptr;
    QLabel* L_COM_Port = nullptr;
    QComboBox* CB_COM_Port = nullptr;
    QToolButton* Btn_COM_List = nullptr;
    QFrame* P_Eth_Search = nullptr;
    QLabel* L_List_Device = nullptr;
    QPushButton* Btn_Search = nullptr;
    QTableWidget* ACG_List_Devices = nullptr;
    QCheckBox* CB_Find_All_BRX = nullptr;
    // The serial form's backup choice and what will be written as firmware.
    QFrame* P_Firmware = nullptr;
    QCheckBox* CB_Backup = nullptr;
    QLabel* L_Firmware = nullptr;
    QLabel* L_Firmware_Sha = nullptr;
    // The Ethernet form's next unit of the open configuration's series (shown only with one).
    QFrame* P_Unit = nullptr;
    QLabel* L_Unit = nullptr;
    QLabel* L_Unit_Note = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Create_Title_And_Buttons();
    void Create_Address_Panel();
    void Create_Options_Panel();
    void Create_Serial_Panel();
    void Create_Search_Panel();
    void Stack_Panels(const std::vector<QFrame*>& panels);
    QString Typed_Address() const;
    void Update_By_Serial();
    void Update_By_Ethernet();
    bool KeyPress(QLineEdit* box, QKeyEvent* key);
    void Enter_Address_Box(QLineEdit* box);
    void Create_Firmware_Panel();
    void Show_Firmware_Facts();
    bool Firmware_Accepted();
    void Record(const HistoryRow& row);
    void Create_Unit_Panel();
    bool Show_Series_Unit();
    void Lay_Out_Unit_Panel();
    void Update_Series_Unit_By_Ethernet();

    AppState& state_;
    bool updating_ = false;     // a check or an update is running
    bool pingRefused_ = false;  // the system did not let the last check send echo
    PortList listedPorts_;      // the ports the choice lists, for the adapter's serial number
};

extern TFBoot* FBoot;
