/*
 * Creates the named pipe with read and write for its owner.
 */
#include <sys/stat.h>

#include <QFile>

#include "support/FifoFiles.h"

void Make_Fifo_Or_File(const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); }
