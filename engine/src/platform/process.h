#pragma once

#include <cstdint>

namespace QV::Platform {

// Ends the process at once with the given code (no shut-down, no exit
// handlers); standard streams are flushed first so no log line is lost.
[[noreturn]] void exitProcessNow(int code);

// The process's resident memory now and at its highest so far, in bytes (0 when unknown).
std::uint64_t residentBytes();
std::uint64_t peakResidentBytes();

// Processor time all the process's threads have used, in seconds: a frame's
// work even when the machine lends the process less than a processor.
double processorSeconds();

// Hands the heap's free pages back to the system, so memory freed after a
// load (decoded pictures handed to the driver) stops counting as resident.
void releaseFreeMemory();

}  // namespace QV::Platform
