// The record row of a run: the configuration it belongs to, the files' hashes, the adapter's
// serial number, the result words.
#include <gtest/gtest.h>

#include <QDir>

#include "common/AtomicFile.h"
#include "image/USaveBincc.h"
#include "language/ULanguage.h"
#include "production/RunRecord.h"
#include "state/UComon.h"
#include "support/FifoFiles.h"
#include "support/Platform.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

namespace {

// Names only three keys; TheCompiledBankHashIsTheWrittenBanks needs a file this short to compile.
const QByteArray kParGen =
    "<Par_Gen><Device_Type_Type>0</Device_Type_Type><Port_0_Baud>3</Port_0_Baud>"
    "<Port_0_DevID>12</Port_0_DevID></Par_Gen>\n";

class RunRecord_ : public ::testing::Test {
  protected:
    // Makes the folders but no files: ParGen.xml, the firmware and the banks are missing until a
    // test writes them. A failed ASSERT here keeps the test's body from running.
    void SetUp() override {
        Load_Default_Texts(state);
        state.AppDir = dir.path();
        state.MasterDir = dir.file("MASTER");
        state.ProjectsDir = dir.file("PROJECTS");
        state.ProjectName = "Line 1";
        state.ProjectDir = dir.file("PROJECTS/Line 1");
        state.ParGenFile = dir.file("PROJECTS/Line 1/ParGen.xml");
        ASSERT_TRUE(QDir().mkpath(dir.file("PROJECTS/Line 1/bin")));
        ASSERT_TRUE(QDir().mkpath(state.MasterDir));
    }
    TempAppDir dir;
    AppState state;
};

// Records the same row twice, first without a time and then with one, and reads the file back to
// see what Record_Run filled in and what it left alone.
TEST_F(RunRecord_, RowsGoToTheOpenConfigurationsRecordWithItsName) {
    HistoryRow row;
    row.configuration = "another";  // the open configuration's name wins
    row.operation = kOperationVerify;
    row.result = "passed";
    // Taken before the first write, as the lower bound for the time that Record_Run puts into a
    // row without one.
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(Record_Run(state, row).ok());
    row.when = QDateTime(QDate(2026, 5, 1), QTime(8, 0));
    ASSERT_TRUE(Record_Run(state, row).ok());
    EXPECT_EQ(QDir::toNativeSeparators(History_File(state)),
              dir.file("PROJECTS/Line 1/history.csv"));
    std::vector<HistoryRow> rows;
    ASSERT_TRUE(Read_History(History_File(state), rows).ok());
    // Must stop the test on a wrong count, since the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].configuration, "Line 1");
    EXPECT_EQ(rows[1].configuration, "Line 1");
    // A row without a time gets the time it is written; one with a time keeps it.
    EXPECT_GE(rows[0].when.toMSecsSinceEpoch(), before.toMSecsSinceEpoch() - 1);
    EXPECT_EQ(rows[1].when, row.when);
}

// With no project folder there is no record to append to, so the call has to fail with its own
// message and leave no CSV file in the program folder.
TEST_F(RunRecord_, NoOpenConfigurationIsRefusedAndWritesNothing) {
    state.ProjectDir.clear();
    state.ProjectName.clear();
    const OpResult result = Record_Run(state, HistoryRow());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.Message_Slot(), 1172);
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.csv"}, QDir::Files).isEmpty());
}

TEST_F(RunRecord_, AFailedAppendNamesTheRecordFile) {
    // A folder in the file's place makes the append fail for any user, also for root, whom
    // permissions would not stop.
    ASSERT_TRUE(QDir().mkdir(dir.file("PROJECTS/Line 1/history.csv")));  // a folder there
    const OpResult result = Record_Run(state, HistoryRow());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.Message_Slot(), kSlotCannotWrite);
    // value(0) gives an empty string when there is no argument, so a missing path fails the
    // comparison and does not end the program.
    EXPECT_EQ(result.Message_Arguments().value(0), dir.file("PROJECTS/Line 1/history.csv"));
}

// The hashes are of the files the update writes, per form, and empty for no regular file.
TEST_F(RunRecord_, HashesOfTheFilesTheUpdateWrites) {
    // The four contents differ, so a hash taken from the wrong form or the wrong folder cannot
    // match by chance.
    const QByteArray firmware = Random_Bytes(4096, 1);
    const QByteArray firmwareK = Random_Bytes(4096, 2);
    const QByteArray bank = Random_Bytes(17, 3);
    const QByteArray bankK = Random_Bytes(2048, 4);
    Write_File(dir.file("MASTER/rud52836.sim"), firmware);
    Write_File(dir.file("MASTER/Rud52836K.sim"), firmwareK);
    Write_File(dir.file("PROJECTS/Line 1/bin/bank.bin"), bank);
    Write_File(dir.file("PROJECTS/Line 1/bin/bankK.bin"), bankK);
    // Called without a form, both functions read the names without K; UpdateForm::Ethernet selects
    // Rud52836K.sim and bankK.bin.
    EXPECT_EQ(Firmware_Sha256(state), Sha256_Hex(firmware));
    EXPECT_EQ(Firmware_Sha256(state, UpdateForm::Ethernet), Sha256_Hex(firmwareK));
    EXPECT_EQ(Bank_Sha256(state), Sha256_Hex(bank));
    EXPECT_EQ(Bank_Sha256(state, UpdateForm::Ethernet), Sha256_Hex(bankK));

    EXPECT_EQ(File_Sha256(dir.file("MASTER/none.sim")), "");
    EXPECT_EQ(File_Sha256(dir.file("MASTER")), "");
    if (!On_Windows()) {
        Make_Fifo_Or_File(dir.file("MASTER/fifo.sim"));
        EXPECT_EQ(File_Sha256(dir.file("MASTER/fifo.sim")), "");  // and does not block
    }
    // An empty regular file has the hash of zero bytes, so an empty string is left to mean that
    // there was no file to hash.
    EXPECT_EQ(File_Sha256(Write_File(dir.file("MASTER/empty.sim"), {})), Sha256_Hex({}));
}

// A verify compares what the configuration compiles to now: the hash of that bank, which is
// what the update then writes as bank.bin.
TEST_F(RunRecord_, TheCompiledBankHashIsTheWrittenBanks) {
    // The bank is built and saved first, so that the hash from compiling in memory can be held
    // against the one of the file on disk.
    Write_File(state.ParGenFile, kParGen);
    ASSERT_TRUE(Build_And_Save_Bank_Files(state.ParGenFile, state.ProjectDir).ok());
    const QString compiled = Compiled_Bank_Sha256(state);
    // SHA-256 has 32 bytes, written as 64 hexadecimal digits.
    EXPECT_EQ(compiled.size(), 64);
    EXPECT_EQ(compiled, Bank_Sha256(state));
    // The bank.bin saved above is still there. An empty result therefore shows that the hash comes
    // from compiling ParGen.xml and not from the old file.
    Write_File(state.ParGenFile, "<Par_Gen><Port_0_DevID>");  // no longer compiles
    EXPECT_EQ(Compiled_Bank_Sha256(state), "");
}

// Blanks around the name and a leading /dev/ are ignored, and the rest must equal a listed name in
// full: "ttyUSB" finds neither ttyUSB0 nor ttyUSB1. A port that is not listed and one without a
// serial number both give an empty string.
TEST(AdapterSerial, TheListedPortsSerialWhereItIsListed) {
    const PortList ports = {
        PortInfo("ttyUSB0", "FT232R", "FTDI", "A10K3F", "usb-FTDI_FT232R_A10K3F-if00-port0", true),
        PortInfo("ttyUSB1", "CP2102", "Silicon Labs", "", "", true),
        PortInfo("ttyS0"),
    };
    const struct {
        const char* port;
        const char* serial;
    } cases[] = {
        {"ttyUSB0", "A10K3F"},   {"/dev/ttyUSB0", "A10K3F"},
        {" ttyUSB0 ", "A10K3F"}, {"ttyUSB1", ""},  // listed, with no serial number
        {"ttyUSB2", ""},                           // not listed
        {"/dev/pts/4", ""},      {"", ""},
        {"ttyUSB", ""},  // a part of a name is no port
    };
    if (On_Windows()) GTEST_SKIP() << "the entries are COM numbers there";
    for (const auto& c : cases) EXPECT_EQ(Adapter_Serial(ports, c.port), c.serial) << c.port;
}

// The blank that ends the words is not kept, and "backup" is joined with one blank only when words
// come before it.
TEST(UpdateOptionsText, WordsThenBackup) {
    EXPECT_EQ(Update_Options_Text("FW FR PW PR ", true), "FW FR PW PR backup");
    EXPECT_EQ(Update_Options_Text("NO NO PW NO ", false), "NO NO PW NO");
    EXPECT_EQ(Update_Options_Text("", true), "backup");
}

// Codes 3, 8 and 9 share one text. Codes 4 and 7 are told by their number, and no code at all
// means the program had not ended in time.
TEST(ExitResultText, WhatTheUserIsToldOfEachEnd) {
    AppState state;
    Load_Default_Texts(state);
    const struct {
        std::optional<int> code;
        const char* text;
    } cases[] = {
        {0, "passed"},
        {3, "device not found"},
        {8, "device not found"},
        {9, "device not found"},
        {6, "differs"},
        {4, "failed (exit code 4)"},
        {7, "failed (exit code 7)"},
        {std::nullopt, "did not end within the wait"},
    };
    for (const auto& c : cases) {
        // The -1 only labels a failure of the case without a code; it is not passed to
        // Exit_Result_Text.
        EXPECT_EQ(Exit_Result_Text(state, c.code), c.text) << c.code.value_or(-1);
    }
}

// The field is filled only if the file is there. The same path gives an empty string before the
// file is written and a path relative to the project folder afterwards.
TEST_F(RunRecord_, TheBackupFieldNamesAFileThatExistsRelativeToTheConfiguration) {
    const QString backup = QDir(state.ProjectDir).filePath("backups/2027-01-02_102030_ttyS0.bin");
    EXPECT_EQ(Backup_Field(state, backup), "");  // SerialFlasher kept nothing
    EXPECT_EQ(Backup_Field(state, ""), "");
    ASSERT_TRUE(QDir().mkpath(QDir(state.ProjectDir).filePath("backups")));
    Write_File(backup, Random_Bytes(17));
    EXPECT_EQ(Backup_Field(state, backup), "backups/2027-01-02_102030_ttyS0.bin");
}

}  // namespace
