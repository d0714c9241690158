#pragma once

#include <cstdint>

namespace QV::Platform {

// The calendar time (seconds since 1970, UTC) that the game's dated rules read:
// the day of the everyday bonus, the hearts' refill, the times purchases and
// requests are kept with. The system's clock, or, in a run that sets QV_CLOCK,
// that start gone on by the frames' time, so a scripted run meets the same
// dates every time (and never a midnight it did not ask for).
int64_t calendarSeconds();

// The frame clock's step, once a frame: a fixed calendar goes on by it.
void advanceCalendar(double seconds);

}  // namespace QV::Platform
