#pragma once

// The station: one slot per serial port of this computer, each running its own SerialFlasher
// on the unit it takes from the open configuration's series (or on the configuration itself
// when it has none). The user ticks the ports in use and starts one slot or all; each row
// shows its unit, phase and progress, then a large PASS or FAIL with the reason. Above the
// rows: the update options and what will be written as firmware.

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "production/FirmwareInfo.h"
#include "production/StationRun.h"
#include "update/ComPorts.h"

struct AppState;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QWidget;

class TFStation : public QDialog {
    Q_OBJECT
  public:
    explicit TFStation(AppState& state, QWidget* parent = nullptr);
    ~TFStation() override;

    void Set_Lang();
    // Lists the ports and reads the firmware facts again (each time the station opens).
    void Load();

    // One row of the station.
    struct SlotRow {
        PortInfo port;
        QCheckBox* use = nullptr;  // the port and its description
        QLabel* unit = nullptr;    // the unit's label and values
        QLabel* phase = nullptr;
        QProgressBar* progress = nullptr;
        QLabel* verdict = nullptr;  // PASS / FAIL, large
        QLabel* reason = nullptr;
        QPushButton* start = nullptr;
        std::unique_ptr<StationSlot> slot;
        std::optional<SlotResult> last;  // the last run's result
    };

    // Starts the slot of row `index` (asks first about a firmware that looks like text).
    void Start_Slot(int index);
    // Starts every ticked slot that is not running.
    void Start_All();
    // Stops every running slot.
    void Stop_All();
    bool Any_Running() const;
    StationOptions Options() const;

    // Where the port list and the firmware facts come from; tests give their own.
    std::function<PortList()> Com_Ports;
    std::function<FirmwareInfo(const QString&)> Inspect;
    // How long a run may take.
    int Time_Limit_Ms = StationSlot::kDefaultTimeLimitMs;

    std::vector<std::unique_ptr<SlotRow>> Rows;
    QLabel* L_Options = nullptr;
    QComboBox* CB_Update_Options = nullptr;
    QCheckBox* CB_Read_Back = nullptr;
    QCheckBox* CB_Backup = nullptr;
    QLabel* L_Firmware = nullptr;
    QLabel* L_No_Port = nullptr;
    QLabel* L_Next = nullptr;  // the unit the next slot to start takes
    QScrollArea* SA_Slots = nullptr;
    QPushButton* Btn_Start_All = nullptr;
    QPushButton* Btn_Stop = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    bool May_Write_Firmware();
    bool May_Close();
    void Show_Firmware();
    void Show_Next();
    void Show_Row(SlotRow& row);
    void Build_Rows();

    AppState& state_;
    FirmwareInfo firmware_;
    bool firmwareConfirmed_ = false;
    QWidget* rowsPanel_ = nullptr;
};

extern TFStation* FStation;
