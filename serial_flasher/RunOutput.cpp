#include "RunOutput.h"

#include <cstdio>

#include "JsonEvents.h"

namespace {

void Print(std::FILE* stream, const QByteArray& line) {
    std::fprintf(stream, "%s\n", line.constData());
    std::fflush(stream);
}

}  // namespace

void RunOutput::Line(const QString& text) const {
    Print(json_ ? stderr : stdout, text.toLocal8Bit());
}

void RunOutput::Problem(const QString& text) const { Print(stderr, text.toLocal8Bit()); }

void RunOutput::Event(const QJsonObject& event) const {
    if (json_) Print(stdout, Json_Line(event));
}
