/*
 * Sets up the Qt application first, since the icon and font calls need it, then runs the flasher
 * with the arguments after the program name.
 */
#include <QApplication>

#include "SerialFlasherApp.h"
#include "common/ProgramPicture.h"
#include "common/WindowStyle.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(Program_Icon());
    Apply_Program_Font();
    return Run_Serial_Flasher(QApplication::arguments().mid(1));
}
