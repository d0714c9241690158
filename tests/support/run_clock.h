#pragma once

#include <cstdint>

namespace qvtest {

// The calendar a scripted game run reads (QV_CLOCK): noon, UTC, so no run
// meets a midnight unless it asks for one. Dates the tests write into a run's
// profile are counted from it.
constexpr int64_t kRunClock = 1781524800;  // 2026-06-15 12:00:00 UTC
constexpr int64_t kDaySeconds = 86400;

// The start of the run's day, `days` days on.
constexpr uint64_t runDay(int64_t days) { return uint64_t((kRunClock / kDaySeconds + days) * kDaySeconds); }

}  // namespace qvtest
