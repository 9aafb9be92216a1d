#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ReadFromDeviceFixture.h"
#include "ShippedLanguages.h"
#include "logic/SettingsFile.h"
#include "settings/dialog/UParGen.h"
#include "shell/USoftOptions.h"
#include "support/FifoFiles.h"

namespace {

// Watches FIFOs while a step runs: should the step still be inside open() after the bound,
// the watchdog opens each FIFO for reading and writing, which frees a blocked opener, so a
// fault fails the test instead of hanging it.
class FifoWatchdog {
  public:
    FifoWatchdog(QStringList paths, std::chrono::seconds bound) : paths_(std::move(paths)) {
        thread_ = std::thread([this, bound] {
            std::unique_lock lock(mutex_);
            if (done_.wait_for(lock, bound, [this] { return finished_; })) return;
            released_ = true;
            for (const QString& path : paths_) {
                const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        });
    }
    ~FifoWatchdog() { Finish(); }

    // Ends the watch; true when nothing had to be freed.
    bool Finish() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (thread_.joinable()) thread_.join();
        return !released_;
    }

  private:
    QStringList paths_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> released_ = false;
    std::thread thread_;
};

constexpr std::chrono::seconds kBound{10};

using FifoInputs = ReadFromDevice;

}  // namespace

// A FIFO as the settings file, the language file or a flag: the windows come up at once on
// the defaults, and closing writes a settings file in the FIFO's place.
TEST_F(FifoInputs, SettingsLanguageAndFlagFifosGiveTheDefaults) {
    Copy_Shipped_Languages(dir);
    const QStringList fifos = {dir.file("Fabricor.xml"), dir.file("LANGUAGE/Italian.lng"),
                               dir.file("LANGUAGE/English.bmp")};
    for (const QString& fifo : fifos) {
        QFile::remove(fifo);
        Make_Fifo_Or_File(fifo);
    }
    FifoWatchdog watchdog(fifos, kBound);
    Start();
    FSoftOptions->show();
    FSoftOptions->hide();
    EXPECT_TRUE(watchdog.Finish()) << "a FIFO was opened";
    EXPECT_EQ(state.ProjectName, "");
    EXPECT_EQ(state.LanguageName, "English");
    EXPECT_EQ(state.text(0), "Begin");

    // Writing replaces the FIFO (never opens it).
    state.LanguageName = "Italian";
    FifoWatchdog writing({dir.file("Fabricor.xml")}, kBound);
    EXPECT_TRUE(Write_Settings_File(state, dir.path()).ok());
    EXPECT_TRUE(writing.Finish()) << "the settings FIFO was opened for writing";
    EXPECT_TRUE(QFileInfo(dir.file("Fabricor.xml")).isFile());
    AppState back;
    Read_Settings_File(back, dir.path());
    EXPECT_EQ(back.LanguageName, "Italian");
}

// ParGen.xml as a FIFO: Step 2 and Step 3 each give their message at once.
TEST_F(FifoInputs, ParGenFifoGivesStepTwoAndThreeAMessage) {
    Make_Project("Line 1");
    Write_File("Fabricor.xml",
               "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
               "</Conf_Settings>");
    const QString fifo = dir.file("PROJECTS/Line 1/ParGen.xml");
    Make_Fifo_Or_File(fifo);
    Start();
    ASSERT_EQ(state.ParGenFile, fifo);
    const QString notAFile = state.text(554);

    FifoWatchdog stepTwo({fifo}, kBound);
    FParGen->show();
    QApplication::processEvents();
    FParGen->hide();
    EXPECT_TRUE(stepTwo.Finish()) << "Step 2 opened the FIFO";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith(state.text(552)));
    EXPECT_TRUE(messages.shown[0].text.contains(notAFile));

    messages.shown.clear();
    FifoWatchdog stepThree({fifo}, kBound);
    FFabricoreFirmWare->Update_Device();
    EXPECT_TRUE(stepThree.Finish()) << "Step 3 opened the FIFO";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(notAFile)) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());  // left as it is
}

// "From File..." on what is not a file: refused at once with the reason, nothing created.
TEST_F(FifoInputs, FromFileRefusesFifoFolderAndDevice) {
    Start_With_Device(QByteArray());
    const QString fifo = dir.file("bank.bin");
    Make_Fifo_Or_File(fifo);
    ASSERT_TRUE(QDir().mkdir(dir.file("folder.bin")));
    const QString choices[] = {fifo, dir.file("folder.bin"), "/dev/zero"};
    for (const QString& choice : choices) {
        SCOPED_TRACE(choice.toStdString());
        messages.shown.clear();
        FRead_Device->Choose_File = [choice] { return choice; };
        FRead_Device->show();
        FRead_Device->E_Name->setText("From a stream");
        FifoWatchdog watchdog({fifo}, kBound);
        FRead_Device->Btn_File->click();
        EXPECT_TRUE(watchdog.Finish()) << "the choice was opened";
        FRead_Device->hide();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  state.text(524).arg(QDir::toNativeSeparators(choice), state.text(554)));
        EXPECT_TRUE(Project_Folders().isEmpty());
    }
}
