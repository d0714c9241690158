/*
 * Reads and ends the running process on Linux: an immediate exit that flushes the C streams first,
 * resident and peak memory from the /proc files, processor time from the process clock, and
 * handing freed heap back to the system. Each reader returns 0 when its source fails.
 */
#include "platform/process.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace QV::Platform {

void exitProcessNow(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    // Only the low 8 bits reach the parent anyway: 256 exits as 0, -1 as 255.
    _exit(code & 0xFF);
}

std::uint64_t residentBytes() {
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    const long page = sysconf(_SC_PAGESIZE);
    // statm counts pages: 2500 resident pages of 4096 bytes give 10240000 bytes.
    return read == 2 && page > 0 ? resident * std::uint64_t(page) : 0;
}

std::uint64_t peakResidentBytes() {
    FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof(line), file))
        if (std::strncmp(line, "VmHWM:", 6) == 0 && std::sscanf(line + 6, "%llu", &kib) == 1) break;
    std::fclose(file);
    // VmHWM is in KiB; with no such line kib stays 0, so the result is 0.
    return kib * 1024;
}

double processorSeconds() {
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return 0.0;
    return double(used.tv_sec) + double(used.tv_nsec) * 1e-9;
}

void releaseFreeMemory() { malloc_trim(0); }

}  // namespace QV::Platform
