#include "update/ProgramInFront.h"

// A program cannot bring another program's window forward here; putting the configurator's
// windows below the others leaves the started program's window above them.
void Hand_Front_To_Program(qint64) { Lower_Own_Windows(); }
