/*
 * Runs the updater window and hosts the update sequence, which calls back through the SequenceHost
 * methods to show codes, move the bar and wait. A start timer fires once the event loop runs and
 * calls the sequence, which stays on the stack until its steps are over; meanwhile Wait_For_Events
 * keeps dispatching timer ticks and window events. The progress timer doubles as the sign that a
 * transfer is under way: the sequence starts it and waits until a tick finds the link idle and
 * stops it. Closing the window and finishing an unattended run both pass through End_Run, which
 * settles the exit code, reports once and leaves the event loop.
 */
#include "Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <climits>
#include <cstdio>

#include "PartialWriteTexts.h"
#include "Usage.h"
#include "common/HistoryFile.h"
#include "common/MessageBoxes.h"
#include "common/WindowStyle.h"

TFUpdate* FUpdate = nullptr;

namespace {

constexpr int kStartDelayMs = 300;    // T_Avvio_Auto
constexpr int kProgressTickMs = 100;  // T_Auto
constexpr QSize kAutoClientSize(402, 162);
constexpr QSize kServiceClientSize(442, 237);

QLabel* Make_Label(QWidget* parent, const QString& text, QPoint at) {
    auto* label = new QLabel(text, parent);
    label->move(at);
    label->adjustSize();
    return label;
}

constexpr qint64 kFirmwareSectionBytes = 131072;

}  // namespace

// The sequence receives this window as its host while the window is still being built. That works
// because its constructor only stores the reference; the first callback comes from the start
// timer, after FormCreate has made the labels and timers.
TFUpdate::TFUpdate(const UpdateOptions& options, TransportFactory makeTransport, LinkTiming timing,
                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      options_(options),
      mode_(Mode_Of(options)),
      sequence_(options, *this, std::move(makeTransport), timing),
      output_(options.Json) {
    FUpdate = this;
    clock_.start();
    FormCreate();
}

TFUpdate::~TFUpdate() {
    // Cleared only if it still points here, so destroying an older window leaves a newer one
    // registered.
    if (FUpdate == this) FUpdate = nullptr;
}

void TFUpdate::FormCreate() {
    setWindowTitle("DA52837 Serial Update");
    setFont(Window_Font(QStringLiteral("Tahoma")));
    Build_Auto_Panel();
    Build_Service_Panel();

    T_Avvio_Auto = new QTimer(this);
    T_Avvio_Auto->setInterval(kStartDelayMs);
    connect(T_Avvio_Auto, &QTimer::timeout, this, &TFUpdate::T_Avvio_AutoTimer);
    T_Auto = new QTimer(this);
    T_Auto->setInterval(kProgressTickMs);
    connect(T_Auto, &QTimer::timeout, this, &TFUpdate::T_AutoTimer);

    const bool automatic = Runs_Sequence(mode_);
    Panel_Auto->setVisible(automatic);
    Panel_Button->setVisible(!automatic);
    setFixedSize(automatic ? kAutoClientSize : kServiceClientSize);
    // The size is fixed before this, so rect() already has its final value for centring. Without a
    // primary screen the position is left to the window system.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    if (automatic) {
        GPB->setValue(0);
        T_Avvio_Auto->start();
    }
}

void TFUpdate::Build_Auto_Panel() {
    Panel_Auto = new QWidget(this);
    Panel_Auto->setGeometry(0, 0, 401, 161);

    QFont statusFont = Window_Font(QStringLiteral("Verdana"));
    statusFont.setBold(true);
    struct RowPlace {
        StatusRow row;
        QPoint caption;
        QPoint status;
        QLabel** label;
    };
    const RowPlace rows[] = {
        {StatusRow::Init, {16, 16}, {56, 16}, &LInit},
        {StatusRow::Firmware, {16, 48}, {96, 48}, &LFirm},
        {StatusRow::Project, {16, 80}, {88, 80}, &LProj},
    };
    // Make_Label sizes the label for the window font, so the status label must be sized again once
    // it has the bold font.
    for (const RowPlace& place : rows) {
        Make_Label(Panel_Auto, Row_Caption(place.row), place.caption);
        *place.label = Make_Label(Panel_Auto, "Waiting...", place.status);
        (*place.label)->setFont(statusFont);
        (*place.label)->adjustSize();
    }

    GPB = new QProgressBar(Panel_Auto);
    GPB->setGeometry(16, 120, 369, 16);
    GPB->setRange(0, 100);
    GPB->setTextVisible(false);

    Make_Label(Panel_Auto, "Ver. 1.101", {336, 8});
}

void TFUpdate::Build_Service_Panel() {
    Panel_Button = new QWidget(this);
    Panel_Button->setGeometry(0, 10, 441, 225);
    // Without this a plain child widget would not paint its palette's Window colour.
    Panel_Button->setAutoFillBackground(true);
    QPalette yellow = Panel_Button->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    Panel_Button->setPalette(yellow);
}

void TFUpdate::Show_Status(const StatusCodes& codes) {
    const std::pair<StatusRow, QLabel*> rows[] = {
        {StatusRow::Init, LInit}, {StatusRow::Firmware, LFirm}, {StatusRow::Project, LProj}};
    for (const auto& [row, label] : rows) {
        const StatusLook look = Status_Look(row, codes.of(row));
        label->setText(look.text);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText,
                         QColor(look.colour.red, look.colour.green, look.colour.blue));
        label->setPalette(palette);
        label->adjustSize();
    }
    if (options_.CloseWhenDone || options_.Json) Print_Changes(codes);
    // Paints at once, because the sequence may go on working before it next lets events through.
    Panel_Auto->repaint();
}

// The first call prints all three rows, later calls only those whose code changed. After codes 0,
// 1, 0 a call with 1, 1, 0 prints the INIT row alone.
void TFUpdate::Print_Changes(const StatusCodes& codes) {
    for (StatusRow row : {StatusRow::Init, StatusRow::Firmware, StatusRow::Project}) {
        if (printedAny_ && printed_.of(row) == codes.of(row)) continue;
        if (options_.CloseWhenDone) {
            output_.Line(Row_Caption(row) + " " + Status_Look(row, codes.of(row)).text);
        }
        output_.Event(Phase_Event(row, codes.of(row)));
    }
    printed_ = codes;
    printedAny_ = true;
}

void TFUpdate::Set_Progress(int percent) { GPB->setValue(std::clamp(percent, 0, 100)); }

void TFUpdate::Start_Progress_Timer() { T_Auto->start(); }

bool TFUpdate::Progress_Timer_Active() const { return T_Auto->isActive(); }

// May return well before the deadline, after whichever event comes first, so callers loop on their
// own condition. A close or a progress tick can run inside this call, and the sequence must look
// at its stopped flag afterwards.
void TFUpdate::Wait_For_Events(QDeadlineTimer until) {
    // The timer is the event that ends the wait when nothing else comes by the deadline.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    // A deadline already past gives 0, so the timer fires at once and the wait cannot hang.
    deadline.start(static_cast<int>(std::clamp<qint64>(until.remainingTime(), 0, INT_MAX)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TFUpdate::Report_Problem(const QString& text) {
    if (firstProblem_.isEmpty()) firstProblem_ = text;
    output_.Problem(text);
}

void TFUpdate::Report_Backup(const std::optional<QString>& file) {
    // Said whether or not the run is unattended: whoever started it must know where it went.
    backupKept_ = file.has_value();
    output_.Line(file ? "BACKUP SAVED " + QDir::toNativeSeparators(*file)
                      : QStringLiteral("BACKUP ERASED"));
    output_.Event(Backup_Event(file));
}

void TFUpdate::T_Avvio_AutoTimer() {
    // The timer repeats, so it is stopped before the sequence starts dispatching events; otherwise
    // it would fire again in the middle of the run.
    T_Avvio_Auto->stop();
    started_ = Now();
    output_.Event(Start_Event(options_, Program_Version(), started_));
    sequence_.Auto_Sequence();
    // A run ended during the sequence (window closed, ended from outside) has left already;
    // the window itself may never have been shown ("--no-window").
    if (options_.CloseWhenDone && !ended_) End_Run();
}

// With start 1000, end 3000 and index 1500 the tick shows 500 * 100 / 2000 = 25 percent. Progress
// is published before the idle check, so the last tick still reports where the transfer ended.
void TFUpdate::T_AutoTimer() {
    const Tarm_SER* link = sequence_.Link();
    if (link == nullptr) {
        T_Auto->stop();
        return;
    }
    const int percent =
        Progress_Percent(link->indice_memoria.load(), link->indice_memoria_start.load(),
                         link->indice_memoria_end.load());
    Set_Progress(percent);
    if (options_.CloseWhenDone) {
        if (const auto line = progressLines_.Next(sequence_.Codes(), percent)) output_.Line(*line);
    }
    if (output_.Json()) {
        if (const auto event = progressEvents_.Next(sequence_.Codes(), percent, clock_.elapsed())) {
            output_.Event(*event);
        }
    }
    // Stopping the timer is what releases the sequence from Wait_For_Transfer.
    if (link->stato.load() == kStateIdle) T_Auto->stop();
}

int TFUpdate::Exit_Code() const { return Runs_Sequence(mode_) ? sequence_.Exit_Code() : kExitOk; }

void TFUpdate::End_Run() {
    // Ending during a transfer stops the link at once; the sequence then returns.
    T_Avvio_Auto->stop();
    // Tells T_Avvio_AutoTimer, which may be further down the stack, not to end the run a second
    // time.
    ended_ = true;
    if (sequence_.Running()) {
        sequence_.Stop();
        // Asked after Stop, which records the row being written before it halts the link. The exit
        // code below also depends on that record.
        if (const auto row = sequence_.Stopped_Write()) {
            Report_Problem(Stopped_During_Write_Line(*row));
        }
    }
    hide();
    const int exitCode = Exit_Code();
    if (Runs_Sequence(mode_)) Report_End(exitCode);
    QApplication::exit(exitCode);
}

void TFUpdate::Report_End(int exitCode) {
    // End_Run can come again, for instance when a window is closed after its run has ended.
    if (endReported_) return;
    endReported_ = true;
    const RunTally& tally = sequence_.Tally();
    // A failed run quotes the first problem reported; a success, or a failure without one, gets
    // the general text of its code.
    const QString message =
        exitCode != kExitOk && !firstProblem_.isEmpty() ? firstProblem_ : Exit_Code_Text(exitCode);
    if (options_.Log) Append_Log(exitCode, message);
    output_.Line(
        Summary_Line(tally.Bytes_Written(), tally.Bytes_Read(), tally.Seconds(), exitCode));
    output_.Event(
        Result_Event({exitCode, tally.Bytes_Written(), tally.Bytes_Read(), tally.Seconds(),
                      tally.Sha256_Written(), tally.Sha256_Read(), message}));
}

void TFUpdate::Append_Log(int exitCode, const QString& message) {
    const RunTally& tally = sequence_.Tally();
    HistoryRow row;
    // The start time is not set if the window is closed before the start timer fires.
    row.when = started_.isValid() ? started_ : Now();
    row.operation = Operation_Of(mode_);
    row.port = options_.Com_Port;
    row.firmwareSha256 = tally.Firmware_Sha256().value_or(QString());
    row.bankSha256 = tally.Project_Sha256().value_or(QString());
    // A verify keeps the hash of the file it compared with.
    if (mode_ == UpdateMode::VerifyFirmware) {
        row.firmwareSha256 = File_Sha256(options_.Firmware_Verify_File, kFirmwareSectionBytes);
    } else if (mode_ == UpdateMode::Verify) {
        row.bankSha256 = File_Sha256(options_.Verify_File, kConfigurationBlockBytes);
    }
    row.options = Option_Words(options_);
    row.result = message;
    row.exitCode = exitCode;
    row.seconds = tally.Seconds();
    if (backupKept_) row.backup = QDir::toNativeSeparators(options_.Backup_File);
    // The failure goes straight to the output, not through Report_Problem, so it cannot become the
    // run's first problem.
    const OpResult appended = Append_History(options_.Log_File, row);
    // The run's own outcome stays its exit code; the record that failed is said.
    if (!appended.ok()) output_.Problem("The record was not kept: " + appended.Error_Text());
}

void TFUpdate::closeEvent(QCloseEvent* event) {
    // A person closing the window during a write is asked first: the device would be left
    // with part of its firmware or configuration. An unattended run ends at once.
    if (!options_.CloseWhenDone) {
        // If the write finishes while the question is open, Stop looks at the link again and
        // records no stopped write.
        if (const auto row = sequence_.Row_Being_Written()) {
            if (!Messages().Confirm(this, Stop_During_Write_Question(*row))) {
                event->ignore();
                return;
            }
        }
    }
    event->accept();
    End_Run();
}
