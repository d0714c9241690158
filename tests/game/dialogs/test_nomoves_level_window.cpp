// The out-of-moves window: its filling, its purchase, and its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "dialogs/nomoves_level_window.h"
#include "game/dialogs/level_windows_world.h"
#include "game/dialogs/note_checks.h"
#include "player/player_profile.h"
#include "support/render_host.h"
#include "ui/ui_manager.h"

namespace {

using leveltest::LevelWorld;
using leveltest::textOf;

// Tests put a NomovesLevelWindow in a LevelWorld loaded with its Lua layout, scene XML and dial
// picture, then read its scene nodes back. Each test uses the same order of calls: set the limit
// kind, level number and goals, then call updateGoalChecks, which also opens the window, then run
// frames so it reaches Shown. The goal kinds choose between target panels and a score line. The
// limit kind sets the title and the price, and continuing spends silver only when the balance
// reaches that price. The screenshot test draws the open window through OpenGL and compares the
// frame with stored pictures.
std::vector<qvtest::FontMediaFile> nomovesMedia() {
    std::vector<qvtest::FontMediaFile> files;
    const char* const level[][2] = {
        {"nomoves_level_window_ui", "level/level_windows.lua"},
        {"nomoves_level_window_scene_xml", "level/nomoves_level_window_scene.xml"},
        {"level_dial_well_png", "level/level_dial_well.png"},
    };
    // Each row is a media name and its path in the repository, and repositoryFile turns each row
    // into one FontMediaFile.
    for (const auto& entry : level) files.push_back(qvtest::repositoryFile(entry[0], entry[1]));
    return files;
}

// A name that isn't in the scene counts as disabled, so a missing node fails the check without a
// null dereference.
bool enabled(AE::ISceneNode* scene, const char* name) {
    AE::ISceneNode* node = scene->findNode(name);
    return node && node->mEnabled;
}

TEST(NomovesLevelWindow, PanelsFollowTheGoalsAndTheChecksTheProgress) {
    LevelWorld w(qvtest::HostDevice::None, nomovesMedia());
    NomovesLevelWindow window;
    // The arguments are two goal kinds, their two targets and a score target. Kind 1 with a second
    // kind of 0 gives one goal, so only the first panel shows and the score line stays hidden.
    window.setGoals(1, 0, 15, 0, 500);
    EXPECT_EQ(window.mGoalCount, 1);
    EXPECT_TRUE(enabled(window.mScene, "target1"));
    EXPECT_FALSE(enabled(window.mScene, "target2"));
    EXPECT_FALSE(enabled(window.mScene, "#score_target_text"));
    // A progress of 12 against a target of 15 is short, so the panel reads "12/15" and keeps the
    // uncheck mark.
    window.updateGoalChecks(12, 0);
    AE::ISceneNode* first = window.mScene->findNode("target1");
    EXPECT_EQ(textOf(first, "text"), "12/15");
    EXPECT_FALSE(first->findNode("check")->mEnabled);
    EXPECT_TRUE(first->findNode("uncheck")->mEnabled);
    EXPECT_NE(window.mState, DialogWindow::Hidden);  // shown by the update
    // Exactly reaching the target (15 of 15) swaps the marks to check.
    window.updateGoalChecks(15, 0);
    EXPECT_TRUE(first->findNode("check")->mEnabled);
    EXPECT_FALSE(first->findNode("uncheck")->mEnabled);

    // With both kinds 0 there are no goal panels, and the score line reads the score target of
    // 900.
    window.setGoals(0, 0, 0, 0, 900);  // a score level
    EXPECT_EQ(window.mGoalCount, 0);
    EXPECT_FALSE(enabled(window.mScene, "target1"));
    EXPECT_FALSE(enabled(window.mScene, "target2"));
    EXPECT_TRUE(enabled(window.mScene, "#score_target_text"));
    EXPECT_EQ(textOf(window.mScene, "#score_target_text"), "Score 900 points");
    // Out of moves, it shows how far the score came, as a goal's count does.
    window.updateGoalChecks(0, 0, 660);
    EXPECT_EQ(textOf(window.mScene, "#score_target_text"), "Score 660/900");
}

// Built when it first opens, the window shows the limit, number and goals it
// was told at the level's start.
TEST(NomovesLevelWindow, BuiltOnFirstOpenWithWhatItWasToldBefore) {
    LevelWorld w(qvtest::HostDevice::None, nomovesMedia());
    // OnFirstOpen defers the scene: the setters below only store their values, and mScene stays
    // null until the window opens.
    NomovesLevelWindow window(DialogWindow::Build::OnFirstOpen);
    window.setLimitKind(true);
    window.setLevelNumber("Level 9");
    window.setGoals(1, 0, 15, 0, 500);
    EXPECT_FALSE(window.isBuilt());
    EXPECT_EQ(window.mScene, nullptr);
    EXPECT_EQ(window.mGoalCount, 1);
    // Frames alone don't build the window; only opening it does.
    w.frames(2);
    EXPECT_FALSE(window.isBuilt());

    // The first update opens the window. That builds the scene and applies the stored limit kind,
    // level number and goals.
    window.updateGoalChecks(12, 0);
    ASSERT_TRUE(window.isBuilt());
    EXPECT_NE(window.mState, DialogWindow::Hidden);
    EXPECT_EQ(textOf(window.mScene, "#levelNum"), "Level 9");
    // A time limit prices continuing at 4; the next test shows that moves cost 250.
    EXPECT_EQ(textOf(window.mScene, "#price"), "4");
    EXPECT_TRUE(enabled(window.mScene, "target1"));
    EXPECT_FALSE(enabled(window.mScene, "target2"));
    EXPECT_FALSE(enabled(window.mScene, "#score_target_text"));
    EXPECT_EQ(textOf(window.mScene->findNode("target1"), "text"), "12/15");
}

// Silver at the price and one below, for moves and for time.
TEST(NomovesLevelWindow, ContinuingCostsItsPriceOrNothingHappens) {
    // Each case gives the limit kind, starting silver, expected result, silver afterwards, the
    // grant and the shown price. For example, moves with 250 silver continue, leave 0 and grant 5,
    // while 249 leaves the window open and the balance untouched.
    struct Case {
        bool time;
        int silver;
        int result;  // -1: still open
        int silverAfter;
        int grant;
        const char* price;
    } cases[] = {
        {false, 250, NomovesLevelWindow::Continue, 0, 5, "250"},
        {false, 249, -1, 249, 0, "250"},
        {true, 4, NomovesLevelWindow::Continue, 0, 15, "4"},
        {true, 3, -1, 3, 0, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.silver);
        // A fresh world per case keeps one case's balance and window state out of the next.
        LevelWorld w(qvtest::HostDevice::None, nomovesMedia());
        w.profile().mSilver = c.silver;
        NomovesLevelWindow window;
        window.setLimitKind(c.time);
        window.setGoals(1, 0, 3, 0, 100);
        EXPECT_EQ(textOf(window.mScene, "#price"), c.price);
        EXPECT_EQ(textOf(window.mScene, "#title"), c.time ? "Out of time!" : "Out of moves!");
        window.updateGoalChecks(1, 0);
        // Twenty frames let the opening finish, so the click lands on a Shown window.
        w.frames(20);
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        // The player's balance stands beside the offer, so a refusal comes with the number.
        EXPECT_EQ(textOf(window.mScene, "#silver"), std::to_string(c.silver));
        EXPECT_EQ(textOf(window.mScene, "#gold"), std::to_string(w.profile().mGold));
        window.onContinueClicked();
        // Short, the note stands over the offer's question: the offer and the
        // balance it explains stay readable.
        if (c.result < 0)
            shoptest::expectNoteInsideClearOf(window.mNote, window.mScene,
                                              {"#limit_icon", "#price", "balance", "silver_coin", "#silver"});
        // These frames let hiding finish after a purchase, or let the refusal note play out.
        w.frames(20);
        EXPECT_EQ(w.profile().mSilver, c.silverAfter);
        EXPECT_EQ(window.mGrantAmount, c.grant);
        if (c.result < 0) {
            EXPECT_EQ(window.mState, DialogWindow::Shown);
            // It says what is missing, as the purchase windows do.
            EXPECT_EQ(window.mNote.text(), "Not enough silver");
            // After a refusal the window still offers to end the level, and that hides it with the
            // EndLevel result.
            window.onEndLevelClicked();
            w.frames(20);
            EXPECT_EQ(window.mResult, NomovesLevelWindow::EndLevel);
        } else {
            EXPECT_EQ(window.mResult, c.result);
        }
        EXPECT_EQ(window.mState, DialogWindow::Hidden);
    }
}

// Two goals, one of them done, on a move level; a score level out of time.
TEST(NomovesLevelWindowScreenshot, TwoGoalsOneDoneAndAScoreLevelOutOfTime) {
    qvtest::keepDriverLoaded();
    // The first shot has two goals on moves, the first done (7 of 7) and the second short (12 of
    // 16). The second shot is a score level out of time at 430 of 500.
    struct Shot {
        bool time;
        int kinds[2];
        int targets[2];
        int progress[2];
        const char* picture;
    } shots[] = {
        {false, {1, 2}, {7, 16}, {7, 12}, "nomoves_level_window.png"},
        {true, {0, 0}, {0, 0}, {0, 0}, "nomoves_level_window_time.png"},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.picture);
        LevelWorld w(qvtest::HostDevice::OpenGL, nomovesMedia());
        // Without an OpenGL window the shot stops here rather than compare an empty frame.
        ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
        NomovesLevelWindow window;
        window.setLimitKind(shot.time);
        window.setLevelNumber("Level 5");
        window.setGoals(shot.kinds[0], shot.kinds[1], shot.targets[0], shot.targets[1], 500);
        window.updateGoalChecks(shot.progress[0], shot.progress[1], 430);
        w.frames(20);
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        auto draw = [&] { w.world->ui().draw(); };
        w.world->graphics().frame(draw);  // uploads the pictures
        // Only this second frame, drawn with the pictures already uploaded, is read back.
        w.world->graphics().frame(draw);
        std::vector<uint8_t> bgra;
        uint32_t width = 0, height = 0;
        // readBack returns BGRA pixels and their size, and they are converted to RGBA before
        // comparing.
        ASSERT_TRUE(w.world->graphics().readBack(&bgra, &width, &height));
        const std::string mismatch =
            qvtest::compareWithExpected(shot.picture, qvtest::bgraToRgba(bgra), width, height, 24, 60);
        // An empty mismatch string means the frame matched; otherwise the string is printed with
        // the failure.
        EXPECT_TRUE(mismatch.empty()) << mismatch;
    }
}

}  // namespace
