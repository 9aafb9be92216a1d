#pragma once

// The series and the claims of running updates, read on a thread of its own, so that a window
// following them is never held up while another run holds the series' lock (a listing waits
// up to 5 s for it).

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "common/OpResult.h"
#include "production/Series.h"
#include "production/SeriesStore.h"

struct SeriesStates {
    OpResult seriesRead = OpResult::Success();
    Series series;
    // Not tried when the series cannot be read.
    OpResult claimsRead = OpResult::Success();
    std::vector<LiveClaim> claims;
};

// Reads the series of `projectDir`, then its live claims (none without a series), here.
SeriesStates Read_Series_States(const QString& projectDir);

class SeriesStatesReader : public QObject {
  public:
    explicit SeriesStatesReader(QObject* parent = nullptr) : QObject(parent) {}
    // Waits for a read in progress; what it read is dropped.
    ~SeriesStatesReader() override;
    SeriesStatesReader(const SeriesStatesReader&) = delete;
    SeriesStatesReader& operator=(const SeriesStatesReader&) = delete;

    // Starts reading; false (and nothing started) while a read is in progress. Done is called
    // in this object's thread with what was read and `tag`.
    bool Start(const QString& projectDir, int tag);
    bool Reading() const { return reading_; }

    std::function<void(const SeriesStates& states, int tag)> Done;

  private:
    std::thread worker_;
    std::atomic<bool> reading_ = false;
};
