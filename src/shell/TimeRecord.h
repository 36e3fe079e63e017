#pragma once
// A small stopwatch on the local wall clock, for the tracking client's level clocks.
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"

class TimeRecord {
public:
    engine::DateTime time = engine::DateTime::minValue();
    double totalSeconds = 0;

    void StartRecord() { time = engine::Clock::now(); }
    double GetTime() const { return (engine::Clock::now() - time).totalSeconds(); }
    void RecordTime() {
        totalSeconds += GetTime();
        StartRecord();
    }
    void ResetRecordTime() { totalSeconds = 0; }
    double GetRecordTime() const { return totalSeconds; }
};
