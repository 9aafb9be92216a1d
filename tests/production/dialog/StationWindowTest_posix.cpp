#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include "production/SeriesStore.h"
#include "production/StationFixture.h"
#include "production/StationTexts.h"
#include "production/dialog/TFStation.h"
#include "support/RecordingMessages.h"
#include "update/UpdaterCommand.h"

namespace {

constexpr int kRunLimitMs = 30000;

struct StationWindow : StationFixture {
    void SetUp() override {
        StationFixture::SetUp();
        window = std::make_unique<TFStation>(state);
        window->Com_Ports = [this] { return ports; };
    }
    void Add_Ports(int count) {
        for (int i = 0; i < count; ++i) {
            ports << PortInfo(QString("ttyS%1").arg(i), QString("Line %1").arg(i), "Maker",
                              QString("SN%1").arg(i), {}, true);
        }
    }
    bool All_Ended() const {
        return Wait_Until([this] { return !window->Any_Running(); }, kRunLimitMs);
    }
    // Ports the stand-in SerialFlasher was started on, from the files it leaves.
    QStringList Started_Ports() const {
        QStringList started = QDir(dir.path()).entryList({"started_*"}, QDir::Files);
        for (QString& name : started) name = name.mid(8);
        return started;
    }
    // A stand-in that notes its port and ends with the code given for it (default 0).
    void Script_By_Port(const QByteArray& cases) {
        Use_Script_Flasher(
            "port=$(basename \"$1\")\ntouch \"$(dirname \"$0\")/started_$port\"\n"
            "echo 'INIT : OK'\necho 'PROGRESS FIRMWARE WRITE 100'\n"
            "case $port in\n" +
            cases + "*) exit 0;;\nesac\n");
    }

    PortList ports;
    RecordingMessages messages;
    std::unique_ptr<TFStation> window;
};

}  // namespace

// One row per port with what the system knows of it; Start All starts the ticked ones only,
// and each row ends with its own large PASS or FAIL and the reason.
TEST_F(StationWindow, RowsPerPortAndStartAllTakesTheTickedOnes) {
    Add_Ports(3);
    Script_By_Port("ttyS1) exit 5;;\n");
    window->Load();
    window->show();
    ASSERT_EQ(window->Rows.size(), 3u);
    EXPECT_EQ(window->Rows[0]->use->text(), Port_Shown_Text(ports[0]));
    EXPECT_TRUE(window->L_No_Port->isHidden());
    window->Rows[2]->use->setChecked(false);
    window->Btn_Start_All->click();
    EXPECT_TRUE(window->Rows[0]->slot->Running());
    EXPECT_FALSE(window->Rows[0]->start->isEnabled());
    ASSERT_TRUE(All_Ended());
    EXPECT_EQ(Started_Ports(), (QStringList{"ttyS0", "ttyS1"}));
    EXPECT_EQ(window->Rows[0]->verdict->text(), "PASS");
    EXPECT_TRUE(window->Rows[0]->verdict->styleSheet().contains("0, 150, 0"));
    EXPECT_EQ(window->Rows[0]->reason->text(), "");
    EXPECT_EQ(window->Rows[0]->progress->value(), 100);
    EXPECT_EQ(window->Rows[1]->verdict->text(), "FAIL");
    EXPECT_TRUE(window->Rows[1]->verdict->styleSheet().contains("200, 0, 0"));
    EXPECT_EQ(window->Rows[1]->reason->text(), state.text(kSlotRunTransferFailed));
    EXPECT_EQ(window->Rows[2]->verdict->text(), "");
    EXPECT_TRUE(window->Rows[0]->start->isEnabled());
    // The record names each port's adapter.
    const std::vector<HistoryRow> rows = History();
    ASSERT_EQ(rows.size(), 2u);
    QStringList serials;
    for (const HistoryRow& row : rows) serials << row.adapterSerial;
    serials.sort();
    EXPECT_EQ(serials, (QStringList{"SN0", "SN1"}));
    EXPECT_TRUE(messages.shown.empty());
}

// A row's own Start runs that slot alone; with a series each start shows the unit it took.
TEST_F(StationWindow, StartPerSlotShowsTheUnitTaken) {
    Add_Ports(2);
    Script_By_Port("");
    ASSERT_TRUE(Save_Series(state.ProjectDir, Series::Counted({{"Port_0_DevID", 10, 1}}, 3)).ok());
    window->Load();
    window->Rows[1]->start->click();
    ASSERT_TRUE(All_Ended());
    EXPECT_EQ(Started_Ports(), QStringList{"ttyS1"});
    EXPECT_TRUE(window->Rows[1]->unit->text().contains("Port_0_DevID=10"))
        << window->Rows[1]->unit->text().toStdString();
    window->Rows[1]->start->click();
    ASSERT_TRUE(All_Ended());
    EXPECT_TRUE(window->Rows[1]->unit->text().contains("Port_0_DevID=11"));
    EXPECT_EQ(window->Rows[0]->unit->text(), "-");
}

// A firmware that looks like text is named, and asked about once before any slot starts.
TEST_F(StationWindow, FirmwareLikeTextAsksBeforeAnySlotStarts) {
    Add_Ports(2);
    Script_By_Port("");
    Write_File(dir.file("MASTER/rud52836.sim"), "<!DOCTYPE html><html>Not found</html>\n");
    window->Load();
    EXPECT_TRUE(window->L_Firmware->text().contains("rud52836.sim"));
    messages.confirmAnswer = false;
    window->Btn_Start_All->click();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(window->Any_Running());
    window->Rows[0]->start->click();
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(Started_Ports().isEmpty());
    messages.confirmAnswer = true;
    window->Btn_Start_All->click();
    ASSERT_TRUE(All_Ended());
    EXPECT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(Started_Ports(), (QStringList{"ttyS0", "ttyS1"}));
    // Asked once: the next start goes ahead.
    window->Rows[0]->start->click();
    ASSERT_TRUE(All_Ended());
    EXPECT_EQ(messages.shown.size(), 3u);
    // Configuration only writes no firmware: nothing to ask.
    window->Load();
    window->CB_Update_Options->setCurrentIndex(kConfigurationOnly);
    EXPECT_EQ(window->L_Firmware->text(), "");
    window->Btn_Start_All->click();
    ASSERT_TRUE(All_Ended());
    EXPECT_EQ(messages.shown.size(), 3u);
}

// The firmware facts: name, size, date and SHA-256; a missing file is named.
TEST_F(StationWindow, FirmwareFactsAreShown) {
    window->Load();
    const QString text = window->L_Firmware->text();
    EXPECT_TRUE(text.contains("rud52836.sim"));
    EXPECT_TRUE(text.contains(Sha256_Hex(firmware))) << text.toStdString();
    QFile::remove(dir.file("MASTER/rud52836.sim"));
    window->Load();
    EXPECT_TRUE(window->L_Firmware->text().contains("is missing"));
}

// Closing while slots run asks first; no keeps them running, yes stops them and each still
// gives its result and row.
TEST_F(StationWindow, ClosingWhileRunningAsksAndStops) {
    Add_Ports(2);
    Use_Script_Flasher("trap 'exit 1' TERM\nwhile :; do sleep 0.05; done\n");
    window->Load();
    window->show();
    window->Btn_Start_All->click();
    ASSERT_TRUE(window->Any_Running());
    messages.confirmAnswer = false;
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Any_Running());
    messages.confirmAnswer = true;
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Any_Running());
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(History().size(), 2u);
    EXPECT_EQ(window->Rows[0]->reason->text(), state.text(kSlotRunStopped));
    // Nothing running: it closes without asking.
    window->show();
    window->close();
    EXPECT_EQ(messages.shown.size(), 2u);
}

// While slots run the event loop keeps going: the window takes timers and input.
TEST_F(StationWindow, StaysResponsiveWhileSlotsRun) {
    Add_Ports(4);
    Use_Script_Flasher("sleep 1\nexit 0\n");
    window->Load();
    window->show();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    window->Btn_Start_All->click();
    EXPECT_LT(clock.elapsed(), 1000);  // starting does not wait for the runs
    ASSERT_TRUE(All_Ended());
    EXPECT_GT(ticks, 20);
}

// No port: the station says so. Many ports: every one has its row, in a scroll area.
TEST_F(StationWindow, NoPortAndManyPorts) {
    window->Load();
    EXPECT_FALSE(window->L_No_Port->isHidden());
    EXPECT_TRUE(window->Rows.empty());
    Add_Ports(12);
    window->Load();
    EXPECT_TRUE(window->L_No_Port->isHidden());
    EXPECT_EQ(window->Rows.size(), 12u);
    EXPECT_EQ(window->SA_Slots->widget()->findChildren<QPushButton*>().size(), 12);
}

// A configuration with the Ethernet port lists no slot and says why.
TEST_F(StationWindow, EthernetConfigurationListsNoSlot) {
    Add_Ports(2);
    Write_Configuration({{"Device_Type_Type", "1"}});
    window->Load();
    EXPECT_TRUE(window->Rows.empty());
    EXPECT_FALSE(window->L_No_Port->isHidden());
    EXPECT_EQ(window->L_No_Port->text(), state.text(kSlotEthernetOneAtATime));
    EXPECT_FALSE(window->Btn_Start_All->isEnabled());
}
