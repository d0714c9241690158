/*
 * Picks the llvmpipe thread count from the processors this process may run on, falling back to the
 * online count, and writes it to LP_NUM_THREADS unless it is already set.
 */
#include "platform/gfx/rasterizer_threads.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace QV::Platform {

namespace {

// The processors this process may run on (its affinity, as `taskset` sets it).
int usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    // Reached when the affinity query fails or reports no processors; if sysconf fails too, one
    // processor is assumed.
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

}  // namespace

int rasterizerThreadsFor(int processors) {
    constexpr int kMostThreads = 8;
    if (processors <= 2) return std::max(processors, 1);
    // Worked cases: 12 processors give 6 threads, 3 give 1 raised to 2, and 32 give 16 capped at
    // 8.
    return std::min(std::max(processors / 2, 2), kMostThreads);
}

void chooseRasterizerThreads() {
    const char* set = std::getenv("LP_NUM_THREADS");
    if (set && *set) return;
    setenv("LP_NUM_THREADS", std::to_string(rasterizerThreadsFor(usableProcessors())).c_str(), 1);
}

}  // namespace QV::Platform
