// The game on an upright 720 x 1280 screen (the content configured for it):
// the main menu and the cutscenes fill it, every window a player meets on the
// first level's road stands inside the screen, and the level's panels stand at
// their upright places.
#include <gtest/gtest.h>

#include <string>

#include "player/game_properties.h"
#include "player/main_mode_section.h"
#include "player/platform_config.h"
#include "game/player/save_test_util.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "game/flow/booster_run.h"
#include "game/flow/game_run.h"

namespace {

using namespace gamerun;

// A run folder whose content asks for an upright screen, and a windowed profile.
void preparePortraitRun(const qvtest::TempDir& dir, const std::string& script) {
    copyContent(dir);
    prepareFolders(dir, script);
    makeUpright(dir);
    PlatformConfig platform(1, {});
    GameProperties properties(dir.file("data/Varnel/Glimvale/"));
    properties.profile()->mFullScreen = 0;
    ASSERT_TRUE(properties.saveProfile());
}

std::string runToEnd(const qvtest::TempDir& dir) {
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    EXPECT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    return qvtest::readFile(dir.file("QV.log"));
}

// The main menu fills the upright screen (its lake's water on the hills, its
// buttons in a column), and a click where Play is drawn starts the intro,
// whose backdrop covers the screen with its picture, caption and hint inside.
TEST(PortraitScreenshot, TheMainMenuAndTheIntroFillTheScreen) {
    qvtest::TempDir dir;
    preparePortraitRun(dir, "390 screenshot menu.png\n400 click 360 495\n480 screenshot intro.png\n"
                            "520 click 100 650\n650 click 100 650\n780 screenshot intro_end.png\n790 close\n");
    const std::string log = runToEnd(dir);
    EXPECT_EQ(errorLines(log), "");
    expectInOrder(log, {"MainMenu::load", "void MovieState::initializeAsync() -begin"});
    expectPicture(dir.file("menu.png"), "portrait_main_menu");
    expectPicture(dir.file("intro.png"), "portrait_intro");
    expectPicture(dir.file("intro_end.png"), "portrait_intro_end");
}

// The main menu's own windows on the upright menu: the authors, the options
// and the exit question, each closed by its own button.
TEST(PortraitScreenshot, TheMainMenusWindowsStandInsideTheScreen) {
    qvtest::TempDir dir;
    preparePortraitRun(dir, "390 button btnAuthors\n470 screenshot authors.png\n480 button btnClose\n"
                            "560 button btnOptions\n640 screenshot options.png\n650 button btnAccept\n"
                            "730 button btnExit\n810 screenshot exit.png\n820 button btnReject\n900 close\n");
    const std::string log = runToEnd(dir);
    EXPECT_EQ(errorLines(log), "");
    EXPECT_EQ(log.find("MainMenu: exit accepted"), std::string::npos);
    expectPicture(dir.file("authors.png"), "portrait_authors");
    expectPicture(dir.file("options.png"), "portrait_options");
    expectPicture(dir.file("exit.png"), "portrait_exit_question");
}

// A fresh profile: the daily bonus, the map, level 1's start window, its two
// lessons (the swap it asks for, the goals), the level and its win window.
TEST(PortraitScreenshot, FirstLevelRoadWindowsStandInsideTheScreen) {
    qvtest::TempDir dir;
    preparePortraitRun(dir, playThroughTheIntro() +
                                "950 screenshot bonus.png\n1000 button btnOk\n1090 screenshot map.png\n"
                                "1100 click " + std::string(kUprightFirstStone) + "\n1190 screenshot level_start.png\n1200 button btnPlay\n"
                                "1470 screenshot swap_lesson.png\n1510 swap 2 8 2 9\n1590 screenshot goals_lesson.png\n"
                                "1600 button btnClose\n1700 button btnClose\n1800 swap 4 8 4 9\n"
                                "1930 screenshot level.png\n1950 swap 8 8 8 9\n4250 screenshot win.png\n"
                                "4350 button btnClose\n4600 close\n");
    threeSwapFirstLevel(dir);
    const std::string log = runToEnd(dir);
    EXPECT_EQ(errorLines(log), "");
    expectInOrder(log, {"Level started: meadow_1", "Level won: meadow_1"});
    expectPicture(dir.file("bonus.png"), "portrait_daily_bonus");
    expectPicture(dir.file("map.png"), "portrait_map");
    expectPicture(dir.file("level_start.png"), "portrait_level_start");
    expectPicture(dir.file("swap_lesson.png"), "portrait_swap_lesson");
    expectPicture(dir.file("goals_lesson.png"), "portrait_goals_lesson");
    expectPicture(dir.file("level.png"), "portrait_level");
    expectPicture(dir.file("win.png"), "portrait_win");
}

// Level 1 won before and no daily bonus due: the currency shop from the map,
// then level 1 again with one move and an unreachable score: the in-level
// menu (Escape), the out-of-moves window and, given up, the fail window.
TEST(PortraitScreenshot, ShopInLevelMenuAndFailWindowStandInsideTheScreen) {
    qvtest::TempDir dir;
    preparePortraitRun(dir, "400 button btnPlay\n860 command showBuyStarsWindow\n940 screenshot shop.png\n"
                            "950 button btnClose\n1020 click " + std::string(kUprightFirstStone) + "\n1100 button btnPlay\n1450 key 27\n"
                            "1530 screenshot menu.png\n1540 button btnAccept\n1650 swap 2 8 2 9\n"
                            "1850 screenshot nomoves.png\n1860 button btnEndLevel\n2060 screenshot fail.png\n"
                            "2100 close\n");
    ASSERT_NO_FATAL_FAILURE(writeFirstLevelWon(dir));
    std::string level = qvtest::readFile(dir.file("media/levels/meadow_1.lua"));
    level += "GameField.LevelLimit = 1\nGameField.stars = { 100000, 200000, 300000 }\n";
    qvtest::writeFile(dir.file("media/levels/meadow_1.lua"), level);
    const std::string log = runToEnd(dir);
    EXPECT_EQ(errorLines(log), "");
    expectInOrder(log, {"Level started: meadow_1", "Level failed: meadow_1"});
    expectPicture(dir.file("shop.png"), "portrait_currency_shop");
    expectPicture(dir.file("menu.png"), "portrait_ingame_menu");
    expectPicture(dir.file("nomoves.png"), "portrait_nomoves");
    expectPicture(dir.file("fail.png"), "portrait_fail");
}

// The second episode's map, its wood grown to the upright screen's height,
// with the player at its fourth level: the marker stands on stone 14 at the
// first visit, and again when the map opens anew from the main menu.
TEST(PortraitScreenshot, TheSecondMapsMarkerStandsOnItsStoneAtEachVisit) {
    qvtest::TempDir dir;
    preparePortraitRun(dir, "400 button btnPlay\n600 screenshot first.png\n610 key 27\n690 button btnMainMenu\n"
                            "850 button btnPlay\n1050 screenshot again.png\n1060 close\n");
    PlayerProfile profile;
    profile.mStarsBase = 30;
    ASSERT_NO_FATAL_FAILURE(writeProgressProfile(dir, profile, secondEpisodeAtItsTopStone()));
    const std::string log = runToEnd(dir);
    EXPECT_EQ(errorLines(log), "");
    expectInOrder(log, {"MainModeMapState: the map of episode 1 takes input", "Window shown: map_menu_ui",
                        "MainModeMapState: the map of episode 1 takes input"});
    // The camera kept where it stood: the second visit draws the first one's picture.
    expectPicture(dir.file("first.png"), "portrait_second_map_marker_on_its_stone");
    expectPicture(dir.file("again.png"), "portrait_second_map_marker_on_its_stone");
}

// A fresh profile holding the moves passive booster, newly unlocked, and the
// arrow, none in stock, on the arrow's level: the start window's lesson points
// at the passive booster's slot, whose press opens its offer; in the level the
// arrow's lesson points at its button under the board, gives one free, and
// points again.
TEST(PortraitScreenshot, TheBoosterLessonsPointAtTheirButtonsInsideTheScreen) {
    qvtest::TempDir dir;
    std::string script = playThroughTheIntro() + "1000 button btnOk\n1100 click " + kUprightFirstStone + "\n";
    script += "1190 screenshot passive_lesson.png\n1200 click 360 745\n1260 screenshot passive_offer.png\n";
    script += "1270 button btnClose\n1300 button btnPlay\n1660 screenshot lesson.png\n";
    script += clickSlot(1680, 0, true);
    script += "1760 screenshot lesson_offer.png\n1770 button btnBuy\n1860 screenshot lesson_again.png\n";
    script += clickSlot(1880, 0, true);
    script += "2200 close\n";
    prepareBoosterRun(dir, script, Stock{{2}, {0, 0, 0, 0}, 0, {1}, true}, kBoosterLevel, "meadow_7");
    makeUpright(dir);
    const std::string log = runToEnd(dir);
    EXPECT_EQ(errorLines(log), "");
    expectInOrder(log, {"Level started: meadow_7", "Booster fired: arrow", "Booster done: arrow"});
    expectPicture(dir.file("passive_lesson.png"), "portrait_passive_booster_lesson");
    expectPicture(dir.file("passive_offer.png"), "portrait_passive_booster_offer");
    expectPicture(dir.file("lesson.png"), "portrait_booster_lesson");
    expectPicture(dir.file("lesson_offer.png"), "portrait_booster_lesson_free_offer");
    expectPicture(dir.file("lesson_again.png"), "portrait_booster_lesson_use_it");
}

}  // namespace
