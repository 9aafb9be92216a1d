#include <cstdio>

#include "cli/CliConsole.h"

void Attach_Console() {}

void Write_Console_Line(const QString& text, bool error) {
    FILE* stream = error ? stderr : stdout;
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}
