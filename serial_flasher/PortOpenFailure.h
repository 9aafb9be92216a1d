#pragma once

#include <QString>

// Why a serial port could not be opened.
enum class PortOpenCause {
    None,          // opened, or not tried yet
    NoSuchPort,    // the device does not exist
    NoPermission,  // the user may not open the device
    InUse,         // another program holds the port
    Other,         // the system refused it for another reason, or the line could not be set
};

// The exit code of a run that ends because its port could not be opened: 3 (no device) for a
// port that does not exist or cannot be used for another reason, 8 for a port the user may
// not open, 9 for a port held by another program.
int Exit_Code_Of(PortOpenCause cause);

// The line on standard error that names the cause for `device`. `group` is the group that
// owns the device file, where the system has one (empty elsewhere).
QString Port_Open_Problem_Line(PortOpenCause cause, const QString& device, const QString& group);
