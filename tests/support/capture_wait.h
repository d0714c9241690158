#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace qvtest {

// A test program's stand-in for a long loading job: it lasts until the
// window's picture is captured. Past three minutes, within the bound of the
// test running the program, it ends the program with `status` and a line
// saying what it waited for, so that test can tell what was missing.
inline void holdUntilCaptured(const std::atomic<bool>& captured, const char* program, int status) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!captured.load()) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            std::fprintf(stderr, "%s: waited 3 minutes for the window's picture to be captured\n", program);
            std::fflush(stderr);
            std::_Exit(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace qvtest
