/*
 * Compares the open configuration with what a device or a chosen file holds and tells the user the
 * result. Showing the dialog sets it up for the configuration's device type; either button then
 * leads to Show_Outcome, which ends in a message or in the table of FResult. On the device path
 * Verify_Port reads, compares and records the run, with the firmware compare as a second step.
 * Writing from the table builds images, flashes them and enters Verify_Port again within the same
 * click, and busy_ stays set for that whole time.
 */
#include "shell/UVerify_Device.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include "common/MessageBoxes.h"
#include "common/WindowStyle.h"
#include "image/USaveBincc.h"
#include "logic/DeviceType.h"
#include "logic/ProjectFolders.h"
#include "logic/ReadConfiguration.h"
#include "production/RunRecord.h"
#include "production/UnitImages.h"
#include "production/UnitValues.h"
#include "shell/UVerify_Result.h"
#include "state/UComon.h"
#include "update/ComPorts.h"
#include "update/ProgramStart.h"
#include "widgets/ButtonIcons.h"
#include "widgets/DialogParts.h"
#include "widgets/FailureMessage.h"

TFVerify_Device* FVerify_Device = nullptr;

namespace {

// Layout, in pixels: the title band, the port row (or, for the Ethernet variant, the line
// that says why its device cannot be read), the button band; as Read from Device.
constexpr int kClientWidth = 449;
constexpr int kFirmwareRowHeight = 30;
// The window has a fixed size, so a band added to the dialog has to be added to this sum as well.
constexpr int kClientHeight =
    kTitleBandHeight + kPortRowHeight + kFirmwareRowHeight + kButtonBandHeight;
constexpr QRect kFirmwareCheckRect(35, 2, 382, 24);
// Relative to its band: 16 from the left and 417 wide ends at 433, which leaves the same 16 pixels
// on the right of the 449 wide window.
constexpr QRect kEthernetNoteRect(16, 4, 417, 44);

// Texts shared with Read from Device: the port row and its buttons.
constexpr int kSlotPortLabel = 503;
constexpr int kSlotFile = 505;
constexpr int kSlotCancel = 506;
constexpr int kSlotHintPort = 508;
constexpr int kSlotHintPortList = 509;

constexpr int kSlotCaption = 590;
constexpr int kSlotDescription = 592;
constexpr int kSlotVerify = 593;
constexpr int kSlotHintVerify = 594;
constexpr int kSlotHintFile = 595;
constexpr int kSlotHintCancel = 596;
constexpr int kSlotFileTitle = 597;
constexpr int kSlotFileFilter = 598;
constexpr int kSlotEthernetNote = 599;
constexpr int kSlotVerifyNothingRead = 600;
constexpr int kSlotEqualFile = 605;
constexpr int kSlotNameLabel = 615;
constexpr int kSlotWriteStillRunning = 624;
constexpr int kSlotWriteFailed = 625;
constexpr int kSlotVerifyFirmware = 626;
constexpr int kSlotHintVerifyFirmware = 627;
// Show_Equal_Device fills these texts by position: the port first, then the name of what was
// compared, then the firmware file, then the exit code. A language text must keep to those
// numbers.
constexpr int kSlotEqualConfigurationOnly = 628;
constexpr int kSlotEqualBoth = 629;
constexpr int kSlotEqualFirmwareDiffers = 630;
constexpr int kSlotFirmwareFileMissing = 631;
constexpr int kSlotEqualFirmwareNotCompared = 632;
constexpr int kSlotFirmwareSame = 633;
constexpr int kSlotFirmwareDiffers = 634;
constexpr int kSlotFirmwareNotCompared = 635;

// SerialFlasher's exit codes of a firmware verify.
constexpr int kFirmwareEqual = 0;
// Any other exit code, or none at all, counts as "not compared" and never as a difference.
constexpr int kFirmwareDifferent = 6;

// Goes by the name alone, not by the contents: "UNIT.XML" is a parameter file, "unit.xml.bin" is
// not and is read as an image.
bool Is_Parameter_File(const QString& path) {
    return path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
}

}  // namespace

TFVerify_Device::TFVerify_Device(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
    Apply_Window_Style(this);
    setFixedSize(kClientWidth, kClientHeight);

    const TitleBand title = Make_Title_Band(this, kClientWidth);
    P_Title = title.panel;
    L_SW_Code = title.code;
    L_SW_Desc = title.description;

    const PortRow port = Make_Port_Row(this, kTitleBandHeight, kClientWidth);
    P_Serial = port.panel;
    L_COM_Port = port.label;
    CB_COM_Port = port.choice;
    Btn_COM_List = port.refresh;

    // Lies exactly where the port row lies. FormShow shows one of the two and hides the other, so
    // they must never be visible together.
    P_Ethernet = Make_Band(this, kClientWidth, kTitleBandHeight, kPortRowHeight);
    L_Ethernet = new QLabel(P_Ethernet);
    L_Ethernet->setGeometry(kEthernetNoteRect);
    L_Ethernet->setWordWrap(true);
    L_Ethernet->setTextFormat(Qt::PlainText);
    P_Ethernet->hide();

    P_Firmware =
        Make_Band(this, kClientWidth, kTitleBandHeight + kPortRowHeight, kFirmwareRowHeight);
    CB_Verify_Firmware = new QCheckBox(P_Firmware);
    CB_Verify_Firmware->setGeometry(kFirmwareCheckRect);

    const ReadButtons buttons =
        Make_Read_Buttons(this, kClientWidth, kClientHeight - kButtonBandHeight,
                          Button_Icon(ButtonPicture::Verify, kIconSize));
    P_Button = buttons.panel;
    Btn_Cancel = buttons.cancel;
    Btn_File = buttons.file;
    Btn_Verify = buttons.action;

    // Each pair starts with the widget the pair before ended with, because Qt builds the chain
    // link by link; a new control has to be put between two links.
    setTabOrder(CB_COM_Port, Btn_COM_List);
    setTabOrder(Btn_COM_List, CB_Verify_Firmware);
    setTabOrder(CB_Verify_Firmware, Btn_Verify);
    setTabOrder(Btn_Verify, Btn_File);
    setTabOrder(Btn_File, Btn_Cancel);

    connect(Btn_COM_List, &QToolButton::clicked, this, [this] {
        Refresh_Port_Choice(CB_COM_Port, Com_Ports ? Com_Ports() : PortList(), state_.LastComPort);
    });
    connect(Btn_Verify, &QPushButton::clicked, this, &TFVerify_Device::Btn_VerifyClick);
    connect(Btn_File, &QPushButton::clicked, this, &TFVerify_Device::Btn_FileClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Has to exist before Set_Lang at the end of the constructor, which passes the language on to
    // it.
    FResult = new TFVerify_Result(state_, this);
    Com_Ports = Get_Com_Ports;
    // A cancelled file dialog returns a null string, which Btn_FileClick sees as an empty path and
    // takes as "do nothing".
    Choose_File = [this] {
        return QFileDialog::getOpenFileName(this, state_.text(kSlotFileTitle), state_.ProjectsDir,
                                            state_.text(kSlotFileFilter));
    };
    Ask_Name = [this] {
        return QInputDialog::getText(this, state_.text(kSlotCaption), state_.text(kSlotNameLabel));
    };
    // A starter that works from the beginning; whoever owns the dialog may replace it. The methods
    // that call it directly check it for being empty first.
    Start_Program = Waiting_Program_Starter(this, state_);
    Set_Lang();
}

// May be called at any time after construction and changes texts only, never the port, the tick or
// the state of a button. FormShow calls it too, so a language or program code changed since the
// last opening is picked up.
void TFVerify_Device::Set_Lang() {
    setWindowTitle(state_.text(kSlotCaption));
    Set_Label_Text(L_SW_Code, state_.SwCodeText);
    Set_Label_Text(L_SW_Desc, state_.text(kSlotDescription));
    Set_Label_Text(L_COM_Port, state_.text(kSlotPortLabel));
    L_Ethernet->setText(state_.text(kSlotEthernetNote));
    CB_Verify_Firmware->setText(state_.text(kSlotVerifyFirmware));
    Set_Hint(CB_Verify_Firmware, state_.text(kSlotHintVerifyFirmware));
    Btn_Verify->setText(state_.text(kSlotVerify));
    Btn_File->setText(state_.text(kSlotFile));
    Btn_Cancel->setText(state_.text(kSlotCancel));
    Set_Hint(CB_COM_Port, state_.text(kSlotHintPort));
    Set_Hint(Btn_COM_List, state_.text(kSlotHintPortList));
    Set_Hint(Btn_Verify, state_.text(kSlotHintVerify));
    Set_Hint(Btn_File, state_.text(kSlotHintFile));
    Set_Hint(Btn_Cancel, state_.text(kSlotHintCancel));
    FResult->Set_Lang();
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. They are passed on but must not run FormShow, which would fill the port choice anew
// and move the focus under the user's hands.
void TFVerify_Device::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) Centre_On_Screen(this);
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// Worked out from the file at each call and not kept, so the answer follows the configuration that
// is open now.
bool TFVerify_Device::Ethernet_Configuration() const {
    return Device_Type_Of(state_.ParGenFile) == kDeviceTypeWithEthernet;
}

// Everything that depends on the device type is set in both directions here, since the same dialog
// can be shown again for a configuration of the other type. The firmware tick is left as the user
// last set it.
void TFVerify_Device::FormShow() {
    Set_Lang();
    const bool ethernet = Ethernet_Configuration();
    P_Serial->setVisible(!ethernet);
    P_Ethernet->setVisible(ethernet);
    P_Firmware->setVisible(!ethernet);
    Btn_Verify->setEnabled(!ethernet);
    // Enter starts what the dialog can do: the verify, or for the Ethernet variant the file.
    Btn_Verify->setDefault(!ethernet);
    Btn_File->setDefault(ethernet);
    if (ethernet) {
        Btn_File->setFocus();
    } else {
        update_ComPort();
        CB_COM_Port->setFocus();
    }
}

void TFVerify_Device::update_ComPort() {
    // Calling an empty std::function would throw, so an unset Com_Ports counts as a list without
    // ports.
    listedPorts_ = Com_Ports ? Com_Ports() : PortList();
    Fill_Port_Choice(CB_COM_Port, listedPorts_, state_.LastComPort);
}

// Entry of the device path. The Ethernet check repeats what the disabled button already ensures,
// because this method is public and can be called without the button.
void TFVerify_Device::Btn_VerifyClick() {
    // The wait for SerialFlasher lets window messages through.
    if (busy_ || Ethernet_Configuration()) return;
    const QString port = Chosen_Port(CB_COM_Port);
    if (port.isEmpty()) {
        Messages().Error(this, state_.text(kSlotNoPort));
        CB_COM_Port->setFocus();
        return;
    }
    state_.LastComPort = port;
    // Stays set over everything Verify_Port starts: the read, the firmware compare, the messages,
    // the result dialog, and a write with the verify after it. Those nested steps call Verify_Port
    // directly, since this handler would turn them away.
    busy_ = true;
    Verify_Port(port);
    busy_ = false;
}

// Works in a fixed order: check the firmware file, read the device, compare, record, compare the
// firmware, record that, and only then show the outcome. The firmware compare comes before the
// outcome because its result is part of the same message or table.
void TFVerify_Device::Verify_Port(const QString& port) {
    const bool firmware = CB_Verify_Firmware->isChecked();
    const QString firmwareFile = Serial_Firmware_File(state_.MasterDir);
    // Looked at before the device is touched: a missing file ends the verify at once, with no read
    // spent and no row recorded.
    if (firmware && !QFileInfo(firmwareFile).isFile()) {
        Messages().Error(
            this,
            state_.text(kSlotFirmwareFileMissing).arg(QDir::toNativeSeparators(firmwareFile)));
        return;
    }
    HistoryRow row;
    row.when = QDateTime::currentDateTime();
    row.operation = QString::fromLatin1(kOperationVerify);
    // The command is built here only for its first argument, which the history keeps as the port;
    // the empty file name does not matter. value(0) gives an empty text if the list were empty.
    row.port = Serial_Flasher_Read_Command(port, QString()).list.value(0);
    row.adapterSerial = Adapter_Serial(listedPorts_, port);
    // The hash for runs that never reach a usable comparison. It is replaced below once the
    // comparison tells which bank was really used, which may be that of a unit.
    row.bankSha256 = Compiled_Bank_Sha256(state_);
    QElapsedTimer clock;
    // Started after the row is prepared, so the seconds cover the read alone and not the hashing
    // before it.
    clock.start();
    QByteArray bytes;
    const OpResult read = Read_Device_Block(state_, port, Start_Program, bytes, &row.exitCode);
    row.seconds = clock.elapsed() / 1000.0;
    // Each outcome is told first; a record the disk refuses is said after it.
    if (!read.ok()) {
        Show_Failure(this, state_, read);
        row.result = Result_Text(state_, read);
    } else if (bytes.isEmpty()) {
        Messages().Error(this, state_.text(kSlotVerifyNothingRead).arg(port));
        row.result = state_.text(kSlotResultNoConfiguration);
    }
    // A result text set this early doubles as the mark of a failed or empty read. The run is still
    // recorded, then the verify ends, as there are no bytes to compare.
    if (!row.result.isEmpty()) {
        if (const OpResult recorded = Record_Run(state_, row); !recorded.ok()) {
            Show_Failure(this, state_, recorded);
        }
        return;
    }
    const UnitVerifyOutcome verified = Verify_Unit_Image(state_, bytes);
    const VerifyOutcome& outcome = verified.outcome;
    if (verified.unit) {
        row.unit = verified.unit->label;
        row.values = Unit_Values_Text(*verified.unit);
    }
    // A refused image was compared with nothing, so its row keeps the hash of the configuration's
    // own bank.
    if (outcome.kind != VerifyOutcome::Kind::Refused) row.bankSha256 = verified.bankSha256;
    switch (outcome.kind) {
        case VerifyOutcome::Kind::Equal:
            row.result = state_.text(kSlotResultPassed);
            break;
        case VerifyOutcome::Kind::Different:
            row.result = state_.text(kSlotResultDiffers);
            break;
        case VerifyOutcome::Kind::Refused:
            row.result = state_.text(kSlotResultNoConfiguration);
            break;
    }
    OpResult recorded = Record_Run(state_, row);
    // A device that holds no configuration is said so at once; else the firmware follows.
    const FirmwareCheck check = firmware && outcome.kind != VerifyOutcome::Kind::Refused
                                    ? Compare_Firmware(port)
                                    : FirmwareCheck{};
    // The firmware compare gets a row of its own. Copying the first row carries over port, adapter
    // and unit; whatever belongs to the configuration compare alone is replaced or cleared.
    if (check.kind != FirmwareCheck::Kind::NotAsked) {
        HistoryRow compared = row;
        compared.operation = QString::fromLatin1(kOperationVerifyFirmware);
        compared.bankSha256.clear();
        compared.firmwareSha256 = Firmware_Sha256(state_);
        compared.exitCode = check.exitCode;
        compared.seconds = check.seconds;
        // Places the second row where the read ended: a read begun at 10:00:00 that took 12.5
        // seconds adds 12500 ms and gives 10:00:12.500.
        compared.when = row.when.addMSecs(qint64(row.seconds * 1000));
        compared.result = check.kind == FirmwareCheck::Kind::Same ? state_.text(kSlotResultPassed)
                          : check.kind == FirmwareCheck::Kind::Different
                              ? state_.text(kSlotResultDiffers)
                              : Exit_Result_Text(state_, check.exitCode);
        // The same disk refuses both rows alike: its failure is said once.
        if (const OpResult second = Record_Run(state_, compared); recorded.ok()) recorded = second;
    }
    // The port is passed twice: once as the name of the source for the texts, once as the mark
    // that a device was compared.
    Show_Outcome(verified, port, port, bytes, check);
    // Show_Outcome returns only after a write and its new verify, if the user chose that, so this
    // failure is told after theirs.
    if (!recorded.ok()) Show_Failure(this, state_, recorded);
}

// Turns the end of the program into one of three answers: exit code 0 gives Same, 6 gives
// Different, and 3, say, gives NotCompared with the code "3". A program that did not end, or ended
// without a code, gives NotCompared with "-". Failures are returned and not shown here, so the
// configuration's outcome is still told.
FirmwareCheck TFVerify_Device::Compare_Firmware(const QString& port) {
    using Kind = FirmwareCheck::Kind;
    if (!Start_Program) return {Kind::NotCompared, QStringLiteral("-"), std::nullopt, 0};
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run =
        Start_Program(Updater_Program(state_.AppDir, QStringLiteral("SerialFlasher")),
                      Serial_Flasher_Firmware_Verify_Command(port, state_.MasterDir), 0);
    const double seconds = clock.elapsed() / 1000.0;
    const std::optional<int> exitCode = run.ended ? run.exitCode : std::nullopt;
    // exitCode is optional, and an empty one equals no number, so a missing code can pass neither
    // this test nor the next.
    if (run.ended && run.exitCode == kFirmwareEqual) {
        return {Kind::Same, QString(), exitCode, seconds};
    }
    if (run.ended && run.exitCode == kFirmwareDifferent) {
        return {Kind::Different, QString(), exitCode, seconds};
    }
    const QString code =
        run.ended && run.exitCode ? QString::number(*run.exitCode) : QStringLiteral("-");
    return {Kind::NotCompared, code, exitCode, seconds};
}

// Words the message for an equal configuration by what is known of the firmware. It is an
// information only when nothing is in doubt; firmware that differs or could not be compared, or a
// note about the unit, makes it a warning.
void TFVerify_Device::Show_Equal_Device(const QString& port, const QString& name,
                                        const QString& note, const FirmwareCheck& firmware) {
    using Kind = FirmwareCheck::Kind;
    const QString file = QDir::toNativeSeparators(Serial_Firmware_File(state_.MasterDir));
    QString text;
    bool warn = false;
    switch (firmware.kind) {
        case Kind::NotAsked:
            text = state_.text(kSlotEqualConfigurationOnly).arg(port, name);
            // Both values go into one arg call, which fills the places in a single pass. With
            // chained calls, a name that contains "%1" or "%2" could itself be taken for a place
            // to fill.
            break;
        case Kind::Same:
            text = state_.text(kSlotEqualBoth).arg(port, name, file);
            break;
        case Kind::Different:
            text = state_.text(kSlotEqualFirmwareDiffers).arg(port, name, file);
            warn = true;
            break;
        case Kind::NotCompared:
            text = state_.text(kSlotEqualFirmwareNotCompared).arg(port, name, file, firmware.code);
            warn = true;
            break;
    }
    // A device that holds the values of no unit of the series is worth a warning.
    if (warn || !note.isEmpty()) {
        Messages().Warning(this, note + text);
    } else {
        Messages().Information(this, text);
    }
}

QString TFVerify_Device::Firmware_Line(const FirmwareCheck& firmware) const {
    using Kind = FirmwareCheck::Kind;
    const QString file = QDir::toNativeSeparators(Serial_Firmware_File(state_.MasterDir));
    switch (firmware.kind) {
        case Kind::NotAsked:
            return QString();
        case Kind::Same:
            return state_.text(kSlotFirmwareSame).arg(file);
        case Kind::Different:
            return state_.text(kSlotFirmwareDiffers).arg(file);
        case Kind::NotCompared:
            return state_.text(kSlotFirmwareNotCompared).arg(file, firmware.code);
    }
    // The switch returns for each kind and has no default, so a compiler can warn when a new kind
    // is added; this line satisfies the return type.
    return QString();
}

// Entry of the file path. It needs no port and no program, so it works for each device type, and
// it records no run.
void TFVerify_Device::Btn_FileClick() {
    if (busy_ || !Choose_File) return;
    const QString path = Choose_File();
    if (path.isEmpty()) return;
    const QString shown = QDir::toNativeSeparators(path);
    if (Is_Parameter_File(path)) {
        // A parameter file is compared as a whole configuration, so only the outcome is filled in
        // here; image files go through Verify_Unit_Image, which also looks at the units.
        UnitVerifyOutcome compared;
        compared.outcome = Verify_ParGen_File(state_, path);
        Show_Outcome(compared, shown, QString(), QByteArray());
        return;
    }
    QByteArray bytes;
    if (const OpResult read = Read_Image_File(state_, path, bytes); !read.ok()) {
        Show_Failure(this, state_, read);
        return;
    }
    // The empty port tells Show_Outcome that this was a file. The bytes stay empty as well,
    // because they serve only for saving a device as a new configuration.
    Show_Outcome(Verify_Unit_Image(state_, bytes), shown, QString(), QByteArray());
}

// Both paths end here. A refusal or an equal configuration needs one message and is done; only
// differences open the result dialog, which can lead on to a write or a save.
void TFVerify_Device::Show_Outcome(const UnitVerifyOutcome& verified, const QString& source,
                                   const QString& port, const QByteArray& deviceBytes,
                                   const FirmwareCheck& firmware) {
    const VerifyOutcome& outcome = verified.outcome;
    const bool fromDevice = !port.isEmpty();
    const QString compared = Compared_Name(state_, verified);
    // Above the outcome: no unit of the series holds the values compared.
    const QString note = verified.note.isEmpty() ? QString() : verified.note + QLatin1Char('\n');
    switch (outcome.kind) {
        case VerifyOutcome::Kind::Refused:
            Messages().Error(this, outcome.refusal);
            return;
        case VerifyOutcome::Kind::Equal:
            if (fromDevice) {
                Show_Equal_Device(port, compared, note, firmware);
            } else {
                Messages().Information(this,
                                       note + state_.text(kSlotEqualFile).arg(source, compared));
            }
            return;
        case VerifyOutcome::Kind::Different:
            break;
    }
    QString intro =
        note + state_.text(fromDevice ? kSlotVerifyDifferentDevice : kSlotVerifyDifferentFile)
                   .arg(source, compared);
    // The intro is built from back to front, so the user reads the firmware line first, then the
    // note, then what was compared. For a file the firmware was not asked about and the line is
    // left out.
    if (const QString line = Firmware_Line(firmware); !line.isEmpty()) {
        intro = line + QLatin1Char('\n') + intro;
    }
    FResult->Show_Outcome(intro, outcome, fromDevice,
                          verified.unit ? verified.unit->label : QString());
    FResult->exec();
    // After a file comparison there is no device to write to and none to save.
    if (!fromDevice) return;
    if (FResult->Chosen() == TFVerify_Result::Choice::Write) Write_Configuration(port, verified);
    if (FResult->Chosen() == TFVerify_Result::Choice::Save) Save_As_New(deviceBytes);
}

void TFVerify_Device::Write_Configuration(const QString& port, const UnitVerifyOutcome& verified) {
    // As Step 3 with the update option "Configuration": compiled now, then written and read
    // back by SerialFlasher. A unit of the series gets its own images, never the
    // configuration's values, which may be another unit's.
    const std::optional<SeriesUnit>& unit = verified.unit;
    const QString imagesDir =
        unit ? Unit_Folder(state_.ProjectDir, unit->index) : state_.ProjectDir;
    // Built before the flasher starts, so a configuration that does not compile is reported while
    // the device is still untouched.
    const OpResult built = unit ? Build_Unit_Images(state_.ProjectDir, verified.series, unit->index)
                                : Build_And_Save_Bank_Files(state_.ParGenFile, state_.ProjectDir);
    if (!built.ok()) {
        Show_Failure(this, state_, built);
        return;
    }
    // Unattended, so that SerialFlasher ends by itself and lets go of the port: the verify
    // that follows needs it.
    const QString words = Append_Update_Options(QString(), kConfigurationOnly, true);
    if (!Start_Program) return;
    const ProgramArguments command =
        Unattended(Serial_Flasher_Command(port, words, state_.MasterDir, imagesDir));
    HistoryRow row;
    row.when = QDateTime::currentDateTime();
    row.operation = QString::fromLatin1(kOperationUpdate);
    row.port = command.list.value(0);
    row.adapterSerial = Adapter_Serial(listedPorts_, port);
    // Taken from the folder handed to the flasher, so for a unit the row holds the hash of that
    // unit's bank and not of the configuration's.
    row.bankSha256 = File_Sha256(QDir(imagesDir).filePath(QStringLiteral("bin/bank.bin")));
    if (unit) {
        row.unit = unit->label;
        row.values = Unit_Values_Text(*unit);
    }
    row.options = Update_Options_Text(words, false);
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run =
        Start_Program(Updater_Program(state_.AppDir, QStringLiteral("SerialFlasher")), command, 0);
    row.seconds = clock.elapsed() / 1000.0;
    row.exitCode = run.ended ? run.exitCode : std::nullopt;
    // A program that never started has no exit code, so its row is worded from the start error;
    // otherwise the text comes from the exit code, which may be missing.
    row.result = run.started ? Exit_Result_Text(state_, row.exitCode)
                             : state_.text(kSlotResultFailed).arg(Result_Text(state_, run.error));
    // Reads the row by reference, so the row has to be complete before the first call. Each way
    // out below calls it once, after the message about the outcome where there is one.
    const auto record = [&] {
        if (const OpResult recorded = Record_Run(state_, row); !recorded.ok()) {
            Show_Failure(this, state_, recorded);
        }
    };
    if (!run.started) {  // already said why
        record();
        return;
    }
    if (!run.ended) {
        // SerialFlasher still holds the port: reading it now would find nothing.
        Messages().Warning(this, state_.text(kSlotWriteStillRunning).arg(port));
        record();
        return;
    }
    // An empty exit code is unequal to 0, so an end without a code also counts as failed and is
    // shown as "-".
    if (run.exitCode != 0) {
        const QString code = run.exitCode ? QString::number(*run.exitCode) : QStringLiteral("-");
        Messages().Error(this, state_.text(kSlotWriteFailed).arg(port, code));
        record();
        return;
    }
    // Recorded before the new verify, so the update stands ahead of that verify's rows in the
    // history. The new verify reads the firmware tick again and repeats that compare if it is set.
    record();
    // What the device holds now.
    Verify_Port(port);
}

// An empty name, from a cancel or a blank entry, leaves everything as it was. If the creation
// fails the dialog stays open; if it succeeds the new configuration is opened and the verify
// dialog closes, since what it compared is no longer the open one.
void TFVerify_Device::Save_As_New(const QByteArray& bytes) {
    if (!Ask_Name) return;
    const QString name = Ask_Name();
    if (name.isEmpty()) return;
    std::vector<ImageFinding> findings;
    const OpResult created = Create_Configuration_From_Image(state_, name, bytes, findings);
    if (!created.ok()) {
        Show_Failure(this, state_, created);
        return;
    }
    Open_Configuration(state_, name);
    // Findings do not stop the creation: the configuration is already open when the user is told
    // of them.
    if (!findings.empty()) Messages().Warning(this, Findings_Message(state_, name, findings));
    accept();
}
