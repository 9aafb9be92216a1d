/*
 * Runs the command-line parser directly, with no configurator started, and checks what it makes of
 * an argument list. Accepted lists are compared with the fields of the CliRequest they fill;
 * refused ones are followed from the OpResult through its message slot to the message text. The
 * usage text is checked separately against a list of commands and options. Both tables are walked
 * row by row, with a fresh request for each row.
 */
#include <gtest/gtest.h>

#include "cli/CommandLine.h"
#include "language/LangDefaults.h"
#include "state/UComon.h"
#include "update/UpdaterCommand.h"

namespace {

// Empty parts are skipped, so an empty text gives an empty list and not one empty argument. A name
// with a space or an empty argument cannot be written this way; the table of usage errors holds
// ready lists, which can carry them.
QStringList Words(const char* text) {
    return QString::fromUtf8(text).split(' ', Qt::SkipEmptyParts);
}

}  // namespace

// Every command in its forms: what each argument becomes.
TEST(CommandLine, FormsOfTheCommands) {
    struct Case {
        const char* arguments;
        CliCommand command;
        const char* name;
        const char* file;
        QStringList ports;
        int optionIndex;
        bool readBack;
        bool backup;
    };
    // Options may stand before, between or after the plain arguments: in the --configuration-only
    // row L1 is still the name and COM3 the port. Rows without options show the defaults, with
    // read-back and backup both on.
    const Case cases[] = {
        {"", CliCommand::Help, "", "", {}, kFirmwareAndConfiguration, true, true},
        {"--help", CliCommand::Help, "", "", {}, kFirmwareAndConfiguration, true, true},
        {"-h", CliCommand::Help, "", "", {}, kFirmwareAndConfiguration, true, true},
        {"--version", CliCommand::Version, "", "", {}, kFirmwareAndConfiguration, true, true},
        {"--list", CliCommand::List, "", "", {}, kFirmwareAndConfiguration, true, true},
        {"--compile L1", CliCommand::Compile, "L1", "", {}, kFirmwareAndConfiguration, true, true},
        {"--sheet L1 out.pdf", CliCommand::Sheet, "L1", "out.pdf", {}, 0, true, true},
        {"--import-series L1 u.csv", CliCommand::ImportSeries, "L1", "u.csv", {}, 0, true, true},
        {"--verify L1 /dev/pts/3", CliCommand::Verify, "L1", "", {"/dev/pts/3"}, 0, true, true},
        {"--update L1 COM3", CliCommand::Update, "L1", "", {"COM3"}, 0, true, true},
        {"--update L1 COM3 --firmware-only",
         CliCommand::Update,
         "L1",
         "",
         {"COM3"},
         kFirmwareOnly,
         true,
         true},
        {"--update --configuration-only L1 --no-read-back COM3 --no-backup",
         CliCommand::Update,
         "L1",
         "",
         {"COM3"},
         kConfigurationOnly,
         false,
         false},
        {"--station L1 a b c d",
         CliCommand::Station,
         "L1",
         "",
         {"a", "b", "c", "d"},
         0,
         true,
         true},
        {"--station L1 a --no-backup b", CliCommand::Station, "L1", "", {"a", "b"}, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // A new request for each row, so a value left by the row before cannot pass for a default.
        CliRequest request;
        ASSERT_TRUE(Parse_Command_Line(Words(c.arguments), request).ok());
        EXPECT_EQ(request.command, c.command);
        EXPECT_EQ(request.name, QString::fromUtf8(c.name));
        EXPECT_EQ(request.file, QString::fromUtf8(c.file));
        EXPECT_EQ(request.ports, c.ports);
        EXPECT_EQ(request.optionIndex, c.optionIndex);
        EXPECT_EQ(request.readBack, c.readBack);
        EXPECT_EQ(request.backup, c.backup);
    }
}

// Arguments out of form are refused with the slot of their message, and the message names
// what was wrong.
TEST(CommandLine, UsageErrors) {
    struct Case {
        QStringList arguments;
        int slot;
        const char* named;  // a word the message holds
    };
    // The first argument must match a command exactly, case included, so --HELP is unknown. A
    // missing argument is named by its placeholder: --sheet L1 lacks only FILE. An option is
    // unexpected when its command does not take it or when it comes twice, and of two that exclude
    // each other the later is named. An empty argument has nothing to show, so the message names
    // the command.
    const Case cases[] = {
        {{"--lsit"}, kSlotCliUnknownCommand, "--lsit"},
        {{"L1"}, kSlotCliUnknownCommand, "L1"},
        {{"--HELP"}, kSlotCliUnknownCommand, "--HELP"},
        {{"--compile"}, kSlotCliMissingArguments, "NAME"},
        {{"--sheet", "L1"}, kSlotCliMissingArguments, "FILE"},
        {{"--import-series", "L1"}, kSlotCliMissingArguments, "FILE.csv"},
        {{"--update", "L1"}, kSlotCliMissingArguments, "PORT"},
        {{"--station", "L1"}, kSlotCliMissingArguments, "PORT"},
        {{"--verify", "L1", "COM3", "COM4"}, kSlotCliUnexpectedArgument, "COM4"},
        {{"--update", "L1", "COM3", "COM4"}, kSlotCliUnexpectedArgument, "COM4"},
        {{"--list", "L1"}, kSlotCliUnexpectedArgument, "L1"},
        {{"--help", "--list"}, kSlotCliUnexpectedArgument, "--list"},
        {{"--compile", "L1", "--no-backup"}, kSlotCliUnexpectedArgument, "--no-backup"},
        {{"--verify", "L1", "COM3", "--firmware-only"},
         kSlotCliUnexpectedArgument,
         "--firmware-only"},
        {{"--update", "L1", "COM3", "--no-readback"}, kSlotCliUnexpectedArgument, "--no-readback"},
        {{"--update", "L1", "COM3", "--no-backup", "--no-backup"},
         kSlotCliUnexpectedArgument,
         "--no-backup"},
        {{"--update", "L1", "COM3", "--firmware-only", "--configuration-only"},
         kSlotCliExclusiveOptions,
         "--configuration-only"},
        {{"--station", "L1", "a", "b", "a"}, kSlotCliPortTwice, "a"},
        {{"--sheet", "", "x.pdf"}, kSlotCliEmptyArgument, "--sheet"},
        {{"--station", "L1", "a", ""}, kSlotCliEmptyArgument, "--station"},
    };
    AppState state;
    // Result_Text is given this state, so the default texts go in before the loop.
    state.LangTexts = Default_Lang_Texts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        CliRequest request;
        const OpResult parsed = Parse_Command_Line(c.arguments, request);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.Message_Slot(), c.slot);
        const QString text = Result_Text(state, parsed);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.named))) << text.toStdString();
        // A percent sign left in the text would mean a placeholder that was never filled in.
        EXPECT_FALSE(text.contains('%')) << text.toStdString();
    }
}

// The usage text names every command and option the parser takes.
TEST(CommandLine, UsageNamesEveryCommand) {
    const QString usage = Usage_Text("configurator");
    // The words carry their placeholders too, so --sheet without NAME FILE right after it would
    // fail.
    for (const char* word :
         {"--help", "-h", "--version", "--list", "--compile NAME", "--sheet NAME FILE",
          "--import-series NAME FILE.csv", "--update NAME PORT", "--verify NAME PORT",
          "--station NAME PORT [PORT...]", "--firmware-only", "--configuration-only",
          "--no-read-back", "--no-backup"}) {
        EXPECT_TRUE(usage.contains(QString::fromUtf8(word))) << word;
    }
}
