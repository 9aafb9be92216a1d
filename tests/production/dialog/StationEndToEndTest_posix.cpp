/*
 * Drives the station window from a click on a start button down to the memory of simulated units,
 * with the real flasher in between. The fixture keeps a port list and the simulated devices;
 * adding a device starts it and lists its port, and loading the window then builds the rows from
 * that list. A test therefore adds devices first, loads, clicks, and waits until nothing runs
 * before it looks at results. Outcomes are checked in the rows, the device memory, the stored
 * series, the history and the backup files.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "BootSimServer.h"
#include "image/USaveBincc.h"
#include "production/SeriesStore.h"
#include "production/StationFixture.h"
#include "production/UnitImages.h"
#include "production/dialog/TFStation.h"
#include "support/RecordingMessages.h"

namespace {

constexpr int kRunLimitMs = 180000;
constexpr int kBlockBytes = 128;

struct StationEndToEndProgram : StationFixture {
    void SetUp() override {
        StationFixture::SetUp();
        Use_Real_Flasher();
        window = std::make_unique<TFStation>(state);
        // The list is read at each call, so a test that changes the ports has to call Load again
        // before the rows follow.
        window->Com_Ports = [this] { return ports; };
    }
    // A simulated unit on a pseudo-terminal, listed as a port of this computer.
    bootsim::BootSimServer& Add_Device(const bootsim::ServerOptions& options = {}) {
        // Held by pointer so that the returned reference stays valid when the vector grows with
        // later devices.
        devices.push_back(std::make_unique<bootsim::BootSimServer>(options));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns a reference.
        EXPECT_TRUE(devices.back()->start());
        // The size is taken after the push, so the first device is SIM1.
        ports << PortInfo(devices.back()->devicePath(), "bootsim", {},
                          QString("SIM%1").arg(devices.size()));
        return *devices.back();
    }
    QByteArray Block_Of(const bootsim::BootSimServer& device) const {
        return device.readMemory(bootsim::MemoryType::Program, kConfigurationAddress, kBlockBytes);
    }
    bool All_Ended(int limitMs = kRunLimitMs) const {
        return Wait_Until([this] { return !window->Any_Running(); }, limitMs);
    }

    RecordingMessages messages;
    PortList ports;
    std::vector<std::unique_ptr<bootsim::BootSimServer>> devices;
    // Declared last and so destroyed first, while the ports its callback reads and the simulated
    // devices still exist.
    std::unique_ptr<TFStation> window;
};

}  // namespace

// A series from device ID 10 through the station against four simulated units, one of them
// silent: the three that answer hold 10, 11 and 13, the silent one fails and its unit keeps
// ID 12, which the retry on another unit gets. The record holds exactly those runs with the
// files' hashes; each backup holds what its unit held before.
TEST_F(StationEndToEndProgram, SeriesThroughTheStation) {
    // Start 10, step 1 and four units give the IDs 10, 11, 12 and 13 for the unit indexes 0 to 3.
    ASSERT_TRUE(Save_Series(state.ProjectDir, Series::Counted({{"Port_0_DevID", 10, 1}}, 4)).ok());
    bootsim::ServerOptions silent;
    silent.faults.stopAfter = 0;
    std::vector<QByteArray> before;
    for (int i = 0; i < 4; ++i) {
        bootsim::BootSimServer& device = Add_Device(i == 2 ? silent : bootsim::ServerOptions());
        before.push_back(Random_Bytes(kBlockBytes, 100 + i));
        ASSERT_TRUE(
            device.writeMemory(bootsim::MemoryType::Program, kConfigurationAddress, before.back()));
    }
    window->Load();
    window->show();
    ASSERT_EQ(window->Rows.size(), 4u);
    window->Btn_Start_All->click();
    ASSERT_TRUE(All_Ended());

    // The null entry marks the silent device at index 2.
    const char* expectedIds[] = {"10", "11", nullptr, "13"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TFStation::SlotRow& row = *window->Rows[size_t(i)];
        ASSERT_TRUE(row.last);
        if (!expectedIds[i]) {
            EXPECT_FALSE(row.last->passed);
            EXPECT_EQ(row.last->exitCode, 3);
            EXPECT_EQ(row.verdict->text(), "FAIL");
            EXPECT_EQ(row.reason->text(), "Device Not Found!");
            EXPECT_EQ(Block_Of(*devices[size_t(i)]), before[size_t(i)]);
            continue;
        }
        EXPECT_TRUE(row.last->passed) << row.last->reason.toStdString();
        EXPECT_EQ(row.verdict->text(), "PASS");
        const DecodedImage decoded = Decode_Compact_Image(Block_Of(*devices[size_t(i)]));
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.values.value("Port_0_DevID"), expectedIds[i]);
        // Only the first 128 bytes are compared, since only that block was filled with known
        // content.
        EXPECT_EQ(Read_File(Project_File(row.last->backupFile)).left(kBlockBytes),
                  before[size_t(i)]);
    }
    Series series;
    ASSERT_TRUE(Load_Series(state.ProjectDir, series).ok());
    EXPECT_FALSE(series.Unit(2).passed);
    // Indexes count from 0, so the failed unit 2 is the one with ID 12, and it is offered again.
    EXPECT_EQ(series.Next_Unit(), 2);

    // The retry, on a unit that answers, takes the unit the silent device left.
    ports.clear();
    // The stopped device stays in the vector, so indexes into it keep their meaning and the retry
    // device becomes SIM5.
    devices[2]->stop();
    bootsim::BootSimServer& retry = Add_Device();
    const QByteArray retryBefore = Random_Bytes(kBlockBytes, 200);
    ASSERT_TRUE(
        retry.writeMemory(bootsim::MemoryType::Program, kConfigurationAddress, retryBefore));
    window->Load();
    ASSERT_EQ(window->Rows.size(), 1u);
    window->Rows[0]->start->click();
    ASSERT_TRUE(All_Ended());
    ASSERT_TRUE(window->Rows[0]->last && window->Rows[0]->last->passed);
    EXPECT_EQ(Decode_Compact_Image(Block_Of(retry)).values.value("Port_0_DevID"), "12");
    EXPECT_EQ(Read_File(Project_File(window->Rows[0]->last->backupFile)).left(kBlockBytes),
              retryBefore);

    const std::vector<HistoryRow> rows = History();
    // Four runs from the first start and one retry.
    ASSERT_EQ(rows.size(), 5u);
    int passed = 0;
    for (const HistoryRow& row : rows) {
        SCOPED_TRACE(row.port.toStdString());
        EXPECT_EQ(row.operation, "update");
        EXPECT_EQ(row.firmwareSha256, Sha256_Hex(firmware));
        // Turns the recorded ID back into a unit index: "Port_0_DevID=12" gives 12 - 10 = 2. Text
        // that is no number converts to 0 and gives -10, which the range check below stops before
        // it is used for a folder.
        const int index = row.values.mid(QString("Port_0_DevID=").size()).toInt() - 10;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 4);
        EXPECT_EQ(row.bankSha256,
                  Sha256_Hex(Read_File(
                      QDir(Unit_Folder(state.ProjectDir, index)).filePath("bin/bank.bin"))));
        if (row.exitCode == 0) {
            ++passed;
            EXPECT_FALSE(row.backup.isEmpty());
        } else {
            EXPECT_EQ(row.exitCode, 3);
            EXPECT_EQ(index, 2);
            EXPECT_EQ(row.backup, "");
        }
    }
    // Three passes from the first start plus the retry; unit 2 appears twice, once failed and once
    // passed.
    EXPECT_EQ(passed, 4);
    ASSERT_TRUE(Load_Series(state.ProjectDir, series).ok());
    EXPECT_FALSE(series.Next_Unit().has_value());
    // The configuration's own files were never touched.
    EXPECT_FALSE(QFileInfo::exists(Project_File("bin/bank.bin")));
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
}

// Eight slots against eight simulated units paced like a 115200-baud line take at most
// 1.05 times one unit's time.
TEST_F(StationEndToEndProgram, EightSlotsTakeTheTimeOfOne) {
    firmwareBytes = 16 * 1024;
    firmware = Random_Bytes(firmwareBytes, 21);
    // The fixture's setup has already run, so the bytes in memory and the file are replaced
    // together.
    Write_File(dir.file("MASTER/rud52836.sim"), firmware);
    // Nine units: one for the single run and eight for the parallel one.
    ASSERT_TRUE(Save_Series(state.ProjectDir, Series::Counted({{"Port_0_DevID", 1, 1}}, 9)).ok());
    bootsim::ServerOptions paced;
    paced.baud = 115200;
    Add_Device(paced);
    window->Load();
    QElapsedTimer clock;
    clock.start();
    window->Btn_Start_All->click();
    ASSERT_TRUE(All_Ended());
    const qint64 one = clock.elapsed();
    ASSERT_TRUE(window->Rows[0]->last && window->Rows[0]->last->passed);

    ports.clear();
    devices.clear();
    for (int i = 0; i < 8; ++i) Add_Device(paced);
    window->Load();
    clock.restart();
    window->Btn_Start_All->click();
    ASSERT_TRUE(All_Ended());
    const qint64 eight = clock.elapsed();
    // Each slot must have passed, or a run that ended early would make the measured time too short
    // to compare.
    for (const auto& row : window->Rows) {
        ASSERT_TRUE(row->last && row->last->passed) << row->last->reason.toStdString();
    }
    std::printf("one unit %lld ms, eight at once %lld ms (%.3f)\n", static_cast<long long>(one),
                static_cast<long long>(eight), double(eight) / double(one));
    // If one unit takes 20000 ms, eight may take up to 21000 ms; run one after another they would
    // need about 160000 ms.
    EXPECT_LE(double(eight), 1.05 * double(one));
}
