#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include "CommandLine.h"
#include "JsonEvents.h"
#include "ProgressLines.h"
#include "RunOutput.h"
#include "UpdateSequence.h"

class QLabel;
class QProgressBar;
class QTimer;

// The updater window: the automatic panel with three status rows and a progress bar, or the
// empty service panel when started without arguments.
class TFUpdate : public QWidget, public SequenceHost {
    Q_OBJECT

  public:
    explicit TFUpdate(const UpdateOptions& options,
                      TransportFactory makeTransport = Make_Serial_Port_Transport,
                      LinkTiming timing = {}, QWidget* parent = nullptr);
    ~TFUpdate() override;

    // Exit code of the program as things stand.
    int Exit_Code() const;
    // Ends the run as closing the window does (a running transfer stops; a stopped write is
    // reported on standard error) and leaves the event loop with the exit code. Asks nothing. An
    // unattended run ends this way by itself, without a round trip through the window system, which
    // not every platform makes (Qt's offscreen platform on Windows never delivers the close).
    void End_Run();
    UpdateSequence& Sequence() { return sequence_; }

    // SequenceHost
    void Show_Status(const StatusCodes& codes) override;
    void Set_Progress(int percent) override;
    void Start_Progress_Timer() override;
    bool Progress_Timer_Active() const override;
    void Wait_For_Events(QDeadlineTimer until) override;
    void Report_Problem(const QString& text) override;
    void Report_Backup(const std::optional<QString>& file) override;

    QWidget* Panel_Auto = nullptr;
    QWidget* Panel_Button = nullptr;
    QLabel* LInit = nullptr;
    QLabel* LFirm = nullptr;
    QLabel* LProj = nullptr;
    QProgressBar* GPB = nullptr;
    QTimer* T_Avvio_Auto = nullptr;
    QTimer* T_Auto = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    void Build_Auto_Panel();
    void Build_Service_Panel();
    void T_Avvio_AutoTimer();
    void T_AutoTimer();
    void Print_Changes(const StatusCodes& codes);
    // The end of a run that ran the sequence: its record row ("--log"), the summary line and
    // the result event. Once.
    void Report_End(int exitCode);
    void Append_Log(int exitCode, const QString& message);

    UpdateOptions options_;
    UpdateMode mode_;
    UpdateSequence sequence_;
    ProgressLines progressLines_;
    StatusCodes printed_;
    bool printedAny_ = false;
    bool ended_ = false;  // End_Run has been called
    bool endReported_ = false;
    bool backupKept_ = false;
    RunOutput output_;
    ProgressEvents progressEvents_;
    QElapsedTimer clock_;   // for the pace of the progress events
    QDateTime started_;     // when the sequence started
    QString firstProblem_;  // the first problem reported, for the result's message
};

// The program's one window.
extern TFUpdate* FUpdate;
