#pragma once

#include <QString>
#include <cstdint>

// Checks of a file that is to be written into a section of program memory, made before
// anything is sent to the device.

enum class UpdateFileProblem { None, Missing, NotAFile, Empty, TooLarge };

struct FileCheck {
    UpdateFileProblem problem = UpdateFileProblem::None;
    QString reason;  // what is wrong, naming the file; empty when nothing is
};

// `what` starts the reason ("Firmware file", "Project file"). Only a regular file (or a link to
// one) is taken: a folder, FIFO or device would block the program or be read without end. A
// file larger than the section would run into the next section; an empty one would write
// nothing and still look done.
[[nodiscard]] FileCheck Check_Update_File(const QString& path, uint8_t section,
                                          const QString& what);
