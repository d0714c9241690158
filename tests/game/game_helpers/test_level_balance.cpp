// No level of our episodes is won by one booster fired before the first
// move: each of the four, in stock and fired as soon as the level has begun,
// leaves the goals unmet (a score level short of its first star), through
// board_sim's main mode with the game's own boosters and rule objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_helpers/sim_run.h"
#include "game/player/save_test_util.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using simrun::lines;
using simrun::SimRun;

// A profile with all four boosters unlocked and one of each in stock.
void writeFourBoosters(const qvtest::TempDir& home) {
    PlayerProfile profile;
    profile.mUnlockedBoosters = {0, 1, 2, 3};
    for (int kind = 0; kind < 4; ++kind) profile.mBoosterCounts[kind] = 1;
    const std::string folder = home.file("Varnel/Glimvale/");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(savetest::writeProfileFile(folder + "profile_0.dat", profile, MainModeProgress()), 0);
}

// The last line that starts with the prefix.
std::string lastLine(const std::vector<std::string>& out, const std::string& prefix) {
    for (auto it = out.rbegin(); it != out.rend(); ++it)
        if (it->rfind(prefix, 0) == 0) return *it;
    return std::string();
}

struct BoosterRun {
    int kind;
    int counter;
    std::unique_ptr<qvtest::TempDir> home;
    std::unique_ptr<qvtest::ChildProcess> sim;
};

// Starts board_sim on the level with the booster fired at once; `after` is
// what the script asks once the board has settled.
BoosterRun startRun(const std::string& level, int kind, int counter, const std::string& after) {
    BoosterRun run{kind, counter, std::make_unique<qvtest::TempDir>(), nullptr};
    writeFourBoosters(*run.home);
    qvtest::writeFile(run.home->file("script.txt"), "mode main\ncounter " + std::to_string(counter) + "\nload " + level +
                                                        "\nready\nbooster " + std::to_string(kind) + "\nsettle\n" +
                                                        after);
    run.sim = std::make_unique<qvtest::ChildProcess>(
        std::string(QV_BINARY_DIR) + "/board_sim", std::vector<std::string>{run.home->file("script.txt")},
        run.home->path(),
        std::map<std::string, std::string>{{"XDG_DATA_HOME", run.home->path()},
                                           {"QV_MEDIA_DIR", std::string(QV_SOURCE_DIR) + "/media"}});
    return run;
}

SimRun finish(BoosterRun& run) {
    EXPECT_TRUE(run.sim->wait());
    return {lines(run.sim->stdoutText()), run.sim->stderrText(), run.sim->exitCode()};
}

class BoosterOnMoveZero : public testing::TestWithParam<std::string> {};

TEST_P(BoosterOnMoveZero, LeavesTheGoalsUnmet) {
    const std::string level = GetParam();
    std::vector<BoosterRun> runs;
    for (int kind = 0; kind < 4; ++kind)
        for (int counter : {1, 2}) runs.push_back(startRun(level, kind, counter, "helpers goals score\nresult\n"));
    for (BoosterRun& booster : runs) {
        const SimRun run = finish(booster);
        SCOPED_TRACE(level + " booster " + std::to_string(booster.kind) + " counter " + std::to_string(booster.counter));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const std::string& line : run.out) {
            // The detonator has nothing to set off on a board without bonus chips.
            if (line.rfind("error: ", 0) == 0) {
                EXPECT_EQ(booster.kind, 3) << line;
                EXPECT_EQ(line, "error: not usable now: its button is disabled");
            }
        }
        const std::string goals = lastLine(run.out, "goals");
        ASSERT_FALSE(goals.empty()) << run.err;
        EXPECT_FALSE(simrun::goalsMet(goals, lastLine(run.out, "score "))) << goals << " " << lastLine(run.out, "score ");
        EXPECT_EQ(run.out.back(), "running");
    }
}

INSTANTIATE_TEST_SUITE_P(EpisodeLevels, BoosterOnMoveZero, testing::ValuesIn(simrun::episodeLevels()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The first level stays a gentle start with its goal above the light's reach:
// the bot, swapping at random among the matches, wins it on nearly every counter.
TEST(FirstLevel, TheBotWinsItOnNineteenOfTwentyCounters) {
    std::vector<std::unique_ptr<qvtest::TempDir>> homes;
    std::vector<std::unique_ptr<qvtest::ChildProcess>> sims;
    for (int counter = 1; counter <= 20; ++counter) {
        homes.push_back(std::make_unique<qvtest::TempDir>());
        const qvtest::TempDir& home = *homes.back();
        qvtest::writeFile(home.file("script.txt"),
                          "mode main\ncounter " + std::to_string(counter) + "\nload meadow_1\nready\nbot 40\nresult\n");
        sims.push_back(std::make_unique<qvtest::ChildProcess>(
            std::string(QV_BINARY_DIR) + "/board_sim", std::vector<std::string>{home.file("script.txt")}, home.path(),
            std::map<std::string, std::string>{{"XDG_DATA_HOME", home.path()},
                                               {"QV_MEDIA_DIR", std::string(QV_SOURCE_DIR) + "/media"}}));
    }
    int won = 0;
    std::string results;
    for (auto& sim : sims) {
        ASSERT_TRUE(sim->wait());
        ASSERT_EQ(sim->exitCode(), 0) << sim->stderrText();
        const std::vector<std::string> out = lines(sim->stdoutText());
        ASSERT_FALSE(out.empty());
        won += out.back().rfind("won ", 0) == 0;
        results += out.back() + "\n";
    }
    EXPECT_GE(won, 19) << results;
}

// The ice sources on the board `print` drew.
int iceSources(const std::vector<std::string>& out) {
    int count = 0;
    for (const std::string& line : out) {
        std::istringstream cells(line);
        for (std::string token; cells >> token;) count += token == "-:Ice";
    }
    return count;
}

// The light's lesson fires it on meadow 10 before the first swap: the ice
// sources, the generator and the chain bombs the level is built around stand
// on rows it does not strike, and low, where the runs of the chips falling in
// after it do not reach, so all five are still there once the board rests.
TEST(BoosterOnMoveZero, TheLightLeavesMeadowTensIceGeneratorAndBombs) {
    std::vector<BoosterRun> runs;
    for (int counter = 1; counter <= 6; ++counter)
        runs.push_back(startRun("meadow_10", 1, counter, "print\nhelpers chainbombs generators\n"));
    for (BoosterRun& booster : runs) {
        const SimRun run = finish(booster);
        SCOPED_TRACE("counter " + std::to_string(booster.counter));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(iceSources(run.out), 2);
        EXPECT_EQ(lastLine(run.out, "chainbombs").rfind("chainbombs count=2 ", 0), 0u) << lastLine(run.out, "chainbombs");
        EXPECT_EQ(lastLine(run.out, "generators").rfind("generators count=1 ", 0), 0u) << lastLine(run.out, "generators");
    }
}

}  // namespace
