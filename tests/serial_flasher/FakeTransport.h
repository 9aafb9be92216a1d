#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BootProtocol.h"
#include "SerialTransport.h"

// An in-memory boot loader behind the transport interface. By default it acknowledges
// writes ("02 O.K.\r"), keeps what was written and answers reads from it (0xFF elsewhere).
class FakeDevice {
  public:
    using Responder = std::function<QByteArray(const QByteArray& frame, int frameNumber)>;

    ~FakeDevice() { Finish_Sending(); }

    // Replaces the device's answers; frameNumber counts from 1.
    void Set_Responder(Responder responder) {
        std::lock_guard lock(mutex_);
        responder_ = std::move(responder);
    }
    // While held, replies are kept back until Release().
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        inbound_ += heldBytes_;
        heldBytes_.clear();
        arrived_.notify_all();
    }
    // The port reports that the device is gone, as when a USB adapter is pulled.
    void Unplug() {
        std::lock_guard lock(mutex_);
        unplugged_ = true;
        arrived_.notify_all();
    }
    // Puts bytes in the input queue as if they had just arrived.
    void Arrive(const QByteArray& bytes) {
        std::lock_guard lock(mutex_);
        inbound_ += bytes;
        arrived_.notify_all();
    }

    // For a responder only (it runs with the device locked): the bytes arrive `delayMs` later,
    // as a reply that is late or a reply's tail that comes after a pause. As on a line, bytes
    // arrive in the order of their times (those of one time in the order asked), however late a
    // loaded machine wakes the sender.
    void Arrive_Later(const QByteArray& bytes, int delayMs) {
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
        std::lock_guard lock(sendMutex_);
        pending_.emplace(std::make_pair(due, nextPiece_++), bytes);
        if (!sender_.joinable()) sender_ = std::thread([this] { Send_Pending(); });
        sendWake_.notify_all();
    }
    // Waits until every byte asked for later has arrived (once no frame is written any more).
    void Finish_Sending() {
        {
            std::lock_guard lock(sendMutex_);
            finishSending_ = true;
            sendWake_.notify_all();
        }
        if (sender_.joinable()) sender_.join();
        std::lock_guard lock(sendMutex_);
        finishSending_ = false;
    }
    // How much later than asked the latest of those bytes arrived. A loaded machine wakes the
    // sender late: a run with bytes that came much later than asked did not have the timing
    // its case describes.
    int Latest_Lateness_Ms() const { return latestLatenessMs_.load(); }

    // For a responder only: the frame being answered is refused, its block not kept.
    void Refuse_This_Frame() { refuseCurrent_ = true; }
    // For a responder only (the device is locked): what the device holds at `address`.
    QByteArray Block_At_Locked(uint32_t address) const {
        auto found = memory_.find(address);
        return found == memory_.end() ? QByteArray(kBlockSize, char(0xFF)) : found->second;
    }
    // Sets what the device holds at `address` (before it serves, or from a responder).
    void Hold_Block(uint32_t address, const QByteArray& block) { memory_[address] = block; }

    std::vector<QByteArray> Frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    QByteArray Block_At(uint32_t address) const {
        std::lock_guard lock(mutex_);
        auto found = memory_.find(address);
        return found == memory_.end() ? QByteArray(kBlockSize, char(0xFF)) : found->second;
    }
    // Waits until `count` frames were written; false after the time-out.
    bool Wait_For_Frames(size_t count, int timeoutMs) {
        std::unique_lock lock(mutex_);
        return written_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return frames_.size() >= count; });
    }

    bool openOk = true;
    bool dtrOk = true;
    bool rtsOk = true;
    QString openedDevice;
    // Modem-control lines as the link left them.
    std::atomic<bool> dtrRaised{false};
    std::atomic<bool> rtsLowered{false};

    // Default answers of a well-behaved boot loader.
    QByteArray Answer(const QByteArray& frame) {
        const QByteArray command = frame.mid(8, 2);
        const uint32_t address = frame.mid(2, 6).toUInt(nullptr, 16);
        if (command == "02") {
            memory_[address] = QByteArray::fromHex(frame.mid(14, 2 * kBlockSize));
            return "02 O.K.\r";
        }
        if (command == "03") {
            auto found = memory_.find(address);
            const QByteArray data =
                found == memory_.end() ? QByteArray(kBlockSize, char(0xFF)) : found->second;
            return data.toHex().toUpper() +
                   QByteArray::number(Xor_Checksum(data), 16).toUpper().rightJustified(2, '0');
        }
        return "04 O.K.\r";
    }

  private:
    friend class FakeTransport;

    void Written(const QByteArray& frame) {
        std::lock_guard lock(mutex_);
        frames_.push_back(frame);
        refuseCurrent_ = false;
        const QByteArray reply =
            responder_ ? responder_(frame, static_cast<int>(frames_.size())) : Answer(frame);
        if (responder_ && frame.mid(8, 2) == "02" && !refuseCurrent_) {
            memory_[frame.mid(2, 6).toUInt(nullptr, 16)] =
                QByteArray::fromHex(frame.mid(14, 2 * kBlockSize));
        }
        (held_ ? heldBytes_ : inbound_) += reply;
        written_.notify_all();
        arrived_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::condition_variable written_;
    Responder responder_;
    bool held_ = false;
    bool refuseCurrent_ = false;
    bool unplugged_ = false;
    QByteArray heldBytes_;
    QByteArray inbound_;
    std::vector<QByteArray> frames_;
    std::map<uint32_t, QByteArray> memory_;
    using Clock = std::chrono::steady_clock;
    // The bytes asked for later, by their time and then the order asked.
    void Send_Pending() {
        std::unique_lock lock(sendMutex_);
        for (;;) {
            if (pending_.empty()) {
                if (finishSending_) return;
                sendWake_.wait(lock);
                continue;
            }
            const auto first = pending_.begin();
            const Clock::time_point due = first->first.first;
            if (Clock::now() < due) {
                sendWake_.wait_until(lock, due);
                continue;
            }
            const QByteArray bytes = first->second;
            pending_.erase(first);
            lock.unlock();
            Arrive(bytes);
            const int late = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - due).count());
            if (late > latestLatenessMs_.load()) latestLatenessMs_.store(late);
            lock.lock();
        }
    }

    std::mutex sendMutex_;
    std::condition_variable sendWake_;
    std::map<std::pair<Clock::time_point, uint64_t>, QByteArray> pending_;
    uint64_t nextPiece_ = 0;
    bool finishSending_ = false;
    std::thread sender_;
    std::atomic<int> latestLatenessMs_{0};
};

class FakeTransport final : public SerialTransport {
  public:
    explicit FakeTransport(std::shared_ptr<FakeDevice> device) : device_(std::move(device)) {}

    bool Open(const QString& name) override {
        device_->openedDevice = name;
        return device_->openOk;
    }
    bool Raise_Dtr() override {
        device_->dtrRaised = device_->dtrOk;
        return device_->dtrOk;
    }
    bool Lower_Rts() override {
        device_->rtsLowered = device_->rtsOk;
        return device_->rtsOk;
    }
    void Purge() override {
        std::lock_guard lock(device_->mutex_);
        device_->inbound_.clear();
    }
    qint64 Bytes_Waiting() override {
        std::lock_guard lock(device_->mutex_);
        return device_->inbound_.size();
    }
    QByteArray Read_All() override {
        std::lock_guard lock(device_->mutex_);
        QByteArray all;
        all.swap(device_->inbound_);
        return all;
    }
    void Write(const QByteArray& data, int) override { device_->Written(data); }
    bool Wait_For_More(int timeoutMs) override {
        std::unique_lock lock(device_->mutex_);
        const qsizetype before = device_->inbound_.size();
        return device_->arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return device_->inbound_.size() > before || device_->unplugged_;
        }) && device_->inbound_.size() > before;
    }
    bool Gone() override {
        std::lock_guard lock(device_->mutex_);
        return device_->unplugged_;
    }

  private:
    std::shared_ptr<FakeDevice> device_;
};

// A factory for Tarm_SER that hands out transports on `device`.
inline TransportFactory Fake_Factory(const std::shared_ptr<FakeDevice>& device) {
    return [device] { return std::make_unique<FakeTransport>(device); };
}
