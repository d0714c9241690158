// The real game, measured: each case starts `glimvale` in a run folder of its
// own (an offscreen 1280x720 window on the machine's OpenGL, Mesa llvmpipe
// under scripts/env.sh), its content packed into "data.qvp" and its run
// driven by an input script, and reads the figures the game writes to the
// QV_BENCHMARK file.
//
// - StartToLogo: from starting the process to the first drawn frame of the
//   logo, as a player starts it (frames follow the clock).
// - LogoSkippedToMenu: from the logo's first drawn frame to the main menu's,
//   the player clicking both logos away at once (frames follow the clock).
// - BusiestLevel: a fresh profile plays through the menu, the intro and the
//   map into bench/content/bench_busiest.lua and swaps its bomb with its colour
//   bomb; the frames of the fifteen seconds after the swap (the red chips
//   turning into bombs one by one, then all going off, the board refilling)
//   give the frame time (median, 99th percentile, worst) and the resident
//   memory, and the processor time all the game's threads spend on a frame
//   (cpu_*: the work itself, which a busy machine stretches but does not
//   change). The run steps
//   by a fixed 1/60 s so every run plays the same frames; the game then does
//   not sleep between frames and each frame's time is its real work: input,
//   update, drawing and the driver finishing the picture.
// Builds with the tests (it stands on their fixtures).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_main.h"
#include "game_run_bench.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using gamebench::Report;
using gamebench::environment;
using gamebench::percentile;
using gamebench::prepareRun;
using gamebench::readReport;

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Frames following the clock, each of the ten runs gives the time from `from`'s
// first drawn frame (from starting the process when empty) to `to`'s.
void timeToFirstFrame(benchmark::State& state, const std::string& script, const std::string& from,
                      const std::string& to) {
    qvtest::TempDir dir;
    std::string error;
    if (!prepareRun(dir, script, "", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> waits;
    for (auto _ : state) {
        fs::remove(dir.file("benchmark.txt"));
        // The steady clock is the monotonic clock the game reports on.
        const double launched = monotonicSeconds();
        if (const std::string ended = gamebench::playGame(dir, environment(dir, false)); !ended.empty()) {
            gamebench::stopRun(state, dir, ended);
            return;
        }
        const Report report = readReport(dir.file("benchmark.txt"));
        if (const std::string unfilled = gamebench::unfilledFrames(report); !unfilled.empty()) {
            gamebench::stopRun(state, dir, unfilled);
            return;
        }
        const auto start = report.firstDrawn.find(from);
        const auto end = report.firstDrawn.find(to);
        if ((!from.empty() && start == report.firstDrawn.end()) || end == report.firstDrawn.end()) {
            const std::string missing = end == report.firstDrawn.end() ? to : from;
            gamebench::stopRun(state, dir, "no frame of " + missing + " drawn");
            return;
        }
        waits.push_back(end->second - (from.empty() ? launched : start->second));
        state.SetIterationTime(waits.back());
    }
    state.counters["median_s"] = percentile(waits, 0.5);
    state.counters["worst_s"] = percentile(waits, 1.0);
}

void StartToLogo(benchmark::State& state) { timeToFirstFrame(state, "30 close\n", "", "LogoGameState"); }
BENCHMARK(StartToLogo)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The close comes long after the menu, however slow the machine.
void LogoSkippedToMenu(benchmark::State& state) {
    timeToFirstFrame(state, "1 click 640 360\n3 click 640 360\n400 close\n", "LogoGameState", "MainMenu");
}
BENCHMARK(LogoSkippedToMenu)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Frames of a fixed 1/60 s step: the road of the scripted tests (which step
// by 0.02 s) stretched by 1.2.
constexpr int kSwapFrame = 1860;
constexpr int kMeasuredFrames = 900;

std::string busiestScript() {
    std::string script = "480 button btnPlay\n";
    for (int frame = 588; frame <= 984; frame += 36) script += std::to_string(frame) + " click 100 650\n";
    script += "1200 button btnOk\n1320 click 170 478\n1440 button btnPlay\n";
    script += std::to_string(kSwapFrame) + " swap 4 4 4 5\n";
    script += std::to_string(kSwapFrame + kMeasuredFrames + 10) + " close\n";
    return script;
}

void BusiestLevel(benchmark::State& state) {
    qvtest::TempDir dir;
    std::string error;
    if (!prepareRun(dir, busiestScript(), "bench_busiest", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> frames, updates, draws, processor;
    double resident = 0, peak = 0;
    for (auto _ : state) {
        fs::remove(dir.file("benchmark.txt"));
        if (const std::string ended = gamebench::playGame(dir, environment(dir, true)); !ended.empty()) {
            gamebench::stopRun(state, dir, ended);
            return;
        }
        const std::string log = qvtest::readFile(dir.file("QV.log"));
        if (log.find("Level started: bench_busiest") == std::string::npos) {
            gamebench::stopRun(state, dir, "the benchmark level did not start");
            return;
        }
        const Report report = readReport(dir.file("benchmark.txt"));
        const std::string unfilled = gamebench::unfilledFrames(report, kSwapFrame, kSwapFrame + kMeasuredFrames);
        if (!unfilled.empty()) {
            gamebench::stopRun(state, dir, unfilled);
            return;
        }
        for (const Report::Frame& frame : report.frames) {
            if (frame.frame < kSwapFrame || frame.frame >= kSwapFrame + kMeasuredFrames) continue;
            frames.push_back(frame.ms);
            updates.push_back(frame.updateMs);
            draws.push_back(frame.drawMs);
            processor.push_back(frame.processorMs);
            resident = std::max(resident, frame.residentKiB / 1024.0);
        }
        peak = std::max(peak, report.peakResidentKiB / 1024.0);
        state.SetIterationTime(percentile(frames, 0.5) / 1000.0);
    }
    if (frames.empty()) {
        state.SkipWithError("no measured frames");
        return;
    }
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = percentile(frames, 0.5);
    state.counters["p99_ms"] = percentile(frames, 0.99);
    state.counters["worst_ms"] = percentile(frames, 1.0);
    state.counters["update_median_ms"] = percentile(updates, 0.5);
    state.counters["draw_median_ms"] = percentile(draws, 0.5);
    state.counters["cpu_median_ms"] = percentile(processor, 0.5);
    state.counters["cpu_p99_ms"] = percentile(processor, 0.99);
    state.counters["level_rss_MB"] = resident;
    state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(BusiestLevel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

QV_BENCHMARK_MAIN();
