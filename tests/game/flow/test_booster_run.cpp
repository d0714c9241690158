// The boosters panel in the real game: a profile with boosters unlocked and
// some in stock plays a level of its own (the run's copy of the content),
// presses its buttons with the mouse, buys boosters, fires each of them and
// pictures the panel, the purchase windows and each booster's effect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "game/flow/booster_run.h"
#include "game/flow/game_run.h"

namespace {

using namespace gamerun;

// Slots: arrow (2 in stock), comet (none), detonator (1); the fourth locked.
// A press on the arrow dragged off the button fires nothing; the comet's
// button offers it for 110 silver, which the 150 and the daily bonus's 50 pay;
// the detonator sets off the level's three bonus chips, the comet clears three
// columns, the arrow shoots; then the comet's button again, with 90 silver
// left, shakes its purchase window, which says silver is missing and stays
// until closed.
TEST(BoosterRun, ThePanelsButtonsFireBuyAndRefuseAsThePlayerPressesThem) {
    qvtest::TempDir dir;
    std::string script = playIntoTheFirstLevel();
    // Press on the arrow, drag away, let go there.
    script += "1530 move " + std::to_string(kPanelX) + " " + std::to_string(slotY(0)) + "\n";
    script += "1532 press left\n1536 move 900 300\n1540 release left\n";
    script += "1690 screenshot panel.png\n";
    // The comet with none in stock: its purchase window.
    script += clickSlot(1700, 1);
    script += "1760 screenshot buy_comet.png\n1770 button btnBuy\n1790 screenshot bought.png\n";
    // The detonator: its mark flies to each bonus chip, then they go off one by one.
    script += clickSlot(1900, 2);
    script += "1962 screenshot detonator.png\n";
    // The comet just bought.
    script += clickSlot(2500, 1);
    script += "2590 screenshot comet.png\n";
    // The arrow.
    script += clickSlot(2900, 0);
    script += "2966 screenshot arrow.png\n";
    // The comet again: 90 silver do not pay for it, the offer says so.
    script += clickSlot(3300, 1);
    script += "3360 button btnBuy\n3382 screenshot short_of_silver.png\n";
    script += "3440 screenshot offer_stays.png\n3450 button btnClose\n";
    script += "3600 close\n";
    prepareBoosterRun(dir, script, Stock{{2, 0, 3}, {0, 0, 2, 1}, 150});
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"Booster fired: detonator", "Booster done: detonator", "Booster fired: comet",
                        "Booster done: comet", "Booster fired: arrow", "Booster done: arrow"});
    // The press dragged off the arrow fired nothing: the arrow went once.
    EXPECT_EQ(log.find("Booster fired: arrow"), log.rfind("Booster fired: arrow")) << log;
    const std::string dump = saveDump(profileFile(dir));
    // One arrow and the bought comet used, the detonator used, the drag fired nothing.
    EXPECT_TRUE(hasLine(dump, "profile.booster_count.0 = 0")) << dump;
    EXPECT_TRUE(hasLine(dump, "profile.booster_count.2 = 1")) << dump;
    EXPECT_TRUE(hasLine(dump, "profile.booster_count.3 = 0")) << dump;
    EXPECT_TRUE(hasLine(dump, "profile.silver = 90")) << dump;
    expectPicture(dir.file("panel.png"), "booster_panel");
    expectPicture(dir.file("buy_comet.png"), "booster_buy_window");
    expectPicture(dir.file("bought.png"), "booster_bought");
    expectPicture(dir.file("detonator.png"), "booster_detonator");
    expectPicture(dir.file("comet.png"), "booster_comet");
    expectPicture(dir.file("arrow.png"), "booster_arrow");
    expectPicture(dir.file("short_of_silver.png"), "booster_offer_short_of_silver");
    expectPicture(dir.file("offer_stays.png"), "booster_offer_stays");
}

// The light, alone on the panel: its lightning clears every second row.
TEST(BoosterRun, TheLightsLightningMidFlight) {
    qvtest::TempDir dir;
    std::string script = playIntoTheFirstLevel();
    script += clickSlot(1520, 0);
    script += "1592 screenshot light.png\n1700 close\n";
    prepareBoosterRun(dir, script, Stock{{1}, {0, 1, 0, 0}, 0});
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"Booster fired: light", "Booster done: light"});
    EXPECT_TRUE(hasLine(saveDump(profileFile(dir)), "profile.booster_count.1 = 0"));
    expectPicture(dir.file("light.png"), "booster_light");
}

// The arrow's lesson on its level, for a fresh profile that has just unlocked
// it: it points at the arrow's button; the press gives the arrow's price in
// silver once and offers the arrow free; taken, the lesson points at the
// button again, and the next press fires it.
TEST(BoosterRun, TheArrowsLessonGivesOneFreeAndHasItFired) {
    qvtest::TempDir dir;
    std::string script = playIntoTheFirstLevel();
    script += "1560 screenshot lesson.png\n";
    script += clickSlot(1580, 0);
    script += "1660 screenshot lesson_offer.png\n1670 button btnBuy\n";
    script += "1760 screenshot lesson_again.png\n";
    script += clickSlot(1780, 0);
    script += "2100 close\n";
    prepareBoosterRun(dir, script, Stock{{2}, {0, 0, 0, 0}, 0, {1}}, kBoosterLevel, "meadow_7");
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"Booster fired: arrow", "Booster done: arrow"});
    const std::string dump = saveDump(profileFile(dir));
    // The daily bonus's 50 and the arrow's 50 granted once; the free arrow used.
    EXPECT_TRUE(hasLine(dump, "profile.silver = 100")) << dump;
    EXPECT_TRUE(hasLine(dump, "profile.booster_count.2 = 0")) << dump;
    EXPECT_TRUE(hasLine(dump, "profile.bought_offer.\"MoneyHasBeenIssued:artemoda\" = \"true\"")) << dump;
    expectPicture(dir.file("lesson.png"), "booster_lesson");
    expectPicture(dir.file("lesson_offer.png"), "booster_lesson_free_offer");
    expectPicture(dir.file("lesson_again.png"), "booster_lesson_use_it");
}

// Purchases made during the passive booster's lesson in the start window are
// charged once each, and a level that no booster lesson belongs to grants
// nothing: the arrow's lesson, which once waited behind the passive booster's
// and ran on whatever level came next, has its own level. From 402 silver and
// the daily bonus's 50: +5 moves (50) and three bombs (75) leave 327, and a
// press on the arrow's button there offers it for its price.
TEST(BoosterRun, PassivesBoughtDuringTheirLessonAreChargedOnceAndTheLevelAfterGrantsNothing) {
    qvtest::TempDir dir;
    std::string script = playThroughTheIntro() + "1000 button btnOk\n1100 click " + kFirstStone + "\n";
    // The lesson points at the moves slot: its press ends the lesson and opens the offer.
    script += "1200 click 574 466\n1270 click 640 490\n";
    // The bombs' slot, then its offer's Buy.
    script += "1330 click 704 466\n1400 click 640 490\n1460 button btnPlay\n";
    script += clickSlot(1840, 0);
    script += "1950 close\n";
    prepareBoosterRun(dir, script, Stock{{2}, {0, 0, 0, 0}, 402, {1, 2}, true});
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"Level started: meadow_6", "Passive booster done: moves", "Passive booster done: boom"});
    const std::string dump = saveDump(profileFile(dir));
    EXPECT_TRUE(hasLine(dump, "profile.silver = 327")) << dump;
    EXPECT_TRUE(hasLine(dump, "profile.passive_unlock_notice = 0")) << dump;
    EXPECT_TRUE(hasLine(dump, "profile.booster_count.2 = 0")) << dump;
    EXPECT_EQ(dump.find("MoneyHasBeenIssued"), std::string::npos) << dump;
}

// The detonator's lesson on its own level as shipped, for a fresh profile
// that has just unlocked it: the level's lessons of its generator and its
// rising chips are closed, then the lesson points at the detonator; the press
// gives its price in silver and offers it free. Taken, the lesson points at the
// button again at once (the level's waves are there to set off), and that
// press sets them off.
TEST(BoosterRun, TheDetonatorsLessonOnItsLevelHasTheFreeOneSetOffTheLevelsWaves) {
    qvtest::TempDir dir;
    std::string script = playIntoTheFirstLevel();
    // The generator's lesson, then the rising chips', each closed by its button.
    script += "1500 click 1048 70\n1600 click 856 198\n";
    script += "1700 screenshot detonator_lesson.png\n";
    // On the detonator's level: the arrow in the first slot, the detonator in the second.
    script += clickSlot(1720, 1);
    script += "1800 button btnBuy\n1840 screenshot detonator_lesson_use_it.png\n";
    script += clickSlot(1860, 1);
    script += "1960 screenshot detonator_lesson_marks.png\n2300 screenshot detonator_lesson_done.png\n2400 close\n";
    prepareBoosterRun(dir, script, Stock{{2, 3}, {0, 0, 1, 0}, 0, {1}}, "", "meadow_8");
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"Level started: meadow_8", "Booster fired: detonator", "Booster done: detonator"});
    const std::string dump = saveDump(profileFile(dir));
    // The daily bonus's 50 and the detonator's 90 granted once; the free detonator used; the lesson over.
    EXPECT_TRUE(hasLine(dump, "profile.silver = 140")) << dump;
    EXPECT_TRUE(hasLine(dump, "profile.booster_count.3 = 0")) << dump;
    EXPECT_TRUE(hasLine(dump, "profile.bought_offer.\"MoneyHasBeenIssued:ares\" = \"true\"")) << dump;
    EXPECT_EQ(savedIndex(dump, "tutorial_booster_detonator_lua"), "1") << dump;
    EXPECT_EQ(savedIndex(dump, "tutorial_meadow_8_lua"), "2") << dump;
    expectPicture(dir.file("detonator_lesson.png"), "booster_detonator_lesson");
    expectPicture(dir.file("detonator_lesson_use_it.png"), "booster_detonator_lesson_use_it");
    expectPicture(dir.file("detonator_lesson_marks.png"), "booster_detonator_lesson_marks");
    expectPicture(dir.file("detonator_lesson_done.png"), "booster_detonator_lesson_done");
}

// The detonator's lesson on a board without a bonus chip: once the free
// detonator is taken, the lesson's "use it" cannot be done (the button is
// disabled), so the lesson steps aside instead of holding the level: Escape
// (a key tap of one frame) opens the level's menu and the player may leave.
TEST(BoosterRun, TheDetonatorsLessonStepsAsideWhileThereIsNothingToSetOff) {
    qvtest::TempDir dir;
    std::string level = kBoosterLevel;
    for (const char* bonus : {"WaveHor_R", "Bomb_M", "WaveVer_G"}) {
        const size_t at = level.find(bonus);
        ASSERT_NE(at, std::string::npos);
        level.replace(at, std::string(bonus).size(), std::string(1, bonus[std::string(bonus).size() - 1]));
    }
    // On the detonator's level: the arrow in the first slot, the detonator in the second.
    std::string script = playIntoTheFirstLevel();
    script += clickSlot(1580, 1);
    script += "1670 button btnBuy\n";
    script += "1760 screenshot aside.png\n";
    script += "1780 key 27\n1860 button btnMap\n1930 button btnAccept\n2300 close\n";
    prepareBoosterRun(dir, script, Stock{{2, 3}, {0, 0, 1, 0}, 0, {1}}, level, "meadow_8");
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"Level started: meadow_8", "void MainModeMapState::initializeAsync() -begin"});
    EXPECT_EQ(log.find("Booster fired: detonator"), std::string::npos) << log;
    const std::string dump = saveDump(profileFile(dir));
    // The free detonator is kept for a board that has something to set off.
    EXPECT_TRUE(hasLine(dump, "profile.booster_count.3 = 1")) << dump;
    EXPECT_TRUE(hasLine(dump, "profile.bought_offer.\"MoneyHasBeenIssued:ares\" = \"true\"")) << dump;
}

}  // namespace
