#include <gtest/gtest.h>

#include <string>

#include "game/flow/game_run.h"
#include "player/player_profile.h"
#include "support/temp_dir.h"

namespace {

using namespace gamerun;

// One move and a target out of reach: without the bought moves the first swap spends the level's limit.
const char kOneMoveNoReach[] = "GameField.LevelLimit = 1\nGameField.stars = { 100000, 200000, 300000 }\n";

// One move and two tiles: (0, 9) under the first swap's run, (4, 9) under the second's.
const char kTwoTilesOneMove[] =
    "GameField.LevelLimit = 1\nGameField.LevelGoals = { 2, 0 }\n"
    "table.insert(GameField.Grid.Cells, { PosX = 0, PosY = 9, Solidity = 2 })\n"
    "table.insert(GameField.Grid.Cells, { PosX = 4, PosY = 9, Solidity = 2 })\n";

// The first level won, no everyday bonus due, a windowed game and this much
// gold and silver; its level changed by the Lua lines `change`.
void prepareRun(const qvtest::TempDir& dir, const std::string& script, int32_t gold, int32_t silver = 350,
                const std::string& change = kOneMoveNoReach) {
    copyContent(dir);
    prepareFolders(dir, script);
    PlayerProfile profile;
    profile.mGold = gold;
    profile.mSilver = silver;
    ASSERT_NO_FATAL_FAILURE(writeFirstLevelWon(dir, profile));
    qvtest::writeFile(dir.file("media/levels/meadow_1.lua"), qvtest::readFile(dir.file("media/levels/meadow_1.lua")) + change);
}

// The moves panel's plus opens the extra moves window; 250 gold buy five moves,
// so the level's last move no longer ends it; the gold left is saved.
TEST(LimitPurchaseRun, TheMovesPanelSellsFiveMovesForGold) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "400 button btnPlay\n600 click 170 478\n700 button btnPlay\n1000 button btnBuy\n1060 button btnBuy\n"
               "1200 swap 2 8 2 9\n1500 swap 4 8 4 9\n1800 close\n",
               260);
    const std::string log = runGame(dir);
    expectInOrder(log, {"Level started: meadow_1", "Window shown: buy_bonus_window_ui"});
    EXPECT_EQ(log.find("Level failed"), std::string::npos) << log;
    EXPECT_TRUE(hasLine(saveDump(profileFile(dir)), "profile.gold = 10")) << saveDump(profileFile(dir));
}

// Without the gold the offer shakes and says so (no empty shop opens); the
// window closed, nothing is bought and the first swap spends the level's
// moves: ending there at the out-of-moves offer fails the level.
TEST(LimitPurchaseRun, WithoutTheGoldTheLevelEndsAtItsLastMove) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "400 button btnPlay\n600 click 170 478\n700 button btnPlay\n1000 button btnBuy\n1060 button btnBuy\n"
               "1082 screenshot short.png\n1150 button btnClose\n1200 swap 2 8 2 9\n1420 button btnEndLevel\n"
               "1600 close\n",
               249);
    const std::string log = runGame(dir);
    expectInOrder(log, {"Level started: meadow_1", "Level out of moves: meadow_1 score ", "Level failed: meadow_1 score "});
    EXPECT_EQ(errorLines(log), "") << log;
    expectPicture(dir.file("short.png"), "moves_offer_short_of_gold");
    EXPECT_TRUE(hasLine(saveDump(profileFile(dir)), "profile.gold = 249")) << saveDump(profileFile(dir));
}

// Two tiles to clear and one move: the first swap clears one and spends the
// move. The out-of-moves window shows the goal's progress; 250 silver buy five
// more moves and the next swap clears the other tile and wins the level.
TEST(LimitPurchaseRun, TheOutOfMovesWindowSellsFiveMovesForSilverAndTheLevelIsWon) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "400 button btnPlay\n600 click 170 478\n700 button btnPlay\n1200 swap 2 8 2 9\n"
               "1400 screenshot nomoves.png\n1420 button btnContinue\n1700 swap 4 8 4 9\n3000 close\n",
               0, 300, kTwoTilesOneMove);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"Level started: meadow_1", "Level out of moves: meadow_1 score ",
                        "Level goes on: meadow_1 with 5 more moves", "Level won: meadow_1 score "});
    EXPECT_EQ(log.find("Level failed"), std::string::npos) << log;
    expectPicture(dir.file("nomoves.png"), "nomoves_offer_tiles");
    int score = 0, stars = 0;
    ASSERT_TRUE(wonLine(log, "meadow_1", &score, &stars)) << log;
    const int silver = 300 - 250 + int(double(score) * double(0.001f));
    EXPECT_TRUE(hasLine(saveDump(profileFile(dir)), "profile.silver = " + std::to_string(silver)))
        << saveDump(profileFile(dir));
}

// Short of the silver "continue" buys nothing: the window shakes and says so,
// and "end level" leads to the fail window; nothing is paid.
TEST(LimitPurchaseRun, WithoutTheSilverTheOutOfMovesWindowOnlyEndsTheLevel) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "400 button btnPlay\n600 click 170 478\n700 button btnPlay\n1200 swap 2 8 2 9\n"
               "1420 button btnContinue\n1442 screenshot short.png\n1500 button btnEndLevel\n"
               "1700 screenshot failed.png\n1720 close\n",
               0, 249, kTwoTilesOneMove);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"Level started: meadow_1", "Level out of moves: meadow_1 score ", "Level failed: meadow_1 score "});
    EXPECT_EQ(log.find("Level goes on"), std::string::npos) << log;
    expectPicture(dir.file("short.png"), "nomoves_offer_short_of_silver");
    expectPicture(dir.file("failed.png"), "nomoves_declined_fail_window");
    EXPECT_TRUE(hasLine(saveDump(profileFile(dir)), "profile.silver = 249")) << saveDump(profileFile(dir));
}

// Three seconds and a score out of reach: the out-of-time window sells fifteen
// seconds ("+15s") and shows how far the score came; given up, the ribbon says
// the time ran out, not the moves.
TEST(LimitPurchaseRun, OutOfTimeOnAScoreLevelShowsTheScoreAndTheRibbonSaysTimesUp) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "400 button btnPlay\n600 click 170 478\n700 button btnPlay\n1200 swap 2 8 2 9\n"
               "1500 screenshot out_of_time.png\n1510 button btnEndLevel\n1540 screenshot times_up.png\n1700 close\n",
               0, 350, std::string(kOneMoveNoReach) + "GameField.LevelLimitType = 1\nGameField.LevelLimit = 3\n");
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"Level started: meadow_1", "Level out of time: meadow_1 score ", "Level failed: meadow_1 score "});
    expectPicture(dir.file("out_of_time.png"), "nomoves_out_of_time_score_level");
    expectPicture(dir.file("times_up.png"), "fail_ribbon_times_up");
}

// Limit and goal kinds are read truncated: meadow_3 with the limit kind 2 and
// the goals { 2.5, 0 } is a level of 90 seconds and tiles, in its start window
// and on its panels once its two lessons (tiles, time) are closed. (Its chips
// are pinned, with no run and one move, so the picture does not hang on the
// random numbers.)
TEST(LimitPurchaseRun, ALimitKindOfTwoIsTimeAndAGoalKindOfTwoAndAHalfIsTiles) {
    qvtest::TempDir dir;
    copyContent(dir);
    oneLevelEpisode(dir, "meadow_3", "3");
    const std::string level = dir.file("media/levels/meadow_3.lua");
    qvtest::writeFile(level, qvtest::readFile(level) +
                                 "GameField.LevelLimitType = 2\nGameField.LevelGoals = { 2.5, 0 }\n"
                                 "local colours = { 'R', 'G', 'B', 'Y', 'M' }\n"
                                 "for _, chip in ipairs(GameField.Chips) do\n"
                                 "  if chip.Type == 'Random' then\n"
                                 "    local v = (chip.PosX + 2 * chip.PosY) % 5\n"
                                 "    if chip.PosX == 4 and chip.PosY == 3 then v = 1 end  -- one move on the board\n"
                                 "    chip.Type = 'Simple_' .. colours[v + 1]\n"
                                 "  end\n"
                                 "end\n");
    prepareFolders(dir, "400 button btnPlay\n600 click 170 478\n690 screenshot start.png\n700 button btnPlay\n"
                        "1150 click 880 97\n1200 click 840 318\n1250 screenshot level.png\n1260 close\n");
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{false, 0}}}};
    PlayerProfile profile;
    ASSERT_NO_FATAL_FAILURE(writeProgressProfile(dir, profile, progress));
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"Level started: meadow_3"});
    expectPicture(dir.file("start.png"), "level_start_time_and_tiles");
    expectPicture(dir.file("level.png"), "level_time_and_tiles");
}

}  // namespace
