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
    if (!FileHandle.open(QIODevice::WriteOnly | QIODevice::Truncate)) return kFileError;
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
    aborted_.store(false);
    stato.store(state);
    nciclo.store(0);
    Wake_Worker();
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
    if (Comm1 && Comm1->Open(Com_Port) && Comm1->Raise_Dtr() && Comm1->Lower_Rts()) {
        res_connessione_.store(1);
    }
}

bool Tarm_SER::Still_In(int32_t state) const { return !quit_.load() && stato.load() == state; }

namespace {
// Offset of the next block within the transfer.
int64_t Transfer_Offset(uint32_t address, uint32_t first) {
    return static_cast<int64_t>(static_cast<uint32_t>(address - first));
}
}  // namespace

void Tarm_SER::Finish_Transfer() {
    FileHandle.close();
    const int32_t state = stato.load();
    if (state == kStateRead || state == kStateWrite) stato.store(kStateIdle);
}

void Tarm_SER::Block_Failed() {
    fErrorLastCommand.store(1);
    // The rest of a reply that came wrong may still be on its way. After a silent attempt the
    // request is repeated at once: a late reply to it answers the repeat equally well, and
    // what follows is swallowed once the block has succeeded.
    if (attemptHeard_) lateRepliesPossible_ = true;
    // A port whose device has gone will not answer a retry either.
    if (++blockFailures_ >= kMaxBlockFailures || Comm1->Gone()) {
        aborted_.store(true);
        Finish_Transfer();
    }
}

void Tarm_SER::Do_Read() {
    if (Transfer_Offset(indice_memoria.load(), indice_memoria_start.load()) >= transferBytes_) {
        Finish_Transfer();
        return;
    }
    send_command(kCommandRead, kBlockSize);
    if (read_reply(kStateRead)) {
        FileHandle.write(reinterpret_cast<const char*>(buf_rd), buf_count.load());
        // The reply to a repeated request may follow the one just taken.
        if (blockFailures_ > 0) lateRepliesPossible_ = true;
        blockFailures_ = 0;
        nciclo.fetch_add(1);
        indice_memoria.fetch_add(kBlockSize);
        if (Transfer_Offset(indice_memoria.load(), indice_memoria_start.load()) >= transferBytes_) {
            Finish_Transfer();
        }
    } else if (Still_In(kStateRead)) {
        Block_Failed();
    }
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
    send_data();
    if (wait_ok(kStateWrite)) {
        if (blockFailures_ > 0) lateRepliesPossible_ = true;
        blockFailures_ = 0;
        nciclo.fetch_add(1);
        indice_memoria.fetch_add(kBlockSize);
        if (Transfer_Offset(indice_memoria.load(), indice_memoria_start.load()) >= transferBytes_) {
            Finish_Transfer();
        }
    } else if (Still_In(kStateWrite)) {
        Block_Failed();
    }
}

void Tarm_SER::Do_Erase() {
    send_command(kCommandErase, 0);
    if (!wait_ok(kStateErase)) fErrorLastCommand.store(1);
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
    if (lateRepliesPossible_) Swallow_Late_Replies(state);
    Comm1->Purge();
    Comm1->Write(Buff_Ser, kWriteTimeoutMs);
}

void Tarm_SER::Swallow_Late_Replies(int32_t state) {
    lateRepliesPossible_ = false;
    // Bytes that never stop (noise) cannot hold the link: the drain has its own bound.
    const QDeadlineTimer drain(timing_.lateReplyDrainMs, Qt::PreciseTimer);
    QDeadlineTimer quiet(timing_.lateReplyQuietMs, Qt::PreciseTimer);
    while (Still_In(state) && !Comm1->Gone() && !quiet.hasExpired() && !drain.hasExpired()) {
        const auto slice = std::min(quiet.remainingTime(), drain.remainingTime());
        if (Comm1->Wait_For_More(static_cast<int>(std::max<qint64>(slice, 0)))) {
            if (!Comm1->Read_All().isEmpty()) answered_.store(true);
            quiet.setRemainingTime(timing_.lateReplyQuietMs, Qt::PreciseTimer);
        }
    }
}

bool Tarm_SER::wait_ok(int32_t state) {
    attemptHeard_ = false;
    qint64 previous = 0;
    // Bytes that keep arriving never let the idle time run out, so the attempt has its own bound.
    const QDeadlineTimer attempt(timing_.ackAttemptMs, Qt::PreciseTimer);
    QDeadlineTimer idle(timing_.ackIdleMs, Qt::PreciseTimer);
    while (Still_In(state) && !attempt.hasExpired() && !idle.hasExpired() && !Comm1->Gone()) {
        const qint64 waiting = Comm1->Bytes_Waiting();
        if (waiting == 0) {
            Comm1->Wait_For_More(
                static_cast<int>(std::clamp<qint64>(idle.remainingTime(), 0, timing_.pollMs)));
            continue;
        }
        answered_.store(true);
        attemptHeard_ = true;
        idle.setRemainingTime(timing_.ackIdleMs, Qt::PreciseTimer);
        if (waiting == previous) return Is_Acknowledgement(Comm1->Read_All());
        // Still arriving: the reply is taken once its count holds for one whole poll.
        previous = waiting;
        Comm1->Wait_For_More(timing_.pollMs);
    }
    return false;
}

bool Tarm_SER::read_reply(int32_t state) {
    std::memset(buf_rd, 0, kBlockSize);
    buf_count.store(0);
    const bool whole = Wait_For_Data_Reply(state);
    const QByteArray received = Comm1->Read_All();
    attemptHeard_ = !received.isEmpty();
    if (attemptHeard_) answered_.store(true);
    if (!whole) return false;
    const DataReply reply = Decode_Data_Reply(received);
    std::memcpy(buf_rd, reply.data.constData(), reply.data.size());
    buf_count.store(static_cast<uint8_t>(reply.data.size()));
    return reply.good;
}

bool Tarm_SER::Wait_For_Data_Reply(int32_t state) {
    // First the length of a reply, within the reply wait.
    const QDeadlineTimer reply(timing_.replyWaitMs, Qt::PreciseTimer);
    while (Comm1->Bytes_Waiting() < kDataReplyMinChars) {
        if (!Still_In(state) || Comm1->Gone() || reply.hasExpired()) return false;
        Comm1->Wait_For_More(
            static_cast<int>(std::clamp<qint64>(reply.remainingTime(), 0, timing_.pollMs)));
    }
    // Then the rest until the line is quiet: a byte more (a doubled digit) must be seen, or the
    // reply would be taken without it and its end left for the next request. A reply longer
    // than any reply is not waited for.
    while (Comm1->Bytes_Waiting() <= kDataReplyMaxChars) {
        if (!Still_In(state) || Comm1->Gone()) return false;
        if (!Comm1->Wait_For_More(timing_.replyEndQuietMs)) return true;
    }
    return true;
}
