#pragma once

#include <QString>

#include "BootMemory.h"

namespace bootsim {

// Loads a memory image file into memory. A missing file leaves the memory erased and succeeds;
// a file of the wrong size or an unreadable one fails with a message and changes nothing.
bool loadMemoryFile(const QString& path, BootMemory& memory, QString* error);

// Writes the image atomically (temporary file, then rename): the old file stays whole on failure.
bool saveMemoryFile(const QString& path, const QByteArray& image, QString* error);

}  // namespace bootsim
