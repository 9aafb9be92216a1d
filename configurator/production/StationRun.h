#pragma once

// One station slot: one port, one SerialFlasher at a time. A slot claims the next unit of
// the configuration's series (or takes the plain configuration when it has none), compiles the
// unit's images, runs SerialFlasher unattended on its port without a window, follows its
// status and progress lines, and at the end gives the claim back (passed or not), appends the
// record row and says PASS or FAIL with the reason. Logic only: the station window and the
// command line both drive slots; many run at once in one event loop.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "common/OpResult.h"
#include "production/Series.h"

struct AppState;
class QProcess;

struct StationOptions {
    int optionIndex = 0;  // kFirmwareAndConfiguration, kFirmwareOnly, kConfigurationOnly
    bool readBack = true;
    bool backup = true;  // read and keep what the unit held before its configuration is written
};

enum class SlotPhase {
    Idle,
    Preparing,             // claiming the unit and compiling its images
    Connecting,            // SerialFlasher started, boot loader not answered yet
    WritingFirmware,
    ReadingFirmware,
    SavingBackup,          // reading the unit's configuration before it is overwritten
    WritingConfiguration,
    ReadingConfiguration,
    Passed,
    Failed,
};

struct SlotResult {
    bool passed = false;
    std::optional<int> exitCode;  // SerialFlasher's, when it ran and ended with one
    QString reason;               // why it failed, in the interface language; empty on PASS
    double seconds = 0;
    std::optional<int> unitIndex;  // the unit it took; nothing without a series
    QString unitLabel;
    QString backupFile;  // relative to the configuration folder; empty when nothing was kept
};

class StationSlot : public QObject {
    Q_OBJECT
  public:
    // `port` as SerialFlasher gets it (COM3, /dev/ttyUSB0), `adapterSerial` for the record.
    StationSlot(const AppState& state, QString port, QString adapterSerial,
                QObject* parent = nullptr);
    ~StationSlot() override;

    const QString& Port() const { return port_; }
    bool Running() const;
    // Starts a run; fails at once (nothing started, nothing claimed) when the series has no
    // open unit, the unit does not compile or SerialFlasher cannot start. The run's end comes
    // as Finished.
    OpResult Start(const StationOptions& options);
    // Ends a running SerialFlasher (a write it interrupts leaves the unit partly written,
    // which the result says); the run still finishes with Finished.
    void Stop();

  signals:
    void Unit_Taken(int index, const QString& label);
    void Phase_Changed(SlotPhase phase);
    void Progress(int percent);
    void Finished(const SlotResult& result);

  private:
    const AppState& state_;
    QString port_;
    QString adapterSerial_;
    std::unique_ptr<QProcess> process_;
    QDateTime started_;
    std::optional<int> unitIndex_;
    QString unitLabel_;
};
