#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "cli/CliMain.h"
#include "common/ProgramPicture.h"
#include "common/WindowStyle.h"
#include "shell/AppWindows.h"
#include "shell/UFabricoreFirmWare.h"
#include "state/UComon.h"

int main(int argc, char** argv) {
    // With arguments the configurator is a command-line program without a window.
    if (argc > 1) return Run_Command_Line(argc, argv);
    QApplication app(argc, argv);
    QApplication::setWindowIcon(Program_Icon());
    Apply_Program_Font();
    Create_Windows(App(), QCoreApplication::applicationDirPath());
    FFabricoreFirmWare->setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, FFabricoreFirmWare->size(),
                            FFabricoreFirmWare->screen()->availableGeometry()));
    FFabricoreFirmWare->show();
    const int result = app.exec();
    Destroy_Windows();
    return result;
}
