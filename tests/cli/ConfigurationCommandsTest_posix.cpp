#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>

#include "CliFixture.h"
#include "support/FifoFiles.h"

namespace {

struct CliProgram : CliFixture {};

QString Sha(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace

// Each command's plain result and code; usage errors on standard error only, with 2. No
// display is named, so every run is without one.
TEST_F(CliProgram, CodesAndOutputOfTheSimpleForms) {
    struct Case {
        QStringList arguments;
        int code;
        const char* out;  // a piece of standard output
        const char* err;  // a piece of standard error
    };
    const Case cases[] = {
        {{"--help"}, 0, "--station NAME PORT [PORT...]", ""},
        {{"-h"}, 0, "--import-series NAME FILE.csv", ""},
        {{"--version"}, 0, SOFTWARE_VERSION, ""},
        {{"--bogus"}, 2, "", "--bogus is not a command"},
        {{"--compile"}, 2, "", "--compile needs NAME"},
        {{"--update", "Line 1", "p", "--firmware-only", "--configuration-only"},
         2,
         "",
         "exclude each other"},
        {{"--compile", "Nowhere"}, 3, "", "There is no configuration Nowhere"},
        {{"--compile", "../PROJECTS"}, 3, "", "There is no configuration ../PROJECTS"},
        {{"--sheet", "Nowhere", "x.pdf"}, 3, "", "Nowhere"},
        {{"--verify", "Nowhere", "p"}, 3, "", "Nowhere"},
        {{"--station", "Nowhere", "p", "q"}, 3, "", "Nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.code, c.code) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(QString::fromUtf8(c.out))) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.err))) << result.err.toStdString();
        if (c.code == 2) {
            EXPECT_TRUE(result.out.isEmpty());
        }
    }
    // Nothing was made for a configuration that is not there.
    EXPECT_FALSE(QFileInfo::exists(dir.file("PROJECTS/Nowhere")));
}

// The messages come in the language of the settings file, as the windows'.
TEST_F(CliProgram, MessagesInTheInterfaceLanguage) {
    ASSERT_TRUE(QFile::copy(APP_DIR "/LANGUAGE/Italian.lng", dir.file("LANGUAGE/Italian.lng")));
    Write_File(dir.file("Fabricor.xml"),
               "<Conf_Settings><lastlang><language>Italian</language></lastlang></Conf_Settings>");
    const CliResult unknown = Run({"--bogus"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(QString::fromUtf8("--bogus non è un comando")))
        << unknown.err.toStdString();
    const CliResult missing = Run({"--compile", "Nowhere"});
    EXPECT_EQ(missing.code, 3);
    EXPECT_TRUE(missing.err.contains("Non esiste la configurazione Nowhere"))
        << missing.err.toStdString();
    // The settings file is read, never written.
    EXPECT_EQ(Read_File(dir.file("Fabricor.xml")),
              "<Conf_Settings><lastlang><language>Italian</language></lastlang></Conf_Settings>");
}

// --compile writes both bank files and prints their hashes as sha256sum does; a parameter file
// that does not parse leaves the earlier files as they were.
TEST_F(CliProgram, CompileWritesTheBankFilesAndTheirHashes) {
    const CliResult result = Run({"--compile", "Line 1"});
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    const QByteArray bank = Read_File(Project_File("bin/bank.bin"));
    const QByteArray bankK = Read_File(Project_File("bin/bankK.bin"));
    EXPECT_EQ(bank.size(), 17);
    EXPECT_EQ(bankK.size(), 2048);
    EXPECT_EQ(Lines_Of(result.out),
              QStringList({Sha(bank) + "  " + Project_File("bin/bank.bin"),
                           Sha(bankK) + "  " + Project_File("bin/bankK.bin")}));

    Write_File(Project_File("ParGen.xml"), "<Par_Gen><Port_0_DevID>7</Port_0");
    const CliResult malformed = Run({"--compile", "Line 1"});
    EXPECT_EQ(malformed.code, 4);
    EXPECT_TRUE(malformed.out.isEmpty());
    EXPECT_FALSE(malformed.err.isEmpty());
    EXPECT_EQ(Read_File(Project_File("bin/bank.bin")), bank);
    EXPECT_EQ(Read_File(Project_File("bin/bankK.bin")), bankK);

    // A FIFO in the parameter file's place is never opened, so never waited on.
    ASSERT_TRUE(QFile::remove(Project_File("ParGen.xml")));
    Make_Fifo_Or_File(Project_File("ParGen.xml"));
    const CliResult fifo = Run({"--compile", "Line 1"}, 20000);
    EXPECT_EQ(fifo.code, 4) << fifo.err.toStdString();
    EXPECT_EQ(Read_File(Project_File("bin/bank.bin")), bank);
}

// FIFOs in place of the settings file and the language file: the command line starts all the
// same, with the defaults, and does not wait on them.
TEST_F(CliProgram, FifosInPlaceOfTheSettingsAndLanguageFiles) {
    Make_Fifo_Or_File(dir.file("Fabricor.xml"));
    Make_Fifo_Or_File(dir.file("LANGUAGE/English.lng"));
    QElapsedTimer clock;
    clock.start();
    const CliResult result = Run({"--list"}, 20000);
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith("Line 1\t")) << result.out.toStdString();
    EXPECT_LT(clock.elapsed(), 20000);
}

// --sheet writes a CSV or a PDF by the file's extension; a name it cannot write is said, and
// a file already there is replaced whole.
TEST_F(CliProgram, SheetByExtension) {
    const CliResult csv = Run({"--sheet", "Line 1", "sheet.CSV"});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    const QByteArray table = Read_File(dir.file("sheet.CSV"));
    EXPECT_TRUE(
        table.startsWith("\xEF\xBB\xBF"
                         "Configuration,Panel,Key"));
    EXPECT_TRUE(table.contains("Port_0_DevID"));
    EXPECT_EQ(Lines_Of(csv.out), QStringList{dir.file("sheet.CSV")});

    Write_File(dir.file("sheet.pdf"), "an older sheet");
    const CliResult pdf = Run({"--sheet", "Line 1", dir.file("sheet.pdf")});
    ASSERT_EQ(pdf.code, 0) << pdf.err.toStdString();
    const QByteArray document = Read_File(dir.file("sheet.pdf"));
    EXPECT_TRUE(document.startsWith("%PDF-"));
    EXPECT_TRUE(document.trimmed().endsWith("%%EOF"));

    ASSERT_TRUE(QDir().mkpath(dir.file("folder.pdf")));
    const CliResult folder = Run({"--sheet", "Line 1", "folder.pdf"});
    EXPECT_EQ(folder.code, 4);
    EXPECT_TRUE(folder.err.contains("cannot be written")) << folder.err.toStdString();
    const CliResult noFolder = Run({"--sheet", "Line 1", "missing/sheet.pdf"});
    EXPECT_EQ(noFolder.code, 4);
    EXPECT_FALSE(QFileInfo::exists(dir.file("missing")));
}

// --import-series takes a list whole or not at all: every damaged form is refused with a
// reason and leaves the series that was there.
TEST_F(CliProgram, ImportSeriesRefusesDamagedLists) {
    Write_File(dir.file("good.csv"), "unit,Port_0_DevID\nS1,10\nS2,11\n");
    const CliResult good = Run({"--import-series", "Line 1", "good.csv"});
    ASSERT_EQ(good.code, 0) << good.err.toStdString();
    EXPECT_TRUE(good.out.contains("2 units imported into the series of Line 1"))
        << good.out.toStdString();
    const QByteArray stored = Read_File(Project_File("series.xml"));
    ASSERT_FALSE(stored.isEmpty());

    struct Case {
        const char* name;
        QByteArray csv;
        const char* err;  // a piece of the reason
    };
    const Case cases[] = {
        {"no unit column", "label,Port_0_DevID\nS1,10\n", ""},
        {"no key column", "unit\nS1\n", ""},
        {"unknown column", "unit,Port_0_DevID,Colour\nS1,10,red\n", ""},
        {"repeated column", "unit,Port_0_DevID,Port_0_DevID\nS1,10,11\n", ""},
        {"a field too many", "unit,Port_0_DevID\nS1,10,\n", ""},
        {"a field too few", "unit,Port_0_DevID,Port_1_DevID\nS1,10\n", ""},
        {"a doubled separator", "unit,Port_0_DevID\nS1,,10\n", ""},
        {"a repeated unit", "unit,Port_0_DevID\nS1,10\nS1,11\n", ""},
        {"an empty unit", "unit,Port_0_DevID\n,10\n", ""},
        {"not a number", "unit,Port_0_DevID\nS1,1O\n", ""},
        {"out of range", "unit,Port_0_DevID\nS1,10\nS7,251\n", "S7"},
        {"an ID of 0", "unit,Port_0_DevID\nZ0,0\n", "Z0"},
        {"bytes in front", "xunit,Port_0_DevID\nS1,10\n", ""},
        {"an open quote", "unit,Port_0_DevID\n\"S1,10\n", ""},
        {"empty", "", ""},
        {"a header alone", "unit,Port_0_DevID\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write_File(dir.file("bad.csv"), c.csv);
        const CliResult result = Run({"--import-series", "Line 1", "bad.csv"});
        EXPECT_EQ(result.code, 5) << result.err.toStdString();
        EXPECT_FALSE(result.err.trimmed().isEmpty());
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.err))) << result.err.toStdString();
        EXPECT_EQ(Read_File(Project_File("series.xml")), stored);
    }

    // The list file itself: missing, a folder, a FIFO (never opened, so never waited on).
    ASSERT_TRUE(QDir().mkpath(dir.file("folder.csv")));
    Make_Fifo_Or_File(dir.file("fifo.csv"));
    for (const char* name : {"missing.csv", "folder.csv", "fifo.csv"}) {
        SCOPED_TRACE(name);
        QElapsedTimer clock;
        clock.start();
        const CliResult result = Run({"--import-series", "Line 1", name}, 20000);
        EXPECT_EQ(result.code, 4) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(name)) << result.err.toStdString();
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_EQ(Read_File(Project_File("series.xml")), stored);
    }

    // A byte-order mark and CR LF line ends are a list as good as any.
    Write_File(dir.file("crlf.csv"), "\xEF\xBB\xBFunit,Port_0_DevID,Port_1_DevID\r\nA,20,30\r\n");
    const CliResult crlf = Run({"--import-series", "Line 1", "crlf.csv"});
    EXPECT_EQ(crlf.code, 0) << crlf.err.toStdString();
    EXPECT_NE(Read_File(Project_File("series.xml")), stored);
}

// --list: every configuration with its device type and series; a damaged series file is
// named as such and does not hide the others.
TEST_F(CliProgram, ListShowsTypesAndSeries) {
    Make_Configuration("Ethernet 2", {{"Device_Type_Type", "1"}});
    Make_Configuration("Line 10", {{"Device_Type_Type", "0"}});
    Write_File(dir.file("list.csv"), "unit,Port_0_DevID\nS1,10\nS2,11\nS3,12\n");
    ASSERT_EQ(Run({"--import-series", "Line 1", "list.csv"}).code, 0);
    Write_File(dir.file("PROJECTS/Line 10/series.xml"), "<series><unit");
    Write_File(dir.file("PROJECTS/a file"), "not a configuration");

    const CliResult result = Run({"--list"});
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    const QStringList lines = Lines_Of(result.out);
    ASSERT_EQ(lines.size(), 3) << result.out.toStdString();
    EXPECT_EQ(lines[0], "Ethernet 2\tWith Ethernet Port\tno series");
    EXPECT_EQ(lines[1], "Line 1\tWithout Ethernet Port\tseries: 0 of 3 units passed, next unit S1");
    EXPECT_TRUE(
        lines[2].startsWith("Line 10\tWithout Ethernet Port\tthe series file cannot be used"))
        << lines[2].toStdString();
}
