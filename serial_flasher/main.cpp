#include <QApplication>

#include "HeadlessPlatform.h"
#include "SerialFlasherApp.h"
#include "common/ProgramPicture.h"
#include "common/WindowStyle.h"

int main(int argc, char** argv) {
    // Decided before the application exists: without a display Qt would abort in its constructor.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (Needs_Offscreen_Platform(arguments)) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setWindowIcon(Program_Icon());
    Apply_Program_Font();
    return Run_Serial_Flasher(QApplication::arguments().mid(1));
}
