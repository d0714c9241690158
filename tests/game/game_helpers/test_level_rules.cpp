// The level's rules through the simulator's "mode main": the real main mode,
// level state, goals and limits on small levels, with a profile of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/player/save_test_util.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "game/game_helpers/sim_run.h"

namespace {

using simrun::lines;
using simrun::runSim;
using simrun::SimRun;

const std::string kContent = std::string(QV_SOURCE_DIR) + "/tests/game/game_helpers/content";
const std::string kHead = "content " + kContent + "\nmode main\ncounter 5\n";
// Swapping (2,5) and (3,5) makes a run of three red chips on the bottom row's left.
const std::string kMove = "click 2 5\nclick 3 5\nsettle\n";

// One run in a data folder of its own (kept across runs of the same folder).
TEST(LevelRules, GoalSetupOfEachKindAndPair) {
    struct Case {
        const char* level;
        const char* goals;
    } cases[] = {
        {"h_score", "goals score"},
        {"h_walls", "goals chips:0/1"},
        {"h_tiles", "goals tiles:0/2"},
        {"h_pair", "goals chips:0/1 tiles:0/1"},
        {"h_falling", "goals falling:0/3"},
        {"h_string", "goals score"},           // a 4 first makes a score level
        {"h_strong", "goals strongwalls:0/1 falling:0/1"},
    };
    for (const Case& c : cases) {
        SimRun run = runSim(kHead + "load " + c.level + "\nhelpers goals limit\n");
        ASSERT_GE(run.out.size(), 2u) << c.level << run.err;
        EXPECT_EQ(run.out[0], "loaded 5x5") << c.level;
        EXPECT_EQ(run.out[1], c.goals) << c.level;
    }
    // A goal kind that does not exist refuses the level, naming its file and the value.
    SimRun unknown = runSim(kHead + "load h_unknown\n");
    const std::string named = "level script 'h_unknown_lua' (" + kContent + "/h_unknown.lua) has LevelGoals[2] 9";
    ASSERT_EQ(unknown.out.size(), 1u) << unknown.err;
    EXPECT_EQ(unknown.out[0], "error: the level 'h_unknown' did not start: " + named +
                                  " (a goal kind is a number 0 to 6)");
    EXPECT_NE(unknown.err.find("ERROR: " + named), std::string::npos) << unknown.err;
}

// A strong wall shrugs off a plain match beside it and falls to a wave's
// blast, which counts it for its goal and wins the level.
TEST(LevelRules, AStrongWallFallsOnlyToABlast) {
    SimRun run = runSim(kHead + "load h_blast\nready\nclick 2 3\nclick 3 3\nsettle\nhelpers goals\nprint\n"
                                "click 3 4\nclick 4 4\nsettle\nhelpers goals\nrun 10\nresult\n");
    ASSERT_EQ(run.out.size(), 13u) << run.err;
    EXPECT_EQ(run.out[3], "goals strongwalls:0/1");
    EXPECT_EQ(run.out[8].rfind("-:StrongWall R:WaveHor", 0), 0u) << run.out[8];
    EXPECT_EQ(run.out[11], "goals strongwalls:1/1");
    EXPECT_EQ(run.out[12].rfind("won ", 0), 0u) << run.out[12];
}

// The rule objects of one priority stand (and update) in their order of
// creation: goals, score bar, bonus chips, score texts, ice, chain bombs,
// generators, rising chips, level end; the limit joins last.
TEST(LevelRules, RuleObjectsKeepTheirOrder) {
    qvtest::TempDir home;
    SimRun run = runSim(home, std::string("content ") + QV_SOURCE_DIR + "/media\nmode main\ncounter 7\nload glade_4\n"
                              "ready\nhelpers\n");
    std::string words;
    for (size_t i = 2; i < run.out.size(); ++i) words += run.out[i].substr(0, run.out[i].find(' ')) + " ";
    EXPECT_EQ(words, "goals score bonuschips scoretext ice chainbombs generators chipup levelend limit ") << run.err;
}

TEST(LevelRules, LimitKeys) {
    struct Case {
        const char* level;
        const char* limit;
    } cases[] = {
        {"h_walls", "limit moves 1"},
        {"h_time", "limit time 30.0"},   // "LevelTime" with a type other than 0
        {"h_string", "limit moves 25"},  // a numeric string of "LevelTime", no type: moves
    };
    for (const Case& c : cases) {
        SimRun run = runSim(kHead + "load " + c.level + "\nready\nhelpers goals limit\n");
        ASSERT_GE(run.out.size(), 4u) << c.level << run.err;
        EXPECT_EQ(run.out[0], "loaded 5x5") << c.level;
        EXPECT_EQ(run.out[3], c.limit) << c.level;
    }
    // The game's meadow_3 with its limit's kind and its goal given as numbers that truncate: kind 2 is
    // time, 2.5 is tiles. Its 90 s run from the first move.
    qvtest::TempDir loose;
    std::string meadow = qvtest::readFile(std::string(QV_SOURCE_DIR) + "/media/levels/meadow_3.lua");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"field.LevelLimitType = 1", "field.LevelLimitType = 2"},
                                   {"field.LevelGoals = { 2, 0 }", "field.LevelGoals = { 2.5, 0 }"}}) {
        ASSERT_NE(meadow.find(from), std::string::npos) << from;
        meadow.replace(meadow.find(from), from.size(), to);
    }
    qvtest::writeFile(loose.file("meadow_3.lua"), meadow);
    SimRun timed = runSim("content " + loose.path() + "\nmode main\ncounter 5\nload meadow_3\nready\n"
                          "helpers goals limit\nbot 1\nrun 10\nhelpers limit\n");
    ASSERT_GE(timed.out.size(), 5u) << timed.err;
    EXPECT_EQ(timed.out[0], "loaded 9x9");
    EXPECT_EQ(timed.out[2], "goals tiles:0/16");
    EXPECT_EQ(timed.out[3], "limit time 90.0");
    float left = 0.0f;
    ASSERT_EQ(std::sscanf(timed.out.back().c_str(), "limit time %f", &left), 1) << timed.out.back();
    EXPECT_LT(left, 80.1f);
    EXPECT_GT(left, 70.0f);
    // Half a second is taken as it is. It waits for the first move; having no whole second, it is
    // spent in the first frame the clock counts after it, and the level takes its time-up path
    // (the offer of more time, declined: the level is lost).
    qvtest::TempDir half;
    std::filesystem::copy(kContent, half.path(), std::filesystem::copy_options::recursive);
    qvtest::writeFile(half.file("h_time.lua"), qvtest::readFile(kContent + "/h_time.lua") + "GameField.LevelTime = 0.5\n");
    SimRun brief = runSim("content " + half.path() + "\nmode main\ncounter 5\nload h_time\nready\nrun 2\nhelpers limit\n" +
                          kMove + "helpers limit\nrun 1\nresult\nwindows\nclose NomovesLevelWindow 0\nrun 3\nresult\n");
    ASSERT_EQ(brief.out.size(), 10u) << brief.err;
    EXPECT_EQ(brief.out[0], "loaded 5x5");
    EXPECT_EQ(brief.out[2], "limit time 0.5");
    EXPECT_EQ(brief.out[4], "limit time 0.5");
    EXPECT_EQ(brief.out[5], "running");
    EXPECT_EQ(brief.out[6], "visible NomovesLevelWindow");
    EXPECT_EQ(brief.out[8], "closed NomovesLevelWindow 0");
    EXPECT_EQ(brief.out[9], "failed 60");
    EXPECT_NE(brief.err.find("Level out of time: h_time score 60"), std::string::npos) << brief.err;
    // No limit: refused with one line naming the level's file, back on the map, where no level's rules are.
    SimRun none = runSim(kHead + "load h_nolimit\nhelpers goals limit\n");
    const std::string named = "level script 'h_nolimit_lua' (" + kContent + "/h_nolimit.lua) has no move or time limit";
    ASSERT_EQ(none.out.size(), 2u) << none.err;
    EXPECT_EQ(none.out[0], "error: the level 'h_nolimit' did not start: " + named + " (LevelLimit or LevelTime)");
    EXPECT_EQ(none.out[1], "error: no level loaded");
    EXPECT_NE(none.err.find("ERROR: " + named), std::string::npos) << none.err;
}

TEST(LevelRules, AWallIsCountedOnceAndTheLevelIsWonThenClosed) {
    qvtest::TempDir home;
    // The level end (no moves left to convert) and the score's count-up take a second or two.
    const std::string win = kHead + "load h_walls\nready\ndialogs\n" + kMove +
                            "run 3\nhelpers goals limit\nresult\nwindows\nclose WinLevelWindow 0\nrun 0.1\nwindows\nquit\n";
    SimRun run = runSim(home, win);
    ASSERT_EQ(run.out.size(), 13u) << run.err;
    EXPECT_EQ(run.out[2], "dialogs 0");
    EXPECT_EQ(run.out[3].rfind("settled", 0), 0u);
    EXPECT_EQ(run.out[4], "goals chips:1/1");  // the wall, reported once
    EXPECT_EQ(run.out[5], "limit moves 0");
    EXPECT_EQ(run.out[6], "won 90 3");  // 3 x 20 + the wall's 30; thresholds 10/20/30
    EXPECT_EQ(run.out[7], "visible WinLevelWindow");
    EXPECT_EQ(run.out[8], "pending none");
    EXPECT_EQ(run.out[9], "closed WinLevelWindow 0");
    EXPECT_EQ(run.out[10], "error: no level loaded");  // closed: back to the map, the level freed
    EXPECT_EQ(run.out[11], "visible none");
    EXPECT_NE(run.err.find("Level won: h_walls score 90 stars 3"), std::string::npos);
    // The best score was saved: the same score again gains no star.
    SimRun again = runSim(home, win);
    ASSERT_EQ(again.out.size(), 13u) << again.err;
    EXPECT_EQ(again.out[6], "won 90 0");
}

// What `save_dump` prints for the simulator's profile.
std::string dumpOf(qvtest::TempDir& home) {
    qvtest::ChildProcess dump(std::string(QV_BINARY_DIR) + "/save_dump",
                              {"--episodes", std::string(QV_SOURCE_DIR) + "/tests/game/game_helpers/content/main_mode.lua",
                               home.file("Varnel/Glimvale/profile_0.dat")},
                              home.path());
    EXPECT_TRUE(dump.wait());
    return dump.stdoutText();
}

// The level's win scores 90 against thresholds 10/20/30: the stars gained are
// those past the old best's, and the best only rises.
TEST(LevelRules, RewardsTable) {
    struct Case {
        int oldBest;
        const char* result;
        int bestAfter;
    } cases[] = {
        {0, "won 90 3", 90}, {15, "won 90 2", 90}, {25, "won 90 1", 90}, {30, "won 90 0", 90}, {95, "won 90 0", 95},
    };
    for (const Case& c : cases) {
        qvtest::TempDir home;
        MainModeProgress progress;
        progress.hasProgress = true;
        progress.episodes.resize(1);
        progress.episodes[0].parts.resize(1);
        progress.episodes[0].parts[0].levels.resize(13);
        progress.episodes[0].parts[0].levels[1] = {c.oldBest > 0, c.oldBest};  // h_walls
        const std::string folder = home.file("Varnel/Glimvale/");
        std::filesystem::create_directories(folder);
        ASSERT_EQ(savetest::writeProfileFile(folder + "profile_0.dat", PlayerProfile(), progress), 0);
        SimRun run = runSim(home, kHead + "load h_walls\nready\n" + kMove + "run 3\nresult\n");
        ASSERT_EQ(run.out.size(), 4u) << c.oldBest << run.err;
        EXPECT_EQ(run.out[3], c.result) << c.oldBest;
        const std::string dump = dumpOf(home);
        const std::string best = "MainMode.episode.0.part.0.level.1.best_score = " + std::to_string(c.bestAfter);
        EXPECT_NE(dump.find(best), std::string::npos) << c.oldBest << "\n" << dump;
        EXPECT_NE(dump.find("MainMode.episode.0.part.0.level.1.completed = 1"), std::string::npos) << c.oldBest;
    }
}

TEST(LevelRules, ATileCountsWhenItsLastExtraLayerGoes) {
    // The run crosses a tile of two layers (counted) and one of three (one layer left to go).
    SimRun run = runSim(kHead + "load h_tiles\nready\n" + kMove + "helpers goals limit\nprint\n");
    ASSERT_GE(run.out.size(), 11u) << run.err;
    EXPECT_EQ(run.out[3], "goals tiles:1/2");
    EXPECT_NE(run.out[10].find("/2"), std::string::npos) << run.out[10];
}

TEST(LevelRules, FallingTargetsComeOneAtATime) {
    // One target is queued at the start; the first refill brings it in.
    SimRun run = runSim(kHead + "load h_falling\nready\nhelpers goals limit\n" + kMove + "helpers goals limit\nprint\n");
    ASSERT_EQ(run.out.size(), 13u) << run.err;
    EXPECT_EQ(run.out[2], "goals falling:0/3");
    EXPECT_EQ(run.out[5], "goals falling:0/3");
    int onBoard = 0;
    for (size_t i = 7; i < run.out.size(); ++i)
        for (size_t at = run.out[i].find("FallingLevelGoal"); at != std::string::npos;
             at = run.out[i].find("FallingLevelGoal", at + 1))
            ++onBoard;
    EXPECT_EQ(onBoard, 1);
}

TEST(LevelRules, ALandedFallingTargetIsCountedAndTheNextOneComes) {
    // The target stands one cell over the floor; the run under it drops it there.
    SimRun run = runSim(kHead + "load h_landing\nready\n" + kMove + "helpers goals limit\nprint\n");
    ASSERT_EQ(run.out.size(), 11u) << run.err;
    EXPECT_EQ(run.out[3], "goals falling:1/3");
    int onBoard = 0;
    for (size_t i = 5; i < run.out.size(); ++i)
        if (run.out[i].find("FallingLevelGoal") != std::string::npos) ++onBoard;
    EXPECT_EQ(onBoard, 1);  // the next one, brought in by the refill
    EXPECT_EQ(run.out.back().find("FallingLevelGoal"), std::string::npos);  // none left on the floor
}

TEST(LevelRules, AMoveLevelFailsAtNoMovesAndReplaysFromTheFailWindow) {
    SimRun run = runSim(kHead + "load h_fail\nready\nhelpers goals limit\n" + kMove +
                        "result\nwindows\nclose NomovesLevelWindow 0\nrun 3\n"
                        "result\nhelpers goals limit\nwindows\ndialogs\nclose FailLevelWindow 0\nrun 0.1\nwindows\n"
                        "close PlayLevelWindow 1\nrun 0.1\nresult\nready\nhelpers goals limit\n");
    ASSERT_EQ(run.out.size(), 23u) << run.err;
    EXPECT_EQ(run.out[3], "limit moves 1");
    EXPECT_EQ(run.out[5], "running");                      // the out-of-moves offer first
    EXPECT_EQ(run.out[6], "visible NomovesLevelWindow");
    EXPECT_EQ(run.out[8], "closed NomovesLevelWindow 0");
    EXPECT_EQ(run.out[9], "failed 60");                    // declined: the level is lost
    EXPECT_EQ(run.out[11], "limit moves 0");
    EXPECT_EQ(run.out[12], "visible FailLevelWindow");
    EXPECT_EQ(run.out[14], "dialogs 3");                   // the spent limit, the declined offer and the fail effect
    EXPECT_EQ(run.out[15], "closed FailLevelWindow 0");
    EXPECT_EQ(run.out[16], "visible PlayLevelWindow");     // replay (0) opens the level window
    EXPECT_EQ(run.out[18], "closed PlayLevelWindow 1");
    EXPECT_EQ(run.out[19], "running");                     // its Play starts the level again
    EXPECT_EQ(run.out[22], "limit moves 1");
    EXPECT_NE(run.err.find("Level out of moves: h_fail score 60"), std::string::npos);
    EXPECT_NE(run.err.find("Level failed: h_fail score 60"), std::string::npos);
}

// A profile of the rule tests' episode with this much silver.
void writeSilver(qvtest::TempDir& home, int32_t silver) {
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.episodes.resize(1);
    progress.episodes[0].parts.resize(1);
    progress.episodes[0].parts[0].levels.resize(14);
    PlayerProfile profile;
    profile.mSilver = silver;
    const std::string folder = home.file("Varnel/Glimvale/");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(savetest::writeProfileFile(folder + "profile_0.dat", profile, progress), 0);
}

// A spent limit offers more: 250 silver buy five moves, 4 silver fifteen
// seconds, and the level goes on, the payment saved at once; spent again, the
// offer comes again. Short of the price "continue" buys nothing and only "end
// level" is left.
TEST(LevelRules, TheOutOfMovesWindowSellsMovesOrTimeForSilver) {
    struct Case {
        const char* level;
        const char* spend;  // what spends the limit after the first move
        int silver;
        const char* refused;  // the answer to "continue", empty when it pays
        const char* limit;    // "limit moves" or "limit time"
        double low, high;     // what it holds after the bought amount has flown in
    } cases[] = {
        {"h_fail", "", 250, "", "limit moves", 5, 5},
        {"h_fail", "", 249, "error: not enough silver to continue: 249 of 250", "limit moves", 0, 0},
        // Less than a second was left; the clock runs on once the seconds have flown in.
        {"h_time", "run 31\n", 4, "", "limit time", 14, 16},
        {"h_time", "run 31\n", 3, "error: not enough silver to continue: 3 of 4", "limit time", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.silver));
        qvtest::TempDir home;
        writeSilver(home, c.silver);
        const bool pays = std::string(c.refused).empty();
        SimRun run = runSim(home, kHead + "load " + c.level + "\nready\n" + kMove + c.spend +
                                      "result\nwindows\nclose NomovesLevelWindow 1\nrun 1.5\nhelpers limit\n"
                                      "windows\nresult\nquit\n");
        ASSERT_GE(run.out.size(), 10u) << run.err;
        EXPECT_EQ(run.out[3], "running");
        EXPECT_EQ(run.out[4], "visible NomovesLevelWindow");
        size_t at = 6;
        EXPECT_EQ(run.out[at++], pays ? "closed NomovesLevelWindow 1" : c.refused);
        ASSERT_EQ(run.out[at].rfind(c.limit, 0), 0u) << run.out[at];
        const double left = std::stod(run.out[at].substr(std::string(c.limit).size()));
        EXPECT_GE(left, c.low) << run.out[at];
        EXPECT_LE(left, c.high) << run.out[at];
        EXPECT_EQ(run.out[at + 1], pays ? "visible none" : "visible NomovesLevelWindow");
        EXPECT_EQ(run.out[at + 3], "running");
        EXPECT_EQ(run.err.find("Level failed"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Level goes on") != std::string::npos, pays) << run.err;
        const std::string silver = "profile.silver = " + std::to_string(pays ? 0 : c.silver);
        const std::string dump = dumpOf(home);
        EXPECT_NE(dump.find(silver + "\n"), std::string::npos) << silver << " in\n" << dump;
    }
    // Bought, then spent again: the offer comes back, and ending there fails the level.
    qvtest::TempDir home;
    writeSilver(home, 4);
    SimRun again = runSim(home, kHead + "load h_time\nready\n" + kMove +
                                    "run 31\nclose NomovesLevelWindow 1\nrun 17\nwindows\n"
                                    "close NomovesLevelWindow 1\nclose NomovesLevelWindow 0\nrun 3\nwindows\nresult\n");
    ASSERT_EQ(again.out.size(), 11u) << again.err;
    EXPECT_EQ(again.out[3], "closed NomovesLevelWindow 1");
    EXPECT_EQ(again.out[4], "visible NomovesLevelWindow") << again.err;
    EXPECT_EQ(again.out[6], "error: not enough silver to continue: 0 of 4");
    EXPECT_EQ(again.out[7], "closed NomovesLevelWindow 0");
    EXPECT_EQ(again.out[8], "visible FailLevelWindow");
    EXPECT_EQ(again.out[10], "failed 60");
    // The bot buys nothing: it plays the bought moves, then ends the level at the offer.
    qvtest::TempDir botHome;
    writeSilver(botHome, 300);
    SimRun bot = runSim(botHome, kHead + "load h_fail\nready\n" + kMove + "close NomovesLevelWindow 1\nrun 1.5\nbot 20\nresult\n");
    ASSERT_GE(bot.out.size(), 3u) << bot.err;
    EXPECT_EQ(bot.out[bot.out.size() - 2], "bot done 5 over") << bot.err;
    EXPECT_EQ(bot.out.back().rfind("failed ", 0), 0u) << bot.out.back();
}

TEST(LevelRules, TheTimerRunsFromTheFirstMove) {
    SimRun run = runSim(kHead + "load h_time\nready\nrun 2\nhelpers goals limit\n" + "click 2 5\nclick 3 5\nrun 2\nhelpers goals limit\n");
    ASSERT_EQ(run.out.size(), 6u) << run.err;
    EXPECT_EQ(run.out[3], "limit time 30.0");
    // 2 s less the frames in which the swap and the match kept the board's tasks busy.
    EXPECT_EQ(run.out[5].rfind("limit time 28.", 0), 0u) << run.out[5];
}

// A profile in `home` whose first episode is won (meadow_4 too, or not): its
// first part open, its second (seven levels) closed or not, and the glade's
// four levels not won, their part closed or not.
void writeFirstEpisodeWon(const qvtest::TempDir& home, bool secondPartClosed, bool meadow4Won, bool gladeClosed,
                          MainModeProgress* written) {
    MainModeProgress& progress = *written;
    progress.hasProgress = true;
    progress.episodes.resize(2);
    progress.episodes[0].parts = {{false, std::vector<MainModeLevelProgress>(3, {true, 1})},
                                  {secondPartClosed, std::vector<MainModeLevelProgress>(7, {true, 1})}};
    if (!meadow4Won) progress.episodes[0].parts[1].levels[0] = {false, 0};
    progress.episodes[1].parts = {{gladeClosed, std::vector<MainModeLevelProgress>(4, {false, 0})}};
    std::filesystem::create_directories(home.file("Varnel/Glimvale/"));
    ASSERT_EQ(savetest::writeProfileFile(home.file("Varnel/Glimvale/profile_0.dat"), PlayerProfile(), progress), 0);
}

// Board_sim lines that play each "column row column row" swap of `swaps` as two clicks.
std::string swapClicks(const char* swaps) {
    std::string script;
    std::istringstream read(swaps);
    for (int c1, r1, c2, r2; read >> c1 >> r1 >> c2 >> r2;)
        script += "click " + std::to_string(c1) + " " + std::to_string(r1) + "\nclick " + std::to_string(c2) + " " +
                  std::to_string(r2) + "\nsettle\n";
    return script;
}

// Moves that win meadow_4 and glade_1 on counter 7.
const char kMeadow4Moves[] = "3 7 4 7 2 5 3 5 3 5 4 5 4 8 5 8";
const char kGlade1Moves[] = "8 4 8 5 7 3 7 4 6 3 6 4 6 5 7 5 2 4 2 5 2 6 2 7 3 6 4 6 5 6 5 7 2 6 2 7 5 2 6 2 0 6 1 6";
// A move list that wins meadow_10 (ice, two chain bombs and a generator) on
// counter 7 with moves to spare.
const char kMeadow10Moves[] = "1 1 1 2 5 6 6 6 4 5 4 6 4 2 5 2 2 3 2 4 2 4 2 5 2 6 3 6 3 2 3 3 6 6 6 7 5 5 6 5 5 5 6 5 3 5 4 5 7 5 7 6 6 3 7 3 3 4 3 5 6 5 6 6 0 3 0 4 5 8 5 9 0 1 1 1 5 2 5 3 6 2 7 2 5 7 5 8 4 8 4 9 6 4 6 5 4 9 5 9 2 8 2 9 1 6 2 6 4 3 5 3";
// Moves that bring both acorns of glade_3 home before its time is up.
const char kGlade3Moves[] = "2 3 3 3 0 2 0 3 1 4 1 5 1 1 2 1 2 1 2 2 2 1 3 1 4 2 5 2 3 2 4 2 0 3 0 4 0 5 1 5 2 2 3 2 2 4 2 5 0 5 1 5 2 6 3 6 2 3 3 3 2 1 2 2 1 1 1 2 4 2 4 3 5 4 5 5 4 4 5 4 5 1 6 1 5 3 6 3 5 6 6 6 6 7 6 8 6 7 7 7 4 9 5 9 1 1 2 1 4 1 5 1 3 5 4 5 3 4 3 5 0 1 1 1 8 1 8 2 2 2 2 3 0 1 1 1 3 3 4 3 5 4 5 5 3 1 3 2 0 1 1 1 2 1 2 2 3 1 4 1 1 1 1 2 6 5 7 5 4 1 5 1 3 1 4 1 0 1 1 1 3 5 4 5 3 1 4 1 6 5 6 6 2 2 3 2 4 1 5 1 5 2 5 3 6 1 6 2 8 2 8 3 3 1 3 2 4 7 4 8 6 4 6 5 4 2 5 2 3 1 4 1 0 1 1 1 6 3 7 3 1 1 1 2 1 1 2 1 3 1 4 1 0 3 1 3 1 1 1 2 1 1 2 1 1 1 1 2 0 1 1 1 3 1 4 1 6 7 6 8 1 1 1 2 5 2 6 2 3 2 3 3 3 3 4 3 0 4 0 5 4 1 4 2 6 2 6 3 5 1 6 1 2 2 3 2 4 1 5 1 4 1 5 1 4 1 4 2 1 1 1 2 3 1 3 2 3 1 3 2 3 1 3 2 2 1 3 1 2 1 3 1 2 2 2 3 2 3 2 4 4 2 5 2 5 2 5 3 6 1 6 2 6 1 7 1 3 1 4 1 0 1 1 1 1 1 2 1";
// Forty-nine real moves on meadow_10 on counter 7, mostly high on the board, that
// score too little to end it and leave both ice sources and a chain bomb
// standing: each is a match, so each freezes.
const char kMeadow10Moves49[] = "5 1 6 1 1 2 2 2 5 5 6 5 2 7 3 7 1 3 2 3 6 4 6 5 5 1 6 1 4 1 4 2 3 7 4 7 1 4 2 4 5 7 6 7 2 4 2 5 0 2 0 3 4 1 5 1 6 1 6 2 5 6 5 7 2 6 2 7 2 2 3 2 3 1 4 1 5 6 5 7 6 2 6 3 0 3 1 3 0 5 1 5 2 2 3 2 4 2 4 3 3 1 4 1 1 2 2 2 4 2 5 2 1 1 1 2 0 1 1 1 6 6 6 7 5 3 5 4 2 1 2 2 7 3 8 3 3 2 4 2 7 2 8 2 2 1 2 2 4 7 4 8 3 4 3 5 6 6 7 6 3 3 4 3 2 1 2 2 3 5 4 5 6 3 7 3 5 3 5 4 4 1 4 2 5 3 6 3 4 2 4 3 1 2 2 2";

// Our episode's levels open with their goals and limit, and nothing moves or
// scores before the player's first swap.
TEST(LevelRules, EveryEpisodeLevelOpensQuietly) {
    struct Case {
        const char* level;
        const char* goals;
        const char* limit;
    } cases[] = {
        {"meadow_2", "goals chips:0/11", "limit moves 26"},
        {"meadow_3", "goals tiles:0/16", "limit time 90.0"},
        {"meadow_4", "goals falling:0/2", "limit moves 30"},
        {"meadow_5", "goals chips:0/8", "limit moves 26"},
        {"meadow_6", "goals score", "limit time 75.0"},
        {"meadow_7", "goals score", "limit moves 18"},
        {"meadow_8", "goals chipup:0/8", "limit moves 28"},
        {"meadow_9", "goals score", "limit moves 18"},
        {"meadow_10", "goals score", "limit moves 60"},
        {"glade_1", "goals tiles:0/16", "limit moves 32"},
        {"glade_2", "goals strongwalls:0/4 chips:0/8", "limit moves 30"},
        {"glade_3", "goals falling:0/2", "limit time 120.0"},
        {"glade_4", "goals chipup:0/7", "limit moves 30"},
    };
    const std::string head = std::string("content ") + QV_SOURCE_DIR + "/media\nmode main\ncounter 7\n";
    for (const Case& c : cases) {
        SimRun run = runSim(head + "load " + c.level + "\nready\nhelpers goals limit\nevents\nresult\n");
        ASSERT_GE(run.out.size(), 5u) << c.level << run.err;
        EXPECT_EQ(run.out[0], "loaded 9x9") << c.level;
        EXPECT_EQ(run.out[2], c.goals) << c.level;
        // The limit's line follows the rules that have something on the level.
        EXPECT_NE(std::find(run.out.begin() + 2, run.out.end(), c.limit), run.out.end()) << c.level;
        EXPECT_EQ(run.out.back(), "running") << c.level;
        for (const std::string& line : run.out) {
            EXPECT_EQ(line.find("onScored"), std::string::npos) << c.level << ": " << line;
            EXPECT_EQ(line.find("onChipDestroyed"), std::string::npos) << c.level << ": " << line;
        }
        EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << c.level << run.err;
    }
}

// A move list that wins each of our episode's levels on its counter (7 unless
// named), with a star: each entry is "column row column row", one swap. A score
// level is won when its time runs out, so its run waits that out.
TEST(LevelRules, EveryEpisodeLevelCanBeWon) {
    struct Case {
        const char* level;
        const char* swaps;
        const char* after;
        int counter = 7;
    } cases[] = {
        {"meadow_2", "2 4 3 4 1 7 2 7 4 2 4 3 7 2 7 3 7 2 8 2 2 4 3 4 5 5 6 5 7 2 8 2 5 5 6 5 5 6 6 6 6 5 6 6 1 5 2 5 3 3 3 4 2 7 3 7 4 4 5 4 3 4 4 4 4 6 5 6 4 6 4 7 7 5 8 5 8 5 8 6", "", 1},
        {"meadow_3", "2 6 2 7 3 7 4 7 6 6 7 6 2 2 2 3 6 3 6 4 4 8 4 9 5 6 5 7", ""},
        {"meadow_4", kMeadow4Moves, ""},
        {"meadow_5", "4 6 4 7 3 6 3 7 7 5 8 5 7 5 8 5 1 5 2 5 0 6 1 6", ""},
        {"meadow_6", "3 6 3 7 2 7 3 7 5 4 5 5 6 5 6 6 2 5 3 5 3 5 3 6", "run 80\n"},
        {"meadow_7", "0 1 0 2 1 1 1 2 1 1 1 2 6 1 7 1 4 1 4 2 3 2 4 2 2 1 2 2 0 1 0 2 1 1 1 2 0 1 1 1 4 1 5 1 3 1 4 1 4 1 4 2 3 1 3 2 2 1 3 1 4 1 5 1 4 1 4 2", ""},
        {"meadow_8", "0 2 0 3 5 3 6 3 1 8 2 8 6 6 6 7 3 2 4 2 4 8 4 9 6 4 7 4 1 3 2 3 0 6 0 7 6 6 6 7 7 2 8 2", "", 1},
        {"meadow_9", "2 6 2 7 2 6 2 7 2 8 2 9 0 7 1 7 5 5 5 6", ""},
        {"meadow_10", kMeadow10Moves, ""},
        {"glade_1", kGlade1Moves, ""},
        {"glade_2", "3 7 3 8 3 2 3 3 7 6 8 6 2 8 2 9 2 9 3 9 4 8 5 8 2 7 3 7 4 7 5 7 6 3 7 3 7 4 8 4 7 5 7 6 5 7 5 8 7 2 8 2 3 3 3 4 3 7 4 7 5 7 5 8 1 8 2 8 5 3 5 4 2 8 2 9 1 3 1 4 0 6 1 6 3 7 4 7 4 3 4 4 5 3 5 4 3 5 3 6 1 6 2 6", ""},
        {"glade_3", kGlade3Moves, ""},
        {"glade_4", "1 3 1 4 5 5 6 5 3 7 4 7 1 2 2 2 5 3 6 3 6 4 7 4 8 7 8 8 5 8 5 9 4 5 5 5 4 2 5 2 0 4 0 5", "", 1},
    };
    for (const Case& c : cases) {
        const std::string head =
            std::string("content ") + QV_SOURCE_DIR + "/media\nmode main\ncounter " + std::to_string(c.counter) + "\n";
        // Every part open (the first episode won), as when the player reaches the level.
        qvtest::TempDir home;
        MainModeProgress progress;
        ASSERT_NO_FATAL_FAILURE(writeFirstEpisodeWon(home, false, true, false, &progress));
        const std::string script = head + "load " + c.level + "\nready\n" + swapClicks(c.swaps);
        // The level end turns the moves left into bonus chips and sets them off
        // first: with twenty moves left that takes most of a minute.
        SimRun run = runSim(home, script + c.after + "run 90\nresult\n");
        ASSERT_FALSE(run.out.empty()) << c.level << run.err;
        std::istringstream result(run.out.back());
        std::string word;
        int score = 0, stars = 0;
        result >> word >> score >> stars;
        EXPECT_EQ(word, "won") << c.level << ": " << run.out.back();
        EXPECT_GE(stars, 1) << c.level << ": " << run.out.back();
    }
}

// A win is told as won only when the profile keeps it. The game's locks empty a
// part that follows a closed one, whose levels the map never offers: glade_1
// won there is told as unrecorded, though every level of the closed part before
// it is won. meadow_4's part is closed too but follows an open one, and its win
// is kept. Either way the win's silver is kept.
TEST(LevelRules, OnlyAWinTheProfileKeepsIsToldAsWon) {
    struct Case {
        const char* level;
        const char* swaps;
        bool meadow4Won;
        size_t episode, part;
        const char* told;
        const char* why;
    } cases[] = {
        {"meadow_4", kMeadow4Moves, false, 0, 1, "won ", ""},
        {"glade_1", kGlade1Moves, true, 1, 0, "unrecorded ",
         " (the level's completion, best score and stars are not kept, its silver is: part 3 (glade_1 to glade_4) "
         "follows part 2 (meadow_4 to meadow_10), which the map has not opened, and the game keeps a part after a "
         "closed one closed and empty)"},
    };
    for (const Case& c : cases) {
        // The first part won; the second, closed, won (meadow_4 as the case says); the glade closed.
        qvtest::TempDir home;
        MainModeProgress progress;
        ASSERT_NO_FATAL_FAILURE(writeFirstEpisodeWon(home, true, c.meadow4Won, true, &progress));
        const std::string file = home.file("Varnel/Glimvale/profile_0.dat");
        const std::string script = std::string("content ") + QV_SOURCE_DIR + "/media\nmode main\ncounter 7\nload " +
                                   c.level + "\nready\n" + swapClicks(c.swaps);
        SimRun run = runSim(home, script + "run 90\nresult\n");
        ASSERT_FALSE(run.out.empty()) << c.level << run.err;
        const std::string& result = run.out.back();
        ASSERT_EQ(result.rfind(c.told, 0), 0u) << c.level << ": " << result;
        std::istringstream words(result.substr(std::strlen(c.told)));
        int score = 0;
        ASSERT_TRUE(words >> score) << result;
        if (*c.why) EXPECT_EQ(result, c.told + std::to_string(score) + c.why);

        SaveFileInfo saved = inspectSaveFile(file, 1);
        ASSERT_EQ(saved.status, SaveFileStatus::Ok) << c.level;
        SectionMap sections;
        ASSERT_TRUE(parseSectionTable(saved.payload.data(), saved.payload.size(), sections)) << c.level;
        const std::vector<uint8_t>& section = sections["MainMode"];
        ASSERT_EQ(readMainModeSection(section.data(), section.size(), progress), MainModeSectionRead::Read);
        const MainModeLevelProgress& kept = progress.episodes[c.episode].parts[c.part].levels[0];
        EXPECT_EQ(kept.completed, std::string(c.told) == "won ") << c.level;
        EXPECT_EQ(kept.bestScore, kept.completed ? score : 0) << c.level;
        PlayerProfile profile;
        ASSERT_TRUE(savetest::storedProfileAt(file, profile, 1)) << c.level;
        EXPECT_EQ(profile.mSilver, PlayerProfile().mSilver + score / 1000) << c.level;
        EXPECT_EQ(profile.mStarsBase > 0, kept.completed) << c.level;
    }
}

// The mixed level holds together over forty-nine moves: after each settle no
// chain is in flight (no dialog open) and every cell holds a chip, while
// the ice, the bombs and the generator all work.
TEST(LevelRules, TheMixedLevelPlaysFortyNineMovesWithNothingLost) {
    std::string script = std::string("content ") + QV_SOURCE_DIR + "/media\nmode main\ncounter 7\nload meadow_10\nready\n";
    std::istringstream swaps(kMeadow10Moves49);
    int moves = 0;
    for (int c1, r1, c2, r2; moves < 49 && swaps >> c1 >> r1 >> c2 >> r2; ++moves)
        script += "click " + std::to_string(c1) + " " + std::to_string(r1) + "\nclick " + std::to_string(c2) + " " +
                  std::to_string(r2) + "\nsettle\ndialogs\nprint\n";
    ASSERT_EQ(moves, 49);
    SimRun run = runSim(script + "helpers ice chainbombs generators chipup\nresult\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // loaded, ready, then per move: settled, dialogs, ten board rows; then the
    // rule objects' lines and the result.
    ASSERT_GE(run.out.size(), 2u + 49u * 12u + 1u) << run.err;
    for (int move = 0; move < 49; ++move) {
        const size_t at = 2 + size_t(move) * 12;
        EXPECT_EQ(run.out[at].rfind("settled", 0), 0u) << move + 1 << ": " << run.out[at];
        EXPECT_EQ(run.out[at + 1], "dialogs 0") << move + 1;
        for (size_t row = 1; row <= 9; ++row) {
            std::istringstream cells(run.out[at + 2 + row]);
            for (std::string token; cells >> token;) EXPECT_NE(token[0], '.') << move + 1 << " row " << row;
        }
    }
    const std::string helpers = std::accumulate(run.out.begin() + 2 + 49 * 12, run.out.end() - 1, std::string(),
                                                [](const std::string& a, const std::string& b) { return a + b + "\n"; });
    EXPECT_NE(helpers.find("freezes=49"), std::string::npos) << helpers;
    EXPECT_NE(helpers.find("chainbombs count="), std::string::npos) << helpers;
    EXPECT_EQ(helpers.find("thrown=0"), std::string::npos) << helpers;
    EXPECT_EQ(helpers.find("made=0"), std::string::npos) << helpers;
    EXPECT_NE(helpers.find("ice "), std::string::npos) << helpers;
    EXPECT_NE(helpers.find("generators count="), std::string::npos) << helpers;
    EXPECT_EQ(run.out.back(), "running");  // forty-nine moves that never reach the first star
}

// The board's own commands reach the level's board in mode main.
TEST(LevelRules, BoardCommandsWorkOnTheLevelsBoard) {
    SimRun run = runSim(kHead + "load h_walls\nready\nhint\ndraw 2\nclick 2 5\nselection\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.out.size(), 5u) << run.err;
    EXPECT_EQ(run.out[2].rfind("hint ", 0), 0u) << run.out[2];
    EXPECT_NE(run.out[2], "hint none");
    EXPECT_EQ(run.out[3].rfind("Simple_", 0), 0u) << run.out[3];
    EXPECT_EQ(run.out[4], "2 5");
}

TEST(LevelRules, TheTimerHoldsWhileTheInLevelMenuIsShown) {
    SimRun run = runSim(kHead + "load h_time\nready\nclick 2 5\nclick 3 5\nsettle\nrun 1\nhelpers goals limit\nmenu\nrun 3\n"
                                "windows\nhelpers goals limit\nclose IngameMenuWindow 1\nrun 1\nwindows\nhelpers goals limit\n");
    ASSERT_EQ(run.out.size(), 14u) << run.err;
    const std::string before = run.out[4];
    ASSERT_EQ(before.rfind("limit time 2", 0), 0u) << before;
    EXPECT_EQ(run.out[5], "visible IngameMenuWindow");
    EXPECT_EQ(run.out[8], before);  // three seconds under the menu cost nothing
    EXPECT_EQ(run.out[9], "closed IngameMenuWindow 1");
    EXPECT_EQ(run.out[10], "visible none");  // closed, staying in the level
    EXPECT_LT(std::stod(run.out[13].substr(11)), std::stod(before.substr(11)) - 0.5) << run.out[13];
}

TEST(LevelRules, ExtraMovesStoredInTheProfileJoinTheNextMoveLimitOnce) {
    // The episode of the test content: one part of thirteen levels, nothing won.
    qvtest::TempDir home;
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.extraMoves = 3;  // a gift of moves
    progress.episodes.resize(1);
    progress.episodes[0].parts.resize(1);
    progress.episodes[0].parts[0].levels.resize(13);
    const std::string folder = home.file("Varnel/Glimvale/");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(savetest::writeProfileFile(folder + "profile_0.dat", PlayerProfile(), progress), 0);

    SimRun run = runSim(home, kHead + "load h_extra\nready\nhelpers goals limit\nload h_extra\nready\nhelpers goals limit\n");
    ASSERT_EQ(run.out.size(), 8u) << run.err;
    EXPECT_EQ(run.out[3], "limit moves 23");  // LevelLimit 20 and the 3 stored
    EXPECT_EQ(run.out[7], "limit moves 20");  // spent by the first level
}

}  // namespace
