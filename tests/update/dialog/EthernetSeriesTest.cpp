// The Ethernet form with a series: each update writes the next unit's own images; the user says
// whether LanFlasher passed, and only then are the unit's values spent.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/AtomicFile.h"
#include "common/HistoryFile.h"
#include "image/ImageDecoder.h"
#include "image/USaveBincc.h"
#include "language/ULanguage.h"
#include "production/ProductionTestSupport.h"
#include "production/SeriesStore.h"
#include "production/UnitImages.h"
#include "state/UComon.h"
#include "support/FifoFiles.h"
#include "support/RecordingMessages.h"
#include "support/TestFiles.h"
#include "update/FakeEcho.h"
#include "update/JobFile.h"
#include "update/UpdateTestSupport.h"
#include "update/dialog/UBoot.h"

namespace {

const QByteArray kFirmware = Random_Bytes(4000, 5);

struct EthernetSeries : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Load_Default_Texts(state);
        state.AppDir = dir.path();
        state.MasterDir = dir.filePath("MASTER");
        state.ProjectsDir = dir.filePath("PROJECTS");
        state.ProjectName = "Line 1";
        state.ProjectDir = dir.filePath("PROJECTS/Line 1");
        state.ParGenFile = Join_Path(state.ProjectDir, "ParGen.xml");
        state.SwCodeText = "ZE52836";
        state.LastIpAddress = "192.168.1.250";  // where a new unit answers
        state.ReadBack = false;
        ASSERT_TRUE(QDir().mkpath(state.MasterDir));
        ASSERT_TRUE(QDir().mkpath(state.ProjectDir + "/bin"));
        Write_File(QDir(state.MasterDir).filePath("Rud52836K.sim"), kFirmware);
        ASSERT_TRUE(Write_ParGen_File(state.ParGenFile, ParGen_Pairs(Valid_Base(true))).ok());
        ASSERT_TRUE(Build_And_Save_Bank_Files(state.ParGenFile, state.ProjectDir).ok());
        Save(Series::Counted({{"Ethernet_IP4", 11, 1}, {"Port_0_DevID", 5, 1}}, 3));

        dialog = std::make_unique<TFBoot>(state);
        auto echo = std::make_unique<FakeEcho>(EchoOutcome::Reply);
        requests = echo.get();
        dialog->Ping = std::move(echo);
        dialog->Start_Program = [this](const QString& program, const ProgramArguments&, int) {
            started.push_back(program);
            jobs.push_back(Read_File(Job_File_Path(state.AppDir)));
            return exitCode;
        };
    }

    void Save(const Series& series) { ASSERT_TRUE(Save_Series(state.ProjectDir, series).ok()); }

    void Show() {
        dialog->Form_Type = 1;
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
    }

    void Update() {
        messages.shown.clear();
        dialog->Btn_Update->click();
    }

    Series Stored() const {
        Series series;
        EXPECT_TRUE(Load_Series(state.ProjectDir, series).ok());
        return series;
    }

    std::vector<HistoryRow> Rows() const {
        std::vector<HistoryRow> rows;
        const QString file = QDir(state.ProjectDir).filePath("history.csv");
        if (QFile::exists(file)) {
            EXPECT_TRUE(Read_History(file, rows).ok());
        }
        return rows;
    }

    // The unit another run would be given now: the open unit that no claim holds.
    int Next_Claimable() const {
        std::optional<UnitClaim> claim;
        EXPECT_TRUE(Claim_Next_Unit(state.ProjectDir, "other run", claim).ok());
        const int index = claim ? claim->index : -1;
        if (claim) {
            EXPECT_TRUE(Release_Unit(state.ProjectDir, index, false, {}, "other run").ok());
        }
        return index;
    }

    QTemporaryDir dir;
    AppState state;
    RecordingMessages messages;
    std::unique_ptr<TFBoot> dialog;
    FakeEcho* requests = nullptr;
    QStringList started;
    std::vector<QByteArray> jobs;
    std::optional<int> exitCode = 0;
};

QByteArray Job_For(const AppState& state, const QString& address, const QString& projectDir,
                   int option = 0) {
    JobSettings job;
    job.ipAddress = address;
    job.optionIndex = option;
    job.readBack = false;
    job.masterDir = state.MasterDir;
    job.projectDir = projectDir;
    return Job_File_Contents(job);
}

}  // namespace

// The form names the next unit and its values above the address boxes, which keep the address
// the unit answers on now; without a series the form is as it always was.
TEST_F(EthernetSeries, TheFormShowsTheNextUnitAndKeepsTheTypedAddress) {
    Show();
    ASSERT_TRUE(dialog->P_Unit->isVisible());
    EXPECT_EQ(dialog->L_Unit->text(), "Unit 1: Ethernet_IP = 192.168.0.11, Port_0_DevID = 5");
    EXPECT_EQ(dialog->L_Unit_Note->text(), state.text(1196));
    QStringList boxes;
    for (QLineEdit* box : dialog->E_IP) boxes << box->text();
    EXPECT_EQ(boxes.join('.'), "192.168.1.250");
    EXPECT_LT(dialog->P_Unit->y(), dialog->P_IP_Address->y());
    const int withSeries = dialog->height();

    dialog->hide();
    ASSERT_TRUE(QFile::remove(Series_File(state.ProjectDir)));
    Show();
    EXPECT_FALSE(dialog->P_Unit->isVisible());
    EXPECT_EQ(dialog->height(), withSeries - dialog->P_Unit->height());
}

// An update compiles the unit's own images into its folder and the job names that folder, so
// that LanFlasher writes the unit's address; the configuration's own files stay as they were.
TEST_F(EthernetSeries, TheJobNamesTheUnitsFolderWhoseBankHoldsItsAddress) {
    const QByteArray ownBank = Read_File(state.ProjectDir + "/bin/bankK.bin");
    const QByteArray ownParGen = Read_File(state.ParGenFile);
    Show();
    Update();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(jobs[0], Job_For(state, "192.168.1.250", Unit_Folder(state.ProjectDir, 0)));
    const DecodedImage image =
        Decode_Device_Image(Read_File(Unit_Folder(state.ProjectDir, 0) + "/bin/bankK.bin"));
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.values.value("Ethernet_IP1"), "192");
    EXPECT_EQ(image.values.value("Ethernet_IP2"), "168");
    EXPECT_EQ(image.values.value("Ethernet_IP3"), "0");
    EXPECT_EQ(image.values.value("Ethernet_IP4"), "11");
    EXPECT_EQ(image.values.value("Port_0_DevID"), "5");
    EXPECT_EQ(Read_File(state.ProjectDir + "/bin/bankK.bin"), ownBank);
    EXPECT_EQ(Read_File(state.ParGenFile), ownParGen);
    EXPECT_EQ(state.LastIpAddress, "192.168.1.250");
}

// What the user answers after LanFlasher decides whether the unit's values are spent; a
// LanFlasher that did not end (or could not start) keeps them without a question. The record
// row names the unit, its values and the bank that was written.
TEST_F(EthernetSeries, TheAnswerSpendsOrKeepsTheUnitAndTheRecordSaysSo) {
    const struct {
        const char* name;
        std::optional<int> exitCode;
        bool answer;
        bool asked;
        bool spent;
        int resultSlot;
    } cases[] = {
        {"ended, yes", 0, true, true, true, 1164},
        {"ended, no", 0, false, true, false, 1198},
        {"ended with a code, yes", 2, true, true, true, 1164},
        {"not ended", std::nullopt, true, false, false, 1167},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Save(Series::Counted({{"Ethernet_IP4", 11, 1}, {"Port_0_DevID", 5, 1}}, 3));
        QFile::remove(QDir(state.ProjectDir).filePath("history.csv"));
        started.clear();
        jobs.clear();
        dialog->hide();
        Show();
        exitCode = c.exitCode;
        messages.confirmAnswer = c.answer;
        Update();
        ASSERT_EQ(started.size(), 1);
        if (c.asked) {
            ASSERT_EQ(messages.shown.size(), 1u) << messages.texts().join('\n').toStdString();
            EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Confirm);
            EXPECT_EQ(messages.shown[0].text, state.text(1197).arg("1"));
        } else {
            EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
        }
        EXPECT_EQ(Stored().Unit(0).passed, c.spent);
        EXPECT_EQ(Next_Claimable(), c.spent ? 1 : 0);
        EXPECT_TRUE(dialog->L_Unit->text().startsWith(c.spent ? "Unit 2: " : "Unit 1: "))
            << dialog->L_Unit->text().toStdString();

        const std::vector<HistoryRow> rows = Rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].operation, "update");
        EXPECT_EQ(rows[0].port, "192.168.1.250");
        EXPECT_EQ(rows[0].unit, "1");
        EXPECT_EQ(rows[0].values, "Port_0_DevID=5;Ethernet_IP4=11");
        EXPECT_EQ(rows[0].bankSha256,
                  Sha256_Hex(Read_File(Unit_Folder(state.ProjectDir, 0) + "/bin/bankK.bin")));
        EXPECT_EQ(rows[0].firmwareSha256, Sha256_Hex(kFirmware));
        EXPECT_EQ(rows[0].exitCode, std::nullopt);
        EXPECT_EQ(rows[0].result, state.text(c.resultSlot));

        // The next update takes the next unit when this one was spent, else this one again.
        exitCode = 0;
        messages.confirmAnswer = false;
        Update();
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_EQ(jobs[1],
                  Job_For(state, "192.168.1.250", Unit_Folder(state.ProjectDir, c.spent ? 1 : 0)));
    }
}

// Three units that pass, then a fourth update: nothing is left, which is said, and nothing is
// checked or started.
TEST_F(EthernetSeries, ASeriesWithNoUnitLeftStartsNothing) {
    Show();
    for (int unit = 0; unit < 3; ++unit) Update();
    ASSERT_EQ(started.size(), 3);
    for (int unit = 0; unit < 3; ++unit) {
        EXPECT_EQ(jobs[size_t(unit)],
                  Job_For(state, "192.168.1.250", Unit_Folder(state.ProjectDir, unit)));
    }
    EXPECT_EQ(dialog->L_Unit->text(), state.text(1137));
    const size_t echoes = requests->Requests();
    Update();
    EXPECT_EQ(started.size(), 3);
    EXPECT_EQ(requests->Requests(), echoes);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Warning);
    EXPECT_EQ(messages.shown[0].text, state.text(1137));
    EXPECT_EQ(Rows().size(), 3u);
}

// A unit whose images cannot be made, or whose job cannot be written, is given back with its
// values; the failure is said and nothing is started.
TEST_F(EthernetSeries, AUnitThatCannotBePreparedIsGivenBackAndNothingStarts) {
    const struct {
        const char* name;
        std::function<void(EthernetSeries&)> damage;
        int slot;  // the failure's slot, named in the message
    } cases[] = {
        {"the configuration's parameters are gone",
         [](EthernetSeries& f) { QFile::remove(f.state.ParGenFile); }, 557},
        {"the configuration's parameters are cut short",
         [](EthernetSeries& f) {
             const QByteArray bytes = Read_File(f.state.ParGenFile);
             Write_File(f.state.ParGenFile, bytes.left(bytes.size() / 2));
         },
         557},
        {"a unit's address out of range",
         [](EthernetSeries& f) {
             f.Save(Series::Counted({{"Ethernet_IP4", 254, 1}}, 3));
         },
         1111},
        {"the job file cannot be written",
         [](EthernetSeries& f) { QDir().mkpath(Job_File_Path(f.state.AppDir)); }, -1},
    };
    const QByteArray parGen = Read_File(state.ParGenFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EthernetSeries& f = *this;
        Write_File(state.ParGenFile, parGen);
        Save(Series::Counted({{"Ethernet_IP4", 11, 1}, {"Port_0_DevID", 5, 1}}, 3));
        QDir(Job_File_Path(state.AppDir)).removeRecursively();
        started.clear();
        dialog->hide();
        Show();
        c.damage(f);
        f.Update();
        EXPECT_TRUE(f.started.isEmpty());
        ASSERT_EQ(f.messages.shown.size(), 1u) << f.messages.texts().join('\n').toStdString();
        EXPECT_EQ(f.messages.shown[0].kind, RecordingMessages::Kind::Error);
        if (c.slot > 0) {
            const QString start = f.state.text(c.slot).section('%', 0, 0);
            EXPECT_TRUE(f.messages.shown[0].text.startsWith(start))
                << f.messages.shown[0].text.toStdString();
        }
        EXPECT_FALSE(f.Stored().Unit(0).passed);
        EXPECT_EQ(f.Next_Claimable(), 0);
        EXPECT_TRUE(f.Rows().empty());
    }
}

// A series file that cannot be read is named before anything is checked or started, in the
// form and when Update is pressed.
TEST_F(EthernetSeries, ADamagedSeriesFileStartsNothing) {
    const QByteArray good = Read_File(Series_File(state.ProjectDir));
    const struct {
        const char* name;
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"cut short", [&](const QString& file) { Write_File(file, good.left(good.size() - 9)); }},
        {"bytes in front", [&](const QString& file) { Write_File(file, "x<" + good); }},
        {"empty", [](const QString& file) { Write_File(file, {}); }},
        {"a folder in its place",
         [](const QString& file) {
             QFile::remove(file);
             QDir().mkpath(file);
         }},
        {"a FIFO in its place",
         [](const QString& file) {
             QFile::remove(file);
             Make_Fifo_Or_File(file);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Series_File(state.ProjectDir);
        QDir(file).removeRecursively();
        QFile::remove(file);
        c.damage(file);
        dialog->hide();
        Show();
        EXPECT_TRUE(dialog->P_Unit->isVisible());
        EXPECT_FALSE(dialog->L_Unit->text().startsWith("Unit "));
        // The reason, with its long path, is wrapped inside the form above the address.
        EXPECT_LE(dialog->L_Unit->geometry().right(), dialog->width());
        EXPECT_LE(dialog->P_Unit->geometry().bottom(), dialog->P_IP_Address->y());
        EXPECT_GE(dialog->L_Unit->height(),
                  dialog->L_Unit->heightForWidth(dialog->L_Unit->width()));
        Update();
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(requests->Requests(), 0u);
        ASSERT_EQ(messages.shown.size(), 1u) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
        EXPECT_EQ(messages.shown[0].text, dialog->L_Unit->text());
    }
}

// An update of the firmware alone writes no configuration: no unit is taken and the job names
// the configuration's own folder, as without a series.
TEST_F(EthernetSeries, FirmwareAloneTakesNoUnit) {
    Show();
    dialog->CB_Update_Options->setCurrentIndex(1);
    Update();
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(jobs[0], Job_For(state, "192.168.1.250", state.ProjectDir, 1));
    EXPECT_FALSE(QFileInfo::exists(Unit_Folder(state.ProjectDir, 0)));
    EXPECT_EQ(Next_Claimable(), 0);
    const std::vector<HistoryRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].unit.isEmpty());
    EXPECT_EQ(rows[0].result, state.text(1169));
}
