#pragma once

namespace QV::Platform {

// The heap top a freed frame leaves is kept for the next frame, up to this
// many bytes, instead of going back to the system.
constexpr long kKeptFrameMemory = 16L << 20;

// Keeps the memory a frame frees for the next one. A software rasterizer
// allocates its per-frame scene (the triangles, their bins) on the heap and
// frees it when the frame is drawn; with the C library's defaults the freed
// top of the heap went back to the system every frame, and every next frame
// faulted its pages in again. Before the GL driver is loaded. Returns whether
// the heap now keeps it: not where the user set the trim threshold
// themselves (MALLOC_TRIM_THRESHOLD_, GLIBC_TUNABLES), nor under an
// allocator that ignores the setting (a sanitizer's).
bool keepFrameMemory();

}  // namespace QV::Platform
