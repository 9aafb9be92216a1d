#pragma once

// The configurator's command line: which command the arguments ask for, with its
// configuration, files, ports and update options. A table of commands, so that the usage
// text and the checks come from one place. Logic only.

#include <QString>
#include <QStringList>
#include <optional>

#include "common/OpResult.h"

enum class CliCommand {
    Help,
    Version,
    List,
    Compile,
    Sheet,
    ImportSeries,
    Update,
    Verify,
    Station,
};

// What one run of the command line asks for.
struct CliRequest {
    CliCommand command = CliCommand::Help;
    QString name;         // the configuration (a folder in PROJECTS)
    QString file;         // --sheet's output, --import-series' list
    QStringList ports;    // --update and --verify: one; --station: one or more
    int optionIndex = 0;  // kFirmwareAndConfiguration, kFirmwareOnly, kConfigurationOnly
    bool readBack = true;
    bool backup = true;
};

// Language slots of the usage errors: an unknown command (%1), a command without its
// arguments (%1 the command, %2 what it needs), an argument the command does not take (%1
// the command, %2 the argument), two options that exclude each other, a port named twice,
// an empty argument.
inline constexpr int kSlotCliUnknownCommand = 1180;
inline constexpr int kSlotCliMissingArguments = 1181;
inline constexpr int kSlotCliUnexpectedArgument = 1182;
inline constexpr int kSlotCliExclusiveOptions = 1183;
inline constexpr int kSlotCliPortTwice = 1184;
inline constexpr int kSlotCliEmptyArgument = 1185;

// Reads the arguments after the program's name. Fails, with the slot of the usage error,
// when they ask for no command of the table or not in its form.
OpResult Parse_Command_Line(const QStringList& arguments, CliRequest& request);

// The usage text of --help (English), every command of the table with its options.
QString Usage_Text(const QString& program);
