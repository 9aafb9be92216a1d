/*
 * Takes the pictures of the series window and of the station at work. It writes the settings, a
 * firmware image and a series into the open configuration, starts four simulated units inside this
 * process, and gives the station their device paths as its ports. Everything runs on one event
 * loop, so waiting is done with Settle_Until, which keeps the windows alive while it checks a
 * condition.
 */
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <memory>
#include <vector>

#include "BootSimServer.h"
#include "ShotFolder.h"
#include "StationShots.h"
#include "production/SeriesStore.h"
#include "production/dialog/TFSeries.h"
#include "production/dialog/TFStation.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "state/UComon.h"

namespace {

// Lets events run until `done` holds or `limitMs` have passed.
bool Settle_Until(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // Checked only while `done` is false, so a condition that already holds succeeds without
        // waiting.
        if (clock.elapsed() > limitMs) return false;
        Settle(20);
    }
    return true;
}
}  // namespace

// The series of the shown configuration, and the station running it against four simulated
// units paced like a real line (the third stops answering halfway): during the run and after.
bool Shoot_Series_And_Station(const QString& programFolder, const ShotFolder& shots,
                              const PortInfo& adapter) {
    constexpr int kRunLimitMs = 120000;
    AppState& state = App();
    ParGenValues values = ParGen_Defaults_Without_File();
    values[QStringLiteral("Device_Type_Type")] = QStringLiteral("0");
    bool ok = Write_ParGen_File(state.ParGenFile, ParGen_Pairs(values)).ok();
    QFile firmware(state.MasterDir + "/rud52836.sim");
    QByteArray image(24 * 1024, '\0');
    // Varies the bytes without randomness: i = 1 gives 7919 >> 3 = 989, whose low byte is 221.
    for (int i = 0; i < image.size(); ++i) image[i] = char((i * 7919) >> 3);
    ok &= firmware.open(QIODevice::WriteOnly) && firmware.write(image) == image.size();
    firmware.close();
    // The temporary program folder has no flasher of its own, so the built one is linked in.
    ok &= QFile::link(programFolder + "/SerialFlasher", state.AppDir + "/SerialFlasher");

    FSeries->Load();
    FSeries->show();
    for (TFSeries::KeyRow& row : FSeries->Keys) {
        // Only the device ID varies: from 10 in steps of 1, the 6 units get 10 to 15.
        if (row.key != QStringLiteral("Port_0_DevID")) continue;
        row.varies->setChecked(true);
        row.start->setValue(10);
        row.step->setValue(1);
    }
    FSeries->SE_Count->setValue(6);
    ok &= shots.Save(FSeries, "series");
    FSeries->Save_And_Close();

    // Owns the simulators until the function returns, so they outlast both waits below.
    std::vector<std::unique_ptr<bootsim::BootSimServer>> devices;
    PortList ports;
    for (int i = 0; i < 4; ++i) {
        bootsim::ServerOptions options;
        options.baud = 115200;
        // Index 2 is the third unit, the only one given a fault.
        if (i == 2) options.faults.stopAfter = 120;
        devices.push_back(std::make_unique<bootsim::BootSimServer>(options));
        ok &= devices.back()->start();
        PortInfo port = adapter;
        port.entry = devices.back()->devicePath();
        port.serialNumber = QStringLiteral("A5028%1BI").arg(i);
        ports << port;
    }
    FStation->Com_Ports = [ports] { return ports; };
    FStation->Load();
    FStation->show();
    FStation->Btn_Start_All->click();
    // Watches the last row, not the third, whose unit stops answering. The picture follows with no
    // settling time, before the bars move on.
    ok &= Settle_Until([] { return FStation->Rows.back()->progress->value() >= 40; }, kRunLimitMs);
    ok &= shots.Save(FStation, "station_running", 0);
    ok &= Settle_Until([] { return !FStation->Any_Running(); }, kRunLimitMs);
    ok &= shots.Save(FStation, "station_done");
    FStation->hide();
    return ok;
}
