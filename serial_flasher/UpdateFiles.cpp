/*
 * Tests a file on disk against the program memory section it is meant for, from existence to size,
 * and returns the first problem found with a sentence for the user.
 */
#include "UpdateFiles.h"

#include <QDir>
#include <QFileInfo>

#include "BootProtocol.h"
#include "common/RegularFile.h"

FileCheck Check_Update_File(const QString& path, uint8_t section, const QString& what) {
    const QFileInfo info(path);
    const QString named = what + " " + QDir::toNativeSeparators(path);
    if (!info.exists()) return {UpdateFileProblem::Missing, named + " not found."};
    if (!Is_Regular_File(path)) {
        return {UpdateFileProblem::NotAFile, named + " is not a file (a folder, FIFO or device)."};
    }
    if (info.size() == 0) return {UpdateFileProblem::Empty, named + " is empty."};
    if (const auto range = Find_Section(kProgramMemory, section)) {
        // The last address belongs to the section, hence the + 1: addresses 0x100 to 0x1FF have
        // room for 256 bytes. An unknown section sets no limit here.
        const qint64 room = qint64{range->last} - range->first + 1;
        if (info.size() > room) {
            return {UpdateFileProblem::TooLarge, QString("%1 is %2 bytes; its memory section holds "
                                                         "at most %3 bytes.")
                                                     .arg(named)
                                                     .arg(info.size())
                                                     .arg(room)};
        }
    }
    return {};
}
