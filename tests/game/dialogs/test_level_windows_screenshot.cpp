#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/fail_level_window.h"
#include "dialogs/info_passive_bonus_window.h"
#include "dialogs/play_level_window.h"
#include "dialogs/win_level_window.h"
#include "game/dialogs/level_windows_world.h"
#include "game/tutorial/shipped_passive_lesson.h"
#include "player/player_profile.h"
#include "support/render_host.h"
#include "tutorial/game_event.h"
#include "ui/ui_manager.h"

namespace {

using leveltest::LevelWorld;

// The window at rest, drawn in a real window and compared with its expected picture.
void expectWindowPicture(LevelWorld& w, const std::string& name) {
    auto draw = [&] { w.world->ui().draw(); };
    w.world->graphics().frame(draw);  // uploads the pictures
    w.world->graphics().frame(draw);
    std::vector<uint8_t> bgra;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(w.world->graphics().readBack(&bgra, &width, &height));
    const std::string mismatch = qvtest::compareWithExpected(name, qvtest::bgraToRgba(bgra), width, height, 24, 60);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// Two goals, two earned stars, two passive boosters (one bought) and the player's silver.
TEST(LevelWindowsScreenshot, StartWindowWithGoalsStarsAndBoosters) {
    qvtest::keepDriverLoaded();
    LevelWorld w(qvtest::HostDevice::OpenGL);
    ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
    w.profile().mUnlockedPassiveBoosters = {0, 1};
    w.profile().mPassiveBoosters[1] = 1;
    w.profile().mSilver = 420;
    {
        PlayLevelWindow window;
        LevelPreview preview = leveltest::level("5", 1, 2);
        preview.goalCounts[1] = 6;
        preview.goalCounts[2] = 18;
        preview.bestScore = 3200;
        fillPassiveSlots(w.profile(), &preview);
        window.openForLevel(preview, true);
        w.frames(20);
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        expectWindowPicture(w, "level_start_window.png");
    }
}

// A level on time shows the clock; one without passive boosters lowers its
// stars and goals into the room they leave. Raised chips count in every colour.
TEST(LevelWindowsScreenshot, StartWindowOfATimeLevelAndAChipUpLevel) {
    qvtest::keepDriverLoaded();
    struct Case {
        const char* picture;
        bool timeLimited;
        int32_t goal;
        int32_t count;
        std::vector<int32_t> passive;
    };
    const Case cases[] = {
        {"level_start_window_time.png", true, 2, 24, {}},
        {"level_start_window_chip_up.png", false, 6, 8, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        LevelWorld w(qvtest::HostDevice::OpenGL);
        ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
        w.profile().mUnlockedPassiveBoosters = c.passive;
        {
            PlayLevelWindow window;
            LevelPreview preview = leveltest::level("14", c.goal, 0);
            preview.goalCounts[c.goal] = c.count;
            preview.timeLimited = c.timeLimited;
            fillPassiveSlots(w.profile(), &preview);
            window.openForLevel(preview, false);
            w.frames(20);
            ASSERT_EQ(window.mState, DialogWindow::Shown);
            expectWindowPicture(w, c.picture);
        }
    }
}

// The passive booster offers over the start window: their words inside the panel (each for the level
// about to start), their pictures, the price beside the Buy button, the start window's title and close
// button clear.
TEST(LevelWindowsScreenshot, PassiveBoosterOffersOverTheStartWindow) {
    qvtest::keepDriverLoaded();
    const char* const cases[][2] = {
        {"btnBonusBuy1", "level_start_passive_offer.png"},
        {"btnBonusBuy2", "level_start_passive_offer_moves.png"},
        {"btnBonusBuy3", "level_start_passive_offer_bombs.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[1]);
        LevelWorld w(qvtest::HostDevice::OpenGL);
        ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
        w.profile().mUnlockedPassiveBoosters = {0, 1, 2};
        PlayLevelWindow window;
        LevelPreview preview = leveltest::level("9", 1, 0);
        preview.goalCounts[1] = 12;
        fillPassiveSlots(w.profile(), &preview);
        window.openForLevel(preview, false);
        w.frames(20);
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        w.clickWidget(window, c[0], 88, 88);
        w.frames(10);
        ASSERT_EQ(window.mInfoWindow->mState, DialogWindow::Shown);
        expectWindowPicture(w, c[1]);
    }
}

// The passive booster lesson as shipped (media/tutorial/passive_booster.lua) over the start windows of
// levels 12 (two goals) and 14 (one), its booster in the last of three slots or in the first (the usual
// order of unlocks): the panel and its close button stand whole on the screen, clear of the goals and of
// the slots' caption.
TEST(LevelWindowsScreenshot, ThePassiveLessonOverTheFirstOrLastOfThreeSlotsStandsWholeOnTheScreen) {
    qvtest::keepDriverLoaded();
    struct Case {
        const char* title;
        int32_t goals[2];
        int32_t counts[2];
        std::vector<int32_t> unlocked;
        const char* picture;
    };
    const Case cases[] = {
        {"12", {1, 5}, {8, 4}, {2, 0, 1}, "level_12_start_passive_lesson.png"},
        {"14", {6, 0}, {7, 0}, {2, 0, 1}, "level_14_start_passive_lesson.png"},
        {"12", {1, 5}, {8, 4}, {1, 2, 0}, "level_12_start_passive_lesson_moves_first.png"},
        {"14", {6, 0}, {7, 0}, {1, 2, 0}, "level_14_start_passive_lesson_moves_first.png"},
    };
    struct Listener : TutorialLessonListener {
        void onLessonCompleted() override {}
    } listener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        LevelWorld w(qvtest::HostDevice::OpenGL, passivelesson::tutorialMedia());
        ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
        w.profile().mUnlockedPassiveBoosters = c.unlocked;
        w.profile().mPassiveUnlockNotice = 1;
        PlayLevelWindow window;
        LevelPreview preview = leveltest::level(c.title, c.goals[0], c.goals[1]);
        for (int i = 0; i < 2; ++i) preview.goalCounts[c.goals[i]] = c.counts[i];
        fillPassiveSlots(w.profile(), &preview);
        window.openForLevel(preview, false);
        w.frames(20);
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        const auto lesson = passivelesson::shippedLesson(&listener);
        ASSERT_NE(lesson, nullptr);
        PlayLevelWindowGameEvent event(&window);
        lesson->onGameEvent(&event);
        ASSERT_EQ(lesson->mState, TutorialLesson::Active);
        w.frames(10);
        expectWindowPicture(w, c.picture);
    }
}

// Three stars, the score and the silver counted up.
TEST(LevelWindowsScreenshot, WinWindowAfterItsCount) {
    qvtest::keepDriverLoaded();
    LevelWorld w(qvtest::HostDevice::OpenGL);
    ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
    {
        WinLevelWindow window;
        window.open(leveltest::level("5", 4, 0), 5230, 52);
        w.frames(50);
        ASSERT_EQ(window.mCountState, WinLevelWindow::Counted);
        expectWindowPicture(w, "level_win_window.png");
    }
}

// Out of moves with two goals part done, and out of time on a score level.
TEST(LevelWindowsScreenshot, FailWindowSaysWhatRanOutAndHowFarTheGoalsCame) {
    qvtest::keepDriverLoaded();
    FailProgress moves;
    moves.goalKinds[0] = 1;
    moves.done[0] = 4;
    moves.target[0] = 6;
    moves.goalKinds[1] = 2;
    moves.done[1] = 18;
    moves.target[1] = 18;
    FailProgress time;
    time.outOfTime = true;
    struct Case {
        const char* picture;
        FailProgress progress;
        int32_t score;
    };
    for (const Case& c : {Case{"level_fail_window.png", moves, 870}, Case{"level_fail_window_time.png", time, 1240}}) {
        SCOPED_TRACE(c.picture);
        LevelWorld w(qvtest::HostDevice::OpenGL);
        ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
        {
            FailLevelWindow window;
            window.open(leveltest::level("5", 4, 0), c.score, c.progress);
            w.frames(10);
            ASSERT_EQ(window.mState, DialogWindow::Shown);
            expectWindowPicture(w, c.picture);
        }
    }
}

}  // namespace
