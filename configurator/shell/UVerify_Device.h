#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "update/ComPorts.h"

#include "logic/DeviceReading.h"
#include "logic/VerifyConfiguration.h"
#include "production/UnitVerify.h"

struct AppState;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TFVerify_Result;

// What the comparison of a device's firmware with MASTER's file found.
struct FirmwareCheck {
    enum class Kind { NotAsked, Same, Different, NotCompared } kind = Kind::NotAsked;
    QString code;  // SerialFlasher's exit code when NotCompared ("-": it did not end)
    std::optional<int> exitCode;  // SerialFlasher's, when it ended with one
    double seconds = 0;           // how long the compare took
};

// The verify dialog: compares the open configuration with what a device holds (read
// through SerialFlasher, as Read from Device does) or with a file, and shows the result:
// a message when they are equal, the table of differences when not. A configuration of the
// Ethernet variant can only be compared with a file: its device cannot be read over its
// update link. A device or bank file that holds a unit of the configuration's series is
// compared with that unit's own values, and "Write" writes that unit's images.
class TFVerify_Device : public QDialog {
    Q_OBJECT
  public:
    explicit TFVerify_Device(AppState& state, QWidget* parent = nullptr);
    void Set_Lang();

    void FormShow();
    void update_ComPort();
    void Btn_VerifyClick();
    void Btn_FileClick();

    // Starts a program and waits for it; the main window puts its Start_Program here.
    ProgramStarter Start_Program;
    // Where the port list comes from; tests may give their own.
    std::function<PortList()> Com_Ports;
    // Asks for the file to compare with; an empty text when the user cancels.
    std::function<QString()> Choose_File;
    // Asks for the name of a new configuration; an empty text when the user cancels.
    std::function<QString()> Ask_Name;

    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QFrame* P_Serial = nullptr;
    QLabel* L_COM_Port = nullptr;
    QComboBox* CB_COM_Port = nullptr;
    QToolButton* Btn_COM_List = nullptr;
    // "Also compare the firmware with the file in MASTER": off until the user ticks it.
    QFrame* P_Firmware = nullptr;
    QCheckBox* CB_Verify_Firmware = nullptr;
    QFrame* P_Ethernet = nullptr;
    QLabel* L_Ethernet = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_File = nullptr;
    QPushButton* Btn_Verify = nullptr;
    TFVerify_Result* FResult = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool Ethernet_Configuration() const;
    // Reads the device on `port`, compares and shows the outcome.
    void Verify_Port(const QString& port);
    // Compares the firmware of the device on `port` with MASTER's file through SerialFlasher,
    // whose window shows the read's progress.
    FirmwareCheck Compare_Firmware(const QString& port);
    // Shows the outcome; `port` is empty when a file was compared.
    void Show_Outcome(const UnitVerifyOutcome& verified, const QString& source, const QString& port,
                      const QByteArray& deviceBytes, const FirmwareCheck& firmware = {});
    // The outcome of an equal configuration, naming what was compared (the configuration, or
    // its unit), after `note` (a line ending in a line break, or empty).
    void Show_Equal_Device(const QString& port, const QString& compared, const QString& note,
                           const FirmwareCheck& firmware);
    // The line about the firmware above a table of differences; empty when it was not asked.
    QString Firmware_Line(const FirmwareCheck& firmware) const;
    // Writes this configuration into the device on `port` as Step 3 does, then verifies again;
    // a device that holds a unit of the series gets that unit's own images.
    void Write_Configuration(const QString& port, const UnitVerifyOutcome& verified);
    // Makes a new configuration from `bytes`, with a name asked, and opens it.
    void Save_As_New(const QByteArray& bytes);

    AppState& state_;
    bool busy_ = false;
    PortList listedPorts_;  // the ports the choice lists, for the adapter's serial number
};

extern TFVerify_Device* FVerify_Device;
