#pragma once

#include <optional>

// The Read from Device dialog with a SerialFlasher stand-in, shared by its unit and
// whole-program tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "image/ImageDecoder.h"
#include "logic/ReadConfiguration.h"
#include "settings/ParGenFile.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/URead_Device.h"
#include "support/FifoFiles.h"
#include "support/Platform.h"
#include "update/dialog/UBoot.h"

// A compact image as the device holds it after an update: 17 bytes, then zeros to the end
// of the block.
inline const QByteArray kCompact =
    QByteArray::fromHex("04000000 03 01 05 00 06 02 01 3930 0100 01 00");
inline const QByteArray kBlock = kCompact + QByteArray(111, '\0');

constexpr qint64 kMemoryFileBytes = 0x58000;
constexpr qint64 kConfigurationOffset = 0x20000;  // address 0x24000 in the memory file

inline void Press(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

struct ReadFromDevice : ShellFixture {
    // The dialog with a SerialFlasher stand-in that "reads" `block` into the file named
    // on its command line (nothing when `block` is empty); `started` receives its arguments.
    void Start_With_Device(const QByteArray& block) {
        Start();
        // Windows lists port numbers, elsewhere device names.
        FRead_Device->Com_Ports = [] {
            return On_Windows() ? PortList{{"3"}, {"4"}} : PortList{{"ttyUSB0"}, {"ttyUSB1"}};
        };
        FRead_Device->Start_Program = [this, block](const QString&, const ProgramArguments& p,
                                                    int) {
            started = p.list;
            if (!block.isEmpty()) ::Write_File(p.list.value(2), block);
            return Ended_Run(exitCode.value_or(0));
        };
    }

    QStringList Project_Folders() const {
        return QDir(dir.file("PROJECTS"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QStringList started;
    std::optional<int> exitCode;  // what the stand-in returns
};
