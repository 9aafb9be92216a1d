// bootsim: a simulated converter boot loader on a pseudo-terminal.
#include <QCoreApplication>
#include <cstdio>

#include "BootSimServer.h"
#include "Options.h"
#include "TerminationSignals.h"

namespace {

void printError(const QString& message) {
    std::fprintf(stderr, "bootsim: %s\n", qPrintable(message));
}

}  // namespace

// Exit codes: 0 for success or help, 1 when setup, start or the final stop fails, 2 for a bad
// command line.
int main(int argc, char** argv) {
    // Before any thread starts, so that only the main thread takes the signals.
    if (!bootsim::blockTerminationSignals()) {
        printError(QStringLiteral("cannot set up signal handling"));
        return 1;
    }
    QCoreApplication app(argc, argv);
    const bootsim::ParsedOptions parsed = bootsim::parseOptions(app.arguments());
    if (!parsed.ok) {
        printError(parsed.message);
        return 2;
    }
    if (parsed.helpShown) {
        std::fputs(qPrintable(parsed.message), stdout);
        return 0;
    }

    bootsim::BootSimServer server(parsed.server);
    QString error;
    if (!server.start(&error)) {
        printError(error);
        return 1;
    }
    std::printf("%s\n", qPrintable(server.devicePath()));
    // Into a pipe stdout is fully buffered, so without the flush a program waiting for the path
    // would get nothing while this one sleeps in the wait below.
    std::fflush(stdout);

    bootsim::waitForTerminationSignal();
    // The result of stop() sets the exit code, while an error text is printed whenever there is
    // one, even if stop() succeeded.
    const bool saved = server.stop();
    if (!server.lastError().isEmpty()) {
        printError(server.lastError());
    }
    return saved ? 0 : 1;
}
