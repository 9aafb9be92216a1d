// The series file of a configuration and the claims on its units: one unit to one run,
// claims of ended runs coming back, passed units spent until a reset, every wait bounded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>
#include <numeric>
#include <thread>

#include "ClaimHolder.h"
#include "ProductionTestSupport.h"
#include "production/SeriesStore.h"
#include "support/FifoFiles.h"
#include "support/Platform.h"
#include "support/TestFiles.h"

namespace {

// A fixed, valid time with its own offset, so that a stored pass can be compared exactly.
const QDateTime kWhen(QDate(2027, 1, 2), QTime(10, 0), QTimeZone(3600));

// Made as a local object and not through TEST_F, so that a test looping over cases can give each
// one a fresh project. The helpers keep no state of their own: each call goes to the files again,
// as separate runs would.
struct StoreFixture : ProjectFolder {
    void Save(const Series& series) {
        const OpResult saved = Save_Series(project, series);
        ASSERT_TRUE(saved.ok()) << Message(saved);
    }
    // Gives nothing both when no unit is free and when the claim failed. The EXPECT tells the two
    // apart, so a test that compares with nullopt still fails on an error.
    std::optional<int> Claim(const QString& slot) {
        std::optional<UnitClaim> claim;
        const OpResult claimed = Claim_Next_Unit(project, slot, claim);
        EXPECT_TRUE(claimed.ok()) << Message(claimed);
        if (!claim) return std::nullopt;
        return claim->index;
    }
    // Names no slot, unlike the call with "COM1" further down that gives back only that slot's
    // claim.
    void Release(int index, bool passed) {
        const OpResult released = Release_Unit(project, index, passed, kWhen);
        ASSERT_TRUE(released.ok()) << Message(released);
    }
    // Reads the file anew on each call, so what a test sees is what was stored and not a copy in
    // memory.
    Series Loaded() {
        Series series;
        const OpResult loaded = Load_Series(project, series);
        EXPECT_TRUE(loaded.ok()) << Message(loaded);
        return series;
    }
};

// Runs the second program and gives what it printed, one unit a line.
QStringList Run_Claimer(const QString& project, const QString& slot, const QString& mode) {
    // Returns only after the program has ended, or after 60 s with a failure. Tests rely on this:
    // a claim or lock it leaves behind then belongs to a process that no longer runs.
    QProcess process;
    process.start(SERIES_CLAIMER, {project, slot, mode});
    EXPECT_TRUE(process.waitForFinished(60000)) << "the claimer did not end";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList lines;
    // Windows ends the lines with CR LF.
    for (const QString& line : QString::fromLatin1(process.readAllStandardOutput()).split('\n')) {
        if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
    }
    return lines;
}

}  // namespace

// A project without a series is a normal state: loading gives an empty series and a claim gives no
// unit, both with success.
TEST(SeriesStore, MissingFileIsAnEmptySeriesAndSavedOneComesBack) {
    StoreFixture f;
    EXPECT_FALSE(Has_Series(f.project));
    EXPECT_TRUE(f.Loaded().Empty());
    EXPECT_EQ(f.Claim("COM3"), std::nullopt) << "no series: no unit, and no failure";

    // The numbers are start and step, so three units get 10, 11 and 12, and unit 2 is checked for
    // "12" below.
    Series series = Series::Counted({{"Port_0_DevID", 10, 1}}, 3);
    series.Mark_Passed(0, kWhen);
    f.Save(series);
    EXPECT_TRUE(Has_Series(f.project));
    EXPECT_EQ(Series_File(f.project), f.file("series.xml"));
    EXPECT_EQ(Read_File(f.file("series.xml")), series.Serialize());
    const Series loaded = f.Loaded();
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_TRUE(loaded.Unit(0).passed);
    EXPECT_EQ(loaded.Unit(2).values.value("Port_0_DevID"), "12");
}

// Whatever lies at the path counts as a series that is there. A folder or damaged file must
// therefore fail a claim, and not pass for "no series", which would let a run go on without unit
// values.
TEST(SeriesStore, WhatIsNotASeriesFileIsRefusedByName) {
    // A null reason means that only the slot and the path in the message are checked. Where no
    // FIFO can be made, the plain empty file in its place is refused as well, since it holds no
    // root element.
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        const char* reason;
    } cases[] = {
        {"a folder", [](const QString& path) { QDir().mkpath(path); },
         "it is not a file (a folder, FIFO or device)"},
        {"a FIFO", [](const QString& path) { Make_Fifo_Or_File(path); }, nullptr},
        {"a damaged file", [](const QString& path) { Write_File(path, "<Series format=\"1\">"); },
         nullptr},
        {"a file of another kind",
         [](const QString& path) { Write_File(path, "unit,Port_0_DevID\n"); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        c.make(f.file("series.xml"));
        EXPECT_TRUE(Has_Series(f.project));
        // Two units put in beforehand must still be there after the failed load.
        Series series = Series::Counted({{"Port_0_DevID", 1, 1}}, 2);
        // Opening a FIFO that has no writer blocks for good, so the time limit is what shows that
        // the kind of file is looked at before it is opened.
        QElapsedTimer timer;
        timer.start();
        const OpResult loaded = Load_Series(f.project, series);
        ASSERT_FALSE(loaded.ok());
        EXPECT_LT(timer.elapsed(), 5000) << "never opened blocking";
        EXPECT_EQ(loaded.Message_Slot(), kSlotSeriesFileUnusable);
        const std::string message = Message(loaded);
        EXPECT_NE(message.find(QDir::toNativeSeparators(f.file("series.xml")).toStdString()),
                  std::string::npos)
            << message;
        if (c.reason) {
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_EQ(series.Count(), 2);
        std::optional<UnitClaim> claim;
        EXPECT_FALSE(Claim_Next_Unit(f.project, "COM1", claim).ok());
        EXPECT_FALSE(claim);
    }
}

// The list has CR LF line ends, and the two units it gives must stay in the series through each
// failed read that follows. A missing list is an error, while a missing series file is an empty
// series.
TEST(SeriesStore, AListIsReadOnlyFromARegularFile) {
    StoreFixture f;
    Series series;
    const QString list = Write_File(f.file("list.csv"), "unit,Port_0_DevID\r\nA,5\r\nB,6\r\n");
    ASSERT_TRUE(Read_Series_Csv(list, series).ok());
    EXPECT_EQ(series.Count(), 2);

    Make_Fifo_Or_File(f.file("fifo.csv"));
    QDir().mkpath(f.file("folder.csv"));
    for (const QString name : {"fifo.csv", "folder.csv", "missing.csv"}) {
        SCOPED_TRACE(name.toStdString());
        if (name == "fifo.csv" && On_Windows()) continue;  // a plain empty file stands in
        const OpResult read = Read_Series_Csv(f.file(name), series);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.Message_Slot(), kSlotSeriesFileUnusable);
        EXPECT_NE(Message(read).find(name.toStdString()), std::string::npos) << Message(read);
        EXPECT_EQ(series.Count(), 2);
    }
}

// Follows three units through claim, failure, pass and reset. Claims go to the lowest free unit,
// so the expected numbers depend on the order of the calls.
TEST(SeriesStore, ClaimsGiveEachRunItsOwnUnitAndAFailedUnitComesBack) {
    StoreFixture f;
    f.Save(Series::Counted({{"Port_0_DevID", 10, 1}}, 3));
    EXPECT_EQ(f.Claim("COM1"), 0);
    EXPECT_EQ(f.Claim("COM2"), 1);
    // A second claim by the same slot, without a release between, gives unit 0 again and not unit
    // 2, so a restarted run does not use up units.
    EXPECT_EQ(f.Claim("COM1"), 0) << "a slot holds one unit at a time";
    EXPECT_EQ(f.Claim("COM3"), 2);
    EXPECT_EQ(f.Claim("COM4"), std::nullopt) << "every unit is claimed";

    f.Release(1, false);  // failed: the unit keeps its values for the retry
    EXPECT_FALSE(f.Loaded().Unit(1).passed);
    // COM4 got nothing before; now it gets unit 1, the only one free, as 0 and 2 are still held.
    EXPECT_EQ(f.Claim("COM4"), 1);
    f.Release(0, true);
    EXPECT_TRUE(f.Loaded().Unit(0).passed);
    EXPECT_EQ(f.Loaded().Unit(0).passedAt, kWhen);
    // Unit 0 is passed, 1 is held by COM4 and 2 by COM3, so nothing is left for COM1.
    EXPECT_EQ(f.Claim("COM1"), std::nullopt) << "the passed unit is spent";
    f.Release(1, true);
    f.Release(2, true);
    EXPECT_EQ(f.Claim("COM2"), std::nullopt);

    // A passed unit comes back only when the user saves the series anew (a reset).
    Series reset = f.Loaded();
    // Takes back the passes in memory only. The save after it is what makes unit 0 available
    // again.
    reset.Reset();
    f.Save(reset);
    EXPECT_EQ(f.Claim("COM2"), 0);
}

// Saving replaces the series and forgets who held what, while runs that claimed before may still
// be going. Their late releases must neither lose a pass nor free a unit that another run has
// claimed since.
TEST(SeriesStore, ASeriesSavedAnewDropsTheClaimsButAPassOnItIsKept) {
    StoreFixture f;
    f.Save(Series::Counted({{"Port_0_DevID", 10, 1}}, 3));
    EXPECT_EQ(f.Claim("COM1"), 0);
    EXPECT_EQ(f.Claim("COM2"), 1);
    f.Save(Series::Counted({{"Port_0_DevID", 10, 1}}, 3));
    // Had the claims on 0 and 1 survived the save, COM3 would have been given unit 2.
    EXPECT_EQ(f.Claim("COM3"), 0) << "the claims went with the series";
    // COM1's unit passed while the series was saved anew: its values are on a device.
    f.Release(0, true);
    EXPECT_TRUE(f.Loaded().Unit(0).passed);
    // The pass counted although COM3 had claimed unit 0 in the meantime, so the next free unit is
    // 1.
    EXPECT_EQ(f.Claim("COM4"), 1);

    // COM3's claim on unit 0, made after the new series, stays when COM1 gives its own back.
    f.Save(Series::Counted({{"Port_0_DevID", 10, 1}}, 3));
    EXPECT_EQ(f.Claim("COM1"), 0);
    f.Save(Series::Counted({{"Port_0_DevID", 10, 1}}, 3));
    EXPECT_EQ(f.Claim("COM3"), 0);
    // With the slot given, a failed release drops the claim only if that slot holds it. COM1's
    // claim went with the save and unit 0 is now COM3's, so nothing may change; otherwise COM4
    // would get unit 0 as well.
    ASSERT_TRUE(Release_Unit(f.project, 0, false, kWhen, "COM1").ok());
    EXPECT_EQ(f.Claim("COM4"), 1) << "unit 0 is still COM3's";

    // A pass without a valid time still leaves a file that loads.
    ASSERT_TRUE(Release_Unit(f.project, 2, true, QDateTime()).ok());
    EXPECT_TRUE(f.Loaded().Unit(2).passedAt.isValid());

    // The series has units 0 to 2. A release for a unit it does not have is reported and not
    // ignored.
    const OpResult gone = Release_Unit(f.project, 7, true, kWhen);
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.Message_Slot(), kSlotSeriesFileUnusable);
}

// Eight threads empty a series of 60 units. Each unit is passed before the thread claims again, so
// none comes back, and each must turn up exactly once.
TEST(SeriesStore, ThreadsClaimingAtOnceNeverShareAUnit) {
    StoreFixture f;
    constexpr int kUnits = 60;
    f.Save(Series::Counted({{"Port_0_DevID", 1, 1}}, kUnits));
    std::mutex mutex;
    std::vector<int> claimed;
    // Counted here and checked after the join, so that a failing thread ends quietly and the
    // others go on.
    std::atomic<int> failures = 0;  // a wait for the lock that ran out, say
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is copied, because the loop changes it while the threads start. The
        // rest is shared by reference and must outlive them, hence the joins before anything is
        // read.
        threads.emplace_back([&, t] {
            const QString slot = QStringLiteral("slot %1").arg(t);
            while (true) {
                std::optional<UnitClaim> claim;
                if (!Claim_Next_Unit(f.project, slot, claim).ok()) ++failures;
                // Also ends the thread after a failed claim, which leaves no unit, so an error
                // cannot turn into an endless loop. Units still held by other threads at this
                // point are passed by those threads.
                if (!claim) return;
                {
                    // Covers only the shared vector. The store calls stay outside it, since
                    // holding it around them would line the threads up and hide a race in the
                    // store.
                    std::lock_guard<std::mutex> guard(mutex);
                    claimed.push_back(claim->index);
                }
                if (!Release_Unit(f.project, claim->index, true, kWhen).ok()) ++failures;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    std::sort(claimed.begin(), claimed.end());
    std::vector<int> every(kUnits);
    std::iota(every.begin(), every.end(), 0);
    // Once sorted, the list equals 0 to 59 only if no unit was given twice and none was left out.
    EXPECT_EQ(claimed, every);
    const Series loaded = f.Loaded();
    for (const SeriesUnit& unit : loaded.Units()) EXPECT_TRUE(unit.passed) << unit.index;
}

// The same check across processes, where only the files can keep the runs apart. Both programs are
// started before either is waited for, so that their claims can overlap.
TEST(SeriesStoreProgram, TwoProgramsClaimingAtOnceNeverShareAUnit) {
    StoreFixture f;
    constexpr int kUnits = 40;
    f.Save(Series::Counted({{"Port_0_DevID", 1, 1}}, kUnits));
    QProcess first;
    QProcess second;
    first.start(SERIES_CLAIMER, {f.project, "COM1", "all"});
    // A slot that claims again gets its own unit back, but that holds within one process. If the
    // slot name alone decided, both programs would be given the same unit.
    second.start(SERIES_CLAIMER, {f.project, "COM1", "all"});  // the same slot name, elsewhere
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
    QStringList lines =
        QString::fromLatin1(first.readAllStandardOutput() + second.readAllStandardOutput())
            .split('\n', Qt::SkipEmptyParts);
    std::vector<int> claimed;
    // The trim drops the CR that Windows leaves at the end of each line.
    for (const QString& line : lines) claimed.push_back(line.trimmed().toInt());
    std::sort(claimed.begin(), claimed.end());
    std::vector<int> every(kUnits);
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(claimed, every);
}

// A program that ends without releasing leaves its claim and its lock file behind. Neither may
// keep a unit or the series blocked.
TEST(SeriesStoreProgram, AnEndedRunsClaimAndLockComeBack) {
    StoreFixture f;
    f.Save(Series::Counted({{"Port_0_DevID", 1, 1}}, 3));
    EXPECT_EQ(Run_Claimer(f.project, "COM1", "hold"), QStringList({"0"}));
    EXPECT_EQ(f.Claim("COM2"), 0) << "the claim of a program that ended comes back";

    EXPECT_EQ(Run_Claimer(f.project, "COM1", "locked"), QStringList({"locked"}));
    // Makes sure the lock file was really left behind; without it the claim below would prove
    // nothing.
    ASSERT_TRUE(QFileInfo::exists(f.file("series.lock")));
    QElapsedTimer timer;
    timer.start();
    // Gives unit 1 because COM2's claim on unit 0 belongs to this process, which still runs.
    EXPECT_EQ(f.Claim("COM3"), 1);
    // The limit lies below the wait of at least 4.5 s for a lock that is really held, so a pass
    // means that the lock was taken over and not waited out.
    EXPECT_LT(timer.elapsed(), 4000) << "the lock of an ended program is taken over";

    // The series file removed by hand: no unit, and the claims left behind are no fault.
    ASSERT_TRUE(QFile::remove(f.file("series.xml")));
    EXPECT_EQ(f.Claim("COM4"), std::nullopt);
}

// A second QLockFile in this process stands for another running program. The claim must fail as
// "busy" and not as "unusable", because trying again later can help.
TEST(SeriesStore, ALockHeldByARunningProgramFailsAfterABoundedWait) {
    StoreFixture f;
    f.Save(Series::Counted({{"Port_0_DevID", 1, 1}}, 3));
    QLockFile held(f.file("series.lock"));
    ASSERT_TRUE(held.tryLock(0));
    QElapsedTimer timer;
    timer.start();
    std::optional<UnitClaim> claim;
    const OpResult claimed = Claim_Next_Unit(f.project, "COM1", claim);
    const qint64 waited = timer.elapsed();
    ASSERT_FALSE(claimed.ok());
    EXPECT_FALSE(claim);
    EXPECT_EQ(claimed.Message_Slot(), kSlotSeriesFileBusy);
    // The lower bound shows that the claim did wait for the lock instead of giving up at once, the
    // upper one that it gives up at all. The gap between them leaves room for slow machines.
    EXPECT_GE(waited, 4500);
    EXPECT_LT(waited, 15000);
    held.unlock();
    // Unit 0 is still free, so the claim that timed out recorded nothing.
    EXPECT_EQ(f.Claim("COM1"), 0);
}

// The claims file is looked at as carefully as the series file: opening a FIFO for reading would
// hang the run, and the message has to name both the file and what it is.
TEST(SeriesStore, ClaimsThatAreNotAFileAreRefusedWithoutBlocking) {
    if (On_Windows()) GTEST_SKIP() << "no FIFO";
    StoreFixture f;
    f.Save(Series::Counted({{"Port_0_DevID", 1, 1}}, 3));
    Make_Fifo_Or_File(f.file("series.claims"));
    QElapsedTimer timer;
    timer.start();
    std::optional<UnitClaim> claim;
    const OpResult claimed = Claim_Next_Unit(f.project, "COM1", claim);
    ASSERT_FALSE(claimed.ok());
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_FALSE(claim);
    EXPECT_NE(Message(claimed).find("series.claims"), std::string::npos) << Message(claimed);
    EXPECT_NE(Message(claimed).find("FIFO"), std::string::npos) << Message(claimed);
}

// Reading damaged claims as "no claims" would hand out units that other runs still hold, so two
// devices could get the same values. Each text breaks one rule of a line: unit, process id, time
// and slot, parted by tabs and closed by a newline. Unit 9 is well formed but lies beyond the
// three units saved here.
TEST(SeriesStore, DamagedClaimsAreRefusedNotForgotten) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut inside a claim", "0\t1\t2027-01-02T10:00:00.000+01:00\tCOM1"},
        {"a field too few", "0\t1\t2027-01-02T10:00:00.000+01:00\n"},
        {"a unit beyond the series", "9\t1\t2027-01-02T10:00:00.000+01:00\tCOM1\n"},
        {"a bad number", "x\t1\t2027-01-02T10:00:00.000+01:00\tCOM1\n"},
        {"a bad time", "0\t1\tyesterday\tCOM1\n"},
        {"a unit claimed twice",
         "0\t1\t2027-01-02T10:00:00.000+01:00\tCOM1\n0\t1\t2027-01-02T10:00:00.000+01:00\tCOM2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        f.Save(Series::Counted({{"Port_0_DevID", 1, 1}}, 3));
        // Written after the save, because saving the series drops the claims.
        Write_File(f.file("series.claims"), c.bytes);
        std::optional<UnitClaim> claim;
        const OpResult claimed = Claim_Next_Unit(f.project, "COM1", claim);
        ASSERT_FALSE(claimed.ok());
        EXPECT_FALSE(claim);
        EXPECT_NE(Message(claimed).find("series.claims"), std::string::npos) << Message(claimed);
    }
}

namespace {

// A pid no process has: above Linux's largest and not a multiple of 4, as Windows' are.
constexpr qint64 kEndedPid = 2147483001;

// Builds a line as the store reads it. Index 1 and slot COM1 give "1", the process id, the fixed
// time and "COM1", with tabs between and a newline at the end. The time plays no part in whether a
// claim is live.
QByteArray Claim_Line(int index, qint64 pid, const QByteArray& slot) {
    return QByteArray::number(index) + '\t' + QByteArray::number(pid) +
           "\t2027-01-02T10:00:00.000+01:00\t" + slot + '\n';
}

// Puts a whole listing into one string, so that a single comparison covers units, slots, owners,
// order and count, as in "0 COM2 ours;".
std::string Claims_Text(const std::vector<LiveClaim>& claims) {
    std::string text;
    for (const LiveClaim& claim : claims) {
        text += std::to_string(claim.index) + ' ' + claim.slot.toStdString() +
                (claim.ours ? " ours" : " other") + ';';
    }
    return text;
}

}  // namespace

// Listing the claims gives the live ones as the next claim would see them, refuses what the
// store refuses, and changes no file: not the series, not the claims (ended ones stay for the
// next change to drop), and no lock is left behind.
TEST(SeriesStore, ListingClaimsShowsTheLiveOnesAndChangesNoFile) {
    // A claim written by hand under this process id counts as live and as ours, just like one made
    // through the store.
    const qint64 self = QCoreApplication::applicationPid();
    // The sound line that the damaged cases start from. Its last byte is the newline, so chopping
    // one byte leaves a claim without its end.
    const QByteArray line = Claim_Line(1, self, "COM1");
    // Just one of the two texts is set in each case: "listed" for a listing that succeeds, where
    // an empty text means no live claims, and "refusal" for one that fails.
    const struct {
        const char* name;
        std::function<void(StoreFixture&)> make;
        const char* listed;   // the claims listed, when the listing succeeds
        const char* refusal;  // else a part of the message
    } cases[] = {
        {"no claims file", [](StoreFixture&) {}, "", nullptr},
        {"an empty claims file", [](StoreFixture& f) { Write_File(f.file("series.claims"), ""); },
         "", nullptr},
        {"one claim of this process", [](StoreFixture& f) { EXPECT_EQ(f.Claim("COM2"), 0); },
         "0 COM2 ours;", nullptr},
        {"a claim of an ended process beside a live one",
         [&](StoreFixture& f) {
             // The ended claim comes first, so leaving it out must not stop the reading before the
             // live one behind it.
             Write_File(f.file("series.claims"), Claim_Line(0, kEndedPid, "/dev/ttyUSB0") + line);
         },
         "1 COM1 ours;", nullptr},
        {"an address as the slot",
         [&](StoreFixture& f) {
             Write_File(f.file("series.claims"), Claim_Line(2, self, "192.168.0.10"));
         },
         "2 192.168.0.10 ours;", nullptr},
        {"a byte too few",
         [&](StoreFixture& f) { Write_File(f.file("series.claims"), line.chopped(1)); }, nullptr,
         "ends inside a claim"},
        {"a byte too many",
         [&](StoreFixture& f) { Write_File(f.file("series.claims"), line + "x"); }, nullptr,
         "ends inside a claim"},
        {"bytes in front",
         [&](StoreFixture& f) { Write_File(f.file("series.claims"), "\xEF\xBB\xBF" + line); },
         nullptr, "not plain UTF-8"},
        {"a slot that is not UTF-8",
         [&](StoreFixture& f) {
             // The byte FF occurs nowhere in UTF-8. It must be refused and not turned into a
             // replacement character, which would list a slot that no run ever had.
             Write_File(f.file("series.claims"), Claim_Line(0, self, "COM\xFF"));
         },
         nullptr, "not plain UTF-8"},
        {"line ends made CR LF",
         [&](StoreFixture& f) { Write_File(f.file("series.claims"), line.chopped(1) + "\r\n"); },
         nullptr, "line 1 is not a claim"},
        {"a doubled tab",
         [&](StoreFixture& f) {
             // Doubles each tab, which puts empty fields between the real ones. The line is
             // refused, so runs of tabs are not taken as one separator.
             Write_File(f.file("series.claims"), QByteArray(line).replace("\t", "\t\t"));
         },
         nullptr, "line 1 is not a claim"},
        {"a repeated line",
         [&](StoreFixture& f) { Write_File(f.file("series.claims"), line + line); }, nullptr,
         "a unit is claimed twice"},
        {"a unit beyond the series",
         [&](StoreFixture& f) { Write_File(f.file("series.claims"), Claim_Line(3, self, "COM1")); },
         nullptr, "line 1 is not a claim"},
        {"a folder", [](StoreFixture& f) { QDir().mkpath(f.file("series.claims")); }, nullptr,
         "not a file"},
        {"a FIFO", [](StoreFixture& f) { Make_Fifo_Or_File(f.file("series.claims")); }, nullptr,
         "FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "a FIFO" && On_Windows()) continue;  // no FIFO there
        StoreFixture f;
        f.Save(Series::Counted({{"Port_0_DevID", 1, 1}}, 3));
        c.make(f);
        // Taken after the case has set up its files, so that only what the listing itself does can
        // make a difference.
        const auto before = Hashes_Below(f.project);
        const bool claimsWasFile = QFileInfo(f.file("series.claims")).isFile();
        // A left-over entry shows that the listing replaces the caller's claims when it succeeds
        // and empties them when it fails. Stale claims shown beside an error would look current.
        std::vector<LiveClaim> claims{{7, "stale", false}};
        QElapsedTimer timer;
        timer.start();
        const OpResult listed = List_Claims(f.project, claims);
        EXPECT_LT(timer.elapsed(), 4000) << "nothing is opened blocking";
        if (c.listed) {
            ASSERT_TRUE(listed.ok()) << Message(listed);
            EXPECT_EQ(Claims_Text(claims), c.listed);
        } else {
            ASSERT_FALSE(listed.ok());
            EXPECT_EQ(listed.Message_Slot(), kSlotSeriesFileUnusable);
            EXPECT_NE(Message(listed).find("series.claims"), std::string::npos) << Message(listed);
            EXPECT_NE(Message(listed).find(c.refusal), std::string::npos) << Message(listed);
            EXPECT_TRUE(claims.empty());
        }
        EXPECT_EQ(Hashes_Below(f.project), before);
        EXPECT_EQ(QFileInfo(f.file("series.claims")).isFile(), claimsWasFile);
        // The listing takes the lock while it reads, so it must also remove the lock file again.
        EXPECT_FALSE(QFileInfo::exists(f.file("series.lock")));
    }
}

// A listing waits for the lock as a change does, then says the series is in use; without a
// series there is nothing to list, whatever lies beside it.
TEST(SeriesStore, ListingClaimsWaitsForTheLockAndNeedsASeries) {
    StoreFixture f;
    // With no series the listing succeeds and is empty although this file could not be read, so
    // the series is looked at before the claims.
    Write_File(f.file("series.claims"), "damaged");
    std::vector<LiveClaim> claims;
    ASSERT_TRUE(List_Claims(f.project, claims).ok());
    EXPECT_TRUE(claims.empty());

    f.Save(Series::Counted({{"Port_0_DevID", 1, 1}}, 3));
    // Works only because the save dropped the damaged claims file; otherwise this claim would be
    // refused.
    EXPECT_EQ(f.Claim("COM1"), 0);
    QLockFile held(f.file("series.lock"));
    ASSERT_TRUE(held.tryLock(0));
    QElapsedTimer timer;
    timer.start();
    const OpResult listed = List_Claims(f.project, claims);
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.Message_Slot(), kSlotSeriesFileBusy);
    // The same bounds as for a claim: the listing waits its time for the lock and does not read
    // past a running change.
    EXPECT_GE(timer.elapsed(), 4500);
    EXPECT_LT(timer.elapsed(), 15000);
    held.unlock();
    ASSERT_TRUE(List_Claims(f.project, claims).ok());
    EXPECT_EQ(Claims_Text(claims), "0 COM1 ours;");

    // The claims are sound now and the series is cut off, so the message must name series.xml as
    // the file at fault.
    Write_File(f.file("series.xml"), "<Series format=\"1\">");
    const OpResult damaged = List_Claims(f.project, claims);
    ASSERT_FALSE(damaged.ok());
    EXPECT_NE(Message(damaged).find("series.xml"), std::string::npos) << Message(damaged);
}

// Another program's claim is listed as not ours while that program runs, and left out once it
// has ended, though its line stays in the file.
TEST(SeriesStoreProgram, AnotherProgramsClaimIsListedWhileItRuns) {
    StoreFixture f;
    f.Save(Series::Counted({{"Port_0_DevID", 1, 1}}, 3));
    // A second program holds unit 0 and keeps running until Let_Go. The claim made here therefore
    // gets unit 1, and the listing has one claim of each kind.
    ClaimHolder other(f.project, "/dev/ttyUSB1");
    ASSERT_EQ(other.index, 0);
    EXPECT_EQ(f.Claim("COM2"), 1);
    const auto before = Hashes_Below(f.project);
    std::vector<LiveClaim> claims;
    ASSERT_TRUE(List_Claims(f.project, claims).ok());
    EXPECT_EQ(Claims_Text(claims), "0 /dev/ttyUSB1 other;1 COM2 ours;");

    other.Let_Go();
    ASSERT_TRUE(List_Claims(f.project, claims).ok());
    EXPECT_EQ(Claims_Text(claims), "1 COM2 ours;");
    // The claims file still has the ended program's line, as nothing changed on disk. The listing
    // leaves it out by asking whether its process runs, and the unit is free for the claim below.
    EXPECT_EQ(Hashes_Below(f.project), before);
    EXPECT_EQ(f.Claim("COM3"), 0) << "the ended claim comes back at the next change";
}
