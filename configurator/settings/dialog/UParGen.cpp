#include "settings/dialog/UParGen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QWheelEvent>
#include <algorithm>

#include "common/AtomicFile.h"
#include "common/MessageBoxes.h"
#include "settings/ParGenChecks.h"
#include "settings/ParGenFile.h"
#include "settings/dialog/CategoryPanel.h"
#include "state/UComon.h"
#include "widgets/FailureMessage.h"

TFParGen* FParGen = nullptr;

namespace {

// One notch of a standard mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

constexpr int kSlotCannotStore = 551;      // "the value of %1 ...", %1 the field's caption
constexpr int kSlotSettingsNotRead = 552;  // the defaults are shown instead

// The caption that names each text field in a message; a byte row's four fields share
// their row's caption. Lists and check boxes always hold text the file can store.
const std::pair<QLatin1String, int> kTextFieldCaptions[] = {
    {pargen_keys::Port_0_DevID, 411},  {pargen_keys::Port_1_DevID, 422},
    {pargen_keys::Opt_Off_Reg, 427},   {pargen_keys::Opt_Off_Status, 429},
    {pargen_keys::Ethernet_IP1, 432},  {pargen_keys::Ethernet_IP2, 432},
    {pargen_keys::Ethernet_IP3, 432},  {pargen_keys::Ethernet_IP4, 432},
    {pargen_keys::Ethernet_SM1, 437},  {pargen_keys::Ethernet_SM2, 437},
    {pargen_keys::Ethernet_SM3, 437},  {pargen_keys::Ethernet_SM4, 437},
    {pargen_keys::Ethernet_GAT1, 442}, {pargen_keys::Ethernet_GAT2, 442},
    {pargen_keys::Ethernet_GAT3, 442}, {pargen_keys::Ethernet_GAT4, 442},
};

}  // namespace

QStringList Keys_Without_Field(const QHash<QString, QWidget*>& fieldOfKey) {
    QStringList unmatched;
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
        QWidget* field = fieldOfKey.value(info.key);
        bool matches = false;
        switch (info.kind) {
            case ParGenKind::ListIndex:
                matches = qobject_cast<QComboBox*>(field) != nullptr;
                break;
            case ParGenKind::Flag:
                matches = qobject_cast<QCheckBox*>(field) != nullptr;
                break;
            case ParGenKind::Text:
                matches = qobject_cast<QLineEdit*>(field) != nullptr;
                break;
        }
        if (!matches) {
            unmatched.append(info.key);
        }
    }
    return unmatched;
}

TFParGen::TFParGen(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    Create_Controls();
    // Every key is shown and read through its field with a cast to the field's kind,
    // so a key without the right field stops here in every build, not later.
    const QStringList unmatched = Keys_Without_Field(fieldOfKey_);
    if (!unmatched.isEmpty()) {
        qFatal("The settings dialog has no field of the right kind for %s",
               qPrintable(unmatched.join(QStringLiteral(", "))));
    }

    // Creation: caption of the title band, client size, panels hidden, then
    // arranged and sized, then the texts.
    L_SW_Code->setText(state_.SwCodeText);
    L_SW_Code->adjustSize();
    setMinimumWidth(kClientWidth);
    setMaximumWidth(kClientWidth);
    resize(kClientWidth, kClientHeight);
    for (CategoryPanel* panel :
         {CP_Device_Type, CP_Port0, CP_Port1, CP_Options, CP_Ethernet, CP_Ethernet_Connection}) {
        panel->hide();
    }
    Order_TAB_Panels();
    Move_GroupBoxs();
    Set_Lang();

    connect(CB_Device_Type_Type, &QComboBox::currentIndexChanged, this,
            [this] { Move_GroupBoxs(); });
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

void TFParGen::Show_Values(const ParGenValues& values) {
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
        QWidget* field = fieldOfKey_.value(info.key);
        const QString text = values.value(info.key);
        switch (info.kind) {
            case ParGenKind::ListIndex:
                // An index outside the list leaves the list with no selection.
                static_cast<QComboBox*>(field)->setCurrentIndex(Parse_Field_Int(text, -1));
                break;
            case ParGenKind::Flag:
                static_cast<QCheckBox*>(field)->setChecked(text == QLatin1String("1"));
                break;
            case ParGenKind::Text:
                static_cast<QLineEdit*>(field)->setText(text);
                break;
        }
    }
}

ParGenValues TFParGen::Current_Values() const {
    ParGenValues values;
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
        QWidget* field = fieldOfKey_.value(info.key);
        QString text;
        switch (info.kind) {
            case ParGenKind::ListIndex:
                text = QString::number(static_cast<QComboBox*>(field)->currentIndex());
                break;
            case ParGenKind::Flag:
                text = static_cast<QCheckBox*>(field)->isChecked() ? QStringLiteral("1")
                                                                   : QStringLiteral("0");
                break;
            case ParGenKind::Text:
                text = static_cast<QLineEdit*>(field)->text();
                break;
        }
        values.insert(info.key, text);
    }
    return values;
}

void TFParGen::FormShow() {
    const ParGenFile file = ParGenFile::Load(state_.ParGenFile);
    Show_Values(Read_ParGen_Values(file));
    Move_GroupBoxs();
    if (file.state() == ParGenFile::State::Malformed) {
        // Told once the dialog is on the screen; the fields show the defaults and
        // the file stays as it is unless the user confirms.
        const QString text =
            state_.text(kSlotSettingsNotRead) + QStringLiteral("\n\n") + Read_Failure_Text(file);
        QMetaObject::invokeMethod(
            this, [this, text] { Messages().Error(this, text); }, Qt::QueuedConnection);
    }
}

bool TFParGen::Controllo_Dati() {
    const std::optional<int> failed = First_Failed_Check(Current_Values(), !CP_Ethernet->isHidden(),
                                                         CB_Ethernet_En_GAT->isChecked());
    if (failed) {
        Messages().Error(this, state_.text(*failed));
        return false;
    }
    return true;
}

QString TFParGen::Read_Failure_Text(const ParGenFile& file) const {
    if (file.Read_Failure().ok()) return file.Error_Text();  // the parser's message
    return QDir::toNativeSeparators(state_.ParGenFile) + QStringLiteral(": ") +
           Read_Problem_Text(state_, file.Read_Failure(), ParGenFile::kMaxBytes);
}

bool TFParGen::Values_Storable(const ParGenValues& values) {
    for (const auto& [key, captionSlot] : kTextFieldCaptions) {
        if (Is_Xml_Text(values.value(key))) continue;
        const QString reason = state_.text(kSlotCannotStore).arg(state_.text(captionSlot));
        Messages().Error(
            this,
            state_.text(kSlotCannotWrite).arg(QDir::toNativeSeparators(state_.ParGenFile), reason));
        if (QWidget* field = fieldOfKey_.value(key)) field->setFocus();
        return false;
    }
    return true;
}

void TFParGen::Btn_OKClick() {
    if (!Controllo_Dati()) {
        return;
    }
    const ParGenValues values = Current_Values();
    // The range checks pass over a hidden panel and a gateway that is off; what is written
    // must still be text the file can hold.
    if (!Values_Storable(values)) return;
    const OpResult written = Write_ParGen_File(state_.ParGenFile, ParGen_Pairs(values));
    if (!written.ok()) {
        Show_Failure(this, state_, written);
        return;
    }
    accept();
}

void TFParGen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TFParGen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (width() != kClientWidth) {
        resize(kClientWidth, height());
    }
}

bool TFParGen::KeyPress(QLineEdit* edit, const QString& text) {
    if (text != QLatin1String(".")) {
        return false;
    }
    const auto at = std::find(byteChain_.begin(), byteChain_.end(), edit);
    if (at != byteChain_.end() && at + 1 != byteChain_.end()) {
        QLineEdit* next = *(at + 1);
        if (next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
        }
    }
    return true;
}

bool TFParGen::FormMouseWheel(const QPoint& globalPos, int angleDelta) {
    if (!CPG->rect().contains(CPG->mapFromGlobal(globalPos))) {
        return false;
    }
    const int lines = QApplication::wheelScrollLines();
    if (lines < 1) {
        return true;
    }
    // High-resolution wheels and touch pads send parts of a notch; whole notches
    // scroll.
    wheelRemainder_ += angleDelta;
    for (; wheelRemainder_ >= kWheelNotch; wheelRemainder_ -= kWheelNotch) {
        CPG->Scroll_Lines(lines, true);
    }
    for (; wheelRemainder_ <= -kWheelNotch; wheelRemainder_ += kWheelNotch) {
        CPG->Scroll_Lines(lines, false);
    }
    return true;
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && std::find(byteChain_.begin(), byteChain_.end(), edit) != byteChain_.end()) {
            return KeyPress(edit, static_cast<QKeyEvent*>(event)->text());
        }
    } else if (event->type() == QEvent::Wheel) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            return FormMouseWheel(wheel->globalPosition().toPoint(), wheel->angleDelta().y());
        }
    }
    return QDialog::eventFilter(watched, event);
}
