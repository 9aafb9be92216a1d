#include "cli/CommandLine.h"

#include <QSet>

#include "update/UpdaterCommand.h"

namespace {

// The update options a command may take.
enum Option : unsigned {
    kNoOptions = 0,
    kUpdateOptions = 1,  // --firmware-only, --configuration-only, --no-read-back, --no-backup
};

struct CommandForm {
    QStringList words;  // "--update"; the first is the one the usage shows
    CliCommand command;
    QStringList arguments;   // the arguments it needs, in order
    bool morePorts = false;  // the last argument (a port) may be repeated
    unsigned options = kNoOptions;
    const char* summary;
};

const std::vector<CommandForm>& Command_Table() {
    static const std::vector<CommandForm> table = {
        {{"--help", "-h"}, CliCommand::Help, {}, false, kNoOptions, "show this text"},
        {{"--version"}, CliCommand::Version, {}, false, kNoOptions, "show the version"},
        {{"--list"},
         CliCommand::List,
         {},
         false,
         kNoOptions,
         "the configurations in PROJECTS: name, device type, series and its next unit"},
        {{"--compile"},
         CliCommand::Compile,
         {"NAME"},
         false,
         kNoOptions,
         "write NAME's bin/bank.bin and bin/bankK.bin and show their SHA-256"},
        {{"--sheet"},
         CliCommand::Sheet,
         {"NAME", "FILE"},
         false,
         kNoOptions,
         "write NAME's configuration sheet: CSV for FILE ending in .csv, else PDF"},
        {{"--import-series"},
         CliCommand::ImportSeries,
         {"NAME", "FILE.csv"},
         false,
         kNoOptions,
         "make NAME's series from a list (a column unit and columns named by the keys)"},
        {{"--update"},
         CliCommand::Update,
         {"NAME", "PORT"},
         false,
         kUpdateOptions,
         "update the device on PORT (with a series: its next unit)"},
        {{"--verify"},
         CliCommand::Verify,
         {"NAME", "PORT"},
         false,
         kNoOptions,
         "compare the device on PORT with NAME; nothing is written"},
        {{"--station"},
         CliCommand::Station,
         {"NAME", "PORT"},
         true,
         kUpdateOptions,
         "update one unit of NAME's series on each PORT, all at once"},
    };
    return table;
}

const QString kFirmwareOnlyWord = QStringLiteral("--firmware-only");
const QString kConfigurationOnlyWord = QStringLiteral("--configuration-only");
const QString kNoReadBackWord = QStringLiteral("--no-read-back");
const QString kNoBackupWord = QStringLiteral("--no-backup");

const CommandForm* Find_Form(const QString& word) {
    for (const CommandForm& form : Command_Table()) {
        if (form.words.contains(word)) return &form;
    }
    return nullptr;
}

QString Arguments_Shown(const CommandForm& form) {
    QString shown = form.arguments.join(QLatin1Char(' '));
    if (form.morePorts) shown += QStringLiteral(" [PORT...]");
    return shown;
}

OpResult Usage_Error(int slot, const QStringList& arguments, const QString& english) {
    return OpResult::Failure_Slot(slot, arguments, english);
}

OpResult Unexpected(const QString& command, const QString& argument) {
    return Usage_Error(
        kSlotCliUnexpectedArgument, {command, argument},
        QStringLiteral("%1 does not take the argument %2. See --help.").arg(command, argument));
}

OpResult Parse_Options(const QString& command, const QStringList& options, CliRequest& request) {
    QSet<QString> seen;
    for (const QString& option : options) {
        if (seen.contains(option)) return Unexpected(command, option);
        seen.insert(option);
        if (option == kFirmwareOnlyWord) {
            request.optionIndex = kFirmwareOnly;
        } else if (option == kConfigurationOnlyWord) {
            request.optionIndex = kConfigurationOnly;
        } else if (option == kNoReadBackWord) {
            request.readBack = false;
        } else if (option == kNoBackupWord) {
            request.backup = false;
        } else {
            return Unexpected(command, option);
        }
    }
    if (seen.contains(kFirmwareOnlyWord) && seen.contains(kConfigurationOnlyWord)) {
        return Usage_Error(kSlotCliExclusiveOptions, {kFirmwareOnlyWord, kConfigurationOnlyWord},
                           QStringLiteral("%1 and %2 exclude each other.")
                               .arg(kFirmwareOnlyWord, kConfigurationOnlyWord));
    }
    return OpResult::Success();
}

}  // namespace

OpResult Parse_Command_Line(const QStringList& arguments, CliRequest& request) {
    request = CliRequest();
    if (arguments.isEmpty()) return OpResult::Success();  // the usage text
    const QString& word = arguments.first();
    const CommandForm* form = Find_Form(word);
    if (!form) {
        return Usage_Error(
            kSlotCliUnknownCommand, {word},
            QStringLiteral("%1 is not a command of the configurator. See --help.").arg(word));
    }
    request.command = form->command;
    QStringList positional;
    QStringList options;
    for (const QString& argument : arguments.mid(1)) {
        if (argument.isEmpty()) {
            return Usage_Error(kSlotCliEmptyArgument, {word},
                               QStringLiteral("%1 got an empty argument.").arg(word));
        }
        if (argument.startsWith(QLatin1String("--"))) {
            if (form->options == kNoOptions) return Unexpected(word, argument);
            options << argument;
        } else {
            positional << argument;
        }
    }
    const qsizetype needed = form->arguments.size();
    if (positional.size() < needed) {
        return Usage_Error(
            kSlotCliMissingArguments, {word, Arguments_Shown(*form)},
            QStringLiteral("%1 needs %2. See --help.").arg(word, Arguments_Shown(*form)));
    }
    if (positional.size() > needed && !form->morePorts) {
        return Unexpected(word, positional.at(needed));
    }
    if (OpResult parsed = Parse_Options(word, options, request); !parsed.ok()) return parsed;
    if (needed >= 1) request.name = positional.at(0);
    switch (form->command) {
        case CliCommand::Sheet:
        case CliCommand::ImportSeries:
            request.file = positional.at(1);
            break;
        case CliCommand::Update:
        case CliCommand::Verify:
        case CliCommand::Station:
            request.ports = positional.mid(1);
            break;
        default:
            break;
    }
    QSet<QString> ports;
    for (const QString& port : std::as_const(request.ports)) {
        if (ports.contains(port)) {
            return Usage_Error(kSlotCliPortTwice, {port},
                               QStringLiteral("The port %1 is named twice.").arg(port));
        }
        ports.insert(port);
    }
    return OpResult::Success();
}

QString Usage_Text(const QString& program) {
    QString text = QStringLiteral(
                       "Usage: %1 [COMMAND]\n"
                       "Without a command the configurator opens its window.\n\n"
                       "Commands:\n")
                       .arg(program);
    for (const CommandForm& form : Command_Table()) {
        QString head = QStringLiteral("  ") + form.words.join(QStringLiteral(", "));
        if (const QString shown = Arguments_Shown(form); !shown.isEmpty()) {
            head += QLatin1Char(' ') + shown;
        }
        if (form.options == kUpdateOptions) {
            head +=
                QStringLiteral("\n      [%1|%2] [%3] [%4]")
                    .arg(kFirmwareOnlyWord, kConfigurationOnlyWord, kNoReadBackWord, kNoBackupWord);
        }
        text += head + QStringLiteral("\n      ") + QLatin1String(form.summary) + QLatin1Char('\n');
    }
    text += QStringLiteral(
        "\nExit codes: 0 done, 2 usage error, 3 no such configuration, 4 a file problem,\n"
        "5 refused (a value out of range, a series or a device that cannot be used),\n"
        "6 the device differs, 7 SerialFlasher could not run or did not end in time,\n"
        "10 + code: SerialFlasher ended with that code.\n");
    return text;
}
