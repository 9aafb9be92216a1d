#pragma once

#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "update/IcmpEcho.h"

// An echo client for tests: gives a fixed outcome, or one outcome after the other (the
// last one repeats), optionally after a delay (a silent device takes the whole
// time-out), and records what was asked.
class FakeEcho final : public IcmpEcho {
  public:
    explicit FakeEcho(EchoOutcome outcome, bool takesTimeout = false, QString detail = {})
        : outcomes_{outcome}, takesTimeout_(takesTimeout), detail_(std::move(detail)) {}
    explicit FakeEcho(std::vector<EchoOutcome> outcomes, QString detail = {})
        : outcomes_(std::move(outcomes)), takesTimeout_(false), detail_(std::move(detail)) {}

    EchoResult Echo(quint32 ipv4, const QByteArray& data, int timeoutMs) override {
        EchoOutcome outcome;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            outcome = outcomes_[std::min(targets.size(), outcomes_.size() - 1)];
            targets.push_back(ipv4);
            payloads.push_back(data);
            timeouts.push_back(timeoutMs);
        }
        if (takesTimeout_) QThread::msleep(timeoutMs);
        return {outcome, detail_};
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
    std::vector<EchoOutcome> outcomes_;
    bool takesTimeout_;
    QString detail_;
};
