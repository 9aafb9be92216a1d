/*
 * Drives the configurator's windows like a user would and saves a picture of each state.
 * Shoot_Configurator prepares a temporary program folder, resets the shared AppState, creates the
 * windows and runs the Shoot_ functions in a fixed order. Shoot_Steps has to come first, because
 * it creates and opens the configuration whose files the later functions write. Each function
 * returns whether its part succeeded; results are gathered with &=, which does not short-circuit,
 * so a failed picture does not stop the following ones. The windows outlive the single functions,
 * so what one leaves set is what the next one finds.
 */
#include "ConfiguratorShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <iterator>

#include "ShotFolder.h"
#include "StationShots.h"
#include "common/AtomicFile.h"
#include "image/USaveBincc.h"
#include "logic/ReadConfiguration.h"
#include "logic/VerifyConfiguration.h"
#include "production/SeriesStore.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "settings/dialog/CategoryPanel.h"
#include "settings/dialog/UParGen.h"
#include "shell/AppWindows.h"
#include "shell/UAbout.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/URead_Device.h"
#include "shell/USoftOptions.h"
#include "shell/UVerify_Device.h"
#include "shell/UVerify_Result.h"
#include "state/UComon.h"
#include "update/ComPorts.h"
#include "update/dialog/UBoot.h"

namespace {

// What the pictures show: two configurations, the first one opened.
const QString kShownConfiguration = QStringLiteral("Line 1");
// This one is never opened: Shoot_Steps only makes its folder, so that there is a second
// configuration beside the shown one.
const QString kOtherConfiguration = QStringLiteral("Line 2");
// Goes into AppState after the windows are created; set earlier, it would be replaced by the
// start.
const QString kShownAddress = QStringLiteral("192.168.2.205");
// The ports listed: device names, or on Windows (where no path can be typed) COM port numbers.
// The USB adapter shows what a system knows of such a port.
const PortInfo kShownAdapter{QString(),
                             QStringLiteral("FT232R USB UART"),
                             QStringLiteral("FTDI"),
                             QStringLiteral("A50285BI"),
                             QString(),
                             true};
// Copies what is known of the port and replaces only its entry, so one adapter description can
// serve under a different name on each platform. Without `known`, the other fields keep their
// defaults.
PortInfo Shown_Port(const QString& entry, const PortInfo& known = {}) {
    PortInfo port = known;
    port.entry = entry;
    return port;
}
// Has to stay below kShownAdapter, since objects at namespace scope are initialised in the order
// of their definition. The adapter is second in both lists, so index 1 picks it in the read and
// verify dialogs: ttyUSB0 where a path can be typed, 5 elsewhere.
const PortList kShownPorts =
    Port_Choice_Accepts_Typed_Path()
        ? PortList{Shown_Port(QStringLiteral("ttyS0")),
                   Shown_Port(QStringLiteral("ttyUSB0"), kShownAdapter)}
        : PortList{Shown_Port(QStringLiteral("3")), Shown_Port(QStringLiteral("5"), kShownAdapter)};

// The option pages, in the dialog's order.
const char* const kOptionPages[] = {"options_language", "options_internet", "options_settings"};

// Copies the files one by one and gives up at the first failure. QFile::copy does not overwrite,
// so appDir must not hold these names yet.
bool Copy_Languages(const QString& programFolder, const QString& appDir) {
    const QDir from(programFolder + "/LANGUAGE");
    const QStringList files = from.entryList(QDir::Files);
    // A missing folder gives an empty list too, so this covers both cases.
    if (files.isEmpty()) {
        std::fprintf(stderr, "No language files in %s: build the program folder first.\n",
                     qPrintable(from.path()));
        return false;
    }
    if (!QDir().mkpath(appDir + "/LANGUAGE")) return false;
    for (const QString& name : files) {
        if (!QFile::copy(from.filePath(name), appDir + "/LANGUAGE/" + name)) return false;
    }
    return true;
}

// Runs `open`, which shows a dialog with exec(), and `inDialog` once the dialog is on the
// screen. A dialog `inDialog` leaves open is cancelled, so the run never waits for a person.
void With_Modal(const std::function<void()>& open, const std::function<void()>& inDialog) {
    // The timer is queued before open() because exec() blocks until the dialog closes; its event
    // loop is what fires the timer.
    QTimer::singleShot(0, [inDialog] {
        inDialog();
        // When `inDialog` has closed the dialog, it is hidden and no longer the active modal
        // widget, so nothing is rejected here. When the OK click was refused, the dialog is still
        // active and is cancelled.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    open();
}

bool Shoot_Steps(const ShotFolder& shots) {
    // Taken before any configuration exists; the last picture of this function shows the same
    // window with one open.
    bool ok = shots.Save(FFabricoreFirmWare, "main_window");

    With_Modal([] { FFabricoreFirmWare->Create_New_Project(); },
               [&] {
                   FNew_Project->E_New_Proj->setText(kShownConfiguration);
                   ok &= shots.Save(FNew_Project, "new_configuration");
                   // Comes after the picture, because the click ends the dialog.
                   FNew_Project->Btn_OK->click();
               });

    // Made before the open dialog is shown, so that the folder is there when the dialog comes up.
    ok &= QDir().mkpath(App().ProjectsDir + "/" + kOtherConfiguration + "/bin");
    With_Modal([] { FFabricoreFirmWare->Open_Project(); },
               [&] {
                   const auto found =
                       FOpenConf->ListBox1->findItems(kShownConfiguration, Qt::MatchExactly);
                   if (!found.isEmpty()) FOpenConf->ListBox1->setCurrentItem(found.first());
                   // Selecting an item in code is not a mouse click and emits no click signal, so
                   // the handler is called directly.
                   FOpenConf->ListBox1Click();
                   ok &= shots.Save(FOpenConf, "open_configuration");
                   FOpenConf->Btn_OK->click();
               });
    ok &= shots.Save(FFabricoreFirmWare, "main_window_configuration");
    return ok;
}

bool Shoot_Settings(const ShotFolder& shots) {
    FParGen->show();
    FParGen->CB_Device_Type_Type->setCurrentIndex(0);
    // Setting an index that is already current emits no change signal, so the panels are arranged
    // by an explicit call.
    FParGen->Move_GroupBoxs();
    bool ok = shots.Save(FParGen, "settings_serial");
    // With the port panels folded, the device type and the whole Ethernet panel fit.
    FParGen->CB_Device_Type_Type->setCurrentIndex(1);
    FParGen->Move_GroupBoxs();
    FParGen->CP_Port0->Set_Collapsed(true);
    FParGen->CP_Port1->Set_Collapsed(true);
    ok &= shots.Save(FParGen, "settings_ethernet");
    // The window is used again after this function, so the panels are unfolded before it is
    // hidden.
    FParGen->CP_Port0->Set_Collapsed(false);
    FParGen->CP_Port1->Set_Collapsed(false);
    FParGen->hide();
    return ok;
}

// The Ethernet form with a series of three addresses, two units passed: the third is next.
bool Shoot_Ethernet_Series(const ShotFolder& shots) {
    AppState& state = App();
    QFile parGen(state.ParGenFile);
    // Stays empty when the file is absent or cannot be opened; the end of the function uses that
    // to choose between writing the old bytes back and deleting the file.
    const QByteArray before = parGen.open(QIODevice::ReadOnly) ? parGen.readAll() : QByteArray();
    parGen.close();
    ParGenValues values = ParGen_Defaults_Without_File();
    values[QStringLiteral("Device_Type_Type")] = QStringLiteral("1");
    values[QStringLiteral("Ethernet_IP1")] = QStringLiteral("192");
    values[QStringLiteral("Ethernet_IP2")] = QStringLiteral("168");
    values[QStringLiteral("Ethernet_IP3")] = QStringLiteral("1");
    bool ok = Write_ParGen_File(state.ParGenFile, ParGen_Pairs(values)).ok();
    Series series = Series::Counted({{QStringLiteral("Ethernet_IP4"), 11, 1}}, 3);
    // Fixed times keep the picture the same on each run; the second unit passes 240 seconds later,
    // at 10:04.
    const QDateTime passed(QDate(2026, 11, 20), QTime(10, 0));
    series.Mark_Passed(0, passed);
    series.Mark_Passed(1, passed.addSecs(240));
    // The form is handed neither the series nor the values, so both files must be on disk before
    // Save shows it.
    ok &= Save_Series(state.ProjectDir, series).ok();
    FBoot->Form_Type = 1;
    ok &= shots.Save(FBoot, "update_ethernet_series");
    FBoot->hide();
    // Removed so that the later pictures do not find a series in this configuration.
    ok &= QFile::remove(Series_File(state.ProjectDir));
    // Puts back the file as it was read. Empty bytes mean there was nothing to restore, so the
    // file written above is deleted.
    if (!before.isEmpty()) {
        ok &= Write_File_Atomically(state.ParGenFile, before).ok();
    } else {
        QFile::remove(state.ParGenFile);
    }
    return ok;
}

bool Shoot_Update_Forms(const ShotFolder& shots) {
    // A fixed list replaces the ports of the machine, so the picture does not depend on what is
    // plugged in.
    FBoot->Com_Ports = [] { return kShownPorts; };
    // A firmware file in MASTER, so that its facts are shown; dated, so that the picture
    // stays the same from run to run.
    QFile firmware(App().MasterDir + "/rud52836.sim");
    // The && chain keeps the order: the file is opened, filled and only then dated, as setFileTime
    // works on an open file.
    bool ok = firmware.open(QIODevice::WriteOnly) &&
              firmware.write(QByteArray(196608, '\xFF')) > 0 &&
              firmware.setFileTime(QDateTime(QDate(2026, 11, 20), QTime(9, 30)),
                                   QFileDevice::FileModificationTime);
    firmware.close();
    FBoot->Form_Type = 0;
    ok &= shots.Save(FBoot, "update_serial");
    // Hidden between pictures, because show() does nothing on a visible window and the new
    // Form_Type needs a fresh showing.
    FBoot->hide();
    FBoot->Form_Type = 1;
    ok &= shots.Save(FBoot, "update_ethernet");
    FBoot->hide();
    ok &= Shoot_Ethernet_Series(shots);
    return ok;
}

bool Shoot_Read_From_Device(const ShotFolder& shots) {
    FRead_Device->Com_Ports = [] { return kShownPorts; };
    FRead_Device->show();
    FRead_Device->E_Name->setText(QStringLiteral("Line 1 copy"));
    // Index 1 is the USB adapter, the entry with a description to show.
    FRead_Device->CB_COM_Port->setCurrentIndex(1);
    const bool ok = shots.Save(FRead_Device, "read_from_device");
    FRead_Device->hide();
    return ok;
}

// The verify dialog, and its table for a device that holds the open configuration with
// another baud rate and device ID on port 0.
bool Shoot_Verify(const ShotFolder& shots) {
    AppState& state = App();
    ParGenValues values = ParGen_Defaults_Without_File();
    values[QStringLiteral("Device_Type_Type")] = QStringLiteral("0");
    // The same values are written twice: first unchanged as the open configuration, then with two
    // of them altered as the device's. The table can therefore differ only by what is set between
    // the two writes.
    bool ok = Write_ParGen_File(state.ParGenFile, ParGen_Pairs(values)).ok();
    values[QStringLiteral("Port_0_Baud")] = QStringLiteral("2");
    values[QStringLiteral("Port_0_DevID")] = QStringLiteral("12");
    QTemporaryDir device;
    const QString deviceParGen = device.filePath(QStringLiteral("ParGen.xml"));
    ok &= Write_ParGen_File(deviceParGen, ParGen_Pairs(values)).ok();
    ImageBanks banks;
    ok &= Build_Banks(banks, deviceParGen).ok();

    FVerify_Device->Com_Ports = [] { return kShownPorts; };
    FVerify_Device->show();
    FVerify_Device->CB_COM_Port->setCurrentIndex(1);
    ok &= shots.Save(FVerify_Device, "verify_device");
    // No device is read: the image compiled from the altered values takes the place of what a
    // device would return.
    const VerifyOutcome outcome = Verify_Image(state, Compiled_Image(banks, false));
    const QString port = FVerify_Device->CB_COM_Port->currentText();
    FVerify_Device->FResult->Show_Outcome(
        state.text(kSlotVerifyDifferentDevice).arg(port, state.ProjectName), outcome, true);
    ok &= shots.Save(FVerify_Device->FResult, "verify_differences");
    FVerify_Device->FResult->hide();
    FVerify_Device->hide();
    return ok;
}

bool Shoot_Options_And_About(const ShotFolder& shots) {
    bool ok = true;
    FSoftOptions->show();
    // Stops at the shorter of the tab count and the name list, so a tab without a name gets no
    // picture and kOptionPages is never read past its end.
    for (int page = 0;
         page < FSoftOptions->PC_Options->count() && page < int(std::size(kOptionPages)); ++page) {
        FSoftOptions->PC_Options->setCurrentIndex(page);
        ok &= shots.Save(FSoftOptions, kOptionPages[page]);
    }
    FSoftOptions->hide();
    ok &= shots.Save(FAbout, "about");
    FAbout->hide();
    return ok;
}

// The configuration sheet of the shown configuration, as a PDF beside the pictures;
// scripts/screenshots.sh renders its first page and removes it.
bool Write_Sheet_Pdf(const ShotFolder& shots) {
    const AppState& state = App();
    QFile parGen(state.ParGenFile);
    // Replaces the settings that Shoot_Verify left in the open configuration.
    bool ok = parGen.open(QIODevice::WriteOnly) &&
              parGen.write(
                  "<Par_Gen><Device_Type_Type>0</Device_Type_Type>"
                  "<Port_0_Baud>3</Port_0_Baud><Port_0_Par>1</Port_0_Par>"
                  "<Port_0_DevID>12</Port_0_DevID><Port_0_BroadCast>1</Port_0_BroadCast>"
                  "<Port_1_Port>1</Port_1_Port><Port_1_Baud>7</Port_1_Baud>"
                  "<Port_1_Par>0</Port_1_Par><Port_1_DevID>1</Port_1_DevID>"
                  "<Port_1_BroadCast>0</Port_1_BroadCast><Opt_Off_Reg>1000</Opt_Off_Reg>"
                  "<Opt_Off_Status>0</Opt_Off_Status></Par_Gen>") > 0;
    parGen.close();
    // Opening for writing empties the dated file that Shoot_Update_Forms made under this name, so
    // the update pictures have to be taken earlier.
    QFile firmware(state.MasterDir + "/rud52836.sim");
    ok &= firmware.open(QIODevice::WriteOnly) &&
          firmware.write(QByteArray(196608, '\xFF')) > 0;  // a stand-in of the shipped size
    firmware.close();
    const QString pdf =
        shots.File_Path(QStringLiteral("configuration_sheet"), QStringLiteral("pdf"));
    // Answers the question for a file name without a dialog. The path is captured by value because
    // the function stays in the window after this one returns.
    FFabricoreFirmWare->Choose_Sheet_File = [pdf](const ProposedSheet&) { return pdf; };
    FFabricoreFirmWare->Btn_Sheet->click();
    // click() returns no result, so the presence of the file is the test.
    if (!QFile::exists(pdf)) {
        std::fprintf(stderr, "The configuration sheet %s was not written.\n", qPrintable(pdf));
        return false;
    }
    return ok;
}

}  // namespace

bool Shoot_Configurator(const QString& programFolder, const ShotFolder& shots,
                        const QString& language) {
    // Deleted with its contents on every return; the windows that use it are destroyed before
    // that.
    QTemporaryDir appDir;
    if (!appDir.isValid() || !Copy_Languages(programFolder, appDir.path())) return false;
    // The language the user chose last, as the settings file keeps it.
    QFile settings(appDir.filePath(QStringLiteral("Fabricor.xml")));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write("<Conf_Settings><lastlang><language>" + language.toUtf8() +
                       "</language></lastlang></Conf_Settings>") <= 0) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(settings.fileName()));
        return false;
    }
    // Closing flushes the text to disk, where it must be before Create_Windows starts.
    settings.close();

    // Installed before the windows exist, so that a box shown during the start is recorded too.
    UnexpectedMessages messages;
    AppState& state = App();
    // Clears what an earlier call may have left, such as another language or an open
    // configuration.
    state = AppState();
    Create_Windows(state, appDir.path());
    // Without this check a language that failed to load would give pictures in the wrong language
    // under the right names.
    if (state.LanguageName != language) {
        std::fprintf(stderr, "The language %s did not load.\n", qPrintable(language));
        Destroy_Windows();
        return false;
    }
    // Set after the start, which reads them from the (absent) settings file.
    state.LastIpAddress = kShownAddress;
    state.ReadBack = true;

    bool ok = Shoot_Steps(shots);
    ok &= Shoot_Settings(shots);
    ok &= Shoot_Update_Forms(shots);
    ok &= Shoot_Read_From_Device(shots);
    ok &= Shoot_Verify(shots);
    ok &= Shoot_Options_And_About(shots);
    ok &= Write_Sheet_Pdf(shots);
    ok &= Shoot_Series_And_Station(programFolder, shots, kShownAdapter);
    Destroy_Windows();

    // Read after Destroy_Windows, so boxes raised while closing count as well. One box fails the
    // run even when all the pictures were saved.
    for (const QString& text : messages.shown) {
        std::fprintf(stderr, "Unexpected message box: %s\n", qPrintable(text));
    }
    return ok && messages.shown.isEmpty();
}
