#pragma once

#include <QString>
#include <QStringList>

#include "BootSimServer.h"

namespace bootsim {

struct ParsedOptions {
    ServerOptions server;
    bool ok = false;
    bool helpShown = false;  // --help: the text is in message, nothing to run
    QString message;         // the error, or the help text
};

// Reads the command line of the bootsim program (arguments[0] is the program name).
ParsedOptions parseOptions(const QStringList& arguments);

}  // namespace bootsim
