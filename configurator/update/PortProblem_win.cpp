#include "update/ComPorts.h"
#include "update/PortProblem.h"

// Windows keeps no file for a COM port: a port is there when the system lists it.
PortFacts Port_Facts(const QString& portShown) {
    const QString port = portShown.trimmed();
    for (const PortInfo& listed : Get_Com_Ports()) {
        if (Port_Entry_Text(listed.entry).compare(port, Qt::CaseInsensitive) == 0)
            return {true, {}};
    }
    return {false, {}};
}
