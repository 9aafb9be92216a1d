/*
 * Reads a series and its claims on a worker thread, then hands the result back through the
 * object's event queue. One read runs at a time: the flag set at the start is cleared only when
 * the queued result is delivered.
 */
#include "production/SeriesStatesReader.h"

#include <QMetaObject>

SeriesStates Read_Series_States(const QString& projectDir) {
    SeriesStates states;
    states.seriesRead = Load_Series(projectDir, states.series);
    if (states.seriesRead.ok() && Has_Series(projectDir)) {
        states.claimsRead = List_Claims(projectDir, states.claims);
    }
    return states;
}

SeriesStatesReader::~SeriesStatesReader() {
    // The result posted to this object goes with it.
    if (worker_.joinable()) worker_.join();
}

bool SeriesStatesReader::Start(const QString& projectDir, int tag) {
    if (reading_) return false;
    if (worker_.joinable()) worker_.join();  // it has posted its result: it ends at once
    reading_ = true;
    worker_ = std::thread([this, projectDir, tag] {
        SeriesStates states = Read_Series_States(projectDir);
        QMetaObject::invokeMethod(
            this,
            [this, states, tag] {
                // Cleared before the callback, so that Done may itself call Start for the next
                // read.
                reading_ = false;
                if (Done) Done(states, tag);
            },
            Qt::QueuedConnection);
    });
    return true;
}
