#pragma once

#include <QString>

// Makes a FIFO (named pipe) at `path`: a directory entry that is neither a file nor a folder.
// Where the platform has none (Windows) a plain file stands in; either must not count as a
// folder.
void Make_Fifo_Or_File(const QString& path);
