// Compiling a configuration and writing its two bank files.
#include <gtest/gtest.h>

#include <QDir>

#include "ImageTestFiles.h"
#include "image/USaveBincc.h"
#include "settings/ParGenFile.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

namespace {

class BankFiles : public ::testing::Test {
  protected:
    // A failed assertion here makes GoogleTest skip the test body, so the tests can rely on bin
    // being there.
    void SetUp() override { ASSERT_TRUE(QDir(project.path()).mkdir(QStringLiteral("bin"))); }

    OpResult Run() { return Build_And_Save_Bank_Files(parGen(), project.path()); }
    QString parGen() const { return project.file(QStringLiteral("ParGen.xml")); }
    QString bank() const { return project.file(QStringLiteral("bin/bank.bin")); }
    QString bankK() const { return project.file(QStringLiteral("bin/bankK.bin")); }
    // Folders and hidden entries are listed too, so a temporary file left behind by a run would
    // show. Sorting by name gives a fixed order to compare with.
    QStringList binEntries() const {
        return QDir(project.file(QStringLiteral("bin")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Earlier bank files, to see whether a failed compilation touched them.
    void Write_Earlier_Files() {
        Write_File(bank(), "earlier bank");
        Write_File(bankK(), "earlier bankK");
    }
    // Checks the folder listing as well as both contents, because a failed run must not leave an
    // extra file either.
    void Expect_Earlier_Files() {
        EXPECT_EQ(Read_File(bank()), "earlier bank");
        EXPECT_EQ(Read_File(bankK()), "earlier bankK");
        EXPECT_EQ(binEntries(), QStringList({"bank.bin", "bankK.bin"}));
    }

    TempAppDir project;
};

TEST_F(BankFiles, WithoutParameterFileWritesHeaderAndDefaultImage) {
    const OpResult result = Run();
    ASSERT_TRUE(result.ok()) << result.Error_Text().toStdString();
    // Only the four header bytes: with no parameter file, no settings follow them.
    EXPECT_EQ(Read_File(bank()).toHex(' '), "04 00 00 00");
    EXPECT_EQ(Read_File(bankK()), Default_Device_Image_Bytes());
}

TEST_F(BankFiles, WithParameterFileWritesBothImagesAndReplacesEarlierFiles) {
    Write_Earlier_Files();
    Write_Par_Gen(parGen(), {{"Port_0_DevID", "5"}, {"Opt_Off_Reg", "61535"}});
    const OpResult result = Run();
    ASSERT_TRUE(result.ok()) << result.Error_Text().toStdString();
    // After the header, byte 6 is the device ID 5 and bytes 11 and 12 are 61535 (0xF05F), low byte
    // first. The other bytes are the values for missing keys.
    EXPECT_EQ(Read_File(bank()).toHex(' '), "04 00 00 00 07 00 05 01 07 00 0a 5f f0 00 00 00 00");
    const QByteArray image = Read_File(bankK());
    ASSERT_EQ(image.size(), 2048);
    EXPECT_EQ(image.mid(0x6E4, 1).toHex(), "05");
    EXPECT_EQ(image.mid(0x6EC, 2).toHex(' '), "5f f0");
    EXPECT_EQ(binEntries(), QStringList({"bank.bin", "bankK.bin"}));
}

TEST_F(BankFiles, CreatesAMissingBinFolder) {
    // Undoes what SetUp() did, so that the run has to create the folder.
    ASSERT_TRUE(QDir(project.file(QStringLiteral("bin"))).removeRecursively());
    const OpResult result = Run();
    ASSERT_TRUE(result.ok()) << result.Error_Text().toStdString();
    EXPECT_EQ(Read_File(bank()).size(), 4);
    EXPECT_EQ(Read_File(bankK()).size(), 2048);
}

TEST_F(BankFiles, MalformedParameterFileShowsTheParserMessageAndWritesNothing) {
    Write_Earlier_Files();
    Write_File(parGen(), "<Par_Gen>\n<Port_0_Baud>3</Port_0_Baud>\n<Port_0_Par>");
    const OpResult result = Run();
    EXPECT_FALSE(result.ok());
    // The parser's message inside the text that says the settings could not be read.
    EXPECT_EQ(result.Message_Arguments(), QStringList{ParGenFile::Load(parGen()).Error_Text()});
    EXPECT_TRUE(result.Error_Text().endsWith(ParGenFile::Load(parGen()).Error_Text()));
    EXPECT_TRUE(result.Error_Text().contains(QStringLiteral("line 3")))
        << result.Error_Text().toStdString();
    Expect_Earlier_Files();
}

TEST_F(BankFiles, BinThatIsAFileFailsNamingBankBin) {
    // A plain file in the folder's place means that neither bank file can be created, and bank.bin
    // is the one the error names.
    ASSERT_TRUE(QDir(project.file(QStringLiteral("bin"))).removeRecursively());
    Write_File(project.file(QStringLiteral("bin")), "not a folder");
    const OpResult result = Run();
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.Error_Text().contains(QDir::toNativeSeparators(bank())))
        << result.Error_Text().toStdString();
    EXPECT_EQ(Read_File(project.file(QStringLiteral("bin"))), "not a folder");
}

TEST_F(BankFiles, UnwritableBankKFailsNamingItAndLeavesBankBinAsItWas) {
    Write_File(bank(), "earlier bank");
    // A folder of that name cannot be opened as a file, so writing bankK.bin fails while bank.bin
    // could still be written. The old bank.bin must survive: both files are replaced or neither.
    ASSERT_TRUE(QDir(project.file(QStringLiteral("bin"))).mkdir(QStringLiteral("bankK.bin")));
    const OpResult result = Run();
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.Error_Text().contains(QDir::toNativeSeparators(bankK())))
        << result.Error_Text().toStdString();
    EXPECT_EQ(Read_File(bank()), "earlier bank");
    EXPECT_EQ(binEntries(), QStringList({"bank.bin", "bankK.bin"}));
}

TEST_F(BankFiles, NoConfigurationFolderFails) {
    EXPECT_FALSE(Build_And_Save_Bank_Files(parGen(), QString()).ok());
    const QString gone = project.file(QStringLiteral("gone"));
    const OpResult result = Build_And_Save_Bank_Files(parGen(), gone);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.Error_Text().contains(QDir::toNativeSeparators(gone + "/bin/bank.bin")));
    // A missing bin folder is created, but a missing project folder is an error and stays missing.
    EXPECT_FALSE(QFileInfo::exists(gone));
}

}  // namespace
