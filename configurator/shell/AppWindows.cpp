/*
 * Builds the configurator's windows in a fixed order and takes them down in reverse. The main
 * window is the hub: the others take it as parent, the options dialog's language signal ends in
 * it, and the dialogs that start programs call back into it.
 */
#include "shell/AppWindows.h"

#include "production/dialog/TFSeries.h"
#include "production/dialog/TFStation.h"
#include "settings/dialog/UParGen.h"
#include "shell/UAbout.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/URead_Device.h"
#include "shell/USoftOptions.h"
#include "shell/UVerify_Device.h"
#include "update/dialog/UBoot.h"

void Create_Windows(AppState& state, const QString& appDir) {
    FFabricoreFirmWare = new TFFabricoreFirmWare(state, appDir);
    FAbout = new TFAbout(state, FFabricoreFirmWare);
    FNew_Project = new TFNew_Project(state, FFabricoreFirmWare);
    FOpenConf = new TFOpenConf(state, FFabricoreFirmWare);
    FSoftOptions = new TFSoftOptions(state, FFabricoreFirmWare);
    // Qt calls directly connected slots in the order of connection, so Switch_Qt_Texts runs before
    // Change_Language.
    QObject::connect(FSoftOptions, &TFSoftOptions::Language_Changed, FFabricoreFirmWare,
                     &TFFabricoreFirmWare::Switch_Qt_Texts);
    QObject::connect(FSoftOptions, &TFSoftOptions::Language_Changed, FFabricoreFirmWare,
                     &TFFabricoreFirmWare::Change_Language);
    FParGen = new TFParGen(state, FFabricoreFirmWare);
    FBoot = new TFBoot(state, FFabricoreFirmWare);
    // Captures nothing and reads the main window's global pointer at each call, so that window
    // must exist whenever a program is started.
    FBoot->Start_Program = [](const QString& NomeSW, const ProgramArguments& Parameter, int tipo) {
        return FFabricoreFirmWare->Start_Program(NomeSW, Parameter, tipo);
    };
    // Not one of the seven windows of old: made last, so their order stays.
    FRead_Device = new TFRead_Device(state, FFabricoreFirmWare);
    FRead_Device->Start_Program = [](const QString& NomeSW, const ProgramArguments& Parameter,
                                     int tipo) {
        return FFabricoreFirmWare->Run_Program(NomeSW, Parameter, tipo);
    };
    FVerify_Device = new TFVerify_Device(state, FFabricoreFirmWare);
    FVerify_Device->Start_Program = [](const QString& NomeSW, const ProgramArguments& Parameter,
                                       int tipo) {
        return FFabricoreFirmWare->Run_Program(NomeSW, Parameter, tipo);
    };
    FSeries = new TFSeries(state, FFabricoreFirmWare);
    FStation = new TFStation(state, FFabricoreFirmWare);
}

namespace {
// Takes the pointer by reference so that the global itself is cleared; deleting a null pointer
// does nothing.
template <typename T>
void Free(T*& window) {
    delete window;
    window = nullptr;
}
}  // namespace

void Destroy_Windows() {
    Free(FStation);
    Free(FSeries);
    Free(FVerify_Device);
    Free(FRead_Device);
    Free(FBoot);
    Free(FParGen);
    Free(FSoftOptions);
    Free(FOpenConf);
    Free(FNew_Project);
    Free(FAbout);
    // Last, because a Qt parent deletes its remaining children: had it gone first, the dialogs'
    // pointers would dangle and be deleted a second time.
    Free(FFabricoreFirmWare);
}
