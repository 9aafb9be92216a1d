/*
 * Looks up the port's device file and owning group, using the very path SerialFlasher would be
 * given.
 */
#include <QFileInfo>

#include "update/PortProblem.h"
#include "update/UpdaterCommand.h"

PortFacts Port_Facts(const QString& portShown) {
    // The device SerialFlasher is given.
    const QFileInfo device(Serial_Flasher_Read_Command(portShown, QString()).list.value(0));
    return {device.exists(), device.exists() ? device.group() : QString()};
}
