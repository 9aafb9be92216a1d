// Renders every window of the configurator (in English and in Italian) and SerialFlasher
// offscreen into PNG pictures.
//
//     make_screenshots PROGRAM_FOLDER PICTURE_FOLDER
//
// PROGRAM_FOLDER is the built program folder (build/dist: LANGUAGE and bootsim are taken
// from it). Without bootsim there (the Windows build), SerialFlasher's pictures are left
// out. Exits 0 when every picture was written.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "ConfiguratorShots.h"
#include "FlasherShots.h"
#include "ShotFolder.h"
#include "common/WindowStyle.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Apply_Program_Font();  // as the programs do
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "Usage: make_screenshots PROGRAM_FOLDER PICTURE_FOLDER\n");
        return 2;
    }
    const QString programFolder = QDir(arguments[1]).absolutePath();
    const QString pictureFolder = QDir(arguments[2]).absolutePath();
    if (!QDir().mkpath(pictureFolder)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(pictureFolder));
        return 1;
    }
    // The windows close and open during the run; the program ends only here.
    QApplication::setQuitOnLastWindowClosed(false);
    const ShotFolder shots(pictureFolder);
    bool ok = Shoot_Configurator(programFolder, shots, QStringLiteral("English"));
    // The configurator's windows again in Italian, as <name>_it.png; SerialFlasher speaks
    // English only.
    ok &= Shoot_Configurator(programFolder, ShotFolder(pictureFolder, QStringLiteral("_it")),
                             QStringLiteral("Italian"));
    if (QFileInfo::exists(programFolder + "/bootsim"))
        ok &= Shoot_Serial_Flasher(programFolder, shots);
    else
        std::fprintf(stderr, "No bootsim in %s: SerialFlasher's pictures are left out.\n",
                     qPrintable(programFolder));
    return ok ? 0 : 1;
}
