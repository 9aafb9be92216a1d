#pragma once

// One station slot: one port, one SerialFlasher at a time. A slot claims the next unit of
// the configuration's series (or takes the plain configuration when it has none), compiles the
// unit's images, runs SerialFlasher unattended on its port without a window, follows its
// status and progress lines, and at the end gives the claim back (passed or not), appends the
// record row and says PASS or FAIL with the reason. Logic only: the station window and the
// command line both drive slots; many run at once in one event loop.

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <memory>
#include <optional>

#include "common/OpResult.h"
#include "production/Series.h"

struct AppState;
class QTimer;
class LineSplitter;

struct StationOptions {
    int optionIndex = 0;  // kFirmwareAndConfiguration, kFirmwareOnly, kConfigurationOnly
    bool readBack = true;
    bool backup = true;  // read and keep what the unit held before its configuration is written
};

enum class SlotPhase {
    Idle,
    Preparing,   // claiming the unit and compiling its images
    Connecting,  // SerialFlasher started, boot loader not answered yet
    WritingFirmware,
    ReadingFirmware,
    SavingBackup,  // reading the unit's configuration before it is overwritten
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

    // The longest a run may take before the slot ends it (FAIL, "no answer in time").
    static constexpr int kDefaultTimeLimitMs = 300000;
    void Set_Time_Limit_Ms(int ms) { timeLimitMs_ = ms; }
    // The phase the slot is in and the unit it works on (none without a series).
    SlotPhase Phase() const { return phase_; }
    std::optional<int> Unit_Index() const { return unitIndex_; }
    const QString& Unit_Label() const { return unitLabel_; }
    // The unit's values as the record names them ("Port_0_DevID=10;Port_1_DevID=11").
    const QString& Unit_Values() const { return unitValues_; }

  signals:
    void Unit_Taken(int index, const QString& label);
    void Phase_Changed(SlotPhase phase);
    void Progress(int percent);
    void Finished(const SlotResult& result);

  private:
    OpResult Prepare_Unit(QString& unitDir);
    OpResult Give_Back(bool passed);
    void Read_Output();
    void Take_Line(const QByteArray& bytes);
    void Enter(SlotPhase phase);
    void Time_Is_Up();
    void Ended(int exitCode, QProcess::ExitStatus status);
    void Failed_To_Start();
    void Finish(SlotResult result);

    const AppState& state_;
    QString port_;
    QString adapterSerial_;
    std::unique_ptr<QProcess> process_;
    QDateTime started_;
    std::optional<int> unitIndex_;
    QString unitLabel_;
    QString unitValues_;
    StationOptions options_;
    QString projectDir_;
    QString firmwareSha_;
    QString bankSha_;
    QString backupAsked_;        // the file SerialFlasher was asked to keep the backup in
    QString backupSaved_;        // the file it said it kept
    bool backupErased_ = false;  // it said the unit held nothing to keep
    QString words_;
    int timeLimitMs_ = kDefaultTimeLimitMs;
    QElapsedTimer clock_;
    std::unique_ptr<QTimer> limit_;
    std::unique_ptr<QTimer> killLater_;
    std::unique_ptr<LineSplitter> lines_;
    SlotPhase phase_ = SlotPhase::Idle;
    bool projectWritten_ = false;  // a configuration write has been seen in this run
    bool timedOut_ = false;
    bool stopped_ = false;
    bool running_ = false;
};
