#pragma once

#include <QString>

#include "StatusRows.h"

// What the updater tells the user about stopping while the device is being written: the
// section then holds only part of its file. `row` is the row being written (Firmware or
// Project).

// The question asked before a close stops a write; Yes stops.
QString Stop_During_Write_Question(StatusRow row);

// The line on standard error after a write was stopped.
QString Stopped_During_Write_Line(StatusRow row);
