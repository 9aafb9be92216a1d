#pragma once

#include <QDialog>
#include <functional>

#include "update/ComPorts.h"

#include "logic/DeviceReading.h"

struct AppState;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The read-from-device dialog: asks for the name of a new configuration and the port of
// a device, reads the device's configuration through SerialFlasher (or takes it from a
// bank file) and creates the configuration from it. It closes with OK once the
// configuration exists and is open.
class TFRead_Device : public QDialog {
    Q_OBJECT
  public:
    explicit TFRead_Device(AppState& state, QWidget* parent = nullptr);
    void Set_Lang();

    void FormShow();
    void update_ComPort();
    void Btn_ReadClick();
    void Btn_FileClick();

    // Starts a program and waits for it; the main window puts its Start_Program here.
    ProgramStarter Start_Program;
    // Where the port list comes from; tests may give their own.
    std::function<PortList()> Com_Ports;
    // Asks for the image file to read; an empty text when the user cancels.
    std::function<QString()> Choose_File;

    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QFrame* P_Name = nullptr;
    QLabel* L_Name = nullptr;
    QLineEdit* E_Name = nullptr;
    QFrame* P_Serial = nullptr;
    QLabel* L_COM_Port = nullptr;
    QComboBox* CB_COM_Port = nullptr;
    QToolButton* Btn_COM_List = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_File = nullptr;
    QPushButton* Btn_Read = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Whether the typed name can be a new configuration; else shows why.
    bool Name_Acceptable();
    // Creates the configuration from the bytes read and opens it.
    // Returns whether it was created.
    bool Finish(const QByteArray& bytes);

    AppState& state_;
    bool reading_ = false;
    PortList listedPorts_;  // the ports the choice lists, for the adapter's serial number
};

extern TFRead_Device* FRead_Device;
