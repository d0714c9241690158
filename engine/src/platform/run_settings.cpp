/*
 * Turns the QV_ environment variables into one RunSettings for the whole process. parseRunSettings
 * checks each text on its own; a bad one leaves its field at the default and adds one ERROR line
 * to errors, so the run goes on with the normal behaviour. readPerformanceCounter sorts a counter
 * text into three cases and also serves QV_CLOCK through parsePerformanceCounter. runSettings
 * reads the environment only on its first call, so later changes to the environment are not seen.
 */
#include "platform/run_settings.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace QV::Platform {

CounterText readPerformanceCounter(const char* text, uint64_t* value) {
    // Null and empty are both NotANumber, and value is left untouched.
    if (!text || !*text) return CounterText::NotANumber;
    // strtoull takes a minus sign after blanks too, and negates: no count of the counter.
    const char* first = text;
    while (std::isspace(static_cast<unsigned char>(*first))) ++first;
    // The blanks are skipped here the same way strtoull skips them, so " -5" is refused rather
    // than read as 2^64 - 5.
    if (*first == '-') return CounterText::NotANumber;
    errno = 0;
    char* end = nullptr;
    const unsigned long long read = std::strtoull(text, &end, 10);
    // An end still at the start means no digits; any trailing character, even a blank as in "12 ",
    // makes the whole text no number.
    if (end == text || *end != '\0') return CounterText::NotANumber;
    // strtoull sets ERANGE past 64 bits: "18446744073709551616" is TooLarge.
    if (errno == ERANGE) return CounterText::TooLarge;
    if (errno != 0) return CounterText::NotANumber;
    *value = read;
    return CounterText::Value;
}

bool parsePerformanceCounter(const char* text, uint64_t* value) {
    return readPerformanceCounter(text, value) == CounterText::Value;
}

RunSettings parseRunSettings(const char* fixedFrameTime, const char* performanceCounter, const char* clockStart,
                             const char* drawOnlyScreenshots, const char* inputScript) {
    RunSettings settings;
    if (fixedFrameTime && *fixedFrameTime) {
        errno = 0;
        char* end = nullptr;
        const double value = std::strtod(fixedFrameTime, &end);
        // Above a second a frame would be no frame at all; the game caps its step anyway.
        if (errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0.0 || value > 1.0) {
            settings.errors += std::string("ERROR: QV_FIXED_DT '") + fixedFrameTime +
                               "' is not a number of seconds in (0, 1]; frames keep the clock's time\n";
        } else {
            settings.fixedFrameTime = value;
        }
    }
    if (performanceCounter && *performanceCounter) {
        // counterValue is written only in the Value case, and fixedCounter stays false in the
        // other two.
        switch (readPerformanceCounter(performanceCounter, &settings.counterValue)) {
            case CounterText::Value: settings.fixedCounter = true; break;
            case CounterText::TooLarge:
                settings.errors += std::string("ERROR: QV_PERF_COUNTER '") + performanceCounter +
                                   "' is too large: the counter is at most " +
                                   std::to_string(std::numeric_limits<uint64_t>::max()) +
                                   "; seeds keep the counter\n";
                break;
            case CounterText::NotANumber:
                settings.errors += std::string("ERROR: QV_PERF_COUNTER '") + performanceCounter +
                                   "' is not a non-negative integer; seeds keep the counter\n";
                break;
        }
    }
    if (clockStart && *clockStart) {
        uint64_t value = 0;
        // The clock uses the counter's syntax, so a sign, a fraction or trailing text is refused,
        // and its top is kLatestClockStart, not 2^64.
        if (!parsePerformanceCounter(clockStart, &value) || value > uint64_t(kLatestClockStart)) {
            settings.errors += std::string("ERROR: QV_CLOCK '") + clockStart +
                               "' is not a number of seconds since 1970 from 0 to " +
                               std::to_string(kLatestClockStart) + "; the game keeps the system's clock\n";
        } else {
            settings.fixedClock = true;
            // The value is at most kLatestClockStart here, so it fits int64_t.
            settings.clockStart = int64_t(value);
        }
    }
    if (drawOnlyScreenshots && *drawOnlyScreenshots) {
        const std::string value = drawOnlyScreenshots;
        // Only the exact texts "1" and "0" are understood: " 1" or "01" is an error, and "0" is
        // taken with no message.
        if (value == "1" && inputScript && *inputScript) {
            settings.drawOnlyScreenshots = true;
        } else if (value == "1") {
            // Without a script no frame is a screenshot's: the window would keep its last picture for good.
            settings.errors += "ERROR: QV_DRAW_ONLY_SCREENSHOTS '1' holds only in a run QV_INPUT_SCRIPT drives; every "
                               "frame is drawn\n";
        } else if (value != "0") {
            settings.errors += "ERROR: QV_DRAW_ONLY_SCREENSHOTS '" + value + "' is neither 0 nor 1; every frame is drawn\n";
        }
    }
    return settings;
}

const RunSettings& runSettings() {
    // A function-local static is built once even when threads race on the first call, and every
    // caller then shares the same object.
    static const RunSettings settings = [] {
        RunSettings read = parseRunSettings(std::getenv("QV_FIXED_DT"), std::getenv("QV_PERF_COUNTER"),
                                            std::getenv("QV_CLOCK"), std::getenv("QV_DRAW_ONLY_SCREENSHOTS"),
                                            std::getenv("QV_INPUT_SCRIPT"));
        // QV_BENCHMARK is not checked: set but empty gives the same empty path as unset.
        if (const char* file = std::getenv("QV_BENCHMARK")) read.benchmarkFile = file;
        return read;
    }();
    return settings;
}

}  // namespace QV::Platform
