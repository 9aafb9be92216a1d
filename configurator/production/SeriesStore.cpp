#include "production/SeriesStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <algorithm>
#include <vector>

#include "common/AtomicFile.h"
#include "common/RegularFile.h"
#include "production/SlotFailure.h"
#include "state/UComon.h"
#include "update/ProgramProcess.h"

namespace {

// A series of 9999 units takes about a megabyte; anything far larger is not one.
constexpr qint64 kMaxSeriesFileBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxClaimsFileBytes = 4 * 1024 * 1024;
// A list of 9999 units with every key takes well under a megabyte.
constexpr qint64 kMaxListFileBytes = 8 * 1024 * 1024;
// How long a change waits for another run's change to end.
constexpr int kLockWaitMs = 5000;

const QString kClaimsFileName = QStringLiteral("series.claims");
const QString kLockFileName = QStringLiteral("series.lock");

// The language slots of the reasons a file cannot be read.
constexpr int kSlotReasonMissing = 553;
constexpr int kSlotReasonNotAFile = 554;
constexpr int kSlotReasonTooLarge = 555;
constexpr int kSlotReasonUnreadable = 556;

QString Claims_File(const QString& projectDir) { return Join_Path(projectDir, kClaimsFileName); }

OpResult Unusable(const QString& path, const QString& reason) {
    return Slot_Failure(kSlotSeriesFileUnusable, {QDir::toNativeSeparators(path), reason});
}

OpResult Read_Failure(const QString& path, const RegularFileRead& read, qint64 maxBytes) {
    const OpResult failure = Unusable(path, read.reason);
    switch (read.problem) {
        case FileProblem::Missing:
            return With_Slot_Argument(failure, 1, kSlotReasonMissing);
        case FileProblem::NotAFile:
            return With_Slot_Argument(failure, 1, kSlotReasonNotAFile);
        case FileProblem::TooLarge:
            return With_Slot_Argument(failure, 1, kSlotReasonTooLarge, {QString::number(maxBytes)});
        case FileProblem::Unreadable:
            // The system's own words say more than the slot's text.
            return failure;
        case FileProblem::None:
            break;
    }
    return failure;
}

// One claim as the claims file holds it: "index<TAB>pid<TAB>time<TAB>slot".
struct StoredClaim {
    int index = -1;
    qint64 pid = 0;
    QDateTime when;
    QString slot;
};

QString Safe_Slot(const QString& slot) {
    QString safe = slot;
    for (QChar& c : safe) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'?';
    }
    return safe;
}

QByteArray Claims_Bytes(const std::vector<StoredClaim>& claims) {
    QByteArray bytes;
    for (const StoredClaim& claim : claims) {
        bytes += QStringLiteral("%1\t%2\t%3\t%4\n")
                     .arg(claim.index)
                     .arg(claim.pid)
                     .arg(claim.when.toString(Qt::ISODateWithMs), Safe_Slot(claim.slot))
                     .toUtf8();
    }
    return bytes;
}

OpResult Parse_Claims(const QString& path, const QByteArray& bytes, int unitCount,
                      std::vector<StoredClaim>& claims) {
    claims.clear();
    if (bytes.isEmpty()) return OpResult::Success();
    if (!bytes.endsWith('\n')) return Unusable(path, QStringLiteral("it ends inside a claim"));
    const QString text = QString::fromUtf8(bytes.left(bytes.size() - 1));
    // The file is written as UTF-8 without a byte-order mark; bytes that do not come back
    // the same (a mark in front, bytes that are no UTF-8) are damage.
    if (text.toUtf8() != bytes.left(bytes.size() - 1)) {
        return Unusable(path, QStringLiteral("it is not plain UTF-8 text"));
    }
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(u'\t');
        const QString where = QStringLiteral("line %1 is not a claim").arg(i + 1);
        if (parts.size() != 4) return Unusable(path, where);
        StoredClaim claim;
        bool indexOk = false;
        bool pidOk = false;
        claim.index = parts[0].toInt(&indexOk);
        claim.pid = parts[1].toLongLong(&pidOk);
        claim.when = QDateTime::fromString(parts[2], Qt::ISODateWithMs);
        claim.slot = parts[3];
        if (!indexOk || !pidOk || claim.index < 0 || claim.index >= unitCount || claim.pid <= 0 ||
            !claim.when.isValid() || QString::number(claim.index) != parts[0] ||
            QString::number(claim.pid) != parts[1] ||
            // A slot is written without control characters: one there (a CR of a line end
            // made CR LF, say) is damage.
            Safe_Slot(claim.slot) != claim.slot) {
            return Unusable(path, where);
        }
        const bool twice =
            std::any_of(claims.begin(), claims.end(),
                        [&claim](const StoredClaim& c) { return c.index == claim.index; });
        if (twice) return Unusable(path, QStringLiteral("a unit is claimed twice"));
        claims.push_back(claim);
    }
    return OpResult::Success();
}

// The series and its claims, read and written under the lock.
class LockedSeries {
  public:
    explicit LockedSeries(const QString& projectDir)
        : projectDir_(projectDir), lock_(Join_Path(projectDir, kLockFileName)) {
        // A lock left by an ended process is taken over at once; one held by a running
        // process is waited for, however old (a change takes milliseconds).
        lock_.setStaleLockTime(0);
    }

    ~LockedSeries() {
        lock_.unlock();
        if (inProcess_) Runs_In_This_Process().unlock();
    }
    LockedSeries(const LockedSeries&) = delete;
    LockedSeries& operator=(const LockedSeries&) = delete;

    OpResult Lock() {
        const QDeadlineTimer deadline(kLockWaitMs);
        const OpResult busy =
            Slot_Failure(kSlotSeriesFileBusy, {QDir::toNativeSeparators(Series_File(projectDir_))});
        // The runs of this process wait in turn here, so that none of them starves in the
        // lock file's back-off while the others take it again and again.
        inProcess_ = Runs_In_This_Process().tryLock(int(deadline.remainingTime()));
        if (!inProcess_) return busy;
        if (lock_.tryLock(int(deadline.remainingTime()))) return OpResult::Success();
        if (lock_.error() == QLockFile::LockFailedError) return busy;
        return Cannot_Write_Failure(Join_Path(projectDir_, kLockFileName),
                                    QStringLiteral("the lock file cannot be made"));
    }

    OpResult Load() {
        if (OpResult loaded = Load_Series(projectDir_, series); !loaded.ok()) return loaded;
        const QString path = Claims_File(projectDir_);
        // Without a series (its file removed by hand, say) there is nothing to claim.
        const RegularFileRead read = series.Empty() ? RegularFileRead{FileProblem::Missing, {}, {}}
                                                    : Read_Regular_File(path, kMaxClaimsFileBytes);
        if (read.problem == FileProblem::Missing) {
            claims.clear();
        } else if (!read.ok()) {
            return Read_Failure(path, read, kMaxClaimsFileBytes);
        } else if (OpResult parsed = Parse_Claims(path, read.bytes, series.Count(), claims);
                   !parsed.ok()) {
            return parsed;
        }
        // Claims of runs that have ended come back.
        const auto ended = [](const StoredClaim& claim) { return !Process_Running(claim.pid); };
        const size_t before = claims.size();
        claims.erase(std::remove_if(claims.begin(), claims.end(), ended), claims.end());
        claimsChanged = claims.size() != before;
        return OpResult::Success();
    }

    // Writes the series, after reading the bytes back: a file this program could not load
    // again would stop every later run.
    OpResult Save_Series_File() {
        const QByteArray bytes = series.Serialize();
        Series again;
        if (const OpResult parsed = Series::Parse(bytes, again); !parsed.ok()) {
            return Cannot_Write_Failure(Series_File(projectDir_), parsed.Error_Text());
        }
        return Write_File_Atomically(Series_File(projectDir_), bytes);
    }

    OpResult Save_Claims() {
        return Write_File_Atomically(Claims_File(projectDir_), Claims_Bytes(claims));
    }

    Series series;
    std::vector<StoredClaim> claims;
    bool claimsChanged = false;

  private:
    static QMutex& Runs_In_This_Process() {
        static QMutex mutex;
        return mutex;
    }

    QString projectDir_;
    QLockFile lock_;
    bool inProcess_ = false;
};

}  // namespace

QString Series_File(const QString& projectDir) {
    return Join_Path(projectDir, QString::fromLatin1(kSeriesFileName));
}

bool Has_Series(const QString& projectDir) {
    // Anything of that name counts, so that a folder or FIFO there is refused by name
    // instead of the plain configuration being used in its place.
    const QFileInfo info(Series_File(projectDir));
    return info.exists() || info.isSymLink();
}

OpResult Load_Series(const QString& projectDir, Series& series) {
    const QString path = Series_File(projectDir);
    const RegularFileRead read = Read_Regular_File(path, kMaxSeriesFileBytes);
    if (read.problem == FileProblem::Missing && !QFileInfo(path).isSymLink()) {
        series = Series();
        return OpResult::Success();
    }
    if (!read.ok()) return Read_Failure(path, read, kMaxSeriesFileBytes);
    const OpResult parsed = Series::Parse(read.bytes, series);
    if (!parsed.ok()) return Unusable(path, parsed.Error_Text());
    return OpResult::Success();
}

OpResult Read_Series_Csv(const QString& path, Series& series) {
    const RegularFileRead read = Read_Regular_File(path, kMaxListFileBytes);
    if (!read.ok()) return Read_Failure(path, read, kMaxListFileBytes);
    return Series::From_Csv(read.bytes, series);
}

OpResult Save_Series(const QString& projectDir, const Series& series) {
    LockedSeries locked(projectDir);
    if (OpResult taken = locked.Lock(); !taken.ok()) return taken;
    locked.series = series;
    if (OpResult saved = locked.Save_Series_File(); !saved.ok()) return saved;
    // The claims were on the units of the series replaced.
    const QString claims = Claims_File(projectDir);
    if (QFileInfo(claims).isFile()) return Write_File_Atomically(claims, QByteArray());
    return OpResult::Success();
}

OpResult Claim_Next_Unit(const QString& projectDir, const QString& slot,
                         std::optional<UnitClaim>& claim) {
    claim.reset();
    LockedSeries locked(projectDir);
    if (OpResult taken = locked.Lock(); !taken.ok()) return taken;
    if (OpResult loaded = locked.Load(); !loaded.ok()) return loaded;

    const qint64 pid = QCoreApplication::applicationPid();
    // A slot holds one unit at a time: asked again, it gets the unit it holds.
    const auto held = std::find_if(
        locked.claims.begin(), locked.claims.end(),
        [&](const StoredClaim& c) { return c.pid == pid && c.slot == Safe_Slot(slot); });
    if (held != locked.claims.end() && !locked.series.Unit(held->index).passed) {
        claim = UnitClaim{held->index, locked.series.Unit(held->index)};
        return locked.claimsChanged ? locked.Save_Claims() : OpResult::Success();
    }
    if (held != locked.claims.end()) locked.claims.erase(held);

    std::vector<int> taken;
    for (const StoredClaim& c : locked.claims) taken.push_back(c.index);
    const std::optional<int> next = locked.series.Next_Unit(taken);
    if (next) {
        locked.claims.push_back({*next, pid, QDateTime::currentDateTime(), slot});
    } else if (!locked.claimsChanged) {
        return OpResult::Success();
    }
    if (OpResult saved = locked.Save_Claims(); !saved.ok()) return saved;
    if (next) claim = UnitClaim{*next, locked.series.Unit(*next)};
    return OpResult::Success();
}

OpResult Release_Unit(const QString& projectDir, int index, bool passed, const QDateTime& when,
                      const QString& slot) {
    LockedSeries locked(projectDir);
    if (OpResult taken = locked.Lock(); !taken.ok()) return taken;
    if (OpResult loaded = locked.Load(); !loaded.ok()) return loaded;
    if (index < 0 || index >= locked.series.Count()) {
        return Unusable(Series_File(projectDir),
                        QStringLiteral("it has no unit %1 any more").arg(index + 1));
    }
    // A unit that passed has its values on a device: they are spent even when the series
    // was saved anew while it was written, so that they are never given twice unasked.
    if (passed && !locked.series.Unit(index).passed) {
        locked.series.Mark_Passed(index, when);
        if (OpResult saved = locked.Save_Series_File(); !saved.ok()) return saved;
    }
    const qint64 pid = QCoreApplication::applicationPid();
    const auto ours =
        std::find_if(locked.claims.begin(), locked.claims.end(), [&](const StoredClaim& c) {
            return c.index == index && c.pid == pid && (slot.isNull() || c.slot == Safe_Slot(slot));
        });
    if (ours != locked.claims.end()) {
        locked.claims.erase(ours);
        locked.claimsChanged = true;
    }
    return locked.claimsChanged ? locked.Save_Claims() : OpResult::Success();
}

OpResult List_Claims(const QString& projectDir, std::vector<LiveClaim>& claims) {
    claims.clear();
    LockedSeries locked(projectDir);
    if (OpResult taken = locked.Lock(); !taken.ok()) return taken;
    if (OpResult loaded = locked.Load(); !loaded.ok()) return loaded;
    // The ended claims dropped by Load stay in the file: the next change drops them.
    const qint64 pid = QCoreApplication::applicationPid();
    for (const StoredClaim& claim : locked.claims) {
        claims.push_back({claim.index, claim.slot, claim.pid == pid});
    }
    return OpResult::Success();
}
