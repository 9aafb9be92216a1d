/*
 * Checks how a list of arguments becomes an UpdateOptions, which mode Mode_Of derives from it and
 * which text Command_Line_Error gives for a refused line. The tests are tables: each row is parsed
 * afresh, and its flags, file names and mode are compared. Parsing does not stop at a bad
 * combination; the options keep what was given, and the mode becomes NoUpdate. Plain updates go by
 * position, while options that begin with "--" may stand before or after the positional arguments.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"

// The positions are port, firmware write, firmware read-back, project write, project read-back,
// firmware file and project file. The words count in upper, lower or mixed case, but only whole:
// "FWX" is not "FW".
TEST(CommandLine, PositionsAndWords) {
    struct Case {
        QStringList arguments;
        // A read-back flag is set only together with its write: "NO FR PW NO" gives false for
        // readFirm although FR was given, and "NO FR NO PR" leaves all four false.
        bool firm, readFirm, proj, readProj;
        // One write is enough for Auto. Arguments without any write give NoUpdate, and an empty
        // list gives Service, so "nothing given" and "nothing to do" stay apart.
        UpdateMode mode;
    } cases[] = {
        {{"/dev/ttyUSB0", "FW", "FR", "PW", "PR", "fw", "pj"},
         true,
         true,
         true,
         true,
         UpdateMode::Auto},
        {{"p", "fw", "fr", "pw", "pr", "fw", "pj"}, true, true, true, true, UpdateMode::Auto},
        {{"p", "Fw", "NO", "NO", "PR", "fw", "pj"}, true, false, false, false, UpdateMode::Auto},
        {{"p", "NO", "FR", "PW", "NO", "fw", "pj"}, false, false, true, false, UpdateMode::Auto},
        {{"p", "NO", "NO", "NO", "NO", "fw", "pj"},
         false,
         false,
         false,
         false,
         UpdateMode::NoUpdate},
        {{"p", "NO", "FR", "NO", "PR"}, false, false, false, false, UpdateMode::NoUpdate},
        {{"p"}, false, false, false, false, UpdateMode::NoUpdate},
        {{"p", "FWX"}, false, false, false, false, UpdateMode::NoUpdate},
        {{}, false, false, false, false, UpdateMode::Service},
    };
    for (const Case& c : cases) {
        const UpdateOptions options = Parse_Command_Line(c.arguments);
        const QString name = c.arguments.join(' ');
        EXPECT_EQ(options.PFirm, c.firm) << name.toStdString();
        EXPECT_EQ(options.PRFirm, c.readFirm) << name.toStdString();
        EXPECT_EQ(options.PProj, c.proj) << name.toStdString();
        EXPECT_EQ(options.PRProj, c.readProj) << name.toStdString();
        EXPECT_EQ(Mode_Of(options), c.mode) << name.toStdString();
        // No row gives an option, so the flag must keep its default.
        EXPECT_FALSE(options.CloseWhenDone);
    }
}

// A path with a space arrives as one argument and must stay whole.
TEST(CommandLine, FilesPortAndUnattendedOption) {
    const UpdateOptions options =
        Parse_Command_Line({"/dev/pts/3", "FW", "NO", "PW", "NO", "/m/rud 52836.sim",
                            "/p/bin/bank.bin", "--close-when-done"});
    // Eight arguments were given but seven are counted: the option is taken out before positions
    // are assigned.
    EXPECT_EQ(options.PCount, 7);
    EXPECT_EQ(options.Com_Port, "/dev/pts/3");
    EXPECT_EQ(options.Firm_File, "/m/rud 52836.sim");
    EXPECT_EQ(options.Proj_File, "/p/bin/bank.bin");
    EXPECT_TRUE(options.CloseWhenDone);

    // With the option taken out no argument remains, so the count is 0 and the mode is Service,
    // just as for an empty command line.
    const UpdateOptions alone = Parse_Command_Line({"--close-when-done"});
    EXPECT_EQ(alone.PCount, 0);
    EXPECT_EQ(Mode_Of(alone), UpdateMode::Service);
    EXPECT_TRUE(alone.CloseWhenDone);
}

// The option takes the argument after it as its file, and what remains is the port. In
// "--read-project f p" the file is therefore "f" and the port "p", while "--read-project f" has a
// file but no port and is refused.
TEST(CommandLine, ReadProjectTakesThePortAndOneFile) {
    struct Case {
        QStringList arguments;
        UpdateMode mode;
        const char* file;
    } cases[] = {
        {{"/dev/ttyUSB0", "--read-project", "/b/device.bin"}, UpdateMode::Read, "/b/device.bin"},
        {{"--read-project", "f", "p", "--close-when-done"}, UpdateMode::Read, "f"},
        {{"p", "--read-project"}, UpdateMode::NoUpdate, ""},
        {{"--read-project", "f"}, UpdateMode::NoUpdate, "f"},
        // Never mixed with an update.
        {{"p", "NO", "NO", "PW", "NO", "fw", "pj", "--read-project", "f"},
         UpdateMode::NoUpdate,
         "f"},
    };
    for (const Case& c : cases) {
        const UpdateOptions options = Parse_Command_Line(c.arguments);
        const std::string name = c.arguments.join(' ').toStdString();
        EXPECT_EQ(Mode_Of(options), c.mode) << name;
        // The file is compared for refused rows as well: it is kept when given and empty when the
        // option comes last.
        EXPECT_EQ(options.Read_File, c.file) << name;
        // The flag records that the option was given, not that the line is valid, so it is true
        // even where the mode is NoUpdate.
        EXPECT_TRUE(options.ReadProject) << name;
    }
    EXPECT_EQ(Parse_Command_Line({"p", "--read-project", "f"}).Com_Port, "p");
    // A lone port would otherwise be just a line without an update; the option that was given
    // decides which text appears.
    EXPECT_EQ(Command_Line_Error(Parse_Command_Line({"p", "--read-project"})),
              "Error!!! --read-project needs the port and one file name, and no update words.");
}

// Follows the same rules as the read, with a mode, a flag and a file field of its own. Two such
// options in one line get a different text from a missing port or file, since neither of them can
// be said to be the wrong one.
TEST(CommandLine, VerifyProjectTakesThePortAndOneFile) {
    struct Case {
        QStringList arguments;
        UpdateMode mode;
        const char* error;  // for NoUpdate
    } cases[] = {
        {{"/dev/ttyUSB0", "--verify-project", "/p/bin/bank.bin"}, UpdateMode::Verify, ""},
        {{"--verify-project", "f", "p", "--close-when-done"}, UpdateMode::Verify, ""},
        {{"p", "--verify-project"},
         UpdateMode::NoUpdate,
         "Error!!! --verify-project needs the port and one file name, and no update words."},
        {{"--verify-project", "f"},
         UpdateMode::NoUpdate,
         "Error!!! --verify-project needs the port and one file name, and no update words."},
        // Never mixed with an update, nor with a read.
        {{"p", "NO", "NO", "PW", "NO", "fw", "pj", "--verify-project", "f"},
         UpdateMode::NoUpdate,
         "Error!!! --verify-project needs the port and one file name, and no update words."},
        {{"p", "--read-project", "a", "--verify-project", "b"},
         UpdateMode::NoUpdate,
         "Error!!! --read-project, --verify-project and --verify-firmware cannot be given "
         "together."},
    };
    for (const Case& c : cases) {
        const UpdateOptions options = Parse_Command_Line(c.arguments);
        const std::string name = c.arguments.join(' ').toStdString();
        EXPECT_EQ(Mode_Of(options), c.mode) << name;
        EXPECT_TRUE(options.VerifyProject) << name;
        // The error text is compared only for refused rows; the empty string in the others is a
        // filler that is not looked at.
        if (c.mode == UpdateMode::NoUpdate) {
            EXPECT_EQ(Command_Line_Error(options), c.error) << name;
        } else {
            // Verify must count as a mode that runs the sequence, as no update word is there to
            // start it.
            EXPECT_TRUE(Runs_Sequence(c.mode));
        }
    }
    // Shows that the name lands in Verify_File and that a verify does not also set the read flag.
    const UpdateOptions verify = Parse_Command_Line({"p", "--verify-project", "f"});
    EXPECT_EQ(verify.Com_Port, "p");
    EXPECT_EQ(verify.Verify_File, "f");
    EXPECT_FALSE(verify.ReadProject);
}

// The firmware check has a mode separate from the project's, so a row that yielded Verify would
// fail here. The last row pairs it with the project check and expects the text about options given
// together.
TEST(CommandLine, VerifyFirmwareTakesThePortAndOneFile) {
    struct Case {
        QStringList arguments;
        UpdateMode mode;
        const char* error;  // for NoUpdate
    } cases[] = {
        {{"/dev/ttyUSB0", "--verify-firmware", "/a/MASTER/rud52836.sim"},
         UpdateMode::VerifyFirmware,
         ""},
        {{"--verify-firmware", "f", "p", "--close-when-done"}, UpdateMode::VerifyFirmware, ""},
        {{"p", "--verify-firmware"},
         UpdateMode::NoUpdate,
         "Error!!! --verify-firmware needs the port and one file name, and no update words."},
        // Never mixed with an update, nor with another read.
        {{"p", "FW", "NO", "NO", "NO", "fw", "pj", "--verify-firmware", "f"},
         UpdateMode::NoUpdate,
         "Error!!! --verify-firmware needs the port and one file name, and no update words."},
        {{"p", "--verify-project", "a", "--verify-firmware", "b"},
         UpdateMode::NoUpdate,
         "Error!!! --read-project, --verify-project and --verify-firmware cannot be given "
         "together."},
    };
    for (const Case& c : cases) {
        const UpdateOptions options = Parse_Command_Line(c.arguments);
        const std::string name = c.arguments.join(' ').toStdString();
        EXPECT_EQ(Mode_Of(options), c.mode) << name;
        // Both options of the last row are recorded; this looks at the firmware one, as the test
        // above does for the project one.
        EXPECT_TRUE(options.VerifyFirmware) << name;
        if (c.mode == UpdateMode::NoUpdate) {
            EXPECT_EQ(Command_Line_Error(options), c.error) << name;
        }
    }
}

// A backup has no mode of its own: it goes with an update, which stays Auto, and it needs PW. "FW
// FR NO NO" would be a valid update alone but is refused once --backup is added.
TEST(CommandLine, BackupOnlyBeforeAConfigurationIsWritten) {
    struct Case {
        QStringList arguments;
        UpdateMode mode;
        const char* file;
        const char* error;  // for NoUpdate
    } cases[] = {
        {{"p", "NO", "NO", "PW", "NO", "fw", "pj", "--backup", "/b/old.bin"},
         UpdateMode::Auto,
         "/b/old.bin",
         ""},
        {{"--backup", "b", "p", "FW", "FR", "PW", "PR", "fw", "pj"}, UpdateMode::Auto, "b", ""},
        // Nothing of the configuration is written: nothing to keep.
        {{"p", "FW", "FR", "NO", "NO", "fw", "pj", "--backup", "b"},
         UpdateMode::NoUpdate,
         "b",
         kBadBackupText},
        {{"p", "NO", "NO", "PW", "NO", "fw", "pj", "--backup"},
         UpdateMode::NoUpdate,
         "",
         kBadBackupText},
        {{"--backup", "b"}, UpdateMode::NoUpdate, "b", kBadBackupText},
        // Never with a read or a verify.
        {{"p", "--read-project", "f", "--backup", "b"}, UpdateMode::NoUpdate, "b", kBadReadText},
        {{"p", "--verify-project", "f", "--backup", "b"},
         UpdateMode::NoUpdate,
         "b",
         kBadVerifyText},
    };
    for (const Case& c : cases) {
        const UpdateOptions options = Parse_Command_Line(c.arguments);
        const std::string name = c.arguments.join(' ').toStdString();
        // True also for the row where --backup comes last and has no file; there the file is empty
        // and the line is refused.
        EXPECT_TRUE(options.Backup) << name;
        EXPECT_EQ(options.Backup_File, c.file) << name;
        EXPECT_EQ(Mode_Of(options), c.mode) << name;
        // Next to a read or a verify the text is that option's, not kBadBackupText, so the order
        // in which the errors are tested matters.
        if (c.mode == UpdateMode::NoUpdate) {
            EXPECT_EQ(Command_Line_Error(options), c.error) << name;
        }
    }
}

// One option sets two flags: without a window the run must also close by itself. It is not counted
// as a position, so PCount stays 7 and the mode Auto.
TEST(CommandLine, NoWindowRunsUnattended) {
    const UpdateOptions options =
        Parse_Command_Line({"p", "FW", "NO", "NO", "NO", "fw", "pj", "--no-window"});
    EXPECT_TRUE(options.NoWindow);
    EXPECT_TRUE(options.CloseWhenDone);
    EXPECT_EQ(options.PCount, 7);
    EXPECT_EQ(Mode_Of(options), UpdateMode::Auto);
    // The same line without the option, to show that NoWindow is off unless asked for.
    const UpdateOptions shown = Parse_Command_Line({"p", "FW", "NO", "NO", "NO", "fw", "pj"});
    EXPECT_FALSE(shown.NoWindow);
}
