#include "production/dialog/TFStation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

#include "common/MessageBoxes.h"
#include "logic/DeviceType.h"
#include "production/SeriesStore.h"
#include "production/StationTexts.h"
#include "settings/ParGenFields.h"
#include "state/UComon.h"
#include "update/UpdaterCommand.h"
#include "widgets/FailureMessage.h"

TFStation* FStation = nullptr;

namespace {

constexpr int kSlotOptionLabel = 1014;  // the update dialog's "Update option"
constexpr int kSlotOptionEntries[3] = {1015, 1016, 1017};
constexpr int kSlotReadBack = 1018;
constexpr int kStopWaitMs = 15000;  // for the slots to end after Stop, when closing
constexpr int kVerdictPointSize = 20;
const QString kPassStyle = QStringLiteral("color: white; background-color: rgb(0, 150, 0);");
const QString kFailStyle = QStringLiteral("color: white; background-color: rgb(200, 0, 0);");

// Names, reasons and language texts are never taken for rich text.
void Show_Labels_Literally(QWidget* panel) {
    for (QLabel* label : panel->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

bool Writes_Firmware_Option(int optionIndex) {
    return optionIndex == kFirmwareAndConfiguration || optionIndex == kFirmwareOnly;
}

QString Unit_Text(const StationSlot& slot) {
    if (!slot.Unit_Index()) return QStringLiteral("-");
    return slot.Unit_Label() + QStringLiteral("   ") +
           QString(slot.Unit_Values()).replace(';', QStringLiteral(", "));
}

}  // namespace

TFStation::TFStation(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    Com_Ports = Get_Com_Ports;
    Inspect = Inspect_Firmware;
    setObjectName(QStringLiteral("FStation"));
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    auto* options = new QHBoxLayout;
    L_Options = new QLabel(this);
    CB_Update_Options = new QComboBox(this);
    CB_Read_Back = new QCheckBox(this);
    CB_Backup = new QCheckBox(this);
    CB_Backup->setChecked(true);
    options->addWidget(L_Options);
    options->addWidget(CB_Update_Options);
    options->addSpacing(12);
    options->addWidget(CB_Read_Back);
    options->addSpacing(12);
    options->addWidget(CB_Backup);
    options->addStretch(1);
    layout->addLayout(options);

    L_Firmware = new QLabel(this);
    L_Firmware->setWordWrap(true);
    L_Firmware->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(L_Firmware);

    L_Next = new QLabel(this);
    layout->addWidget(L_Next);

    L_No_Port = new QLabel(this);
    L_No_Port->setWordWrap(true);
    L_No_Port->hide();
    layout->addWidget(L_No_Port);

    SA_Slots = new QScrollArea(this);
    SA_Slots->setWidgetResizable(true);
    layout->addWidget(SA_Slots, 1);

    auto* buttons = new QHBoxLayout;
    Btn_Start_All = new QPushButton(this);
    Btn_Stop = new QPushButton(this);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Start_All);
    buttons->addWidget(Btn_Stop);
    layout->addLayout(buttons);
    connect(Btn_Start_All, &QPushButton::clicked, this, &TFStation::Start_All);
    connect(Btn_Stop, &QPushButton::clicked, this, &TFStation::Stop_All);
    connect(CB_Update_Options, &QComboBox::currentIndexChanged, this, [this] { Show_Firmware(); });

    resize(980, 560);
    Set_Lang();
    Show_Labels_Literally(this);
}

TFStation::~TFStation() = default;

void TFStation::Set_Lang() {
    setWindowTitle(state_.text(kSlotStationCaption).arg(state_.ProjectName));
    L_Options->setText(state_.text(kSlotOptionLabel));
    const int option = CB_Update_Options->currentIndex();
    CB_Update_Options->clear();
    for (int slot : kSlotOptionEntries) CB_Update_Options->addItem(state_.text(slot));
    CB_Update_Options->setCurrentIndex(option < 0 ? state_.UpdateOptionIndex : option);
    CB_Read_Back->setText(state_.text(kSlotReadBack));
    CB_Backup->setText(state_.text(kSlotStationBackup));
    Btn_Start_All->setText(state_.text(kSlotStationStartAll));
    Btn_Stop->setText(state_.text(kSlotStationStop));
    L_No_Port->setText(state_.text(Device_Type_Of(state_.ParGenFile) == kDeviceTypeWithEthernet
                                       ? kSlotEthernetOneAtATime
                                       : kSlotStationNoPort));
    for (auto& row : Rows) {
        row->start->setText(state_.text(kSlotStationStart));
        Show_Row(*row);
    }
    Show_Firmware();
}

void TFStation::Load() {
    if (Any_Running()) return;
    setWindowTitle(state_.text(kSlotStationCaption).arg(state_.ProjectName));
    CB_Update_Options->setCurrentIndex(state_.UpdateOptionIndex);
    CB_Read_Back->setChecked(state_.ReadBack);
    firmware_ = Inspect ? Inspect(Serial_Firmware_File(state_.MasterDir)) : FirmwareInfo();
    firmwareConfirmed_ = false;
    Show_Firmware();
    Build_Rows();
    Show_Next();
}

void TFStation::Build_Rows() {
    Rows.clear();
    delete rowsPanel_;
    rowsPanel_ = new QWidget;
    auto* grid = new QGridLayout(rowsPanel_);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 2);
    // A unit with the Ethernet port is not updated here: the station says so and lists no slot.
    const bool ethernet = Device_Type_Of(state_.ParGenFile) == kDeviceTypeWithEthernet;
    const PortList ports = Com_Ports && !ethernet ? Com_Ports() : PortList();
    L_No_Port->setText(state_.text(ethernet ? kSlotEthernetOneAtATime : kSlotStationNoPort));
    L_No_Port->setVisible(ports.isEmpty());
    Btn_Start_All->setEnabled(!ports.isEmpty());
    QFont large = font();
    large.setPointSize(kVerdictPointSize);
    large.setBold(true);
    int line = 0;
    for (const PortInfo& port : ports) {
        auto row = std::make_unique<SlotRow>();
        row->port = port;
        row->use = new QCheckBox(Port_Shown_Text(port), rowsPanel_);
        row->use->setChecked(true);
        row->unit = new QLabel(rowsPanel_);
        row->phase = new QLabel(rowsPanel_);
        row->progress = new QProgressBar(rowsPanel_);
        row->progress->setRange(0, 100);
        row->progress->setFixedWidth(140);
        row->verdict = new QLabel(rowsPanel_);
        row->verdict->setFont(large);
        row->verdict->setAlignment(Qt::AlignCenter);
        row->verdict->setMinimumWidth(110);
        row->reason = new QLabel(rowsPanel_);
        row->reason->setWordWrap(true);
        row->start = new QPushButton(state_.text(kSlotStationStart), rowsPanel_);
        row->slot =
            std::make_unique<StationSlot>(state_, Port_Entry_Text(port.entry), port.serialNumber);
        row->slot->Set_Time_Limit_Ms(Time_Limit_Ms);
        SlotRow* raw = row.get();
        const int index = line;
        connect(row->start, &QPushButton::clicked, this, [this, index] { Start_Slot(index); });
        connect(raw->slot.get(), &StationSlot::Phase_Changed, this,
                [this, raw] { Show_Row(*raw); });
        connect(raw->slot.get(), &StationSlot::Unit_Taken, this, [this, raw] {
            Show_Row(*raw);
            Show_Next();
        });
        connect(raw->slot.get(), &StationSlot::Progress, this,
                [raw](int percent) { raw->progress->setValue(percent); });
        connect(raw->slot.get(), &StationSlot::Finished, this,
                [this, raw](const SlotResult& result) {
                    raw->last = result;
                    Show_Row(*raw);
                    Show_Next();
                });
        grid->addWidget(row->use, line, 0);
        grid->addWidget(row->unit, line, 1);
        grid->addWidget(row->phase, line, 2);
        grid->addWidget(row->progress, line, 3);
        grid->addWidget(row->verdict, line, 4);
        grid->addWidget(row->reason, line, 5);
        grid->addWidget(row->start, line, 6);
        Show_Row(*row);
        Rows.push_back(std::move(row));
        ++line;
    }
    grid->setRowStretch(line, 1);
    Show_Labels_Literally(rowsPanel_);
    SA_Slots->setWidget(rowsPanel_);
}

void TFStation::Show_Row(SlotRow& row) {
    const bool running = row.slot->Running();
    row.unit->setText(Unit_Text(*row.slot));
    row.phase->setText(running || !row.last ? Phase_Text(state_, row.slot->Phase()) : QString());
    if (!running && row.slot->Phase() == SlotPhase::Idle) row.progress->setValue(0);
    row.start->setEnabled(!running);
    row.use->setEnabled(!running);
    if (running || !row.last) {
        row.verdict->clear();
        row.verdict->setStyleSheet(QString());
        if (running) row.reason->clear();
        return;
    }
    row.verdict->setText(
        Phase_Text(state_, row.last->passed ? SlotPhase::Passed : SlotPhase::Failed));
    row.verdict->setStyleSheet(row.last->passed ? kPassStyle : kFailStyle);
    row.reason->setText(row.last->reason);
}

void TFStation::Show_Firmware() {
    if (!Writes_Firmware_Option(CB_Update_Options->currentIndex())) {
        L_Firmware->clear();
        return;
    }
    if (!firmware_.present) {
        L_Firmware->setText(
            state_.text(kSlotFirmwareMissing)
                .arg(QDir::toNativeSeparators(Serial_Firmware_File(state_.MasterDir))));
        return;
    }
    const QString date = firmware_.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    QString text = state_.text(kSlotFirmwareFacts)
                       .arg(firmware_.name, QLocale().toString(firmware_.size), date,
                            QString::fromLatin1(firmware_.sha256.toHex()));
    if (!firmware_.problem.isEmpty()) text += QStringLiteral(" (") + firmware_.problem + ')';
    L_Firmware->setText(text);
}

void TFStation::Show_Next() {
    // Shown from the series file as it stands, less the units this station's slots hold now.
    Series series;
    if (!Has_Series(state_.ProjectDir) || !Load_Series(state_.ProjectDir, series).ok() ||
        series.Empty()) {
        L_Next->clear();
        L_Next->hide();
        return;
    }
    std::vector<int> taken;
    for (const auto& row : Rows) {
        const SlotPhase phase = row->slot->Phase();
        const bool holds =
            phase != SlotPhase::Idle && phase != SlotPhase::Passed && phase != SlotPhase::Failed;
        if (holds && row->slot->Unit_Index()) taken.push_back(*row->slot->Unit_Index());
    }
    const std::optional<int> next = series.Next_Unit(taken);
    if (!next) {
        L_Next->setText(state_.text(kSlotNoUnitLeft));
    } else {
        const SeriesUnit& unit = series.Unit(*next);
        QStringList values;
        for (auto it = unit.values.cbegin(); it != unit.values.cend(); ++it) {
            values << it.key() + '=' + it.value();
        }
        L_Next->setText(state_.text(kSlotSeriesNext).arg(unit.label) + QStringLiteral("   ") +
                        values.join(QStringLiteral(", ")));
    }
    L_Next->show();
}

bool TFStation::May_Write_Firmware() {
    if (!Writes_Firmware_Option(CB_Update_Options->currentIndex())) return true;
    if (!firmware_.present || !firmware_.looksLikeText || firmwareConfirmed_) return true;
    firmwareConfirmed_ =
        Messages().Confirm(this, state_.text(kSlotFirmwareLooksLikeText).arg(firmware_.name));
    return firmwareConfirmed_;
}

StationOptions TFStation::Options() const {
    StationOptions options;
    options.optionIndex = CB_Update_Options->currentIndex();
    options.readBack = CB_Read_Back->isChecked();
    options.backup = CB_Backup->isChecked();
    return options;
}

void TFStation::Start_Slot(int index) {
    if (index < 0 || index >= int(Rows.size())) return;
    SlotRow& row = *Rows[size_t(index)];
    if (row.slot->Running() || !May_Write_Firmware()) return;
    state_.UpdateOptionIndex = CB_Update_Options->currentIndex();
    state_.ReadBack = CB_Read_Back->isChecked();
    row.last.reset();
    row.progress->setValue(0);
    row.slot->Set_Time_Limit_Ms(Time_Limit_Ms);
    if (const OpResult started = row.slot->Start(Options()); !started.ok()) {
        SlotResult refused;
        refused.reason = Result_Text(state_, started);
        row.last = refused;
    }
    Show_Row(row);
}

void TFStation::Start_All() {
    if (!May_Write_Firmware()) return;
    for (int i = 0; i < int(Rows.size()); ++i) {
        if (Rows[size_t(i)]->use->isChecked()) Start_Slot(i);
    }
}

void TFStation::Stop_All() {
    for (auto& row : Rows) row->slot->Stop();
}

bool TFStation::Any_Running() const {
    for (const auto& row : Rows) {
        if (row->slot->Running()) return true;
    }
    return false;
}

bool TFStation::May_Close() {
    if (!Any_Running()) return true;
    if (!Messages().Confirm(this, state_.text(kSlotStationCloseRunning))) return false;
    Stop_All();
    // Each slot gives its unit back and writes its row before the station goes.
    QElapsedTimer clock;
    clock.start();
    while (Any_Running() && clock.elapsed() < kStopWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

void TFStation::closeEvent(QCloseEvent* event) {
    if (!May_Close()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFStation::reject() {
    if (May_Close()) QDialog::reject();
}
