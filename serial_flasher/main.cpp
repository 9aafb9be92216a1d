#include <QApplication>

#include "SerialFlasherApp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return Run_Serial_Flasher(QApplication::arguments().mid(1));
}
