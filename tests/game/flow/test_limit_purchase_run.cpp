#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "game/flow/game_run.h"
#include "game/player/save_test_util.h"
#include "player/main_mode_section.h"
#include "player/player_profile.h"
#include "support/temp_dir.h"

namespace {

using namespace gamerun;

// The first level won, no everyday bonus due, a windowed game and this much gold.
void prepareRun(const qvtest::TempDir& dir, const std::string& script, int32_t gold) {
    copyContent(dir);
    prepareFolders(dir, script);
    PlayerProfile profile;
    profile.mFullScreen = 0;
    profile.mGold = gold;
    profile.mDayStamp = (uint64_t(std::time(nullptr)) / 86400 + 2) * 86400;
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentLevel = 1;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, 900}, {false, 0}, {false, 0}}},
                                  {true, {{false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}}}};
    ASSERT_EQ(savetest::writeProfileFile(profileFile(dir), profile, progress), 0);
    // One move and a target out of reach: without the bought moves the first swap fails the level.
    std::string level = qvtest::readFile(dir.file("media/levels/meadow_1.lua"));
    level += "GameField.LevelLimit = 1\nGameField.stars = { 100000, 200000, 300000 }\n";
    qvtest::writeFile(dir.file("media/levels/meadow_1.lua"), level);
}

// The moves panel's plus opens the extra moves window; 250 gold buy five moves,
// so the level's last move no longer ends it; the gold left is saved.
TEST(LimitPurchaseRun, TheMovesPanelSellsFiveMovesForGold) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "400 button btnPlay\n600 click 190 640\n700 button btnPlay\n1000 button btnBuy\n1060 button btnBuy\n"
               "1200 swap 2 8 2 9\n1500 swap 4 8 4 9\n1800 close\n",
               260);
    const std::string log = runGame(dir);
    expectInOrder(log, {"Level started: meadow_1", "loading ui: buy_bonus_window_ui"});
    EXPECT_EQ(log.find("Level failed"), std::string::npos) << log;
    EXPECT_TRUE(hasLine(saveDump(profileFile(dir)), "profile.gold = 10")) << saveDump(profileFile(dir));
}

// Without the gold the offer shakes and says so (no empty shop opens); the
// window closed, nothing is bought and the first swap ends the level.
TEST(LimitPurchaseRun, WithoutTheGoldTheLevelEndsAtItsLastMove) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "400 button btnPlay\n600 click 190 640\n700 button btnPlay\n1000 button btnBuy\n1060 button btnBuy\n"
               "1082 screenshot short.png\n1150 button btnClose\n1200 swap 2 8 2 9\n1500 close\n",
               249);
    const std::string log = runGame(dir);
    expectInOrder(log, {"Level started: meadow_1", "Level failed: meadow_1 score "});
    EXPECT_EQ(errorLines(log), "") << log;
    expectPicture(dir.file("short.png"), "moves_offer_short_of_gold");
    EXPECT_TRUE(hasLine(saveDump(profileFile(dir)), "profile.gold = 249")) << saveDump(profileFile(dir));
}

}  // namespace
