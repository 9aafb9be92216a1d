/*
 * Creates an empty plain file by writing no bytes.
 */
#include "support/FifoFiles.h"
#include "support/TestFiles.h"

void Make_Fifo_Or_File(const QString& path) { Write_File(path, {}); }
