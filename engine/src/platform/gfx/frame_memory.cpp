#include "platform/gfx/frame_memory.h"

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace QV::Platform {

namespace {

bool userSetTrimThreshold() {
    if (std::getenv("MALLOC_TRIM_THRESHOLD_")) return true;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables && std::strstr(tunables, "malloc.trim_threshold");
}

}  // namespace

bool keepFrameMemory() {
#if defined(__GLIBC__)
    if (userSetTrimThreshold()) return false;
    // Once is enough: the setting holds for the whole process.
    static const bool kept = mallopt(M_TRIM_THRESHOLD, int(kKeptFrameMemory)) == 1;
    return kept;
#else
    return false;
#endif
}

}  // namespace QV::Platform
