// The real game played for a long while, to see whether its memory grows.
// A fresh profile goes through the menu, the intro and the map into
// bench/content/bench_soak.lua (a level won with its one move); a cycle is
// then the level's stone, its start window's Play, the winning swap, the win
// window closed (the map is built again, the awards fly, the friends' faces
// are put on again), the star shop, the gifts from friends and the map's
// menu, each opened and closed. Steps of 1/60 s, as bench_game_run takes them.
//
// Soak repeats the cycle. MapStay is a player who mostly leaves the game on
// the map: rounds of one cycle and then some minutes of the map alone (its
// animations, particles and sounds, the friends' refresh every 60 s, the
// pointer moved over the stones now and then).
//
// The resident memory comes from the game's QV_BENCHMARK record, which keeps
// every frame (48 bytes each) until the game ends. Its room is taken whole at
// its first frame and only the part written is resident, so the record holds
// exactly its frames: both cases report the game's memory with the record's
// share taken off (the raw figure beside it).
// Slow (about 16 s a cycle on two quiet processors, some 65 s a minute of map on two busy
// processors); not part of the test command. QV_SOAK_CYCLES=<n> sets
// Soak's cycles, QV_SOAK_ROUNDS=<n> and QV_SOAK_IDLE_MINUTES=<n> MapStay's
// rounds and minutes a round, QV_SOAK_LOG=<file> keeps the game's log there
// (however the run ended). A run waits as long as the game makes progress, and
// a failed run keeps its folder and names it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_main.h"
#include "benchmarker.h"
#include "game_run_bench.h"
#include "support/temp_dir.h"

namespace {

// The opening for a new game, as bench_game_run's: the main menu's Play,
// the intro clicked through and the daily bonus taken; then the player
// connects to the social service from the first level's start window, so the
// map shows friends, their faces and gifts.
constexpr int kFirstCycle = 1700;
constexpr int kCycleFrames = 1340;
constexpr int kFramesPerMinute = 3600;
// The pointer rests this long between moves while the map is left alone.
constexpr int kPointerRest = 600;

// Frames after a cycle's start. The win window opens once the board has
// settled: with the fixed seed the refills' cascades put it 210 to 390
// frames after the swap, so it is closed 480 frames after.
constexpr int kPlay = 120;
constexpr int kSwap = 420;
constexpr int kCloseWin = 900;
constexpr int kShop = 1020;
constexpr int kCloseShop = 1060;
constexpr int kMail = 1120;
constexpr int kCloseMail = 1180;
constexpr int kMenu = 1240;
constexpr int kCloseMenu = 1300;
// The map is still here: the marker has walked, the windows are closed.
constexpr int kMeasured = kCycleFrames - 2;

// The memory the frame record holds once `frames` are written.
constexpr double kRecordKiBPerFrame = double(sizeof(QV::Benchmarker::Frame)) / 1024.0;

std::string opening() {
    std::string script = "480 button btnPlay\n";
    for (int frame = 588; frame <= 984; frame += 36) script += std::to_string(frame) + " click 100 650\n";
    return script + "1200 button btnOk\n1320 click 170 478\n1440 button facebook_btn_left\n1520 button btnClose\n"
                    "1600 button btnClose\n";
}

void addCycle(gamerun::Script& lines, int at) {
    lines.at(at, "click 170 478").at(at + kPlay, "button btnPlay").at(at + kSwap, "swap 2 8 2 9");
    lines.at(at + kCloseWin, "button btnClose").at(at + kShop, "button btnBuyStars");
    lines.at(at + kCloseShop, "button btnClose").at(at + kMail, "button btnMail");
    lines.at(at + kCloseMail, "button btnClose").at(at + kMenu, "key 27").at(at + kCloseMenu, "button btnAccept");
}

// The map left alone from `from` for `frames`: the pointer drifts over the
// stones and the map's open ground, never pressed.
void addIdle(gamerun::Script& lines, int from, int frames) {
    static const char* const kRests[] = {"move 170 478", "move 640 360", "move 420 560", "move 1000 220"};
    int rest = 0;
    for (int at = from + kPointerRest; at < from + frames; at += kPointerRest) lines.at(at, kRests[rest++ % 4]);
}

int wanted(const char* name, int fallback) {
    const char* set = std::getenv(name);
    const int n = set ? std::atoi(set) : 0;
    return n > 0 ? n : fallback;
}

int countOf(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
    return n;
}

// One frame's memory: the process's and the game's own (the record's share off).
struct Resident {
    int frame = 0;
    double rawMB = 0;
    double gameMB = 0;
};

// The windows each cycle opens, as the log names them.
const char* const kCycleWindows[] = {"win_level_window_ui", "buy_valuta_window_ui", "requests_wnd_ui", "map_menu_ui"};

// Empty when each of `cycles` cycles opened every window it is meant to and
// every scripted click found its widget; else what was missed.
std::string missedVisits(const std::string& log, int cycles) {
    std::string missed;
    for (const char* window : kCycleWindows) {
        const int shown = countOf(log, std::string("Window shown: ") + window + "\n");
        if (shown != cycles)
            missed += std::string(missed.empty() ? "" : "; ") + window + " shown " + std::to_string(shown) + " times of " +
                      std::to_string(cycles);
    }
    if (const int unclicked = countOf(log, "ERROR: No shown widget"))
        missed += std::string(missed.empty() ? "" : "; ") + std::to_string(unclicked) + " clicks found no widget";
    return missed;
}

// Runs the game on `script` once and gives each recorded frame's memory;
// false (and the run stopped, its folder kept) when it did not end well, won
// fewer times or a cycle missed one of its windows. The game is waited for as
// long as it makes progress, however slow the machine.
bool playSoak(benchmark::State& state, const std::string& script, int wins, std::vector<Resident>* frames) {
    qvtest::TempDir dir;
    std::string error;
    if (!gamebench::prepareRun(dir, script, "bench_soak", &error, "meadow_2")) {
        state.SkipWithError(error.c_str());
        return false;
    }
    const std::string ended = gamebench::playGame(dir, gamebench::environment(dir, true));
    // Kept however the run ended.
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    if (const char* keep = std::getenv("QV_SOAK_LOG")) qvtest::writeFile(keep, log);
    if (!ended.empty()) {
        gamebench::stopRun(state, dir, ended);
        return false;
    }
    const int won = countOf(log, "Level won: bench_soak");
    if (won != wins) {
        gamebench::stopRun(state, dir, "the level was won " + std::to_string(won) + " times of " + std::to_string(wins));
        return false;
    }
    if (const std::string missed = missedVisits(log, wins); !missed.empty()) {
        gamebench::stopRun(state, dir, "the cycles missed what they visit: " + missed);
        return false;
    }
    const gamebench::Report report = gamebench::readReport(dir.file("benchmark.txt"));
    if (const std::string unfilled = gamebench::unfilledFrames(report); !unfilled.empty()) {
        gamebench::stopRun(state, dir, unfilled);
        return false;
    }
    frames->clear();
    for (size_t i = 0; i < report.frames.size(); ++i) {
        const gamebench::Report::Frame& frame = report.frames[i];
        const double recordKiB = double(i + 1) * kRecordKiBPerFrame;
        frames->push_back({frame.frame, frame.residentKiB / 1024.0, (frame.residentKiB - recordKiB) / 1024.0});
    }
    return true;
}

// The recorded frame at or just before `frame`.
const Resident* at(const std::vector<Resident>& frames, int frame) {
    auto after = std::upper_bound(frames.begin(), frames.end(), frame,
                                  [](int wantedFrame, const Resident& r) { return wantedFrame < r.frame; });
    return after == frames.begin() ? nullptr : &*(after - 1);
}

void Soak(benchmark::State& state) {
    const int cycles = wanted("QV_SOAK_CYCLES", int(state.range(0)));
    gamerun::Script lines;
    for (int cycle = 0; cycle < cycles; ++cycle) addCycle(lines, kFirstCycle + cycle * kCycleFrames);
    const int end = kFirstCycle + cycles * kCycleFrames + 10;
    lines.at(end, "close");
    std::vector<Resident> cycleEnds;  // on the map at the end of each cycle
    for (auto _ : state) {
        std::vector<Resident> frames;
        if (!playSoak(state, opening() + lines.text(), cycles, &frames)) return;
        for (int cycle = 0; cycle < cycles; ++cycle)
            if (const Resident* r = at(frames, kFirstCycle + cycle * kCycleFrames + kMeasured)) cycleEnds.push_back(*r);
        state.SetIterationTime(1.0);
    }
    if (cycleEnds.size() < 2) {
        state.SkipWithError("fewer than two cycles measured");
        return;
    }
    const size_t step = std::max<size_t>(1, cycleEnds.size() / 10);
    for (size_t i = 0; i < cycleEnds.size(); i += step)
        std::printf("cycle %zu: %.1f MB (%.1f with the frame record)\n", i + 1, cycleEnds[i].gameMB, cycleEnds[i].rawMB);
    const Resident& first = cycleEnds.front();
    const Resident& last = cycleEnds.back();
    std::printf("start (end of cycle 1): %.1f MB, end (cycle %zu): %.1f MB; with the frame record %.1f -> %.1f MB\n",
                first.gameMB, cycleEnds.size(), last.gameMB, first.rawMB, last.rawMB);
    double most = 0;
    for (const Resident& r : cycleEnds) most = std::max(most, r.gameMB);
    state.counters["cycles"] = double(cycleEnds.size());
    state.counters["start_rss_MB"] = first.gameMB;
    state.counters["end_rss_MB"] = last.gameMB;
    state.counters["most_rss_MB"] = most;
    state.counters["growth_MB"] = last.gameMB - first.gameMB;
    state.counters["record_MB"] = last.rawMB - last.gameMB;
}
BENCHMARK(Soak)->Arg(200)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void MapStay(benchmark::State& state) {
    const int rounds = wanted("QV_SOAK_ROUNDS", int(state.range(0)));
    const int idleFrames = wanted("QV_SOAK_IDLE_MINUTES", int(state.range(1))) * kFramesPerMinute;
    const int roundFrames = kCycleFrames + idleFrames;
    gamerun::Script lines;
    for (int round = 0; round < rounds; ++round) {
        const int from = kFirstCycle + round * roundFrames;
        addCycle(lines, from);
        addIdle(lines, from + kCycleFrames, idleFrames);
    }
    const int end = kFirstCycle + rounds * roundFrames + 10;
    lines.at(end, "close");
    double firstIdleStart = 0, lastIdleEnd = 0, idleGrowth = 0, cycleGrowth = 0, record = 0;
    for (auto _ : state) {
        std::vector<Resident> frames;
        if (!playSoak(state, opening() + lines.text(), rounds, &frames)) return;
        double previousEnd = -1;
        for (int round = 0; round < rounds; ++round) {
            const int idleFrom = kFirstCycle + round * roundFrames + kMeasured;
            const int idleTo = kFirstCycle + (round + 1) * roundFrames - 2;
            const Resident* start = at(frames, idleFrom);
            const Resident* end = at(frames, idleTo);
            if (!start || !end) {
                state.SkipWithError("a round was not measured");
                return;
            }
            std::printf("round %d: cycle done %.1f MB", round + 1, start->gameMB);
            for (int minute = 1; minute * kFramesPerMinute < idleFrames; ++minute)
                if (const Resident* r = at(frames, idleFrom + minute * kFramesPerMinute))
                    std::printf(", %d min %.1f", minute, r->gameMB);
            std::printf(", idle end %.1f MB (%.1f with the frame record)\n", end->gameMB, end->rawMB);
            if (round == 0) firstIdleStart = start->gameMB;
            if (previousEnd >= 0) cycleGrowth += start->gameMB - previousEnd;
            idleGrowth += end->gameMB - start->gameMB;
            previousEnd = lastIdleEnd = end->gameMB;
            record = end->rawMB - end->gameMB;
        }
        state.SetIterationTime(1.0);
    }
    std::printf("start (first idle's start): %.1f MB, end (last idle's end): %.1f MB; grown %.1f MB on the map "
                "alone, %.1f MB in the cycles after the first; the frame record held %.1f MB more\n",
                firstIdleStart, lastIdleEnd, idleGrowth, cycleGrowth, record);
    state.counters["rounds"] = double(rounds);
    state.counters["idle_minutes"] = double(rounds * idleFrames / kFramesPerMinute);
    state.counters["start_rss_MB"] = firstIdleStart;
    state.counters["end_rss_MB"] = lastIdleEnd;
    state.counters["growth_MB"] = lastIdleEnd - firstIdleStart;
    state.counters["idle_growth_MB"] = idleGrowth;
    state.counters["cycle_growth_MB"] = cycleGrowth;
    state.counters["record_MB"] = record;
}
// An hour: twelve rounds of a cycle and five minutes on the map.
BENCHMARK(MapStay)->Args({12, 5})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

QV_BENCHMARK_MAIN();
