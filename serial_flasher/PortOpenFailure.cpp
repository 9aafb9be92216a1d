/*
 * Maps the cause of a failed port opening to an exit code and to an error line, through two
 * separate switches that a new cause must be added to.
 */
#include "PortOpenFailure.h"

#include "CommandLine.h"

int Exit_Code_Of(PortOpenCause cause) {
    switch (cause) {
        case PortOpenCause::NoPermission:
            return kExitNoPermission;
        case PortOpenCause::InUse:
            return kExitPortInUse;
        case PortOpenCause::None:
            return kExitOk;
        case PortOpenCause::NoSuchPort:
        case PortOpenCause::Other:
            break;
    }
    // A cause without a code of its own counts as no device.
    return kExitNoDevice;
}

QString Port_Open_Problem_Line(PortOpenCause cause, const QString& device, const QString& group) {
    switch (cause) {
        case PortOpenCause::NoSuchPort:
            return QStringLiteral("Error!!! Port %1 does not exist.").arg(device);
        case PortOpenCause::NoPermission:
            if (group.isEmpty())
                return QStringLiteral("Error!!! No permission to open port %1.").arg(device);
            // The two-argument arg() fills all markers in one pass, so a percent sign in the
            // device name is not taken for one. The group appears twice.
            return QStringLiteral(
                       "Error!!! No permission to open port %1: the user must belong to the "
                       "group that owns it, %2 (sudo usermod -aG %2 \"$USER\", then log in "
                       "again).")
                .arg(device, group);
        case PortOpenCause::InUse:
            return QStringLiteral("Error!!! Port %1 is in use by another program.").arg(device);
        case PortOpenCause::Other:
            return QStringLiteral("Error!!! Port %1 cannot be opened.").arg(device);
        case PortOpenCause::None:
            break;
    }
    // Without a failure there is no line to print.
    return QString();
}
