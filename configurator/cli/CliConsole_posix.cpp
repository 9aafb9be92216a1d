#include <cstdio>

#include "cli/CliConsole.h"
#include "common/Interruption.h"

void Attach_Console() {
    // Output into a pipe whose reader has gone (| head -1) is no reason to end: an update
    // that is running goes on, and its record is written.
    Survive_Closed_Output();
}

void Write_Console_Line(const QString& text, bool error) {
    FILE* stream = error ? stderr : stdout;
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}
