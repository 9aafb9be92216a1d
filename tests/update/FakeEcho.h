#pragma once

#include <QThread>
#include <atomic>
#include <mutex>
#include <vector>

#include "update/IcmpEcho.h"

// An echo client for tests: gives a fixed outcome, optionally after a delay (a silent
// device takes the whole time-out), and records what was asked.
class FakeEcho final : public IcmpEcho {
  public:
    explicit FakeEcho(EchoOutcome outcome, bool takesTimeout = false, QString detail = {})
        : outcome_(outcome), takesTimeout_(takesTimeout), detail_(std::move(detail)) {}

    EchoResult Echo(quint32 ipv4, const QByteArray& data, int timeoutMs) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            targets.push_back(ipv4);
            payloads.push_back(data);
            timeouts.push_back(timeoutMs);
        }
        if (takesTimeout_) QThread::msleep(timeoutMs);
        return {outcome_, detail_};
    }

    std::size_t Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return targets.size();
    }

    std::vector<quint32> targets;
    std::vector<QByteArray> payloads;
    std::vector<int> timeouts;

  private:
    std::mutex mutex_;
    EchoOutcome outcome_;
    bool takesTimeout_;
    QString detail_;
};
