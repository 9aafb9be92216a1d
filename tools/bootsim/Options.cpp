/*
 * Turns the command line into the server's settings and its fault plan. Qt's parser first splits
 * the arguments into options and raw texts; the helpers here then check each text and convert it.
 * Options that take one value are handled first, then the repeatable ones, in loops over tables
 * that pair an option with the container it fills. The first bad value ends parsing with a message
 * that names the option and the text, and ok becomes true only for a help request or once every
 * value has passed.
 */
#include "Options.h"

#include <QCommandLineParser>
#include <algorithm>
#include <climits>
#include <map>

namespace bootsim {

namespace {

// The server loop computes a byte's wire time in whole nanoseconds as 10 bits * 1,000,000,000 /
// baud. At this limit that is still 2500 ns, well clear of 0, which the loop takes to mean no
// pacing.
constexpr int kMaxBaud = 4'000'000;
// One hour. It bounds every time given in milliseconds, not just that of --late: latency, packet
// gaps, pauses, repeats and the ack tail too.
constexpr int kMaxLateMs = 3'600'000;

// Values of a repeatable option, each of which may also be a comma list.
QStringList listValues(const QCommandLineParser& parser, const QString& name) {
    // Values keep their command-line order, which matters for --split-reply, where the first match
    // wins. Empty items are kept as well: "3,,5" yields an empty middle item that the number check
    // later refuses, so a stray comma is reported rather than skipped.
    QStringList values;
    for (const QString& value : parser.values(name)) {
        for (const QString& item : value.split(QLatin1Char(','))) {
            values << item.trimmed();
        }
    }
    return values;
}

// Both bounds are inclusive. *value is written only on success, and text that is empty, not
// decimal or too large for an int counts as a failure.
bool toNumber(const QString& text, int minimum, int maximum, int* value) {
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok || number < minimum || number > maximum) {
        return false;
    }
    *value = number;
    return true;
}

// Accepts 0x20 to 0x7E. Empty text passes, so callers that need some text must test for that
// themselves.
bool isPrintableAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// Text of a reply fault: printable characters, where \r, \n and \\ stand for CR, LF and a
// backslash. Empty on a bad escape or a character that is not printable.
QByteArray replyText(const QString& text) {
    if (!isPrintableAscii(text)) return {};
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The check above has limited the text to ASCII, so narrowing to char loses nothing.
        const char c = char(text[i].unicode());
        if (c != '\\') {
            bytes.append(c);
            continue;
        }
        // Steps over the escaped character so that the loop does not add it again: the four
        // characters OK\r become three bytes. A backslash at the very end yields '\0' here and
        // falls into the default case, which refuses the text.
        const char next = i + 1 < text.size() ? char(text[++i].unicode()) : '\0';
        switch (next) {
            case 'r':
                bytes.append('\r');
                break;
            case 'n':
                bytes.append('\n');
                break;
            case '\\':
                bytes.append('\\');
                break;
            default:
                return {};
        }
    }
    return bytes;
}

// "N", "A-B" or "all".
bool toFrameRange(const QString& text, FrameRange* range) {
    if (text == QLatin1String("all")) {
        *range = {1, INT_MAX};
        return true;
    }
    const QStringList ends = text.split(QLatin1Char('-'));
    // "5" becomes 5 to 5 and "3-7" becomes 3 to 7. "-5" splits into an empty part and "5", so it
    // fails on the empty start.
    if (ends.size() > 2 || !toNumber(ends.constFirst(), 1, INT_MAX, &range->first)) {
        return false;
    }
    range->last = range->first;
    // The start serves as the minimum for the end, so a reversed range such as "7-3" is refused.
    return ends.size() == 1 || toNumber(ends.constLast(), range->first, INT_MAX, &range->last);
}

// "A:B" with each number in its range.
bool toNumberPair(const QString& text, int minA, int maxA, int minB, int maxB, int* a, int* b) {
    // Exactly one colon is allowed: "3:5:7" gives three parts and fails. *a may already be set
    // when B turns out bad, so its value counts only if the result is true.
    const QStringList parts = text.split(QLatin1Char(':'));
    return parts.size() == 2 && toNumber(parts[0], minA, maxA, a) &&
           toNumber(parts[1], minB, maxB, b);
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
    const QCommandLineOption latency(
        QStringLiteral("latency"),
        QStringLiteral("Holds outgoing bytes like a USB adapter: MS ms, or 62 bytes."),
        QStringLiteral("MS"));
    const QCommandLineOption flips(
        QStringLiteral("cancel-flips"),
        QStringLiteral("Frame N's data reply gets two bit flips that keep its checksum."),
        QStringLiteral("N"));
    const QCommandLineOption missing(
        QStringLiteral("missing-char"),
        QStringLiteral("Leaves out character I (from 0) of frame N's reply."),
        QStringLiteral("N:I"));
    const QCommandLineOption suffix(
        QStringLiteral("suffix-reply"),
        QStringLiteral("Sends TEXT (no comma; \\r, \\n) right after frame N's reply."),
        QStringLiteral("N:TEXT"));
    const QCommandLineOption split(
        QStringLiteral("split-reply"),
        QStringLiteral("The reply to frame N (or A-B, or all) pauses D ms before character I."),
        QStringLiteral("N:I:D"));
    const QCommandLineOption repeat(
        QStringLiteral("repeat-reply"),
        QStringLiteral("Frame N's reply is sent again D ms after it has left."),
        QStringLiteral("N:D"));
    const QCommandLineOption ackTail(
        QStringLiteral("ack-tail"),
        QStringLiteral("TEXT (\\r, \\n) follows every acknowledgement D ms after it."),
        QStringLiteral("TEXT:D"));
    const QCommandLineOption packets(
        QStringLiteral("packets"),
        QStringLiteral("Every reply leaves in packets of B bytes, G ms apart."),
        QStringLiteral("B:G"));
    parser.addOptions({help, baud, latency, memory, log, drop, corrupt, flips, stray, late, prefix,
                       suffix, doubled, missing, split, repeat, ackTail, packets, stopAfter});

    // Unlike process(), parse() neither prints nor exits on an error, which leaves that to the
    // caller. It skips the first argument as the program name, so the list must include it.
    if (!parser.parse(arguments)) {
        result.message = parser.errorText();
        return result;
    }
    // Tested before any value is checked, so --help works even beside a bad value such as --baud
    // 0. An unknown option has already failed above.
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
    // Captures result by reference and returns a copy of it, so a failed parse may carry the
    // settings converted up to that point. Callers must look at ok first.
    auto bad = [&](const QString& option, const QString& value) {
        result.message = QStringLiteral("bad value for --%1: \"%2\"").arg(option, value);
        return result;
    };
    // value() gives the last occurrence when an option is repeated. Zero is refused: pacing is
    // turned off by leaving the option out, which keeps the default of 0.
    if (parser.isSet(baud) && !toNumber(parser.value(baud), 1, kMaxBaud, &options.baud)) {
        return bad(baud.names().constFirst(), parser.value(baud));
    }
    // Zero is valid here and differs from leaving the option out: with 0, frame 1 is already past
    // the limit and ignored, while the default of -1 never stops.
    if (parser.isSet(stopAfter) &&
        !toNumber(parser.value(stopAfter), 0, INT_MAX, &options.faults.stopAfter)) {
        return bad(stopAfter.names().constFirst(), parser.value(stopAfter));
    }
    if (parser.isSet(latency) &&
        !toNumber(parser.value(latency), 1, kMaxLateMs, &options.latencyMs)) {
        return bad(latency.names().constFirst(), parser.value(latency));
    }
    // Filled in a local first, so the optional is set only with checked values. The minimum of 1
    // byte is essential: the server cuts a reply by stepping forward this many bytes, and a step
    // of 0 would never reach the end. With 2:5, a five-byte reply leaves as 2, 2 and 1 bytes, 5 ms
    // apart.
    if (parser.isSet(packets)) {
        ReplyPackets value;
        if (!toNumberPair(parser.value(packets), 1, kMaxFrameChars, 0, kMaxLateMs, &value.bytes,
                          &value.gapMs)) {
            return bad(packets.names().constFirst(), parser.value(packets));
        }
        options.faults.packets = value;
    }
    if (parser.isSet(ackTail)) {
        const QString item = parser.value(ackTail);
        // The number stands last, so the last colon divides the item and TEXT may hold colons
        // itself: "A:B:20" is the text "A:B" after 20 ms. The item is not split at commas either,
        // so TEXT may contain those too.
        const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
        DelayedText tail;
        tail.text = replyText(item.left(colon));
        if (colon < 0 || tail.text.isEmpty() ||
            !toNumber(item.mid(colon + 1), 0, kMaxLateMs, &tail.delayMs)) {
            return bad(ackTail.names().constFirst(), item);
        }
        options.faults.ackTail = tail;
    }
    // An option not given yields an empty string, which the server takes as no file. Paths are not
    // checked here; a bad one shows when the server starts.
    options.memoryFile = parser.value(memory);
    options.logFile = parser.value(log);

    const std::pair<const QCommandLineOption*, std::set<int>*> frameLists[] = {
        {&drop, &options.faults.dropReply},
        {&corrupt, &options.faults.corruptChecksum},
        {&stray, &options.faults.strayBytes},
        {&flips, &options.faults.cancelFlips},
    };
    for (const auto& [option, frames] : frameLists) {
        for (const QString& item : listValues(parser, option->names().constFirst())) {
            int frame = 0;
            if (!toNumber(item, 1, INT_MAX, &frame)) {
                return bad(option->names().constFirst(), item);
            }
            // A set, so naming a frame twice has no further effect.
            frames->insert(frame);
        }
    }
    const std::pair<const QCommandLineOption*, std::map<int, int>*> delayLists[] = {
        {&late, &options.faults.lateMs},
        {&repeat, &options.faults.repeatReplyMs},
    };
    // A frame named twice keeps its last delay: "3:100,3:250" leaves 250 ms for frame 3.
    for (const auto& [option, delays] : delayLists) {
        for (const QString& item : listValues(parser, option->names().constFirst())) {
            int frame = 0;
            int delay = 0;
            if (!toNumberPair(item, 1, INT_MAX, 0, kMaxLateMs, &frame, &delay)) {
                return bad(option->names().constFirst(), item);
            }
            (*delays)[frame] = delay;
        }
    }
    const std::pair<const QCommandLineOption*, std::map<int, QByteArray>*> textLists[] = {
        {&prefix, &options.faults.prefixReply},
        {&suffix, &options.faults.suffixReply},
    };
    for (const auto& [option, texts] : textLists) {
        for (const QString& item : listValues(parser, option->names().constFirst())) {
            // Here the number comes first, so the first colon divides the item: "3:A:B" puts "A:B"
            // at frame 3. Without a colon the whole item goes through replyText(), and the colon
            // test below then refuses it.
            const qsizetype colon = item.indexOf(QLatin1Char(':'));
            int frame = 0;
            const QByteArray text = replyText(item.mid(colon + 1));
            if (colon < 0 || !toNumber(item.left(colon), 1, INT_MAX, &frame) || text.isEmpty()) {
                return bad(option->names().constFirst(), item);
            }
            (*texts)[frame] = text;
        }
    }
    const std::pair<const QCommandLineOption*, std::map<int, int>*> indexLists[] = {
        {&doubled, &options.faults.doubleChar},
        {&missing, &options.faults.missingChar},
    };
    for (const auto& [option, indexes] : indexLists) {
        for (const QString& item : listValues(parser, option->names().constFirst())) {
            int frame = 0;
            int index = 0;
            // Indexes count from 0 and have no tighter upper limit, since the length of the reply
            // is not known at this point.
            if (!toNumberPair(item, 1, INT_MAX, 0, INT_MAX, &frame, &index)) {
                return bad(option->names().constFirst(), item);
            }
            (*indexes)[frame] = index;
        }
    }
    for (const QString& item : listValues(parser, split.names().constFirst())) {
        const QStringList parts = item.split(QLatin1Char(':'));
        RangedSplit ranged;
        // The index starts at 1 because a pause needs a character before it; a cut at 0 would make
        // an empty first piece. To hold back a whole reply there is --late.
        if (parts.size() != 3 || !toFrameRange(parts[0], &ranged.frames) ||
            !toNumber(parts[1], 1, INT_MAX, &ranged.split.index) ||
            !toNumber(parts[2], 0, kMaxLateMs, &ranged.split.delayMs)) {
            return bad(split.names().constFirst(), item);
        }
        // Appended in order, and splitFor() returns the first range that contains the frame, so
        // specific entries must come before general ones. With "3:4:50,all:2:10", frame 3 pauses
        // 50 ms before character 4 and the others 10 ms before character 2; the other way round,
        // the entry for frame 3 would never apply.
        options.faults.splitReply.push_back(ranged);
    }
    result.ok = true;
    return result;
}

}  // namespace bootsim
