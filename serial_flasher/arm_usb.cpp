#include "arm_usb.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <cstring>

Tarm_SER::Tarm_SER(TransportFactory makeTransport, LinkTiming timing)
    : makeTransport_(std::move(makeTransport)), timing_(timing) {}

Tarm_SER::~Tarm_SER() {
    quit_.store(true);
    Wake_Worker();
    wait();
}

// ---- Operations (window thread) ----

int Tarm_SER::read_mem_prg(uint8_t section, int Dim) {
    return Start_Read(kProgramMemory, section, Dim);
}

int Tarm_SER::write_mem_prg(uint8_t section, int& Dim) {
    return Start_Write(kProgramMemory, section, Dim);
}

int Tarm_SER::read_mem_ext(uint8_t section, int Dim) {
    return Start_Read(kExternalMemory, section, Dim);
}

int Tarm_SER::write_mem_ext(uint8_t section, int& Dim) {
    return Start_Write(kExternalMemory, section, Dim);
}

int Tarm_SER::del_mem_ext() {
    if (stato.load() != kStateIdle) return kBusy;
    std::lock_guard lock(transferMutex_);
    fErrorLastCommand.store(0);
    tipo_memoria.store(kExternalMemory);
    indice_memoria.store(0);
    Begin_Transfer(kStateErase, 0);
    return kAccepted;
}

void Tarm_SER::reset_scheda() {
    stato.store(kStateReset);
    Wake_Worker();
}

void Tarm_SER::blocca_operazioni() {
    stato.store(kStateIdle);
    // The worker leaves its current block within one poll once it sees the state change.
    std::lock_guard lock(transferMutex_);
    FileHandle.close();
}

void Tarm_SER::Set_Bounds(int memoryType, uint8_t section) {
    fErrorLastCommand.store(0);
    tipo_memoria.store(memoryType);
    // An unknown section keeps the bounds of the previous transfer.
    if (const auto range = Find_Section(memoryType, section)) {
        indice_memoria_start.store(range->first);
        indice_memoria_end.store(range->last);
    }
    indice_memoria.store(indice_memoria_start.load());
}

int Tarm_SER::Start_Read(int memoryType, uint8_t section, int dim) {
    if (stato.load() != kStateIdle) return kBusy;
    std::lock_guard lock(transferMutex_);
    Set_Bounds(memoryType, section);
    const uint32_t first = indice_memoria_start.load();
    if (dim != 0) indice_memoria_end.store(first + static_cast<uint32_t>(dim) - 1);
    const int64_t bytes = dim != 0 ? dim : int64_t{indice_memoria_end.load()} - int64_t{first} + 1;

    FileHandle.close();
    FileHandle.setFileName(filename);
    // Unbuffered, so that a write the disk refuses fails at once and is seen.
    if (!FileHandle.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return kFileError;
    Begin_Transfer(kStateRead, bytes);
    return kAccepted;
}

int Tarm_SER::Start_Write(int memoryType, uint8_t section, int& dim) {
    if (stato.load() != kStateIdle) return kBusy;
    std::lock_guard lock(transferMutex_);
    Set_Bounds(memoryType, section);

    FileHandle.close();
    FileHandle.setFileName(filename);
    if (!FileHandle.open(QIODevice::ReadOnly)) return kFileError;
    const qint64 size = FileHandle.size();
    // The file's size sets the last address; a file that would run past its section into
    // the next one is refused before anything is sent.
    const qint64 room = qint64{indice_memoria_end.load()} - indice_memoria_start.load() + 1;
    if (size > room) {
        FileHandle.close();
        return kFileTooLarge;
    }
    dim = static_cast<int>(size);
    indice_memoria_end.store(indice_memoria_start.load() + static_cast<uint32_t>(size) - 1);
    FileHandle.seek(0);
    Begin_Transfer(kStateWrite, size);
    return kAccepted;
}

void Tarm_SER::Begin_Transfer(int32_t state, int64_t bytes) {
    transferBytes_ = bytes;
    blockFailures_ = 0;
    confirmed_ = 0;
    furthest_ = 0;
    unjudgedEnd_ = 0;
    repeated_ = false;
    lineInDoubt_ = false;
    startFresh_ = true;
    aborted_.store(false);
    fileFailed_.store(false);
    fileError_.clear();
    stato.store(state);
    nciclo.store(0);
    Wake_Worker();
}

QString Tarm_SER::File_Error() {
    std::lock_guard lock(transferMutex_);
    return fileError_;
}

void Tarm_SER::Wake_Worker() {
    { std::lock_guard lock(wakeMutex_); }
    wake_.notify_one();
}

// ---- Worker ----

void Tarm_SER::run() {
    init_SER();
    nciclo.store(0);
    while (!quit_.load()) {
        {
            std::unique_lock lock(wakeMutex_);
            wake_.wait(lock, [this] { return quit_.load() || stato.load() != kStateIdle; });
        }
        if (quit_.load()) break;
        std::lock_guard lock(transferMutex_);
        if (stato.load() == kStateRead) Do_Read();
        if (stato.load() == kStateErase) Do_Erase();
        if (stato.load() == kStateWrite) Do_Write();
        if (stato.load() == kStateReset) stato.store(kStateIdle);
    }
    Comm1.reset();
}

void Tarm_SER::init_SER() {
    res_connessione_.store(0);
    Comm1 = makeTransport_();
    // The boot loader wants DTR on and RTS off; the driver raises both when a port opens.
    if (!Comm1 || !Comm1->Open(Com_Port)) {
        portFailure_.store(Comm1 ? Comm1->Open_Failure() : PortOpenCause::Other);
        return;
    }
    if (Comm1->Raise_Dtr() && Comm1->Lower_Rts()) {
        res_connessione_.store(1);
    } else {
        portFailure_.store(PortOpenCause::Other);
    }
}

bool Tarm_SER::Still_In(int32_t state) const { return !quit_.load() && stato.load() == state; }

namespace {
// Offset of the next block within the transfer.
int64_t Transfer_Offset(uint32_t address, uint32_t first) {
    return static_cast<int64_t>(static_cast<uint32_t>(address - first));
}

// A doubt that reaches back to the last confirmed block.
constexpr int kBackToConfirmed = 1 << 20;
// Blocks done again when bytes follow a reply: the one taken last, and the one before it, whose
// reply may have been displaced by one as well.
constexpr int kDoubtBlocks = 2;
}  // namespace

void Tarm_SER::Finish_Transfer() {
    FileHandle.close();
    const int32_t state = stato.load();
    if (state == kStateRead || state == kStateWrite) stato.store(kStateIdle);
}

void Tarm_SER::Doubt(int blocks) {
    fErrorLastCommand.store(1);
    // The swallow before the next frame also covers the replies to any repeated request.
    lineInDoubt_ = true;
    repeated_ = false;
    const int64_t offset = Transfer_Offset(indice_memoria.load(), indice_memoria_start.load());
    // Replies that the pace could not judge may have been displaced one after another for any
    // number of blocks: going back a fixed number of blocks would keep some of them.
    if (unjudgedEnd_ > confirmed_) blocks = kBackToConfirmed;
    const int64_t back =
        std::max(confirmed_, offset - int64_t{blocks} * kBlockSize - (offset % kBlockSize));
    const int64_t target = std::min(offset, std::max<int64_t>(back, 0));
    nciclo.fetch_sub(static_cast<int32_t>((offset - target + kBlockSize - 1) / kBlockSize));
    indice_memoria.store(indice_memoria_start.load() + static_cast<uint32_t>(target));
    if (++blockFailures_ >= kMaxBlockFailures || Comm1->Gone()) {
        aborted_.store(true);
        Finish_Transfer();
    }
}

void Tarm_SER::Block_Failed(bool heard) {
    fErrorLastCommand.store(1);
    // A wrong answer may be the displaced answer to the block before, whose own answer was
    // then taken for it: that block is done again too. After a silent attempt the request is
    // repeated at once: a late reply to it answers the repeat equally well.
    if (heard) {
        Doubt(1);
        return;
    }
    repeated_ = true;
    // A port whose device has gone will not answer a retry either.
    if (++blockFailures_ >= kMaxBlockFailures || Comm1->Gone()) {
        aborted_.store(true);
        Finish_Transfer();
    }
}

void Tarm_SER::Block_Done(int32_t state) {
    // The reply to a repeated request may follow the one just taken.
    if (std::exchange(repeated_, false)) lineInDoubt_ = true;
    nciclo.fetch_add(1);
    indice_memoria.fetch_add(kBlockSize);
    const int64_t offset = Transfer_Offset(indice_memoria.load(), indice_memoria_start.load());
    if (offset > furthest_) {
        furthest_ = offset;
        blockFailures_ = 0;
    }
    if (offset < transferBytes_) return;
    if (lineInDoubt_) {
        // Only answers to the same request can still come: they are swallowed.
        Swallow_Late_Replies(state);
    } else if (!Transfer_Ends_Clean(state)) {
        // A whole data reply after the last one: every reply since the last confirmed block
        // may have answered the request before its own.
        const qsizetype heard =
            std::count_if(rx_.begin(), rx_.end(), [](char c) { return !Is_Inert(c); });
        rx_.clear();
        const bool wholeReply = state == kStateRead && heard >= kDataReplyMinChars;
        if (Still_In(state)) Doubt(wholeReply ? kBackToConfirmed : kDoubtBlocks);
        return;
    }
    if (Still_In(state)) Finish_Transfer();
}

bool Tarm_SER::Exchange_Block(int32_t state) {
    if (std::exchange(startFresh_, false)) {
        // Whatever came before this transfer belongs to none of its frames.
        Comm1->Purge();
        rx_.clear();
        afterQuiet_ = true;
    } else if (!lineInDoubt_ && !Line_Clean()) {
        Doubt(kDoubtBlocks);
        return false;
    }
    const int64_t offset = Transfer_Offset(indice_memoria.load(), indice_memoria_start.load());
    if (state == kStateRead) {
        send_command(kCommandRead, kBlockSize);
    } else {
        send_data();
    }
    // The first reply after a quiet line can only answer this frame.
    const bool onQuietLine = std::exchange(afterQuiet_, false);
    const Reply reply = state == kStateRead ? read_reply(state) : wait_ok(state);
    if (!Still_In(state)) return false;
    if (reply == Reply::Early) {
        Doubt(kDoubtBlocks);
        return false;
    }
    if (reply != Reply::Taken) {
        Block_Failed(reply == Reply::Wrong);
        return false;
    }
    if (onQuietLine && Is_Inert_Text(rx_)) confirmed_ = std::max(confirmed_, offset + kBlockSize);
    if (!replyJudged_) unjudgedEnd_ = std::max(unjudgedEnd_, offset + kBlockSize);
    return true;
}

void Tarm_SER::Do_Read() {
    if (Transfer_Offset(indice_memoria.load(), indice_memoria_start.load()) >= transferBytes_) {
        Finish_Transfer();
        return;
    }
    if (!Exchange_Block(kStateRead)) return;
    if (!Keep_Read_Block()) return;
    Block_Done(kStateRead);
}

bool Tarm_SER::Keep_Read_Block() {
    // A block done again after a doubt replaces what was kept for it.
    const int64_t offset = Transfer_Offset(indice_memoria.load(), indice_memoria_start.load());
    const qint64 count = buf_count.load();
    if (FileHandle.seek(offset) &&
        FileHandle.write(reinterpret_cast<const char*>(buf_rd), count) == count)
        return true;
    fileError_ = FileHandle.errorString();
    fileFailed_.store(true);
    fErrorLastCommand.store(1);
    aborted_.store(true);
    Finish_Transfer();
    return false;
}

void Tarm_SER::Do_Write() {
    const int64_t offset = Transfer_Offset(indice_memoria.load(), indice_memoria_start.load());
    if (offset >= transferBytes_) {
        Finish_Transfer();
        return;
    }
    // The block is taken from its place in the file, so a retry sends the same bytes; the
    // last block of a file is padded with zeros.
    std::memset(buf_rd, 0, kBlockSize);
    if (!FileHandle.seek(offset) ||
        FileHandle.read(reinterpret_cast<char*>(buf_rd), kBlockSize) < 0) {
        fErrorLastCommand.store(1);
        aborted_.store(true);
        Finish_Transfer();
        return;
    }
    if (!Exchange_Block(kStateWrite)) return;
    Block_Done(kStateWrite);
}

void Tarm_SER::Do_Erase() {
    Comm1->Purge();
    rx_.clear();
    send_command(kCommandErase, 0);
    if (wait_ok(kStateErase) != Reply::Taken) fErrorLastCommand.store(1);
    rx_.clear();
    QThread::msleep(timing_.eraseSettleMs);
    int32_t expected = kStateErase;
    stato.compare_exchange_strong(expected, kStateIdle);
}

void Tarm_SER::send_command(int command, int count) {
    const int32_t state = stato.load();
    Buff_Ser = Build_Command_Frame(tipo_memoria.load(), indice_memoria.load(), command, count);
    Send_Frame(state);
}

void Tarm_SER::send_data() {
    const int32_t state = stato.load();
    Buff_Ser = Build_Data_Frame(tipo_memoria.load(), indice_memoria.load(),
                                QByteArrayView(buf_rd, kBlockSize));
    Send_Frame(state);
}

void Tarm_SER::Send_Frame(int32_t state) {
    // What came since the last reply was judged just before; the line is not purged on the
    // way, so that nothing that arrives is dropped unseen.
    if (lineInDoubt_) Swallow_Late_Replies(state);
    Comm1->Write(Buff_Ser, kWriteTimeoutMs);
    frameSent_.start();
}

bool Tarm_SER::Too_Early(ReplyPace& pace, qsizetype replyBytes) {
    // On a line that has a speed, no answer is whole before its frame and the answer itself
    // have crossed the line. A line whose answers all took longer than that has one, once
    // enough of them show it: an answer well before that time is then another frame's, sent
    // again or late. A line without a speed (a pseudo-terminal, a USB device that ignores it)
    // answers faster and is never judged. Answers after a silent attempt may be late ones and
    // tell nothing of the line.
    const qint64 tookNs = frameSent_.nsecsElapsed();
    const qint64 earlyNs = (Buff_Ser.size() + replyBytes) * kNsPerByteAt115200 * 3 / 4;
    replyJudged_ = pace.samples >= kPaceSamples && pace.fastestNs >= earlyNs;
    if (replyJudged_ && tookNs < earlyNs) return true;
    if (repeated_) return false;
    if (pace.samples == 0 || tookNs < pace.fastestNs) pace.fastestNs = tookNs;
    ++pace.samples;
    return false;
}

bool Tarm_SER::Line_Clean() {
    const QByteArray more = Comm1->Read_All();
    if (!more.isEmpty()) answered_.store(true);
    rx_ += more;
    const bool clean = Is_Inert_Text(rx_);
    rx_.clear();
    return clean;
}

bool Tarm_SER::Transfer_Ends_Clean(int32_t state) {
    const QDeadlineTimer quiet(timing_.transferEndQuietMs, Qt::PreciseTimer);
    for (;;) {
        const QByteArray more = Comm1->Read_All();
        if (!more.isEmpty()) answered_.store(true);
        rx_ += more;
        if (!Is_Inert_Text(rx_)) return false;
        if (quiet.hasExpired() || !Still_In(state) || Comm1->Gone()) break;
        Wait_For_Bytes(state, quiet);
    }
    rx_.clear();
    return true;
}

bool Tarm_SER::Wait_For_Bytes(int32_t state, QDeadlineTimer until) {
    if (!Still_In(state)) return false;
    const qint64 left = until.remainingTime();
    if (left <= 0) return false;
    return Comm1->Wait_For_More(static_cast<int>(std::min<qint64>(left, kStopLookMs)));
}

void Tarm_SER::Swallow_Late_Replies(int32_t state) {
    lineInDoubt_ = false;
    // Bytes that never stop (noise) cannot hold the link: the drain has its own bound.
    const QDeadlineTimer drain(timing_.lateReplyDrainMs, Qt::PreciseTimer);
    QDeadlineTimer quiet(timing_.lateReplyQuietMs, Qt::PreciseTimer);
    while (Still_In(state) && !Comm1->Gone() && !quiet.hasExpired() && !drain.hasExpired()) {
        const QDeadlineTimer until = quiet.deadlineNSecs() < drain.deadlineNSecs() ? quiet : drain;
        if (Wait_For_Bytes(state, until)) {
            if (!Comm1->Read_All().isEmpty()) answered_.store(true);
            quiet.setRemainingTime(timing_.lateReplyQuietMs, Qt::PreciseTimer);
        }
    }
    Comm1->Purge();
    rx_.clear();
    afterQuiet_ = true;
}

Tarm_SER::Reply Tarm_SER::Receive(int32_t state, ReplyForm (*form)(QByteArrayView), int startMs,
                                  int attemptMs, qsizetype& end) {
    const QDeadlineTimer start(std::min(startMs, attemptMs), Qt::PreciseTimer);
    QDeadlineTimer whole;
    QDeadlineTimer gap;
    bool started = false;
    for (;;) {
        const QByteArray more = Comm1->Read_All();
        if (!more.isEmpty()) {
            answered_.store(true);
            rx_ += more;
            if (!started && !Is_Inert_Text(rx_)) {
                started = true;
                whole.setRemainingTime(timing_.replyWholeMs, Qt::PreciseTimer);
            }
            gap.setRemainingTime(timing_.replyGapMs, Qt::PreciseTimer);
        }
        if (started) {
            const ReplyForm found = form(rx_);
            const bool data = form == &Data_Reply_Form;
            if (found.state == ReplyForm::Whole &&
                Too_Early(data ? dataPace_ : ackPace_, data ? kDataReplyMinChars : kAckMinBytes)) {
                // A repeat of an answer never counts for this frame, and the answers before
                // may have been displaced by it.
                return Reply::Early;
            }
            if (found.state == ReplyForm::Whole) {
                end = found.end;
                return Reply::Taken;
            }
            if (found.state == ReplyForm::Never) return Reply::Wrong;
        }
        if (!Still_In(state) || Comm1->Gone()) return started ? Reply::Wrong : Reply::Silent;
        // Before the reply starts the reply wait runs; after, the gap and whole bounds.
        const QDeadlineTimer until =
            !started ? start : (gap.deadlineNSecs() < whole.deadlineNSecs() ? gap : whole);
        if (until.hasExpired()) return started ? Reply::Wrong : Reply::Silent;
        Wait_For_Bytes(state, until);
    }
}

Tarm_SER::Reply Tarm_SER::wait_ok(int32_t state) {
    qsizetype end = 0;
    const Reply reply =
        Receive(state, &Acknowledgement_Form, timing_.ackIdleMs, timing_.ackAttemptMs, end);
    if (reply == Reply::Taken) rx_.remove(0, end);
    return reply;
}

Tarm_SER::Reply Tarm_SER::read_reply(int32_t state) {
    std::memset(buf_rd, 0, kBlockSize);
    buf_count.store(0);
    qsizetype end = 0;
    const Reply reply =
        Receive(state, &Data_Reply_Form, timing_.replyWaitMs, timing_.replyWaitMs, end);
    if (reply != Reply::Taken) return reply;
    const DataReply decoded = Decode_Data_Reply(QByteArrayView(rx_).first(end));
    rx_.remove(0, end);
    if (!decoded.good) return Reply::Wrong;
    std::memcpy(buf_rd, decoded.data.constData(), decoded.data.size());
    buf_count.store(static_cast<uint8_t>(decoded.data.size()));
    return Reply::Taken;
}
