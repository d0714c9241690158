#include "platform/calendar_clock.h"

#include <atomic>
#include <cmath>
#include <ctime>

#include "platform/run_settings.h"

namespace QV::Platform {

namespace {

// Microseconds the frames have gone on since start; read by the loading and
// social threads as well.
std::atomic<int64_t> gElapsedMicroseconds{0};

}  // namespace

int64_t calendarSeconds() {
    const RunSettings& settings = runSettings();
    if (!settings.fixedClock) return int64_t(std::time(nullptr));
    return settings.clockStart + gElapsedMicroseconds.load(std::memory_order_relaxed) / 1000000;
}

void advanceCalendar(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    gElapsedMicroseconds.fetch_add(int64_t(std::llround(seconds * 1e6)), std::memory_order_relaxed);
}

}  // namespace QV::Platform
