/*
 * Tests the passive booster lesson against a level start window shown in a test world that loads
 * the tutorial media. Each test sets the profile's unlocked passive boosters and its unlock
 * notice, then opens the window and steps frames until it is shown. It then builds a lesson,
 * either from an inline data table or the shipped one, and offers it the window's game event. With
 * a notice the lesson becomes active with a window aimed at a slot, and a close or a press on that
 * slot ends it. Without a notice it finishes at once, and each test checks the state, the window,
 * the completion count and the notice.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "dialogs/info_passive_bonus_window.h"
#include "dialogs/play_level_window.h"
#include "game/dialogs/level_windows_world.h"
#include "game/tutorial/shipped_passive_lesson.h"
#include "lua_script2.h"
#include "tutorial/game_event.h"
#include "tutorial/mask_blackout.h"
#include "tutorial/passive_bonus_tutorial_lesson.h"
#include "tutorial/tutorial_lesson_factory.h"
#include "tutorial/tutorial_window.h"

namespace {

// Counts completions so a test can check that the lesson reports itself done exactly once.
struct Completions : TutorialLessonListener {
    int count = 0;
    void onLessonCompleted() override { ++count; }
};

// A failed chunk or an unopened table only adds a failure, and the factory is still called; the
// static_cast relies on the factory building a PassiveBonusTutorialLesson for that class name.
std::unique_ptr<PassiveBonusTutorialLesson> colorLesson(TutorialLessonListener* listener) {
    QV::LuaScript2 script(QV::createLuaState());
    EXPECT_EQ(luaL_dostring(script.state(), "data = { bonus = 'color', text = 'TUTORIAL_PASSIVE', "
                                            "maskFile = 'tutorial_sprites_lua', maskTable = 'mask_round' }"),
              0);
    EXPECT_TRUE(script.openTable("data"));
    return std::unique_ptr<PassiveBonusTutorialLesson>(static_cast<PassiveBonusTutorialLesson*>(
        getTutorialLessonFactory().create("PassiveBonusLesson", script, listener)));
}

// Steps at most 20 single frames until the dialog reports Shown, so the lesson never meets a
// window that is still opening; the assertion stops the test if it is not shown by then.
void showWindow(leveltest::LevelWorld& w, PlayLevelWindow& window) {
    LevelPreview preview = leveltest::level("2", 4, 0);
    fillPassiveSlots(w.profile(), &preview);
    window.openForLevel(preview, false);
    for (int i = 0; i < 20 && window.mState != DialogWindow::Shown; ++i) w.frames(1);
    ASSERT_EQ(window.mState, DialogWindow::Shown);
}

// A newly unlocked passive booster: the window points at its slot (the second
// here) over a mask centred there, without aura; closing it clears the notice.
TEST(PassiveBonusLesson, PointsAtTheNewPassiveBoostersSlotUntilClosed) {
    leveltest::LevelWorld w(qvtest::HostDevice::None, passivelesson::tutorialMedia());
    w.profile().mUnlockedPassiveBoosters = {2, 0};
    w.profile().mPassiveUnlockNotice = 1;
    PlayLevelWindow window;
    showWindow(w, window);
    Completions done;
    auto lesson = colorLesson(&done);
    // The event lives only through this call, so the lesson must take what it needs from it here.
    auto* event = new PlayLevelWindowGameEvent(&window);
    lesson->onGameEvent(event);
    delete event;
    ASSERT_EQ(lesson->mState, TutorialLesson::Active);
    ASSERT_NE(lesson->mWindow, nullptr);
    EXPECT_EQ(lesson->mSlotNode, window.mSlotNodes[1]->findNode("regular"));
    const QV::Vector2<float> at = lesson->slotPoint();
    EXPECT_EQ(lesson->mWindow->mTarget.x, at.x);
    auto* mask = dynamic_cast<MaskBlackout*>(lesson->mWindow->mRenderer->mBlackout);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->mMaskOffsetH.x, -79.0f);
    EXPECT_FALSE(lesson->mWindow->mScene->findNode("#aura")->mEnabled);
    // Ten frames let the window finish showing before the close; ten more let it hide, so the
    // lesson can reach Done and drop its window.
    w.frames(10);
    lesson->mWindow->onCloseClicked();
    w.frames(10);
    EXPECT_EQ(lesson->mState, TutorialLesson::Done);
    EXPECT_EQ(lesson->mWindow, nullptr);
    EXPECT_EQ(w.profile().mPassiveUnlockNotice, 0);
    EXPECT_EQ(done.count, 1);
}

// The slot it points at takes the press: the lesson ends and the slot's offer opens.
TEST(PassiveBonusLesson, APressOnTheSlotEndsTheLessonAndOpensItsOffer) {
    leveltest::LevelWorld w(qvtest::HostDevice::None, passivelesson::tutorialMedia());
    w.profile().mUnlockedPassiveBoosters = {2, 0};
    w.profile().mPassiveUnlockNotice = 1;
    PlayLevelWindow window;
    showWindow(w, window);
    Completions done;
    auto lesson = colorLesson(&done);
    auto* event = new PlayLevelWindowGameEvent(&window);
    lesson->onGameEvent(event);
    delete event;
    ASSERT_EQ(lesson->mState, TutorialLesson::Active);
    w.frames(10);
    const QV::Vector2<float> at = lesson->slotPoint();
    // One world frame routes the click to the window's slot, and update(0.0f) lets the lesson see
    // the press and end.
    w.world->clickAt(at.x, at.y);
    w.world->frame();
    lesson->update(0.0f);
    EXPECT_EQ(lesson->mState, TutorialLesson::Done);
    EXPECT_EQ(lesson->mWindow, nullptr);
    EXPECT_EQ(done.count, 1);
    EXPECT_EQ(w.profile().mPassiveUnlockNotice, 0);
    // The press opens the slot's offer: slot 1 holds kind 0, the second entry of {2, 0}.
    EXPECT_NE(window.mInfoWindow->mState, DialogWindow::Hidden);
    EXPECT_EQ(window.mInfoWindow->mKind, 0);
    EXPECT_EQ(window.mSelectedSlot, 1);
}

// The shipped lesson (media/tutorial/passive_booster.lua) for the moves booster in each slot of one,
// two and three: once shown, its panel and its close button stand whole on the 1280 x 720 screen.
TEST(PassiveBonusLesson, TheShippedLessonStandsWholeOnTheScreenOverEverySlot) {
    // Each list is an unlock order that puts the moves booster, kind 1, at a different slot; for
    // example {2, 0, 1} puts it in slot 2 of three.
    const std::vector<std::vector<int32_t>> orders = {{1}, {1, 2}, {2, 1}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}};
    for (const std::vector<int32_t>& order : orders) {
        SCOPED_TRACE(std::to_string(order.size()) + " slots, moves in slot " +
                     std::to_string(std::find(order.begin(), order.end(), 1) - order.begin()));
        leveltest::LevelWorld w(qvtest::HostDevice::None, passivelesson::tutorialMedia());
        w.profile().mUnlockedPassiveBoosters = order;
        w.profile().mPassiveUnlockNotice = 1;
        PlayLevelWindow window;
        showWindow(w, window);
        Completions done;
        const auto lesson = passivelesson::shippedLesson(&done);
        ASSERT_NE(lesson, nullptr);
        PlayLevelWindowGameEvent event(&window);
        lesson->onGameEvent(&event);
        ASSERT_EQ(lesson->mState, TutorialLesson::Active);
        w.frames(10);
        const TutorialWindow* tutorial = lesson->mWindow;
        const AE::ISceneNode* panel = tutorial->mScene->findNode("#panel");
        ASSERT_NE(panel, nullptr);
        // The world matrix's m20 and m21 are taken as the panel's top-left corner, and its size
        // gives the far edges checked against 1280 x 720.
        const float left = panel->mWorldMatrix.m20, top = panel->mWorldMatrix.m21;
        EXPECT_GE(left, 0.0f);
        EXPECT_GE(top, 0.0f);
        EXPECT_LE(left + panel->getSize().x, 1280.0f);
        EXPECT_LE(top + panel->getSize().y, 720.0f);
        const QV::UIWidget* close = tutorial->mRoot->findChild("btnClose");
        ASSERT_NE(close, nullptr);
        ASSERT_FALSE(close->mChildren.empty());
        // The close button's extent is measured by its first child, its face, whose width must be
        // positive for the bounds check to mean anything.
        const QV::Vector2<float> at = close->getWorldPosition(), face = close->mChildren.front()->getSize();
        EXPECT_GT(face.x, 0.0f);
        EXPECT_GE(at.x, 0.0f);
        EXPECT_GE(at.y, 0.0f);
        EXPECT_LE(at.x + face.x, 1280.0f);
        EXPECT_LE(at.y + face.y, 720.0f);
    }
}

// With the notice at 0, the window event alone finishes the lesson: no window is made, and it
// completes once.
TEST(PassiveBonusLesson, WithoutANewUnlockItFinishesWithoutAWindow) {
    leveltest::LevelWorld w(qvtest::HostDevice::None, passivelesson::tutorialMedia());
    w.profile().mUnlockedPassiveBoosters = {0};
    w.profile().mPassiveUnlockNotice = 0;
    PlayLevelWindow window;
    showWindow(w, window);
    Completions done;
    auto lesson = colorLesson(&done);
    auto* event = new PlayLevelWindowGameEvent(&window);
    lesson->onGameEvent(event);
    delete event;
    EXPECT_EQ(lesson->mState, TutorialLesson::Done);
    EXPECT_EQ(lesson->mWindow, nullptr);
    EXPECT_EQ(done.count, 1);
}

}  // namespace
