#pragma once

#include <cstdint>
#include <string>

namespace QV::Platform {

// Settings a scripted run takes from its environment so that it repeats exactly,
// and whether it is measured.
struct RunSettings {
    // QV_FIXED_DT: seconds every frame advances, with no pacing sleep; 0 when unset.
    double fixedFrameTime = 0.0;
    // QV_PERF_COUNTER: the value every random seed takes instead of the counter.
    bool fixedCounter = false;
    uint64_t counterValue = 0;
    // QV_CLOCK: the calendar time (seconds since 1970, UTC) the game's clock
    // reads at start; from there it goes on by the frames' time.
    bool fixedClock = false;
    int64_t clockStart = 0;
    // QV_BENCHMARK: the file the frame figures are written to; empty when unset.
    std::string benchmarkFile;
    // QV_DRAW_ONLY_SCREENSHOTS=1 in a run QV_INPUT_SCRIPT drives: only the
    // frames its script takes a screenshot of fill the window's pixels; the
    // others run every draw but fill none.
    bool drawOnlyScreenshots = false;
    // One line per variable that is set but cannot be used (it is then ignored).
    std::string errors;
};

// Reads the environment once; later calls return the same settings.
const RunSettings& runSettings();

// How a QV_PERF_COUNTER text reads: a whole number of at most 64 bits, never
// negative (the value is set only then); a whole number past that; or no
// whole number at all.
enum class CounterText { Value, TooLarge, NotANumber };
CounterText readPerformanceCounter(const char* text, uint64_t* value);
// Whether the text reads as a value (readPerformanceCounter), taken into value.
bool parsePerformanceCounter(const char* text, uint64_t* value);

// The latest QV_CLOCK the game takes: the last second of the year 9999, which
// the calendar functions still read.
constexpr int64_t kLatestClockStart = 253402300799;

// Parses the variables' texts (null = unset); for tests.
RunSettings parseRunSettings(const char* fixedFrameTime, const char* performanceCounter,
                             const char* clockStart = nullptr, const char* drawOnlyScreenshots = nullptr,
                             const char* inputScript = nullptr);

}  // namespace QV::Platform
