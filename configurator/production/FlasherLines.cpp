/*
 * Turns the flasher's raw output into typed events. LineSplitter gathers bytes until a line feed
 * completes a line, and Parse_Flasher_Line matches one such line, as text, against the known forms
 * in turn.
 */
#include "production/FlasherLines.h"

#include <QList>
#include <QRegularExpression>

namespace {

std::optional<FlasherLine::Row> Row_Of(const QString& name) {
    if (name == QLatin1String("INIT")) return FlasherLine::Row::Init;
    if (name == QLatin1String("FIRMWARE")) return FlasherLine::Row::Firmware;
    if (name == QLatin1String("PROJECT")) return FlasherLine::Row::Project;
    return std::nullopt;
}

FlasherLine::State State_Of(const QString& text) {
    using State = FlasherLine::State;
    if (text == QLatin1String("Waiting...")) return State::Waiting;
    if (text == QLatin1String("OK")) return State::Ok;
    if (text == QLatin1String("Device Not Found")) return State::NotFound;
    if (text == QLatin1String("Write in Progress...")) return State::Writing;
    if (text == QLatin1String("Read in Progress...")) return State::Reading;
    if (text == QLatin1String("Error") || text == QLatin1String("Error After Read")) {
        return State::Error;
    }
    // A well-formed status row with an unknown text still counts as a status, unlike a line of
    // unknown form, which gives nullopt.
    return State::Other;
}

}  // namespace

std::optional<FlasherLine> Parse_Flasher_Line(QString line) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    FlasherLine parsed;

    // The percentage is 0 to 100 without leading zeros, so "7" and "100" match while "07" and
    // "101" do not.
    static const QRegularExpression progress(
        QStringLiteral("^PROGRESS (FIRMWARE|PROJECT) (WRITE|READ) (0|[1-9][0-9]?|100)$"));
    if (const auto match = progress.match(line); match.hasMatch()) {
        parsed.kind = FlasherLine::Kind::Progress;
        // The pattern admits just the names Row_Of knows, so the optional holds a value here. A
        // name added to the pattern must be added there as well.
        parsed.row = *Row_Of(match.captured(1));
        parsed.reading = match.captured(2) == QLatin1String("READ");
        parsed.percent = match.captured(3).toInt();
        return parsed;
    }
    static const QRegularExpression status(
        QStringLiteral("^(INIT|FIRMWARE|PROJECT) : ([A-Za-z][A-Za-z .]*)$"));
    if (const auto match = status.match(line); match.hasMatch()) {
        parsed.kind = FlasherLine::Kind::Status;
        parsed.row = *Row_Of(match.captured(1));
        parsed.state = State_Of(match.captured(2));
        return parsed;
    }
    static const QString saved = QStringLiteral("BACKUP SAVED ");
    // The prefix with no file name after it is not accepted.
    if (line.startsWith(saved) && line.size() > saved.size()) {
        parsed.kind = FlasherLine::Kind::BackupSaved;
        parsed.file = line.mid(saved.size());
        return parsed;
    }
    if (line == QLatin1String("BACKUP ERASED")) {
        parsed.kind = FlasherLine::Kind::BackupErased;
        return parsed;
    }
    return std::nullopt;
}

QList<QByteArray> LineSplitter::Add(const QByteArray& bytes) {
    pending_ += bytes;
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
        lines << pending_.mid(start, end - start);
        start = end + 1;
    }
    // Drops what was returned and keeps the unfinished tail: "OK\nPRO" yields "OK" and leaves
    // "PRO" for the next call.
    pending_.remove(0, start);
    return lines;
}
