#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <vector>

#include "settings/ParGenFields.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CategoryPanel;
class CategoryPanelGroup;
struct AppState;

// The communication settings dialog: shows a configuration's parameter file in
// collapsible panels, checks the fields on OK and writes the file anew.
class ParGenFile;

class TFParGen : public QDialog {
    Q_OBJECT
  public:
    explicit TFParGen(AppState& state, QWidget* parent = nullptr);
    void Set_Lang();

    // Fills the fields from the parameter file (runs on every showing).
    void FormShow();
    // Checks the fields; on the first one out of range shows its message.
    bool Controllo_Dati();
    void Btn_OKClick();
    // Sizes the panels and shows the Ethernet panel unless the first device type
    // is selected.
    void Move_GroupBoxs();

    // The fields as they would be written.
    ParGenValues Current_Values() const;

    // Client width, which the window keeps whatever the user drags.
    static constexpr int kClientWidth = 460;
    static constexpr int kClientHeight = 700;

    QWidget* P_Title;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    CategoryPanelGroup* CPG;
    QWidget* P_Button;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

    CategoryPanel* CP_Device_Type;
    CategoryPanel* CP_Port0;
    CategoryPanel* CP_Port1;
    CategoryPanel* CP_Options;
    CategoryPanel* CP_Ethernet;
    CategoryPanel* CP_Ethernet_Connection;

    QLabel* L_Device_Type_Type;
    QComboBox* CB_Device_Type_Type;

    QLabel* L_Port0_Baudrate;
    QComboBox* CB_Port0_Baudrate;
    QLabel* L_Port0_Parity;
    QComboBox* CB_Port0_Parity;
    QLabel* L_Port0_Device_ID;
    QLineEdit* E_Port0_Device_ID;
    QCheckBox* CB_Port0_Enable_Broadcast;

    QLabel* L_Port1_Serial;
    QComboBox* CB_Port1_Serial;
    QLabel* L_Port1_Baudrate;
    QComboBox* CB_Port1_Baudrate;
    QLabel* L_Port1_Parity;
    QComboBox* CB_Port1_Parity;
    QLabel* L_Port1_Device_ID;
    QLineEdit* E_Port1_Device_ID;
    QCheckBox* CB_Port1_Enable_Broadcast;

    QLabel* L_Options_Offset_Registers;
    QLineEdit* E_Options_Offset_Registers;
    QLabel* L_Options_Offset_Status;
    QLineEdit* E_Options_Offset_Status;

    QLabel* L_Ethernet_IP;
    QLineEdit* E_Ethernet_IP1;
    QLineEdit* E_Ethernet_IP2;
    QLineEdit* E_Ethernet_IP3;
    QLineEdit* E_Ethernet_IP4;
    QLabel* L_Ethernet_SM;
    QLineEdit* E_Ethernet_SM1;
    QLineEdit* E_Ethernet_SM2;
    QLineEdit* E_Ethernet_SM3;
    QLineEdit* E_Ethernet_SM4;
    QCheckBox* CB_Ethernet_En_GAT;
    QLineEdit* E_Ethernet_GAT1;
    QLineEdit* E_Ethernet_GAT2;
    QLineEdit* E_Ethernet_GAT3;
    QLineEdit* E_Ethernet_GAT4;
    // Never shown: DNS row, TCP and UDP ports.
    QCheckBox* CB_Ethernet_DNS;
    QLineEdit* E_Ethernet_DNS1;
    QLineEdit* E_Ethernet_DNS2;
    QLineEdit* E_Ethernet_DNS3;
    QLineEdit* E_Ethernet_DNS4;
    std::vector<QLabel*> L_Ethernet_DNS_Dots;
    QLabel* L_Ethernet_TCP_Port;
    QLineEdit* E_Ethernet_TCP_Port;
    QLabel* L_Ethernet_UDP_Port;
    QLineEdit* E_Ethernet_UDP_Port;

    // Controls of the panel that is never shown.
    QLabel* L_Connection_Host_Name;
    QLineEdit* E_Connection_Host_Name;
    QCheckBox* CB_Connection_DHCP_Cable;
    QCheckBox* CB_Connection_DHCP_WiFi;
    QCheckBox* CB_Connection_En_DNS;
    QLabel* L_Connection_Primary_DNS;
    std::vector<QLineEdit*> E_Connection_Primary_DNS;
    QLabel* L_Connection_Secondary_DNS;
    std::vector<QLineEdit*> E_Connection_Secondary_DNS;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The reason a malformed or unreadable parameter file gives, in the window's language.
    QString Read_Failure_Text(const ParGenFile& file) const;
    // False, after a message that names the field's caption, when a text field holds a
    // character the file cannot store.
    bool Values_Storable(const ParGenValues& values);
    void Create_Controls();
    QWidget* Create_Title_Band();
    QWidget* Create_Button_Band();
    void Create_Device_Type_Panel();
    void Create_Port0_Panel();
    void Create_Port1_Panel();
    void Create_Options_Panel();
    void Create_Ethernet_Panel();
    void Create_Connection_Panel();
    void Map_Fields_To_Keys();
    void Order_TAB_Panels();
    void Order_TAB_Panels_52836();
    void Set_Panel_Titles();
    void RePosition_Objects_52839();
    void RePosition_Object_Device_Type();
    void RePosition_Object_Port0();
    void RePosition_Object_Port1();
    void RePosition_Object_Options();
    void RePosition_Object_Ethernet();
    bool KeyPress(QLineEdit* edit, const QString& text);
    bool FormMouseWheel(const QPoint& globalPos, int angleDelta);
    void Show_Values(const ParGenValues& values);

    AppState& state_;
    QHash<QString, QWidget*> fieldOfKey_;
    std::vector<QLineEdit*> byteChain_;  // the edits a "." moves through
    int wheelRemainder_ = 0;             // wheel rotation short of a whole notch
};

extern TFParGen* FParGen;

// The keys of ParGen_Key_Table() that `fieldOfKey` does not give a field of their
// kind: a list for a list index, a check box for a flag, an edit for a text.
QStringList Keys_Without_Field(const QHash<QString, QWidget*>& fieldOfKey);
