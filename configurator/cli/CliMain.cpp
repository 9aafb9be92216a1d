#include "cli/CliMain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include "cli/CliConsole.h"
#include "cli/CliExitCodes.h"
#include "cli/CliRun.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessState.h"
#include "common/DisplayChoice.h"
#include "state/UComon.h"

namespace {

// Without a named display the platform is the offscreen one: a production PC may have no
// desktop, and nothing here shows a window. SerialFlasher, started from here, inherits it.
void Choose_Platform() {
    if (!Display_Or_Platform_Set()) qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

int Run_Command_Line(int argc, char** argv) {
    Attach_Console();
    Choose_Platform();
    QGuiApplication app(argc, argv);
    const CliOutput out{[](const QString& text) { Write_Console_Line(text, false); },
                        [](const QString& text) { Write_Console_Line(text, true); }};
    AppState& state = App();
    Prepare_Headless_State(state, QCoreApplication::applicationDirPath());
    return Run_Arguments(QCoreApplication::arguments().mid(1), state, out);
}
