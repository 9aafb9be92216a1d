// Files written on a disk that is full or read-only: every writer keeps the earlier file
// byte for byte and says which file and why, in the interface language, and the windows
// show that once and go no further.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <functional>

#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "common/AtomicFile.h"
#include "common/WriteProblem.h"
#include "image/USaveBincc.h"
#include "language/ULanguage.h"
#include "logic/ReadConfiguration.h"
#include "logic/SettingsFile.h"
#include "records/ConfigurationSheet.h"
#include "settings/ParGenFile.h"
#include "settings/dialog/UParGen.h"
#include "shell/AppWindows.h"
#include "shell/UFabricoreFirmWare.h"
#include "support/RecordingMessages.h"
#include "support/SmallFileSystem.h"
#include "support/TestFiles.h"
#include "update/JobFile.h"

namespace {

const QByteArray kEarlierParGen =
    "<Par_Gen><Device_Type_Type>0</Device_Type_Type><Port_0_Baud>3</Port_0_Baud>"
    "<Port_0_DevID>12</Port_0_DevID></Par_Gen>\n";
const QByteArray kEarlierSettings =
    "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj></Conf_Settings>\n";
const QByteArray kEarlierBank =
    QByteArray::fromHex("04000000 07 00 0a 00 07 00 00 0000 0000 00 00");
const QByteArray kEarlierBankK(2048, '\x5a');
const QByteArray kEarlierOther = "the earlier contents\r\n";

// A program folder on a small file system of its own, with the configuration "Line 1"
// open and its earlier files in place.
class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!disk.usable()) GTEST_SKIP() << disk.skipReason().toStdString();
        ASSERT_TRUE(QDir().mkpath(disk.file("PROJECTS/Line 1/bin")));
        Write_File(disk.file("Fabricor.xml"), kEarlierSettings);
        Write_File(disk.file("PROJECTS/Line 1/ParGen.xml"), kEarlierParGen);
        Write_File(disk.file("PROJECTS/Line 1/bin/bank.bin"), kEarlierBank);
        Write_File(disk.file("PROJECTS/Line 1/bin/bankK.bin"), kEarlierBankK);
        Load_Default_Texts(state);
        state.AppDir = disk.path();
        state.ProjectsDir = disk.file("PROJECTS");
        state.MasterDir = disk.file("MASTER");
        state.ProjectName = "Line 1";
        state.ProjectDir = disk.file("PROJECTS/Line 1");
        state.ParGenFile = disk.file("PROJECTS/Line 1/ParGen.xml");
    }
    void TearDown() override { Destroy_Windows(); }

    // Every file of the disk but the filler, with its bytes.
    QMap<QString, QByteArray> Files() const {
        QMap<QString, QByteArray> files;
        const QDir root(disk.path());
        std::function<void(const QString&)> walk = [&](const QString& folder) {
            const QDir here(folder);
            for (const QFileInfo& entry :
                 here.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
                if (entry.fileName() == ".fill") continue;
                const QString name = root.relativeFilePath(entry.filePath());
                if (entry.isDir()) {
                    files.insert(name + "/", {});
                    walk(entry.filePath());
                } else {
                    files.insert(name, Read_File(entry.filePath()));
                }
            }
        };
        walk(disk.path());
        return files;
    }

    QString Reason(int slot) const { return state.text(slot); }

    SmallFileSystem disk;
    AppState state;
    RecordingMessages messages;
};

// One writer: what it writes (relative to the program folder) and how.
struct Writer {
    const char* name;
    const char* file;  // the file the message must name
    std::function<OpResult(const AppState&, const QString& path)> write;
};

SheetContent Sheet_Of(const AppState& state) {
    return Collect_Sheet(state, "ZE52836 Converter", "2.001",
                         QDateTime(QDate(2024, 5, 2), QTime(10, 0)));
}

const Writer kWriters[] = {
    {"the one writer", "notes.txt",
     [](const AppState&, const QString& path) {
         return Write_File_Atomically(path, QByteArray(1000, 'n'));
     }},
    {"settings file", "Fabricor.xml",
     [](const AppState& state, const QString&) {
         AppState changed = state;
         changed.LastIpAddress = "10.0.0.7";
         return Write_Settings_File(changed, state.AppDir);
     }},
    {"ParGen.xml", "PROJECTS/Line 1/ParGen.xml",
     [](const AppState&, const QString& path) {
         return Write_ParGen_File(path, {{"Device_Type_Type", "1"}, {"Port_0_Baud", "7"}});
     }},
    // Both bank files are written before either takes its place: bank.bin, the first, is
    // the one that cannot be written.
    {"bank files", "PROJECTS/Line 1/bin/bank.bin",
     [](const AppState& state, const QString&) {
         ImageBanks banks;
         if (OpResult built = Build_Banks(banks, state.ParGenFile); !built.ok()) return built;
         return Save_Bank_Files(banks, state.ProjectDir);
     }},
    {"configuration sheet, CSV", "PROJECTS/Line 1/Line 1 sheet.csv",
     [](const AppState& state, const QString& path) {
         return Write_Sheet(Sheet_Of(state), state.LangTexts, path, SheetFormat::Csv);
     }},
    {"configuration sheet, PDF", "PROJECTS/Line 1/Line 1 sheet.pdf",
     [](const AppState& state, const QString& path) {
         return Write_Sheet(Sheet_Of(state), state.LangTexts, path, SheetFormat::Pdf);
     }},
    {"job file", "LanFlasher.xml",
     [](const AppState& state, const QString& path) {
         JobSettings job;
         job.ipAddress = "192.168.2.205";
         job.masterDir = state.MasterDir;
         job.projectDir = state.ProjectDir;
         return Write_Job_File(path, job);
     }},
};

}  // namespace

// On a full disk every writer fails, names its file and "no space left on the device", and
// leaves every file as it was (no temporary file either).
TEST_F(FullDisk, EveryWriterKeepsTheEarlierFileAndSaysWhy) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        const QString path = disk.file(writer.file);
        if (!QFileInfo::exists(path)) Write_File(path, kEarlierOther);
        const QMap<QString, QByteArray> before = Files();
        ASSERT_TRUE(disk.Fill());

        const OpResult result = writer.write(state, path);
        ASSERT_FALSE(result.ok());
        const QString message = Result_Text(state, result);
        EXPECT_TRUE(message.contains(
            state.text(kSlotCannotWrite)
                .arg(QDir::toNativeSeparators(path), Reason(kSlotWriteReasonNoSpace))))
            << message.toStdString();
        EXPECT_EQ(Files(), before);
        disk.Unfill();
    }
}

// Read from Device (and Save Device as New Configuration) on a full disk: no configuration
// appears, half made or whole, and the message says why.
TEST_F(FullDisk, ReadingIntoANewConfigurationLeavesNoFolder) {
    const QByteArray compact = QByteArray::fromHex("04000000 03 01 05 00 06 02 01 3930 0100 01 00");
    const QMap<QString, QByteArray> before = Files();
    ASSERT_TRUE(disk.Fill());
    std::vector<ImageFinding> findings;
    const OpResult result = Create_Configuration_From_Image(state, "Copy", compact, findings);
    ASSERT_FALSE(result.ok());
    const QString message = Result_Text(state, result);
    EXPECT_TRUE(message.contains("ParGen.xml")) << message.toStdString();
    EXPECT_TRUE(message.endsWith(": " + Reason(kSlotWriteReasonNoSpace))) << message.toStdString();
    EXPECT_EQ(Files(), before);
}

// Step 2's OK on a full disk: one message naming ParGen.xml and the reason, the dialog stays
// open with the user's values, the file stays as it was.
TEST_F(FullDisk, SettingsDialogOkStaysOpenAndKeepsParGen) {
    ModalWatcher dialogs;
    Create_Windows(state, disk.path());
    ASSERT_TRUE(disk.Fill());
    bool openAfterOk = false;
    dialogs.Then([&](QDialog* dialog) {
        FParGen->Btn_OK->click();
        openAfterOk = dialog->isVisible();
    });
    FFabricoreFirmWare->Btn_Prm_Gen->click();
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(messages.texts(), QStringList{state.text(kSlotCannotWrite)
                                                .arg(QDir::toNativeSeparators(state.ParGenFile),
                                                     Reason(kSlotWriteReasonNoSpace))});
    EXPECT_EQ(Read_File(state.ParGenFile), kEarlierParGen);
}

// Step 3 on a full disk: one message naming bank.bin, no update dialog, both bank files
// as they were.
TEST_F(FullDisk, UpdateDeviceOpensNoUpdateDialog) {
    ModalWatcher dialogs;
    Create_Windows(state, disk.path());
    ASSERT_TRUE(disk.Fill());
    FFabricoreFirmWare->Btn_CreateBin->click();
    EXPECT_TRUE(dialogs.opened.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
    EXPECT_TRUE(messages.shown[0].text.contains("bank.bin"))
        << messages.shown[0].text.toStdString();
    EXPECT_TRUE(messages.shown[0].text.endsWith(Reason(kSlotWriteReasonNoSpace)));
    EXPECT_EQ(Read_File(disk.file("PROJECTS/Line 1/bin/bank.bin")), kEarlierBank);
    EXPECT_EQ(Read_File(disk.file("PROJECTS/Line 1/bin/bankK.bin")), kEarlierBankK);
}

// The main window's Configuration Sheet and its close (which writes Fabricor.xml) on a full
// disk: each tells the user once, naming the file and the reason, and keeps the earlier file.
TEST_F(FullDisk, SheetButtonAndCloseTellTheUserAndKeepTheirFiles) {
    Create_Windows(state, disk.path());
    const QString sheet = disk.file("PROJECTS/Line 1/Line 1 sheet.csv");
    Write_File(sheet, kEarlierOther);
    const QByteArray settings = Read_File(disk.file("Fabricor.xml"));
    FFabricoreFirmWare->Choose_Sheet_File = [&](const ProposedSheet&) { return sheet; };
    FFabricoreFirmWare->show();
    ASSERT_TRUE(disk.Fill());
    state.LastIpAddress = "10.0.0.9";  // the settings file has something new to keep

    FFabricoreFirmWare->Btn_Sheet->click();
    FFabricoreFirmWare->close();
    ASSERT_EQ(messages.shown.size(), 2u);
    const QString noSpace = Reason(kSlotWriteReasonNoSpace);
    EXPECT_TRUE(messages.shown[0].text.contains(QDir::toNativeSeparators(sheet)));
    EXPECT_TRUE(messages.shown[0].text.endsWith(noSpace)) << messages.shown[0].text.toStdString();
    EXPECT_EQ(messages.shown[1].text,
              state.text(kSlotCannotWrite)
                  .arg(QDir::toNativeSeparators(Settings_File_Path(disk.path())), noSpace));
    EXPECT_EQ(Read_File(sheet), kEarlierOther);
    EXPECT_EQ(Read_File(disk.file("Fabricor.xml")), settings);
}

// Another reason, in Italian: on a read-only disk Step 2's OK says "file system di sola
// lettura" in the Italian message, and ParGen.xml stays as it was.
TEST_F(FullDisk, ReadOnlyDiskInItalian) {
    ASSERT_TRUE(QDir().mkpath(disk.file("LANGUAGE")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(APP_DIR "/LANGUAGE/Italian.lng"),
                            disk.file("LANGUAGE/Italian.lng")));
    Write_File(disk.file("Fabricor.xml"),
               "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
               "<lastlang><language>Italian</language></lastlang></Conf_Settings>\n");
    ModalWatcher dialogs;
    Create_Windows(state, disk.path());
    ASSERT_EQ(state.LanguageName, "Italian");
    ASSERT_TRUE(disk.Make_Read_Only());
    dialogs.Then([&](QDialog*) { FParGen->Btn_OK->click(); });
    FFabricoreFirmWare->Btn_Prm_Gen->click();
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Impossibile scrivere il file %1: file system di sola "
                                         "lettura")
                              .arg(QDir::toNativeSeparators(state.ParGenFile))});
    EXPECT_EQ(Read_File(state.ParGenFile), kEarlierParGen);
}
