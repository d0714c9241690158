#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "singleton.h"
#include "stopwatch.h"

namespace QV {

// A pool of timing records for profiling; the engine keeps it switched off
// unless QV_BENCHMARK names a file for a measured run's figures.
class Benchmarker : public Singleton<Benchmarker> {
public:
    static constexpr int kRecordCount = 100;
    // Frames the record has room for from its first: it never moves, so the
    // memory it holds is its frames alone (two hours at 60 frames a second fit).
    static constexpr size_t kReservedFrames = size_t(1) << 19;

    struct Record {
        Record* next = nullptr;
        float accumulated = 0.0f;  // seconds
        WTimer timer;
        bool active = false;
    };

    // One frame of a measured run.
    struct Frame {
        int frame = 0;               // the main loop's frame, as the input script counts them
        bool filled = true;          // its pixels filled (not an unseen frame of a screenshot run)
        double seconds = 0.0;        // the whole turn, its drawing finished
        double update = 0.0;         // of which the update
        double draw = 0.0;           // of which the drawing
        std::uint64_t resident = 0;  // resident bytes after it
        double processor = 0.0;      // processor seconds all threads used in it
    };

    Benchmarker();

    void setDisabled(int disabled) { mDisabled = disabled; }
    int isDisabled() const { return mDisabled; }

    // Start and stop timing a record; nothing happens while disabled or for a bad index.
    void begin(int index);
    void end(int index);
    // The record, or null for a bad index.
    const Record* record(int index) const;
    // Records that gathered time, linked through next; null while disabled.
    const Record* usedRecords();

    // Kept only while switched on; the room for kReservedFrames is taken at
    // the first, so its untouched part is not resident.
    void addFrame(const Frame& frame);
    const std::vector<Frame>& frames() const { return mFrames; }
    // The monotonic clock's reading (seconds) when the first frame of a state
    // named `state` was drawn; the first call per state counts.
    void noteFirstDrawn(const std::string& state, double clockSeconds);

    // The report: "first_drawn <state> <clock seconds>" lines, "frame <n>
    // <ms> <update ms> <draw ms> <resident KiB> <processor ms> <filled 1|0>" lines, then
    // "peak_resident <KiB>". False with the reason when the file cannot be written.
    bool writeReport(const std::string& path, std::uint64_t peakResident, std::string* error) const;

private:
    int mDisabled = 1;
    Record mRecords[kRecordCount];
    std::vector<Frame> mFrames;
    std::vector<std::pair<std::string, double>> mFirstDrawn;
};

}  // namespace QV
