/*
 * Runs the dialog in which a configuration's series is counted from a start and step per key, or
 * imported as a CSV list, and watched while its units are worked through. Edits live in series_
 * with changed_ set until OK checks and saves them, while a reset is written at once. A timer has
 * the states read again while the window is shown; generation_ goes up with each load and save and
 * tags those reads, so an outdated result is dropped. Load() has to run before use, since it
 * fetches the base values, the device type and the states. Show_Units() then redraws table,
 * buttons and notices from the members.
 */
#include "production/dialog/TFSeries.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/MessageBoxes.h"
#include "common/RegularFile.h"
#include "logic/DeviceType.h"
#include "production/SeriesStore.h"
#include "production/StationTexts.h"
#include "production/UnitSheet.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "state/UComon.h"
#include "widgets/FailureMessage.h"

TFSeries* FSeries = nullptr;

namespace {

constexpr int kSlotOk = 103;
constexpr int kSlotCancel = 104;
// Given to the read as its limit and to the message about a failed read, so both go by the same
// figure.
constexpr qint64 kLargestList = 4 * 1024 * 1024;
// Four digits, the width that the unit folder names are padded to.
constexpr int kLargestCount = 9999;
// How often the open window reads the states again.
constexpr int kRefreshMs = 2000;

bool Is_Ethernet_Key(const QString& key) { return key.startsWith(QLatin1String("Ethernet_")); }

// Takes the series' keys and not the unit's own, so that all rows list the same keys in the same
// order. The IP parts stay separate here.
QString Values_Shown(const SeriesUnit& unit, const QStringList& keys) {
    QStringList parts;
    for (const QString& key : keys) parts << key + QStringLiteral(" = ") + unit.values.value(key);
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// Only builds the widgets and their connections; the series itself is read by Load().
TFSeries::TFSeries(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("FSeries"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* grid = new QGridLayout;
    L_Start = new QLabel(this);
    L_Step = new QLabel(this);
    grid->addWidget(L_Start, 0, 1);
    grid->addWidget(L_Step, 0, 2);
    int line = 1;
    for (const QString& key : Series_Keys()) {
        KeyRow row;
        row.key = key;
        row.varies = new QCheckBox(key, this);
        row.start = new QSpinBox(this);
        // The widest range of all keys; Show_Keys() narrows it for the device IDs.
        row.start->setRange(0, 255);
        row.step = new QSpinBox(this);
        // Negative steps allow falling values: first units of 50 and 48 are read back by Load() as
        // a step of -2.
        row.step->setRange(-255, 255);
        row.step->setValue(1);
        grid->addWidget(row.varies, line, 0);
        grid->addWidget(row.start, line, 1);
        grid->addWidget(row.step, line, 2);
        for (QWidget* box : {static_cast<QWidget*>(row.start), static_cast<QWidget*>(row.step)}) {
            // valueChanged also fires when code sets a value, which is why Count() returns early
            // while loading_ is set.
            connect(qobject_cast<QSpinBox*>(box), &QSpinBox::valueChanged, this,
                    [this] { Count(); });
        }
        connect(row.varies, &QCheckBox::toggled, this, [this] { Count(); });
        Keys.push_back(row);
        ++line;
    }
    L_Count = new QLabel(this);
    SE_Count = new QSpinBox(this);
    SE_Count->setRange(1, kLargestCount);
    // Set before the signal is connected, as the steps above are: Count() would otherwise run and
    // reach Show_Units() before the table exists.
    SE_Count->setValue(10);
    connect(SE_Count, &QSpinBox::valueChanged, this, [this] { Count(); });
    grid->addWidget(L_Count, line, 0);
    grid->addWidget(SE_Count, line, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    auto* listButtons = new QHBoxLayout;
    Btn_Import = new QPushButton(this);
    Btn_Reset = new QPushButton(this);
    listButtons->addWidget(Btn_Import);
    listButtons->addWidget(Btn_Reset);
    listButtons->addStretch(1);
    Btn_Unit_Sheet = new QPushButton(this);
    listButtons->addWidget(Btn_Unit_Sheet);
    layout->addLayout(listButtons);

    TW_Units = new QTableWidget(0, 3, this);
    TW_Units->verticalHeader()->hide();
    TW_Units->horizontalHeader()->setStretchLastSection(true);
    // The table is only a view; units change through the boxes, an import or a reset.
    TW_Units->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TW_Units->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(TW_Units, 1);
    L_Next = new QLabel(this);
    layout->addWidget(L_Next);
    L_States = new QLabel(this);
    L_States->setWordWrap(true);
    L_States->setStyleSheet(QStringLiteral("color: #b00000"));
    L_States->hide();
    layout->addWidget(L_States);

    auto* buttons = new QHBoxLayout;
    Btn_OK = new QPushButton(this);
    Btn_Cancel = new QPushButton(this);
    buttons->addStretch(1);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    layout->addLayout(buttons);
    connect(Btn_Import, &QPushButton::clicked, this, &TFSeries::Import_List);
    connect(Btn_Reset, &QPushButton::clicked, this, &TFSeries::Reset_Series);
    connect(Btn_Unit_Sheet, &QPushButton::clicked, this, &TFSeries::Save_Unit_Sheet);
    connect(TW_Units, &QTableWidget::itemSelectionChanged, this, [this] { Show_Sheet_Button(); });
    connect(Btn_OK, &QPushButton::clicked, this, &TFSeries::Save_And_Close);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Both file choosers are replaceable function members. An empty path stands for a cancelled
    // choice, and callers treat an unset function the same way.
    Choose_File = [this] {
        return QFileDialog::getOpenFileName(this, Btn_Import->text().remove(QStringLiteral("...")),
                                            state_.ProjectDir,
                                            QStringLiteral("CSV (*.csv);;* (*)"));
    };
    Choose_Sheet_File = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this,
                                            Btn_Unit_Sheet->text().remove(QStringLiteral("...")),
                                            proposed, QStringLiteral("PDF (*.pdf);;CSV (*.csv)"));
    };
    // Receives what Refresh_States() asked for, with the tag it was asked under.
    reader_.Done = [this](const SeriesStates& states, int tag) { Take_States(states, tag); };
    // Only the interval is set here; showEvent() starts the timer.
    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &TFSeries::Refresh_States);
    resize(720, 560);
    // Has to come after all widgets are made, because it writes to them and fills the table.
    Set_Lang();
    // Names and language texts are never taken for rich text.
    for (QLabel* label : findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

void TFSeries::Set_Lang() {
    setWindowTitle(state_.text(kSlotSeriesCaption).arg(state_.ProjectName));
    L_Start->setText(Text_Part(state_, kSlotSeriesHeaders, 0));
    L_Step->setText(Text_Part(state_, kSlotSeriesHeaders, 1));
    L_Count->setText(Text_Part(state_, kSlotSeriesHeaders, 2));
    TW_Units->setHorizontalHeaderLabels({Text_Part(state_, kSlotSeriesHeaders, 3),
                                         Text_Part(state_, kSlotSeriesHeaders, 4),
                                         Text_Part(state_, kSlotSeriesHeaders, 5)});
    Btn_Import->setText(state_.text(kSlotSeriesImport));
    Btn_Reset->setText(state_.text(kSlotSeriesReset));
    Btn_Unit_Sheet->setText(state_.text(kSlotUnitSheet));
    Btn_OK->setText(state_.text(kSlotOk));
    Btn_Cancel->setText(state_.text(kSlotCancel));
    // The state column and the line on the next unit hold language texts as well, so they are
    // written anew.
    Show_Units();
}

void TFSeries::Load() {
    // Filling the boxes below fires Count(), which without this flag would replace the series just
    // read by one counted from half-filled boxes and mark it as changed.
    loading_ = true;
    setWindowTitle(state_.text(kSlotSeriesCaption).arg(state_.ProjectName));
    base_ = Read_ParGen_Values(ParGenFile::Load(state_.ParGenFile));
    ethernet_ = Device_Type_Of(state_.ParGenFile) == kDeviceTypeWithEthernet;
    // Raised before the read, so that a background read still under way cannot overwrite what is
    // loaded here.
    ++generation_;
    changed_ = false;
    // The states as they are now, before the window shows them.
    SeriesStates states = Read_Series_States(state_.ProjectDir);
    if (!states.seriesRead.ok()) {
        // An unreadable series is shown as an empty one; the reason stays in seriesProblem_ for
        // the notice under the table.
        states.series = Series();
        Show_Failure(this, state_, states.seriesRead);
    }
    series_ = states.series;
    claims_ = states.claims;
    seriesProblem_ = states.seriesRead;
    claimsProblem_ = states.claimsRead;
    const QStringList varied = series_.Keys();
    for (KeyRow& row : Keys) {
        row.varies->setChecked(varied.contains(row.key));
        if (!series_.Empty() && varied.contains(row.key)) {
            // Start and step are worked out from the first two units: values 5 and 7 give start 5
            // and step 2. An imported list need not be evenly spaced, so the boxes may describe
            // just its beginning; series_ keeps the real values until a box is changed.
            const int first = series_.Unit(0).values.value(row.key).toInt();
            row.start->setValue(first);
            if (series_.Count() > 1) {
                row.step->setValue(series_.Unit(1).values.value(row.key).toInt() - first);
            }
        } else {
            // A key that does not vary starts from the configuration's own value, or 0 when that
            // is not a number.
            row.start->setValue(Parse_Field_Int(base_.value(row.key), 0));
        }
    }
    if (!series_.Empty()) SE_Count->setValue(series_.Count());
    // Must run while loading_ is still set: a narrower range can clamp a start value, and that
    // fires valueChanged.
    Show_Keys();
    loading_ = false;
    Show_Units();
}

void TFSeries::Show_Keys() {
    for (KeyRow& row : Keys) {
        // A hidden check box keeps its mark, so visibility has to be asked for as well wherever
        // the marks are read.
        const bool shown = ethernet_ || !Is_Ethernet_Key(row.key);
        row.varies->setVisible(shown);
        row.start->setVisible(shown);
        row.step->setVisible(shown);
        // An address part goes up to 255, a device ID only to 250.
        row.start->setRange(0, Is_Ethernet_Key(row.key) ? 255 : 250);
    }
}

void TFSeries::Count() {
    // Values set by Load() are no edits.
    if (loading_) return;
    std::vector<SeriesCount> counts;
    for (const KeyRow& row : Keys) {
        // isVisibleTo() tells whether the row would show if the window did; isVisible() would be
        // false for each row while the window itself is hidden.
        if (row.varies->isChecked() && row.varies->isVisibleTo(this)) {
            counts.push_back({row.key, row.start->value(), row.step->value()});
        }
    }
    // Replaces the whole series, an imported list included. With no key checked the series becomes
    // empty, whatever the count says.
    series_ = counts.empty() ? Series() : Series::Counted(counts, SE_Count->value());
    changed_ = true;
    Show_Units();
}

void TFSeries::Import_List() {
    const QString file = Choose_File ? Choose_File() : QString();
    if (file.isEmpty()) return;
    const RegularFileRead read = Read_Regular_File(file, kLargestList);
    if (!read.ok()) {
        Messages().Error(this, QDir::toNativeSeparators(file) + QStringLiteral(": ") +
                                   Read_Problem_Text(state_, read, kLargestList));
        return;
    }
    // Parsed into a local, so a list that is refused leaves the series as it was.
    Series imported;
    if (const OpResult parsed = Series::From_Csv(read.bytes, imported); !parsed.ok()) {
        Show_Failure(this, state_, parsed);
        return;
    }
    // The boxes are not adjusted to the list, and changing one afterwards replaces it with a
    // counted series. The values are checked on OK, not here.
    series_ = imported;
    changed_ = true;
    Show_Units();
}

// Written to disk at once and not on OK, so Cancel does not bring the earlier states back; hence
// the question first.
void TFSeries::Reset_Series() {
    if (series_.Empty()) return;
    if (!Messages().Confirm(this, state_.text(kSlotSeriesResetAsk))) return;
    series_.Reset();
    // A read begun before this save would bring back the states from before the reset; the new
    // number makes Take_States() drop it.
    ++generation_;
    if (const OpResult saved = Save_Series(state_.ProjectDir, series_); !saved.ok()) {
        Show_Failure(this, state_, saved);
        return;
    }
    // Saving a series drops its claims.
    claims_.clear();
    Show_Units();
}

void TFSeries::Save_And_Close() {
    // An unchanged series is not written again, because saving would drop the claims held on its
    // units.
    if (changed_) {
        // Checked before anything is written; a refusal leaves the window open with the edits
        // intact.
        if (const OpResult checked = series_.Check(base_, ethernet_); !checked.ok()) {
            Show_Failure(this, state_, checked);
            return;
        }
        // Makes reads that began before this save outdated, as in Reset_Series().
        ++generation_;
        if (const OpResult saved = Save_Series(state_.ProjectDir, series_); !saved.ok()) {
            Show_Failure(this, state_, saved);
            return;
        }
        changed_ = false;
        claims_.clear();
    }
    accept();
}

// Called on a new selection and after each redraw, since a refresh can mark the selected unit as
// passed without the selection moving. Unsaved edits disable the button because the rows may then
// differ from the stored series.
void TFSeries::Show_Sheet_Button() {
    const int row = TW_Units->currentRow();
    Btn_Unit_Sheet->setEnabled(!changed_ && row >= 0 && row < series_.Count() &&
                               series_.Unit(row).passed);
}

void TFSeries::Save_Unit_Sheet() {
    const int index = TW_Units->currentRow();
    // The button's conditions once more, as they stand at the click.
    if (changed_ || index < 0 || index >= series_.Count() || !series_.Unit(index).passed) return;
    const SeriesUnit& unit = series_.Unit(index);
    const QString name = Unit_Sheet_File_Name(state_.ProjectName, unit.label);
    const QString path =
        Choose_Sheet_File ? Choose_Sheet_File(QDir(state_.ProjectDir).filePath(name)) : QString();
    if (path.isEmpty()) return;
    std::optional<HistoryRow> last;
    if (const OpResult read = Read_Last_Unit_Record(state_, unit.label, last); !read.ok()) {
        Show_Failure(this, state_, read);
        return;
    }
    // A unit without a record row passes null, which the sheet shows as a dash.
    if (const OpResult written =
            Write_Unit_Sheet(state_, series_, index, last ? &*last : nullptr, path);
        !written.ok()) {
        Show_Failure(this, state_, written);
    }
}

void TFSeries::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Read at once, as the timer's first tick comes only after a full interval.
    Refresh_States();
    refreshTimer_.start();
}

void TFSeries::hideEvent(QHideEvent* event) {
    // A hidden window starts no further reads; one already under way is still taken if its tag
    // matches.
    refreshTimer_.stop();
    QDialog::hideEvent(event);
}

void TFSeries::Refresh_States() {
    // The result comes back later through reader_.Done, tagged with the generation current at the
    // start.
    if (!state_.ProjectDir.isEmpty()) reader_.Start(state_.ProjectDir, generation_);
}

// The tag decides first: a read started under generation 4 is dropped once a save has made it 5.
void TFSeries::Take_States(const SeriesStates& states, int tag) {
    // A load or save of this window since the read began has newer states.
    if (tag != generation_) return;
    // Kept even when the read failed, because Show_Units() builds the notice from it.
    seriesProblem_ = states.seriesRead;
    if (!states.seriesRead.ok()) {
        // The rows stay as they were; the window says why they may be out of date.
        Show_Units();
        return;
    }
    // Unsaved edits stay: only the claims are taken (they hold units by their number, as a
    // unit that passed is marked by its number).
    if (!changed_) series_ = states.series;
    claims_ = states.claims;
    claimsProblem_ = states.claimsRead;
    Show_Units();
}

// Draws from the members alone and reads nothing from disk, so it can follow any change to them.
void TFSeries::Show_Units() {
    const QStringList keys = series_.Keys();
    // Claims count only when both reads succeeded; otherwise units that have not passed show as if
    // unclaimed and no next unit is named.
    const bool claimsKnown = seriesProblem_.ok() && claimsProblem_.ok();
    std::vector<int> taken;
    // Rows are changed in place, so that a refresh keeps the selection and the scroll.
    TW_Units->setRowCount(series_.Count());
    for (int i = 0; i < series_.Count(); ++i) {
        const SeriesUnit& unit = series_.Unit(i);
        const auto claim = std::find_if(claims_.begin(), claims_.end(),
                                        [i](const LiveClaim& c) { return c.index == i; });
        const bool claimed = claimsKnown && claim != claims_.end();
        if (claimed) taken.push_back(i);
        QString state;
        // Stays invalid for a unit neither passed nor claimed, which gives a cell its default
        // colour back when a claim has gone.
        QVariant colour;
        // A pass outranks a claim that is still listed for the same unit.
        if (unit.passed) {
            state = Text_Part(state_, kSlotSeriesStates, 1)
                        .arg(unit.passedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            colour = QColor(0, 128, 0);
        } else if (claimed) {
            state = state_.text(claim->ours ? kSlotSeriesClaimedHere : kSlotSeriesClaimed)
                        .arg(claim->slot);
            colour = QColor(0, 64, 176);
        } else {
            state = Text_Part(state_, kSlotSeriesStates, 0);
        }
        const QString texts[3] = {unit.label, Values_Shown(unit, keys), state};
        for (int column = 0; column < 3; ++column) {
            QTableWidgetItem* item = TW_Units->item(i, column);
            // Cells are made on first need and belong to the table from setItem() on; later
            // redraws reuse them.
            if (!item) {
                item = new QTableWidgetItem;
                TW_Units->setItem(i, column, item);
            }
            // Unchanged cells are left alone, so the regular refresh does not touch each one every
            // time.
            if (item->text() != texts[column]) item->setText(texts[column]);
            if (item->data(Qt::ForegroundRole) != colour) {
                item->setData(Qt::ForegroundRole, colour);
            }
        }
    }
    // The state column fills the rest: sizing it to its texts would leave it narrow after a
    // refresh of a shown window, which gets no resize to stretch it again.
    TW_Units->resizeColumnToContents(0);
    TW_Units->resizeColumnToContents(1);
    // The row under the selection may now hold another unit or another state.
    Show_Sheet_Button();
    Btn_Reset->setEnabled(!series_.Empty());
    // Claimed units are handed over as taken, so that the one named is not already being worked
    // on.
    const std::optional<int> next = series_.Next_Unit(taken);
    if (series_.Empty() || !claimsKnown) {
        // Without the claims the next unit might be one being written now.
        L_Next->clear();
    } else if (next) {
        L_Next->setText(state_.text(kSlotSeriesNext).arg(series_.Unit(*next).label));
    } else {
        L_Next->setText(state_.text(kSlotNoUnitLeft));
    }
    QString problem;
    // One line serves both problems, and an unreadable series comes before unreadable claims.
    if (!seriesProblem_.ok()) {
        problem = state_.text(kSlotSeriesNotReadAgain).arg(Result_Text(state_, seriesProblem_));
    } else if (!claimsProblem_.ok()) {
        problem = state_.text(kSlotSeriesClaimsUnreadable).arg(Result_Text(state_, claimsProblem_));
    }
    if (L_States->text() != problem) L_States->setText(problem);
    L_States->setVisible(!problem.isEmpty());
}
