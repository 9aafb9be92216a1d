/*
 * Turns the command line into server settings in one pass: QCommandLineParser splits the
 * arguments, then single values, frame lists and N:VALUE pairs are range-checked and stored in
 * turn. The first bad item ends the work with a message naming the option and the item. The ok
 * flag turns true at the very end or for help, so a caller must test it first: after an error the
 * settings may be half filled.
 */
#include "Options.h"

#include <QCommandLineParser>
#include <algorithm>
#include <climits>

namespace bootsim {

namespace {

constexpr int kMaxBaud = 4'000'000;
// One hour, the longest delay that --late accepts.
constexpr int kMaxLateMs = 3'600'000;

// Values of a repeatable option, each of which may also be a comma list.
QStringList listValues(const QCommandLineParser& parser, const QString& name) {
    QStringList values;
    for (const QString& value : parser.values(name)) {
        // Empty parts are kept, so "3,,5" yields an empty item, which the number checks later
        // reject instead of skipping it. The split also explains why a --prefix-reply text cannot
        // hold a comma.
        for (const QString& item : value.split(QLatin1Char(','))) {
            values << item.trimmed();
        }
    }
    return values;
}

// Accepts decimal text within the inclusive range. On failure *value is left alone, so a default
// already stored there survives; text too large for an int fails through ok.
bool toNumber(const QString& text, int minimum, int maximum, int* value) {
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok || number < minimum || number > maximum) {
        return false;
    }
    *value = number;
    return true;
}

// True for an empty text as well, so the caller tests for emptiness itself.
bool isPrintableAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

}  // namespace

ParsedOptions parseOptions(const QStringList& arguments) {
    ParsedOptions result;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated converter boot loader on a pseudo-terminal. Prints the "
                       "device path as its first line and serves until SIGTERM/SIGINT/SIGHUP.\n"
                       "Frame numbers N count from 1; number options take comma lists."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  QStringLiteral("Paces frames and replies at N baud."),
                                  QStringLiteral("N"));
    const QCommandLineOption memory(QStringLiteral("memory"),
                                    QStringLiteral("Loads and saves the memory image FILE."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Logs every frame and reply to FILE."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption drop(QStringLiteral("drop-reply"),
                                  QStringLiteral("Does not answer frame N."), QStringLiteral("N"));
    const QCommandLineOption corrupt(
        QStringLiteral("corrupt-checksum"),
        QStringLiteral("Frame N's reply gets a wrong checksum, or loses its \"O.K.\"."),
        QStringLiteral("N"));
    const QCommandLineOption stray(QStringLiteral("stray-bytes"),
                                   QStringLiteral("Sends junk bytes before frame N's reply."),
                                   QStringLiteral("N"));
    const QCommandLineOption late(QStringLiteral("late"),
                                  QStringLiteral("Frame N's reply leaves MS ms late."),
                                  QStringLiteral("N:MS"));
    const QCommandLineOption prefix(
        QStringLiteral("prefix-reply"),
        QStringLiteral("Sends TEXT (no comma) in front of frame N's reply."),
        QStringLiteral("N:TEXT"));
    const QCommandLineOption doubled(
        QStringLiteral("double-char"),
        QStringLiteral("Sends character I (from 0) of frame N's reply twice."),
        QStringLiteral("N:I"));
    const QCommandLineOption stopAfter(
        QStringLiteral("stop-after"),
        QStringLiteral("Answers the first K frames, then ignores every frame."),
        QStringLiteral("K"));
    parser.addOptions(
        {help, baud, memory, log, drop, corrupt, stray, late, prefix, doubled, stopAfter});

    // parse() reports errors through its return value, whereas process() would print and exit by
    // itself; this leaves output and exit code to the caller.
    if (!parser.parse(arguments)) {
        result.message = parser.errorText();
        return result;
    }
    // Help is handled before the values are checked, so "--help --baud x" still shows the help
    // text.
    if (parser.isSet(help)) {
        result.ok = true;
        result.helpShown = true;
        result.message = parser.helpText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.message = QStringLiteral("unexpected argument: %1")
                             .arg(parser.positionalArguments().constFirst());
        return result;
    }

    ServerOptions& options = result.server;
    // Returns a copy of result with ok still false, so each check below can leave the function
    // with a single return statement.
    auto bad = [&](const QString& option, const QString& value) {
        result.message = QStringLiteral("bad value for --%1: \"%2\"").arg(option, value);
        return result;
    };
    // An absent option skips the conversion and keeps the default from ServerOptions. When the
    // option is repeated, value() gives the last one.
    if (parser.isSet(baud) && !toNumber(parser.value(baud), 1, kMaxBaud, &options.baud)) {
        return bad(baud.names().constFirst(), parser.value(baud));
    }
    // Zero is a valid count here, unlike frame numbers, which start at 1.
    if (parser.isSet(stopAfter) &&
        !toNumber(parser.value(stopAfter), 0, INT_MAX, &options.faults.stopAfter)) {
        return bad(stopAfter.names().constFirst(), parser.value(stopAfter));
    }
    // Without the option, value() returns an empty string, so an empty name means that no file was
    // given.
    options.memoryFile = parser.value(memory);
    options.logFile = parser.value(log);

    // Pairs each plain frame-list option with the set it fills, so that one loop serves all three.
    // The pointers refer to locals and to result, which outlive the loop.
    const std::pair<const QCommandLineOption*, std::set<int>*> frameLists[] = {
        {&drop, &options.faults.dropReply},
        {&corrupt, &options.faults.corruptChecksum},
        {&stray, &options.faults.strayBytes},
    };
    for (const auto& [option, frames] : frameLists) {
        for (const QString& item : listValues(parser, option->names().constFirst())) {
            int frame = 0;
            if (!toNumber(item, 1, INT_MAX, &frame)) {
                return bad(option->names().constFirst(), item);
            }
            // A set merges repeats: "2,2,5" stores 2 and 5.
            frames->insert(frame);
        }
    }
    for (const QString& item : listValues(parser, late.names().constFirst())) {
        const QStringList parts = item.split(QLatin1Char(':'));
        int frame = 0;
        int delay = 0;
        if (parts.size() != 2 || !toNumber(parts[0], 1, INT_MAX, &frame) ||
            !toNumber(parts[1], 0, kMaxLateMs, &delay)) {
            return bad(late.names().constFirst(), item);
        }
        // A later entry for the same frame replaces the earlier one: "2:100,2:300" leaves 300 ms
        // for frame 2.
        options.faults.lateMs[frame] = delay;
    }
    for (const QString& item : listValues(parser, prefix.names().constFirst())) {
        // The first colon is the separator, so the text may contain more of them: "3:a:b" means
        // frame 3 and the text "a:b".
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        int frame = 0;
        // Without a colon this is the whole item, as colon is -1, but the test below rejects that
        // case before the text is used. Spaces after the colon are kept; those at the end were
        // trimmed with the item.
        const QString text = item.mid(colon + 1);
        if (colon < 0 || !toNumber(item.left(colon), 1, INT_MAX, &frame) || text.isEmpty() ||
            !isPrintableAscii(text)) {
            return bad(prefix.names().constFirst(), item);
        }
        // The conversion loses nothing, because the text was just checked to be ASCII.
        options.faults.prefixReply[frame] = text.toLatin1();
    }
    for (const QString& item : listValues(parser, doubled.names().constFirst())) {
        const QStringList parts = item.split(QLatin1Char(':'));
        int frame = 0;
        int index = 0;
        if (parts.size() != 2 || !toNumber(parts[0], 1, INT_MAX, &frame) ||
            !toNumber(parts[1], 0, INT_MAX, &index)) {
            return bad(doubled.names().constFirst(), item);
        }
        // The index is not compared with a reply length here, since no reply exists yet.
        options.faults.doubleChar[frame] = index;
    }
    result.ok = true;
    return result;
}

}  // namespace bootsim
