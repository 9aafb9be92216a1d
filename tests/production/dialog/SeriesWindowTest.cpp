#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "production/ClaimHolder.h"
#include "production/SeriesStore.h"
#include "production/StationFixture.h"
#include "production/StationTexts.h"
#include "production/dialog/TFSeries.h"
#include "support/FifoFiles.h"
#include "support/RecordingMessages.h"

namespace {

struct SeriesWindow : StationFixture {
    void SetUp() override {
        StationFixture::SetUp();
        window = std::make_unique<TFSeries>(state);
        window->Choose_File = [this] { return chosen; };
    }
    TFSeries::KeyRow& Key(const QString& key) {
        for (TFSeries::KeyRow& row : window->Keys) {
            if (row.key == key) return row;
        }
        ADD_FAILURE() << key.toStdString();
        return window->Keys.front();
    }
    void Count(const QString& key, int start, int step, int units) {
        Key(key).varies->setChecked(true);
        Key(key).start->setValue(start);
        Key(key).step->setValue(step);
        window->SE_Count->setValue(units);
    }
    Series Stored() const {
        Series series;
        EXPECT_TRUE(Load_Series(state.ProjectDir, series).ok());
        return series;
    }

    QString chosen;
    RecordingMessages messages;
    std::unique_ptr<TFSeries> window;
};

}  // namespace

// A counted series shows each unit's values and the next unit, and is saved with OK.
TEST_F(SeriesWindow, CountedSeriesIsShownAndSaved) {
    window->Load();
    EXPECT_TRUE(Key("Ethernet_IP4").varies->isHidden());  // a serial configuration
    Count("Port_0_DevID", 10, 1, 4);
    ASSERT_EQ(window->TW_Units->rowCount(), 4);
    EXPECT_EQ(window->TW_Units->item(3, 1)->text(), "Port_0_DevID = 13");
    EXPECT_EQ(window->TW_Units->item(0, 2)->text(), "open");
    EXPECT_EQ(window->L_Next->text(), "Next unit: 1");
    window->Btn_OK->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    const Series stored = Stored();
    ASSERT_EQ(stored.Count(), 4);
    EXPECT_EQ(stored.Unit(3).values.value("Port_0_DevID"), "13");
    // Opened again, it shows what is stored, passed units with their time.
    Series passed = stored;
    passed.Mark_Passed(0, QDateTime(QDate(2027, 1, 2), QTime(10, 30)));
    ASSERT_TRUE(Save_Series(state.ProjectDir, passed).ok());
    window->Load();
    EXPECT_EQ(window->TW_Units->item(0, 2)->text(), "passed 2027-01-02 10:30:00");
    EXPECT_EQ(window->L_Next->text(), "Next unit: 2");
}

// A value out of range is refused before anything is saved, naming the unit.
TEST_F(SeriesWindow, OutOfRangeIsRefusedNamingTheUnit) {
    window->Load();
    Count("Port_0_DevID", 249, 1, 4);
    window->Btn_OK->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains("3")) << messages.shown[0].text.toStdString();
    EXPECT_FALSE(Has_Series(state.ProjectDir));
    EXPECT_TRUE(window->isVisible() || !window->result());
}

// A list replaces the counted series; a damaged list or a name that is no file is refused
// and changes nothing.
TEST_F(SeriesWindow, ImportedListAndItsDamagedForms) {
    window->Load();
    chosen = Write_File(dir.file("units.csv"), "unit,Port_0_DevID\r\nA-1,21\r\nA-2,22\r\n");
    window->Btn_Import->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    ASSERT_EQ(window->TW_Units->rowCount(), 2);
    EXPECT_EQ(window->TW_Units->item(1, 0)->text(), "A-2");
    const QByteArray damaged[] = {
        "unit,Port_0_DevID\r\nA-1,21,5\r\n",          // a field too many
        "unit,Port_0_DevID\r\nA-1\r\n",               // a field too few
        "unit,Port_0_DevID\r\nA-1,2x\r\n",            // not a number
        "unit,Port_0_DevID\r\nA-1,21\r\nA-1,22\r\n",  // a unit twice
    };
    for (const QByteArray& list : damaged) {
        SCOPED_TRACE(list.toStdString());
        messages.shown.clear();
        chosen = Write_File(dir.file("bad.csv"), list);
        window->Btn_Import->click();
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(window->TW_Units->rowCount(), 2);
    }
    messages.shown.clear();
    chosen = dir.file("fifo.csv");
    Make_Fifo_Or_File(chosen);
    window->Btn_Import->click();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(window->TW_Units->rowCount(), 2);
}

// Reset asks first; only a yes opens every unit again.
TEST_F(SeriesWindow, ResetAsksFirst) {
    Series series = Series::Counted({{"Port_0_DevID", 10, 1}}, 2);
    series.Mark_Passed(0, QDateTime::currentDateTime());
    ASSERT_TRUE(Save_Series(state.ProjectDir, series).ok());
    window->Load();
    messages.confirmAnswer = false;
    window->Btn_Reset->click();
    EXPECT_TRUE(Stored().Unit(0).passed);
    messages.confirmAnswer = true;
    window->Btn_Reset->click();
    EXPECT_FALSE(Stored().Unit(0).passed);
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(window->TW_Units->item(0, 2)->text(), "open");
}

// The sheet of a passed unit is written where the user chooses; an open unit has none.
TEST_F(SeriesWindow, UnitSheetOfAPassedUnit) {
    Series series = Series::Counted({{"Port_0_DevID", 10, 1}}, 2);
    series.Mark_Passed(1, QDateTime::currentDateTime());
    ASSERT_TRUE(Save_Series(state.ProjectDir, series).ok());
    QString proposed;
    const QString sheet = dir.file("unit.csv");
    window->Choose_Sheet_File = [&](const QString& name) {
        proposed = name;
        return sheet;
    };
    window->Load();
    window->TW_Units->selectRow(0);
    EXPECT_FALSE(window->Btn_Unit_Sheet->isEnabled());
    window->TW_Units->selectRow(1);
    ASSERT_TRUE(window->Btn_Unit_Sheet->isEnabled());
    window->Btn_Unit_Sheet->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(proposed.endsWith("Line 1 2.pdf")) << proposed.toStdString();
    const QByteArray written = Read_File(sheet);
    EXPECT_TRUE(written.contains("Port_0_DevID")) << written.left(400).toStdString();
    EXPECT_TRUE(written.contains("11"));
}

namespace {

// Reads the states again and waits (at most 20 s) until the window has taken them.
bool Refreshed(TFSeries& window) {
    window.Refresh_States();
    return StationFixture::Wait_Until([&] { return !window.Refreshing(); }, 20000);
}

QStringList States(const TFSeries& window) {
    QStringList states;
    for (int row = 0; row < window.TW_Units->rowCount(); ++row) {
        states << window.TW_Units->item(row, 2)->text();
    }
    return states;
}

}  // namespace

// A unit another program is updating says so and the next unit skips it; once that program
// has ended, a refresh shows the unit open again. A pass made meanwhile shows too.
TEST_F(SeriesWindow, UnitsThatRunningUpdatesHoldAreShownAsSuch) {
    ASSERT_TRUE(Save_Series(state.ProjectDir, Series::Counted({{"Port_0_DevID", 10, 1}}, 3)).ok());
    ClaimHolder other(state.ProjectDir, "ttyUSB1");
    ASSERT_EQ(other.index, 0);
    window->Load();
    EXPECT_EQ(States(*window), QStringList({"being updated (ttyUSB1)", "open", "open"}));
    EXPECT_EQ(window->L_Next->text(), "Next unit: 2");
    EXPECT_TRUE(window->L_States->isHidden());

    // This program's own claim, then a pass, both made while the window is open.
    std::optional<UnitClaim> ours;
    ASSERT_TRUE(Claim_Next_Unit(state.ProjectDir, "COM4", ours).ok());
    ASSERT_TRUE(ours && ours->index == 1);
    ASSERT_TRUE(Refreshed(*window));
    EXPECT_EQ(States(*window), QStringList({"being updated (ttyUSB1)",
                                            "being updated by this program (COM4)", "open"}));
    EXPECT_EQ(window->L_Next->text(), "Next unit: 3");
    ASSERT_TRUE(
        Release_Unit(state.ProjectDir, 1, true, QDateTime(QDate(2027, 1, 2), QTime(9, 0))).ok());
    other.Let_Go();
    ASSERT_TRUE(Refreshed(*window));
    EXPECT_EQ(States(*window), QStringList({"open", "passed 2027-01-02 09:00:00", "open"}));
    EXPECT_EQ(window->L_Next->text(), "Next unit: 1");
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
}

// A refresh keeps the user's unsaved edits, the selection and the focus, while the claims of
// the stored series still show on the units of that number; OK then saves the edits.
TEST_F(SeriesWindow, ARefreshKeepsAnEditInProgress) {
    ASSERT_TRUE(Save_Series(state.ProjectDir, Series::Counted({{"Port_0_DevID", 10, 1}}, 3)).ok());
    window->Load();
    window->show();
    Count("Port_0_DevID", 20, 2, 4);
    window->TW_Units->selectRow(2);
    Key("Port_0_DevID").step->setFocus();
    ASSERT_TRUE(StationFixture::Wait_Until([&] { return !window->Refreshing(); }, 20000));
    std::optional<UnitClaim> claim;
    ASSERT_TRUE(Claim_Next_Unit(state.ProjectDir, "COM4", claim).ok());
    ASSERT_EQ(window->focusWidget(), Key("Port_0_DevID").step);

    ASSERT_TRUE(Refreshed(*window));
    ASSERT_EQ(window->TW_Units->rowCount(), 4);
    EXPECT_EQ(window->TW_Units->item(3, 1)->text(), "Port_0_DevID = 26");
    EXPECT_EQ(States(*window),
              QStringList({"being updated by this program (COM4)", "open", "open", "open"}));
    EXPECT_EQ(window->TW_Units->currentRow(), 2);
    EXPECT_EQ(window->TW_Units->selectionModel()->selectedRows().size(), 1);
    // The state column still fills the table.
    const QHeaderView* header = window->TW_Units->horizontalHeader();
    EXPECT_EQ(header->sectionViewportPosition(2) + header->sectionSize(2),
              window->TW_Units->viewport()->width());
    EXPECT_EQ(window->focusWidget(), Key("Port_0_DevID").step);
    EXPECT_EQ(Key("Port_0_DevID").step->value(), 2);

    window->Btn_OK->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    const Series stored = Stored();
    ASSERT_EQ(stored.Count(), 4);
    EXPECT_EQ(stored.Unit(3).values.value("Port_0_DevID"), "26");
}

// Claims that cannot be read are said in the window, without a message box: the units stay
// listed and no next unit is named (it might be one being written). A series that can no
// longer be read keeps the rows shown, and says so.
TEST_F(SeriesWindow, StatesThatCannotBeReadAreSaidInTheWindow) {
    ASSERT_TRUE(Save_Series(state.ProjectDir, Series::Counted({{"Port_0_DevID", 10, 1}}, 3)).ok());
    const QString claims = QDir(state.ProjectDir).filePath("series.claims");
    Write_File(claims, "0\t1\tnot a time\tCOM1\n");
    window->Load();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(States(*window), QStringList({"open", "open", "open"}));
    EXPECT_TRUE(window->L_Next->text().isEmpty()) << window->L_Next->text().toStdString();
    EXPECT_FALSE(window->L_States->isHidden());
    EXPECT_TRUE(window->L_States->text().startsWith("The units being updated cannot be shown"))
        << window->L_States->text().toStdString();
    EXPECT_TRUE(window->L_States->text().contains("series.claims"));

    ASSERT_TRUE(QFile::remove(claims));
    ASSERT_TRUE(Refreshed(*window));
    EXPECT_TRUE(window->L_States->isHidden());
    EXPECT_EQ(window->L_Next->text(), "Next unit: 1");

    Write_File(Series_File(state.ProjectDir), "<Series format=\"1\">");
    ASSERT_TRUE(Refreshed(*window));
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(window->TW_Units->rowCount(), 3);
    EXPECT_TRUE(window->L_States->text().startsWith("The states cannot be read"))
        << window->L_States->text().toStdString();
    EXPECT_TRUE(window->L_States->text().contains("series.xml"));
}

// Shown, the window follows the states by itself, so that a station running alongside is seen.
TEST_F(SeriesWindow, AShownWindowFollowsTheStatesByItself) {
    ASSERT_TRUE(Save_Series(state.ProjectDir, Series::Counted({{"Port_0_DevID", 10, 1}}, 2)).ok());
    window->Load();
    window->show();
    const auto row_0_reads = [&](const QString& text) {
        return StationFixture::Wait_Until(
            [&] { return window->TW_Units->item(0, 2)->text() == text; }, 10000);
    };
    ClaimHolder other(state.ProjectDir, "COM9");
    ASSERT_EQ(other.index, 0);
    EXPECT_TRUE(row_0_reads("being updated (COM9)")) << States(*window).join('|').toStdString();
    EXPECT_EQ(window->L_Next->text(), "Next unit: 2");
    other.Let_Go();
    EXPECT_TRUE(row_0_reads("open")) << States(*window).join('|').toStdString();
    EXPECT_EQ(window->L_Next->text(), "Next unit: 1");
    window->hide();
}
