#include "SerialFlasherApp.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "JsonEvents.h"
#include "Unit1.h"
#include "Usage.h"
#include "common/Interruption.h"
#include "common/MessageBoxes.h"

int Run_Serial_Flasher(const QStringList& arguments) {
    // Output is for whoever reads it; a reader that has gone must not end an update.
    Survive_Closed_Output();
    // Asked for the program's help or version: printed, and nothing else is done.
    if (arguments.contains(kHelpOption) || arguments.contains(kShortHelpOption)) {
        std::fprintf(stdout, "%s", Usage_Text().toLocal8Bit().constData());
        return kExitOk;
    }
    if (arguments.contains(kVersionOption)) {
        std::fprintf(stdout, "%s\n", Version_Text().toLocal8Bit().constData());
        return kExitOk;
    }
    const UpdateOptions options = Parse_Command_Line(arguments);
    if (Mode_Of(options) == UpdateMode::NoUpdate) {
        const QString error = Command_Line_Error(options);
        if (options.Json) {
            RunResult result;
            result.exitCode = kExitNoUpdate;
            result.message = error;
            std::fprintf(stdout, "%s\n", Json_Line(Result_Event(result)).constData());
        }
        if (options.CloseWhenDone || options.Json) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        } else {
            Messages().Error(nullptr, error);
        }
        return kExitNoUpdate;
    }

    // The window decides the exit code when it closes.
    QApplication::setQuitOnLastWindowClosed(false);
    TFUpdate window(options);
    // Ended from outside, the run ends as a closed window does: with the "closed" code, and
    // without the files it made.
    if (!Watch_For_Interruption(&window, [&window] { window.End_Run(); })) {
        std::fprintf(stderr, "Cannot watch for termination requests.\n");
    }
    if (!options.NoWindow) window.show();
    if (options.CloseWhenDone && Mode_Of(options) == UpdateMode::Service) {
        QTimer::singleShot(0, &window, &TFUpdate::End_Run);
    }
    const int exitCode = QApplication::exec();
    Interruption_Handled();
    return exitCode;
}
