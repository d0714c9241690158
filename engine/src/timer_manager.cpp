/*
 * Turns performance-counter readings into a per-frame delta in seconds, measured between
 * consecutive update calls from the reading taken at construction. Only the default system counter
 * picks up the run's fixed frame time and advances the calendar.
 */
#include "timer_manager.h"

#include "platform/calendar_clock.h"
#include "platform/run_settings.h"

namespace QV {

TimerManager::TimerManager(const PerformanceCounter* source)
    : mSource(source ? source : PerformanceCounter::system()) {
    if (!source) {
        mFixedDelta = static_cast<float>(Platform::runSettings().fixedFrameTime);
        mAdvancesCalendar = true;
    }
    mFrequency = mSource->frequency();
    // Keeps the division below finite.
    if (mFrequency == 0) mFrequency = 1;
    mLastCounter = mSource->counter();
    mFrameDelta = 0.0f;
}

void TimerManager::update() {
    std::uint64_t now = mSource->counter();
    // A counter reading lower than the last one becomes a negative count, clamped to 0 below.
    std::int64_t counts = static_cast<std::int64_t>(now - mLastCounter);
    float delta = static_cast<float>(static_cast<double>(counts) / static_cast<double>(mFrequency));
    mFrameDelta = delta < 0.0f ? 0.0f : delta;
    // With a fixed time of 0.016, every frame reports 0.016, while mLastCounter still advances.
    if (mFixedDelta > 0.0f) mFrameDelta = mFixedDelta;
    mLastCounter = now;
    // The game's frames are the calendar's time in a run that fixes it.
    if (mAdvancesCalendar) Platform::advanceCalendar(mFrameDelta);
}

}  // namespace QV
