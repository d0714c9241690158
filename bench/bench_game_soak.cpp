// The real game played for a long while, to see whether its memory grows:
// a fresh profile goes through the menu, the intro and the map into
// bench/content/bench_soak.lua (a level won with its one move), then the run
// repeats a cycle: the level's stone, its start window's Play, the winning
// swap, the win window closed (the map is built again, the awards fly, the
// friends' faces are put on again), the star shop, the gifts from friends and
// the map's menu, each opened and closed. Every 60 s of play the map refreshes its
// friends too. Steps of 1/60 s, as bench_game_run takes them.
//
// Prints the resident memory on the map at the end of the first cycle (all
// the content met once) and of the last, and reports both with the growth.
// The game keeps a record of every frame for the QV_BENCHMARK file until it
// ends: some 50 KB a cycle of the growth is that record's.
// Slow (about 20 s a cycle on two busy processors); not part of the test
// command. QV_SOAK_CYCLES=<n> sets another number of cycles,
// QV_SOAK_LOG=<file> keeps the game's log there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_run_bench.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// The opening for a new game, as bench_game_run's: the main menu's Play,
// the intro clicked through and the daily bonus taken; then the player
// connects to the social service from the first level's start window, so the
// map shows friends, their faces and gifts.
constexpr int kFirstCycle = 1700;
constexpr int kCycleFrames = 1100;

// Frames after a cycle's start.
constexpr int kPlay = 120;
constexpr int kSwap = 420;
constexpr int kCloseWin = 660;
constexpr int kShop = 780;
constexpr int kCloseShop = 820;
constexpr int kMail = 880;
constexpr int kCloseMail = 940;
constexpr int kMenu = 1000;
constexpr int kCloseMenu = 1060;
// The map is still here: the marker has walked, the windows are closed.
constexpr int kMeasured = kCycleFrames - 2;

std::string soakScript(int cycles) {
    std::string script = "480 button btnPlay\n";
    for (int frame = 588; frame <= 984; frame += 36) script += std::to_string(frame) + " click 100 650\n";
    script += "1200 button btnOk\n1320 click 190 640\n1440 button facebook_btn_left\n1520 button btnClose\n"
              "1600 button btnClose\n";
    gamerun::Script lines;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const int at = kFirstCycle + cycle * kCycleFrames;
        lines.at(at, "click 190 640").at(at + kPlay, "button btnPlay").at(at + kSwap, "swap 2 8 2 9");
        lines.at(at + kCloseWin, "button btnClose").at(at + kShop, "button btnBuyStars");
        lines.at(at + kCloseShop, "button btnClose").at(at + kMail, "button btnMail");
        lines.at(at + kCloseMail, "button btnClose").at(at + kMenu, "key 27").at(at + kCloseMenu, "button btnAccept");
    }
    lines.at(kFirstCycle + cycles * kCycleFrames + 10, "close");
    return script + lines.text();
}

int cyclesWanted(int fallback) {
    const char* set = std::getenv("QV_SOAK_CYCLES");
    const int n = set ? std::atoi(set) : 0;
    return n > 0 ? n : fallback;
}

int countOf(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
    return n;
}

void Soak(benchmark::State& state) {
    const int cycles = cyclesWanted(int(state.range(0)));
    qvtest::TempDir dir;
    std::string error;
    if (!gamebench::prepareRun(dir, soakScript(cycles), "bench_soak", &error, "meadow_2")) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> cycleEnds;  // MB on the map at the end of each cycle
    for (auto _ : state) {
        std::filesystem::remove(dir.file("benchmark.txt"));
        qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), gamebench::environment(dir, true));
        if (!game.wait() || game.exitCode() != 0) {
            state.SkipWithError("the game did not end with status 0");
            return;
        }
        const std::string log = qvtest::readFile(dir.file("QV.log"));
        if (const char* keep = std::getenv("QV_SOAK_LOG")) qvtest::writeFile(keep, log);
        const int wins = countOf(log, "Level won: bench_soak");
        if (wins != cycles) {
            state.SkipWithError(("the level was won " + std::to_string(wins) + " times of " +
                                 std::to_string(cycles)).c_str());
            return;
        }
        const gamebench::Report report = gamebench::readReport(dir.file("benchmark.txt"));
        for (const gamebench::Report::Frame& frame : report.frames) {
            const int into = frame.frame - kFirstCycle;
            if (into >= 0 && into % kCycleFrames == kMeasured) cycleEnds.push_back(frame.residentKiB / 1024.0);
        }
        state.SetIterationTime(1.0);
    }
    if (cycleEnds.size() < 2) {
        state.SkipWithError("fewer than two cycles measured");
        return;
    }
    const size_t step = std::max<size_t>(1, cycleEnds.size() / 10);
    for (size_t i = 0; i < cycleEnds.size(); i += step) std::printf("cycle %zu: %.1f MB\n", i + 1, cycleEnds[i]);
    std::printf("start (end of cycle 1): %.1f MB, end (cycle %zu): %.1f MB\n", cycleEnds.front(), cycleEnds.size(),
                cycleEnds.back());
    state.counters["cycles"] = double(cycleEnds.size());
    state.counters["start_rss_MB"] = cycleEnds.front();
    state.counters["end_rss_MB"] = cycleEnds.back();
    state.counters["most_rss_MB"] = *std::max_element(cycleEnds.begin(), cycleEnds.end());
    state.counters["growth_MB"] = cycleEnds.back() - cycleEnds.front();
}
BENCHMARK(Soak)->Arg(200)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
