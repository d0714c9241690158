#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/frame_memory.h"

namespace {

using QV::Platform::keepFrameMemory;

// What a frame of the software rasterizer does: many blocks below the size
// that gets mappings of its own, freed together once the frame is drawn.
// The heap's free top must still be there for the next frame.
TEST(FrameMemory, AFreedFrameStaysForTheNext) {
    if (!keepFrameMemory()) {
        // Only an allocator that ignores the setting (a sanitizer's) says no
        // here; the optimized build checks the heap itself.
        EXPECT_EQ(mallopt(M_TRIM_THRESHOLD, 1 << 20), 0);
        return;
    }
    malloc_trim(0);
    const size_t before = mallinfo2().arena;
    std::vector<void*> blocks;
    for (int i = 0; i < 128; ++i) blocks.push_back(std::malloc(64 * 1024));  // 8 MB
    const size_t grown = mallinfo2().arena;
    ASSERT_GE(grown, before + (8u << 20) - (64u << 10));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    // With the library's defaults about half of it went back at once.
    EXPECT_EQ(mallinfo2().arena, grown);
}

// The user's own threshold is theirs, in either way the C library reads it.
TEST(FrameMemory, TheUsersTrimThresholdIsKept) {
    for (const char* name : {"MALLOC_TRIM_THRESHOLD_", "GLIBC_TUNABLES"}) {
        const char* before = std::getenv(name);
        const std::string saved = before ? before : "";
        setenv(name, std::string(name) == "GLIBC_TUNABLES" ? "glibc.malloc.trim_threshold=131072" : "131072", 1);
        EXPECT_FALSE(keepFrameMemory()) << name;
        if (before) setenv(name, saved.c_str(), 1); else unsetenv(name);
    }
}

}  // namespace
