#pragma once

// What the benchmarks that run the real game share: a run folder with the
// game's content packed as a player gets it, the scripted tests' environment
// measured, and the figures the game writes to its QV_BENCHMARK file.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/flow/game_run.h"
#include "player/game_properties.h"
#include "player/platform_config.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace gamebench {

namespace fs = std::filesystem;

struct Report {
    std::map<std::string, double> firstDrawn;  // state -> monotonic seconds
    struct Frame {
        int frame;
        double ms, updateMs, drawMs;
        double residentKiB;
        double processorMs;
        bool filled;  // its pixels filled, as a player's frames are
    };
    std::vector<Frame> frames;
    double peakResidentKiB = 0;
};

inline Report readReport(const std::string& path) {
    Report report;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "first_drawn") {
            std::string state;
            double seconds = 0;
            words >> state >> seconds;
            report.firstDrawn[state] = seconds;
        } else if (kind == "frame") {
            Report::Frame frame{};
            int filled = 1;
            words >> frame.frame >> frame.ms >> frame.updateMs >> frame.drawMs >> frame.residentKiB >> frame.processorMs >>
                filled;
            frame.filled = filled != 0;
            report.frames.push_back(frame);
        } else if (kind == "peak_resident") {
            words >> report.peakResidentKiB;
        }
    }
    return report;
}

// Empty when every recorded frame from `from` up to (not including) `to`
// filled its pixels; else the line a benchmark stops with instead of
// reporting figures of frames no player's game draws.
inline std::string unfilledFrames(const Report& report, int from = 0, int to = std::numeric_limits<int>::max()) {
    int unfilled = 0, measured = 0;
    for (const Report::Frame& frame : report.frames) {
        if (frame.frame < from || frame.frame >= to) continue;
        ++measured;
        if (!frame.filled) ++unfilled;
    }
    if (unfilled == 0) return std::string();
    return std::to_string(unfilled) + " of the " + std::to_string(measured) +
           " measured frames filled no pixel (QV_DRAW_ONLY_SCREENSHOTS=1 in the environment?): no figures reported";
}

inline double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[at];
}

// The game's content (with an episode of `level` alone when one is given, or
// of `level` and the shipped level `then`)
// packed into the run folder's media/data.qvp, the only file there, beside the
// scripted tests' run folder: a 1280x720 window, the input script and a
// profile that plays windowed.
inline bool prepareRun(const qvtest::TempDir& dir, const std::string& script, const std::string& level, std::string* error,
                       const std::string& then = std::string()) {
    gamerun::copyContent(dir);
    fs::remove(dir.file("media/data.qvp"));
    fs::remove(dir.file("media/data.zip"));
    if (!level.empty()) {
        fs::copy_file(QV_SOURCE_DIR "/bench/content/" + level + ".lua", dir.file("media/levels/" + level + ".lua"));
        std::string flow = qvtest::readFile(dir.file("media/filelists/flow.lua"));
        const std::string entry = "filelist = {\n";
        flow.insert(flow.find(entry) + entry.size(),
                    "    { name = \"" + level + "_lua\", filename = \"/levels/" + level + ".lua\" },\n");
        qvtest::writeFile(dir.file("media/filelists/flow.lua"), flow);
        gamerun::oneLevelEpisode(dir, level, "1");
        if (!then.empty()) {
            // A level after it, so that winning it does not end the game.
            qvtest::writeFile(dir.file("media/main_mode.lua"),
                              "episodes = { { mapScene = \"map_episode_1_xml\", parts = { { openMarker = "
                              "\"open_part_1\", levels = { { file = \"" + level + "\", back1 = "
                              "\"level_back_meadow_xml\", back2 = \"level_field_xml\", title = \"1\" }, "
                              "{ file = \"" + then + "\", back1 = \"level_back_meadow_xml\", back2 = "
                              "\"level_field_xml\", title = \"2\" } } } } } }\n");
        }
    }
    const std::string pack =
        std::string(QV_BINARY_DIR "/qvp_pack ") + dir.file("media") + " " + dir.file("data.qvp") + " >/dev/null";
    if (std::system(pack.c_str()) != 0) {
        *error = "qvp_pack failed";
        return false;
    }
    fs::remove_all(dir.file("media"));
    fs::create_directories(dir.file("media"));
    fs::rename(dir.file("data.qvp"), dir.file("media/data.qvp"));
    gamerun::prepareFolders(dir, script);
    PlatformConfig config(1, {});
    GameProperties properties(dir.file("data/Varnel/Glimvale/"));
    properties.profile()->mFullScreen = 0;
    properties.saveProfile();
    return true;
}

// The scripted tests' environment, measured; frames follow the clock
// unless `fixedStep`. Every frame is drawn, as a player's game draws it.
inline std::map<std::string, std::string> environment(const qvtest::TempDir& dir, bool fixedStep) {
    std::map<std::string, std::string> env = gamerun::runEnvironment(dir);
    env.erase("QV_DRAW_ONLY_SCREENSHOTS");
    env["QV_BENCHMARK"] = dir.file("benchmark.txt");
    if (fixedStep) {
        env["QV_FIXED_DT"] = "0.0166667";
    } else {
        env.erase("QV_FIXED_DT");
    }
    return env;
}

// How long a game may write no log line before it counts as hung: a measured
// run notes its frame every ten seconds of its running, so only a game whose
// frames stopped coming (or that was stopped) is silent this long.
constexpr std::chrono::minutes kStallBound{5};

// Runs the game in the run folder and waits as long as it makes progress,
// however slowly. Empty when it ended by itself with status 0; else why: its
// status or signal, or that it made no progress and was killed.
inline std::string playGame(const qvtest::TempDir& dir, const std::map<std::string, std::string>& env) {
    using Clock = std::chrono::steady_clock;
    const std::string program = qvtest::glimvaleProgram();
    const std::string log = dir.file("QV.log");
    const auto logSize = [&log] {
        std::error_code ec;
        const auto size = fs::file_size(log, ec);
        return ec ? std::uintmax_t(0) : size;
    };
    qvtest::ChildProcess game(program, {}, dir.path(), env);
    std::uintmax_t size = logSize();
    Clock::time_point progress = Clock::now();
    while (game.running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (const std::uintmax_t now = logSize(); now != size) {
            size = now;
            progress = Clock::now();
        } else if (Clock::now() - progress >= kStallBound) {
            game.signal(SIGKILL);
            game.wait();
            std::string last = qvtest::lastLines(qvtest::readFile(log), 1);
            if (!last.empty()) last.pop_back();
            return program + " made no progress for " + std::to_string(kStallBound.count()) +
                   " minutes (no log line, where a measured run notes its frame every 10 s): killed it; its log's "
                   "last line: " + (last.empty() ? "none" : "'" + last + "'");
        }
    }
    if (game.exited() && game.exitCode() == 0) return std::string();
    if (game.exited()) return program + " ended with status " + std::to_string(game.exitCode());
    if (game.signaled())
        return program + " was ended by signal " + std::to_string(game.termSignal()) + " (" +
               strsignal(game.termSignal()) + ")";
    return program + " did not start";
}

// Stops a case whose run failed, keeping the run's folder (the game's log, output
// and figures) for whoever looks into it, and naming it.
inline void stopRun(benchmark::State& state, qvtest::TempDir& dir, const std::string& why) {
    dir.keep();
    state.SkipWithError((why + "; the run's folder is kept: " + dir.path()).c_str());
}

}  // namespace gamebench
