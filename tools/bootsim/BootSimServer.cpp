#include "BootSimServer.h"

#include <algorithm>
#include <deque>
#include <map>

#include "FrameLog.h"
#include "MemoryFile.h"

namespace bootsim {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr long kReadChunkBytes = 4096;
// With pacing, reply bytes are handed to the terminal in pieces of about this much wire time.
constexpr nanoseconds kPaceSlice = std::chrono::milliseconds(2);
constexpr nanoseconds kNoLimit{-1};
// A USB serial adapter passes received bytes on in packets of this many (64 less its 2 status
// bytes), or when its latency timer runs out.
constexpr qsizetype kAdapterPacketBytes = 62;

}  // namespace

// The serving loop's own state; lives on the server thread only.
class BootSimServer::Loop {
  public:
    // At 115200 baud a byte takes 86805 ns and a slice holds 23 bytes; at 9600 baud it takes
    // 1041666 ns and a slice is 1 byte. The minimum of 1 makes sure that each deadline in
    // transmit() moves forward.
    explicit Loop(BootSimServer& server)
        : server_(server),
          byteTime_(server.options_.baud > 0 ? nanoseconds(std::int64_t(kBitsPerByte) *
                                                           1'000'000'000 / server.options_.baud)
                                             : nanoseconds(0)),
          sliceBytes_(std::max<qsizetype>(
              1, byteTime_.count() > 0 ? qsizetype(kPaceSlice / byteTime_) : 1)) {}

    FrameLog log;

    void run();

  private:
    struct Incoming {
        QByteArray bytes;
        Clock::time_point due;  // when its last byte has crossed the simulated line
    };
    // Bytes that leave together, `gap` after the piece before them has left.
    struct Piece {
        QByteArray bytes;
        nanoseconds gap{0};
    };
    // A reply to a frame, or something the device sends on its own after one.
    struct Outgoing {
        int frameNumber = 0;
        QByteArray bytes;  // all of it, for the log
        QString fault;
        std::deque<Piece> pieces;  // the front one is the next to leave
        std::vector<DelayedText> afterwards;
        Clock::time_point notBefore{};  // earliest start of the front piece
        bool started = false;
        Clock::time_point start;  // when the front piece's first byte goes on the line
        qsizetype sent = 0;       // bytes of the front piece handed over
    };

    bool receive(Clock::time_point now);
    void processDueFrames(Clock::time_point now);
    // Returns false on a terminal failure; sets wantWrite_ and deadline_.
    bool transmit(Clock::time_point now);
    // The front piece of `out` goes on the line; true once it has wholly left.
    bool sendPiece(Outgoing& out, Clock::time_point now);
    void finish(Outgoing& out);
    // Hands bytes to the terminal, held back as a USB adapter's latency timer holds them.
    void handOver(QByteArrayView bytes, Clock::time_point now);
    // Returns false on a terminal failure.
    bool flushHeld(Clock::time_point now);
    std::deque<Piece> cutIntoPieces(const QByteArray& bytes,
                                    const std::vector<ReplySplit>& pauses) const;
    void saveWhenIdle(Clock::time_point now);
    void limitDeadline(Clock::time_point when) { deadline_ = std::min(deadline_, when); }
    void logged(bool ok) {
        if (!ok) server_.setError(QStringLiteral("cannot write the frame log"));
    }

    BootSimServer& server_;
    const nanoseconds byteTime_;  // wire time of one byte; 0 without pacing
    const qsizetype sliceBytes_;
    QByteArray partial_;  // received bytes of a frame not yet ended by CR
    std::deque<Incoming> incoming_;
    std::deque<Outgoing> replies_;  // in the order of their frames
    std::deque<Outgoing> extras_;   // in the order they are due
    QByteArray held_;               // bytes sent but not yet handed to the terminal
    Clock::time_point heldSince_{};
    Clock::time_point rxLineFree_{};
    Clock::time_point txLineFree_{};
    Clock::time_point lastActivity_ = Clock::now();
    Clock::time_point deadline_ = Clock::time_point::max();
    bool wantWrite_ = false;
};

void BootSimServer::Loop::run() {
    PtyChannel& channel = server_.channel_;
    while (!server_.stopRequested_) {
        Clock::time_point now = Clock::now();
        // Both are worked out afresh in each pass: the steps below can only bring the deadline
        // nearer, so an old one would keep waking the loop.
        deadline_ = Clock::time_point::max();
        wantWrite_ = false;
        // Frames are handled before sending, so that a reply without delay can start in the same
        // pass.
        processDueFrames(now);
        if (!transmit(now)) {
            return;
        }
        saveWhenIdle(now);
        if (!incoming_.empty()) {
            limitDeadline(incoming_.front().due);
        }
        // The steps above may have taken time, so the clock is read again; a deadline already past
        // gives a timeout of 0.
        now = Clock::now();
        const nanoseconds timeout =
            deadline_ == Clock::time_point::max()
                ? kNoLimit
                : std::max(nanoseconds(0),
                           std::chrono::duration_cast<nanoseconds>(deadline_ - now));
        const int events = channel.wait(timeout, wantWrite_);
        if (events < 0) {
            server_.setError(QStringLiteral("waiting on the pseudo-terminal failed"));
            return;
        }
        if ((events & PtyChannel::Readable) && !receive(Clock::now())) {
            return;
        }
    }
}

// Reads until the terminal has nothing more and gives each frame the time at which its last byte
// would have arrived. At 9600 baud a 14-character read command and its CR are due about 15.6 ms
// after the line became free. Without pacing they are due at once.
bool BootSimServer::Loop::receive(Clock::time_point now) {
    char buffer[kReadChunkBytes];
    for (;;) {
        const long n = server_.channel_.read(buffer, kReadChunkBytes);
        if (n < 0) {
            server_.setError(QStringLiteral("reading the pseudo-terminal failed"));
            return false;
        }
        if (n == 0) {
            return true;
        }
        lastActivity_ = now;
        // Bytes cross the simulated line one after the other, starting when the line is free.
        const Clock::time_point wireStart = std::max(now, rxLineFree_);
        for (long i = 0; i < n; ++i) {
            partial_.append(buffer[i]);
            // The size limit keeps partial_ bounded when no CR arrives.
            if (buffer[i] == kFrameEnd || partial_.size() > kMaxFrameChars) {
                // An over-long run is passed on early; the core answers it when its CR comes.
                incoming_.push_back({std::exchange(partial_, {}), wireStart + byteTime_ * (i + 1)});
            }
        }
        rxLineFree_ = wireStart + byteTime_ * n;
    }
}

void BootSimServer::Loop::processDueFrames(Clock::time_point now) {
    while (!incoming_.empty() && incoming_.front().due <= now) {
        std::vector<BootReply> replies;
        {
            std::lock_guard lock(server_.mutex_);
            replies = server_.core_.feed(incoming_.front().bytes);
        }
        incoming_.pop_front();
        lastActivity_ = now;
        for (BootReply& reply : replies) {
            logged(log.received(reply.frameNumber, reply.frame));
            if (reply.bytes.isEmpty()) {
                logged(log.silent(reply.frameNumber, reply.fault));
                continue;
            }
            Outgoing out;
            out.frameNumber = reply.frameNumber;
            out.pieces = cutIntoPieces(reply.bytes, reply.pauses);
            out.bytes = std::move(reply.bytes);
            out.fault = reply.fault;
            out.afterwards = std::move(reply.afterwards);
            out.notBefore = now + std::chrono::milliseconds(reply.delayMs);
            replies_.push_back(std::move(out));
        }
    }
}

std::deque<BootSimServer::Loop::Piece> BootSimServer::Loop::cutIntoPieces(
    const QByteArray& bytes, const std::vector<ReplySplit>& pauses) const {
    std::map<qsizetype, nanoseconds> cuts;  // index of a piece's first byte -> its gap
    if (const auto& packets = server_.options_.faults.packets) {
        for (qsizetype at = packets->bytes; at < bytes.size(); at += packets->bytes) {
            cuts[at] = std::chrono::milliseconds(packets->gapMs);
        }
    }
    for (const ReplySplit& pause : pauses) {
        nanoseconds& gap = cuts[pause.index];
        gap = std::max<nanoseconds>(gap, std::chrono::milliseconds(pause.delayMs));
    }
    std::deque<Piece> pieces;
    qsizetype from = 0;
    nanoseconds gap{0};
    for (const auto& [at, nextGap] : cuts) {
        pieces.push_back({bytes.mid(from, at - from), gap});
        from = at;
        gap = nextGap;
    }
    pieces.push_back({bytes.mid(from), gap});
    return pieces;
}

bool BootSimServer::Loop::transmit(Clock::time_point now) {
    while (!replies_.empty() || !extras_.empty()) {
        // A piece on its way finishes first; otherwise whichever is due first goes next (a reply
        // before something sent on the device's own due at the same moment).
        std::deque<Outgoing>* queue = nullptr;
        if (!replies_.empty() && replies_.front().started) {
            queue = &replies_;
        } else if (!extras_.empty() && extras_.front().started) {
            queue = &extras_;
        } else if (extras_.empty() ||
                   (!replies_.empty() && replies_.front().notBefore <= extras_.front().notBefore)) {
            queue = &replies_;
        } else {
            queue = &extras_;
        }
        Outgoing& out = queue->front();
        if (!sendPiece(out, now)) {
            break;
        }
        out.pieces.pop_front();
        out.started = false;
        out.sent = 0;
        if (!out.pieces.empty()) {
            out.notBefore = txLineFree_ + out.pieces.front().gap;
            continue;
        }
        Outgoing done = std::move(out);
        queue->pop_front();
        finish(done);  // may queue more
    }
    return flushHeld(now);
}

bool BootSimServer::Loop::sendPiece(Outgoing& out, Clock::time_point now) {
    if (!out.started) {
        const Clock::time_point start = std::max(out.notBefore, txLineFree_);
        if (start > now) {
            limitDeadline(start);
            return false;
        }
        out.started = true;
        out.start = start;
    }
    const QByteArray& bytes = out.pieces.front().bytes;
    const qsizetype size = bytes.size();
    // A byte is handed over once it would have fully crossed the line.
    const qsizetype due =
        byteTime_.count() == 0 ? size : std::min<qsizetype>(size, (now - out.start) / byteTime_);
    if (due > out.sent) {
        handOver(QByteArrayView(bytes).sliced(out.sent, due - out.sent), now);
        out.sent = due;
    }
    if (out.sent < size) {
        limitDeadline(out.start + byteTime_ * std::min(size, out.sent + sliceBytes_));
        return false;
    }
    txLineFree_ = out.start + byteTime_ * size;
    return true;
}

void BootSimServer::Loop::finish(Outgoing& out) {
    logged(log.sent(out.frameNumber, out.bytes, out.fault));
    for (DelayedText& after : out.afterwards) {
        Outgoing extra;
        extra.frameNumber = out.frameNumber;
        extra.pieces = cutIntoPieces(after.text, {});
        extra.bytes = std::move(after.text);
        extra.fault = QStringLiteral("sent %1 ms after the reply").arg(after.delayMs);
        extra.notBefore = txLineFree_ + std::chrono::milliseconds(after.delayMs);
        const auto later = std::upper_bound(
            extras_.begin(), extras_.end(), extra.notBefore,
            [](Clock::time_point due, const Outgoing& queued) { return due < queued.notBefore; });
        extras_.insert(later, std::move(extra));
    }
}

void BootSimServer::Loop::handOver(QByteArrayView bytes, Clock::time_point now) {
    if (held_.isEmpty()) {
        heldSince_ = now;
    }
    held_.append(bytes);
}

bool BootSimServer::Loop::flushHeld(Clock::time_point now) {
    const int latencyMs = server_.options_.latencyMs;
    for (;;) {
        qsizetype release = 0;
        if (latencyMs <= 0 || now >= heldSince_ + std::chrono::milliseconds(latencyMs)) {
            release = held_.size();
        } else if (held_.size() >= kAdapterPacketBytes) {
            release = kAdapterPacketBytes;
        }
        if (release == 0) {
            if (!held_.isEmpty()) {
                limitDeadline(heldSince_ + std::chrono::milliseconds(latencyMs));
            }
            return true;
        }
        const long n = server_.channel_.write(held_.constData(), long(release));
        if (n < 0) {
            server_.setError(QStringLiteral("writing the pseudo-terminal failed"));
            return false;
        }
        held_.remove(0, n);
        if (n < release) {
            wantWrite_ = true;  // the terminal's buffer is full
            return true;
        }
        if (release == kAdapterPacketBytes) {
            heldSince_ = now;  // a full packet restarts the adapter's timer
        }
    }
}

void BootSimServer::Loop::saveWhenIdle(Clock::time_point now) {
    if (server_.options_.memoryFile.isEmpty()) {
        return;
    }
    {
        std::lock_guard lock(server_.mutex_);
        if (server_.core_.memory().revision() == server_.savedRevision_) {
            return;
        }
    }
    // A change made through writeMemory() does not count as activity, so it is saved without
    // waiting when the line is already quiet.
    const Clock::time_point quietUntil = lastActivity_ + kIdleSaveDelay;
    if (now < quietUntil || !incoming_.empty()) {
        limitDeadline(quietUntil);
        return;
    }
    server_.saveMemory();
}

BootSimServer::BootSimServer(ServerOptions options)
    : options_(std::move(options)), core_(options_.faults) {}

BootSimServer::~BootSimServer() { stop(); }

bool BootSimServer::start(QString* error) {
    if (isRunning()) {
        return true;
    }
    // The loop stays local until all steps have succeeded; an early return destroys it and closes
    // its log.
    auto loop = std::make_unique<Loop>(*this);
    if (!options_.memoryFile.isEmpty()) {
        std::lock_guard lock(mutex_);
        if (!loadMemoryFile(options_.memoryFile, core_.memory(), error)) {
            return false;
        }
        // Loading raises the revision, so it is noted here to keep the fresh image from being
        // saved straight back.
        savedRevision_ = core_.memory().revision();
    }
    if (!options_.logFile.isEmpty() && !loop->log.open(options_.logFile, error)) {
        return false;
    }
    if (!channel_.open(error)) {
        return false;
    }
    loop_ = std::move(loop);
    // Must be cleared before the thread starts, or a restart after stop() would end at once. The
    // core is kept, so frame numbers go on counting.
    stopRequested_ = false;
    thread_ = std::thread([this] { loop_->run(); });
    return true;
}

bool BootSimServer::stop() {
    // A loop that ended on a terminal failure still counts as running until it is joined here.
    if (!isRunning()) {
        return true;
    }
    // The flag is set before the wake-up; the other way round, the loop could wake, find it unset
    // and go back to sleep.
    stopRequested_ = true;
    channel_.wake();
    thread_.join();
    loop_.reset();
    // Saves even when the last save failed, so a file that has become writable again still gets
    // the image.
    const bool saved = options_.memoryFile.isEmpty() || saveMemory();
    channel_.close();
    return saved;
}

bool BootSimServer::saveMemory() {
    QByteArray image;
    std::uint64_t revision = 0;
    {
        // Image and revision are taken under one lock, and the file is written without it. A
        // change made during the write leaves the revision ahead of savedRevision_ and leads to
        // another save.
        std::lock_guard lock(mutex_);
        image = core_.memory().image();
        revision = core_.memory().revision();
    }
    QString error;
    if (!saveMemoryFile(options_.memoryFile, image, &error)) {
        setError(error);
        // Not retried until the memory changes again, so a bad path cannot cause a busy loop.
        savedRevision_ = revision;
        return false;
    }
    savedRevision_ = revision;
    return true;
}

QString BootSimServer::devicePath() const { return channel_.devicePath(); }

QByteArray BootSimServer::readMemory(MemoryType type, std::uint32_t address,
                                     std::uint32_t length) const {
    std::lock_guard lock(mutex_);
    return core_.memory().read(type, address, length);
}

bool BootSimServer::writeMemory(MemoryType type, std::uint32_t address, QByteArrayView bytes) {
    bool written = false;
    {
        std::lock_guard lock(mutex_);
        written = core_.memory().write(type, address, bytes);
    }
    if (written && isRunning()) {
        channel_.wake();  // lets the loop schedule saving the change
    }
    return written;
}

QByteArray BootSimServer::memoryImage() const {
    std::lock_guard lock(mutex_);
    return core_.memory().image();
}

int BootSimServer::framesReceived() const {
    std::lock_guard lock(mutex_);
    return core_.framesReceived();
}

QString BootSimServer::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

// Locks mutex_, which is not recursive, so callers must have released it. Only the latest message
// is kept.
void BootSimServer::setError(const QString& message) {
    std::lock_guard lock(mutex_);
    lastError_ = message;
}

}  // namespace bootsim
