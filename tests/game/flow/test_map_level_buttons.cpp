#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <chrono>

#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_node.h"
#include "dialogs/blocker_message_window.h"
#include "dialogs/buy_heart_window.h"
#include "dialogs/buy_valuta_window.h"
#include "dialogs/everyday_bonus_window.h"
#include "dialogs/play_level_window.h"
#include "flow/episode.h"
#include "flow/game_state_manager.h"
#include "format_string.h"
#include "job_manager.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state.h"
#include "game/dialogs/level_windows_world.h"
#include "game/player/save_test_util.h"
#include "social/request_payload.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"
#include "platform/scripted_input_source.h"
#include "player/main_mode_section.h"
#include "support/wait_bound.h"

namespace {

using leveltest::LevelWorld;

// The episode data, its levels and the map's content, as the flow file list names them.
std::vector<qvtest::FontMediaFile> flowMedia() {
    std::ifstream list(QV_SOURCE_DIR "/media/filelists/flow.lua");
    const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    const std::regex entry("name = \"([a-z0-9_]+)\", filename = \"/([^\"]+)\"");
    std::vector<qvtest::FontMediaFile> files;
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it) {
        const std::string name = (*it)[1];
        // The cutscenes and the menu are not the map's.
        if (name.find("cutscene") != std::string::npos || name.find("menu") != std::string::npos ||
            name == "dialog_1_xml" || name == "caption_ribbon_png")
            continue;
        files.push_back(qvtest::repositoryFile(name, (*it)[2]));
    }
    // The friends' faces on a stone come from the social list in the game.
    files.push_back(qvtest::repositoryFile("face1_image", "social/face1.png"));
    return files;
}

MainModeProgress firstLevelWon() {
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, 6000}, {false, 0}, {false, 0}}},
                                  {true, {{false, 0}, {false, 0}, {false, 0}}}};
    return progress;
}

// The map of a profile (by default: its first level won with two stars), built as its job would;
// upright, with a state manager for a 720 x 1280 resolution.
struct MapWorld {
    explicit MapWorld(const MainModeProgress& progress = firstLevelWon(), int32_t starsBase = 0,
                      const std::vector<qvtest::FontMediaFile>& media = flowMedia(), bool upright = false)
        : world(qvtest::HostDevice::None, media), mode("") {
        // No everyday bonus today: it would hold the map's input.
        world.profile().mDayStamp = (uint64_t(std::time(nullptr)) / 86400 + 2) * 86400;
        world.profile().mStarsBase = starsBase;
        mode.applyProgress(progress);
        mode.updateLocks();
        if (upright) states = std::make_unique<GameStateManager>(720, 1280);
        map = std::make_unique<MainModeMapState>(&mode);
        map->buildMap();
        steps(10);
    }
    ~MapWorld() {
        jobs.clear();
        map.reset();
        states.reset();
    }
    // The screen turned: as the game's update tells the map.
    void turn(int portrait) {
        states->setOrientation(portrait);
        map->onOrientationChanged(portrait);
    }
    void steps(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) {
            world.frames(1, dt);
            map->update(dt);
        }
    }
    void moveTo(int x, int y) {
        world.world->input().moveMouse(world.world->frameIndex(), x, y);
        steps(4);
    }
    void clickAt(int x, int y) {
        world.world->clickAt(float(x), float(y));
        steps(4);
    }
    AE::ISceneNode* button(size_t part, size_t level) { return map->getLevelButtonGroups()[part].buttons[level]; }
    // The map built again (a page turn or a return from a level), however long a
    // busy machine takes within the tests' bound.
    void waitForBuild() {
        ASSERT_TRUE(QV::JobManager::instance()->waitForRunningJobs(qvtest::kWaitBound)) << "the map's build job";
        ASSERT_TRUE(map->isLoaded());
    }
    void drag(int x, int y, int toX, int toY) {
        QV::Platform::ScriptedInputSource& in = world.world->input();
        using Button = QV::Platform::ScriptedInputSource::Button;
        const int frame = world.world->frameIndex();
        in.moveMouse(frame, x, y);
        in.pressButton(frame + 1, Button::Left);
        in.moveMouse(frame + 2, (x + toX) / 2, (y + toY) / 2);
        in.moveMouse(frame + 3, toX, toY);
        in.releaseButton(frame + 5, Button::Left);
        steps(6);
    }
    float cameraY() const { return map->getCameraPosition().y; }
    // Where a node of the map shows on the screen (the camera does not zoom).
    QV::Vector2<float> onScreen(const AE::ISceneNode* node) const {
        const QV::Vector2<float> camera = map->getCameraPosition();
        return QV::Vector2<float>(node->mWorldMatrix.m20 - camera.x, node->mWorldMatrix.m21 - camera.y);
    }
    void moveOnto(size_t part, size_t level) {
        const QV::Vector2<float> at = onScreen(button(part, level));
        moveTo(int(at.x), int(at.y));
    }
    void clickNode(const AE::ISceneNode* node, float dy = 0) {
        const QV::Vector2<float> at = onScreen(node);
        clickAt(int(at.x), int(at.y + dy));
    }
    void clickOn(size_t part, size_t level) { clickNode(button(part, level)); }
    std::string panelText(const char* name) { return leveltest::textOf(map->getInterfaceScene(), name); }
    // The world point of a node of a level button.
    QV::Vector2<float> pointOf(size_t part, size_t level, const char* node) {
        const AE::ISceneNode* n = button(part, level)->findNode(node);
        return QV::Vector2<float>(n->mWorldMatrix.m20, n->mWorldMatrix.m21);
    }
    int logCount(const std::string& text) {
        int count = 0;
        for (const std::string& line : world.world->log().lines) count += line.find(text) != std::string::npos;
        return count;
    }
    // The world alpha of a node of a level button.
    int alpha(size_t part, size_t level, const char* node) {
        return int(button(part, level)->findNode(node)->getWorldColor().a);
    }

    QV::JobManager jobs;  // a page turn builds the map on a job
    LevelWorld world;
    MainMode mode;
    std::unique_ptr<GameStateManager> states;
    std::unique_ptr<MainModeMapState> map;
};

TEST(MapLevelButtons, EachLevelHasItsButtonInThePoseOfItsProgress) {
    MapWorld w;
    ASSERT_TRUE(w.map->isLoaded());
    const auto& groups = w.map->getLevelButtonGroups();
    // The episode's two parts, then the next episode's first part (its gate only).
    ASSERT_EQ(groups.size(), 3u);
    ASSERT_EQ(groups[0].buttons.size(), 3u);
    ASSERT_EQ(groups[1].buttons.size(), 7u);
    for (size_t g = 0; g < 2; ++g)
        for (AE::ISceneNode* button : groups[g].buttons) ASSERT_NE(button, nullptr);
    EXPECT_TRUE(groups[2].buttons.empty());
    EXPECT_EQ(groups[0].blocker, nullptr);
    ASSERT_NE(groups[1].blocker, nullptr);
    ASSERT_NE(groups[2].blocker, nullptr);
    EXPECT_EQ(leveltest::textOf(groups[1].blocker, "#stars"), "6");
    // The marker stands on the level the player is at.
    const AE::ISceneNode* user = w.button(0, 1)->findNode("#user");
    EXPECT_FLOAT_EQ(w.map->getPlayerScene()->getPosition().x, user->mWorldMatrix.m20);
    EXPECT_FLOAT_EQ(w.map->getPlayerScene()->getPosition().y, user->mWorldMatrix.m21);
    // Each button stands where its place was, under the place's name; the place is gone.
    EXPECT_EQ(w.button(0, 0)->mName, "#meadow_1");
    EXPECT_FLOAT_EQ(w.button(0, 0)->getPosition().x, 170);
    EXPECT_FLOAT_EQ(w.button(0, 0)->getPosition().y, 478);
    EXPECT_EQ(w.map->getMapRoot()->findNode("#meadow_1"), w.button(0, 0));
    EXPECT_EQ(leveltest::textOf(w.button(1, 2), "text"), "6");

    // Won with 6000 of 3600, 5400, 7000: completed with two stars.
    EXPECT_EQ(w.alpha(0, 0, "done"), 255);
    EXPECT_EQ(w.alpha(0, 0, "star1"), 255);
    EXPECT_EQ(w.alpha(0, 0, "star2"), 255);
    EXPECT_EQ(w.alpha(0, 0, "star3"), 0);
    EXPECT_EQ(w.alpha(0, 0, "locked"), 0);
    // The next level is open and the player stands there.
    EXPECT_EQ(w.alpha(0, 1, "open"), 255);
    EXPECT_EQ(w.alpha(0, 1, "done"), 0);
    EXPECT_EQ(w.alpha(0, 1, "halo"), 255);
    EXPECT_EQ(w.alpha(0, 0, "halo"), 0);
    // The rest, and the closed part, are locked.
    for (const auto& [part, level] : std::vector<std::pair<size_t, size_t>>{{0, 2}, {1, 0}, {1, 1}, {1, 2}}) {
        EXPECT_EQ(w.alpha(part, level, "locked"), 255) << part << " " << level;
        EXPECT_EQ(w.alpha(part, level, "open"), 0) << part << " " << level;
    }
}

// A won level whose script fails has no thresholds to count its stars by:
// its stone shows it done, with no stars made up from the defaults.
TEST(MapLevelButtons, AWonLevelWhoseScriptFailsShowsNoStars) {
    std::vector<qvtest::FontMediaFile> media = flowMedia();
    for (qvtest::FontMediaFile& file : media)
        if (file.name == "meadow_1_lua") file.bytes = "error('broken')";
    MapWorld w(firstLevelWon(), 0, media);
    ASSERT_TRUE(w.map->isLoaded());
    EXPECT_EQ(w.alpha(0, 0, "done"), 255);
    for (const char* star : {"star1", "star2", "star3"}) EXPECT_EQ(w.alpha(0, 0, star), 0) << star;
    EXPECT_EQ(w.alpha(0, 1, "open"), 255);
}

TEST(MapLevelButtons, OnlyOpenButtonsLiftUnderThePointer) {
    MapWorld w;
    w.moveOnto(0, 1);  // level 2, open
    EXPECT_EQ(w.map->getHoveredButton(), w.button(0, 1));
    EXPECT_GT(w.button(0, 1)->findNode("face")->getScale().x, 1.05f);
    w.moveOnto(0, 2);  // level 3, locked
    EXPECT_EQ(w.map->getHoveredButton(), nullptr);
    EXPECT_FLOAT_EQ(w.button(0, 1)->findNode("face")->getScale().x, 1.0f);
    EXPECT_FLOAT_EQ(w.button(0, 2)->findNode("face")->getScale().x, 1.0f);
    w.moveOnto(0, 0);  // level 1, won
    EXPECT_EQ(w.map->getHoveredButton(), w.button(0, 0));
}

TEST(MapLevelButtons, ALevelPastTheFirstUnfinishedOneOpensNothingAndAPlayableOneOpensItsWindow) {
    MapWorld w;
    PlayLevelWindow* window = w.map->getLevelWindow();
    ASSERT_NE(window, nullptr);
    w.clickOn(0, 2);  // level 3
    EXPECT_EQ(window->mState, DialogWindow::Hidden);
    EXPECT_EQ(w.map->getSelectedLevel(), 1);  // still the mode's current level

    w.clickOn(0, 0);  // level 1, won with two stars
    EXPECT_NE(window->mState, DialogWindow::Hidden);
    EXPECT_EQ(w.map->getSelectedPart(), 0);
    EXPECT_EQ(w.map->getSelectedLevel(), 0);
    EXPECT_EQ(window->mStars, 2);
    EXPECT_EQ(leveltest::textOf(window->mScene, "#levelNum"), "Level 1");
    // While the window is up the map takes no clicks.
    w.steps(6);
    ASSERT_EQ(window->mState, DialogWindow::Shown);
    w.clickOn(0, 1);
    EXPECT_EQ(w.map->getSelectedLevel(), 0);

    // Closed with its close button nothing starts; with Play the start is handed on.
    window->onCloseClicked();
    w.steps(6);
    ASSERT_EQ(window->mState, DialogWindow::Hidden);
    int handedOn = 0;
    for (const std::string& line : w.world.world->log().lines) handedOn += line.find("MainModeMapState: starting episode") != std::string::npos;
    EXPECT_EQ(handedOn, 0);
    w.clickOn(0, 1);  // level 2, open
    EXPECT_EQ(w.map->getSelectedLevel(), 1);
    w.steps(6);
    window->onPlayClicked();
    w.steps(6);
    EXPECT_EQ(window->mResult, PlayLevelWindow::Play);
    for (const std::string& line : w.world.world->log().lines)
        handedOn += line.find("MainModeMapState: starting episode 0, part 0, level 1") != std::string::npos;
    EXPECT_EQ(handedOn, 1);
}

// The shipped map is two screens high: the camera starts at its bottom, where
// part one lies, follows a drag, may overshoot by its margin and glides back.
TEST(MapScrolling, DragAndWheelScrollWithinTheBoundsAndGlideBack) {
    MapWorld w;
    const CameraBounds& bounds = w.map->getBounds();
    EXPECT_FLOAT_EQ(bounds.minY, -720);
    EXPECT_FLOAT_EQ(bounds.maxY, 0);
    EXPECT_FLOAT_EQ(bounds.minX, 0);
    EXPECT_FLOAT_EQ(bounds.maxX, 0);
    EXPECT_FLOAT_EQ(w.map->getCameraConfig().overscroll.y, 60);
    EXPECT_FLOAT_EQ(w.cameraY(), 0);
    // Depths only order the map's drawing: with parallax the picture (depth 10)
    // would scroll at a tenth of the buttons' pace and leave them off its path.
    ASSERT_EQ(w.map->getCamera()->getType(), AE::kMovieCamera);
    EXPECT_FALSE(static_cast<AE::MovieCamera*>(w.map->getCamera())->mParallax);

    // Pulling the map down shows what lies above: the camera rises by the pull.
    w.drag(1100, 150, 1100, 350);
    EXPECT_FALSE(w.map->isDragging());
    EXPECT_LE(w.cameraY(), -200);
    w.steps(30);
    EXPECT_GE(w.cameraY(), -720);
    EXPECT_FALSE(w.map->hasInertia());
    const float settled = w.cameraY();

    // A pull past the top stops at the margin and glides back onto the bound exactly.
    w.drag(640, 100, 640, 700);
    EXPECT_GE(w.cameraY(), -780);
    w.steps(10);
    EXPECT_FLOAT_EQ(w.cameraY(), -720);
    EXPECT_FALSE(w.map->isSettling());
    EXPECT_LT(settled, 0.0f);

    // The wheel turned towards the user scrolls down with an impulse that dies away.
    w.world.world->input().turnWheel(w.world.world->frameIndex(), -1);
    w.steps(2);
    EXPECT_TRUE(w.map->hasInertia());
    w.steps(40);
    EXPECT_FALSE(w.map->hasInertia());
    EXPECT_GT(w.cameraY(), -720 + 100);
    EXPECT_LE(w.cameraY(), 0);
    // Pushed back down from the map's right edge, where no button stands.
    w.drag(1255, 400, 1255, 0);
    w.steps(10);
    EXPECT_FLOAT_EQ(w.cameraY(), 0);
}

TEST(MapPaging, TheArrowsPageToTheNextEpisodeAtItsBottomAndBackAtTheTop) {
    MapWorld w;
    ASSERT_NE(w.map->getNextButton(), nullptr);
    EXPECT_EQ(w.map->getPrevButton(), nullptr);
    w.map->onMapButton(w.map->getNextButton());
    w.waitForBuild();
    EXPECT_EQ(w.map->getEpisodeIndex(), 1);
    ASSERT_NE(w.map->getPrevButton(), nullptr);
    EXPECT_EQ(w.map->getNextButton(), nullptr);
    const auto& groups = w.map->getLevelButtonGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].buttons.size(), 4u);
    ASSERT_NE(groups[0].blocker, nullptr);
    EXPECT_EQ(leveltest::textOf(groups[0].blocker, "#stars"), "18");
    // Not the player's episode: no marker on it.
    EXPECT_FALSE(w.map->getPlayerScene()->mEnabled);
    w.steps(10);
    EXPECT_FLOAT_EQ(w.cameraY(), 0) << w.map->isSettling() << w.map->hasInertia() << w.map->isDragging() << w.map->getMovePhase() << w.map->hasAwardFlights();  // the bottom of a 1080 high map

    // The arrows clicked as a player's quick click comes: the pointer's move and
    // the press in one frame, the release in the next; the page turns at once.
    w.moveTo(640, 360);
    w.world.world->clickAt(1160.0f, 640.0f);
    w.steps(2);
    w.waitForBuild();
    EXPECT_EQ(w.map->getEpisodeIndex(), 0);
    w.steps(10);
    EXPECT_FLOAT_EQ(w.cameraY(), -720);  // the top, where the arrow was
    EXPECT_TRUE(w.map->getPlayerScene()->mEnabled);
    w.moveTo(640, 360);
    w.world.world->clickAt(355.0f, 60.0f);
    w.steps(1);
    EXPECT_FALSE(w.map->isDragging()) << "the arrow's press is the arrow's, not a drag of the map";
    w.steps(1);
    w.waitForBuild();
    EXPECT_EQ(w.map->getEpisodeIndex(), 1);
}

// A page turn lands at the map's edge and glides in. The map says it takes
// input once it stands still: a click sent in the very next frame on the
// arrow, where it rests, turns the page back, each way, several times.
TEST(MapPaging, AClickAtOnceAfterTheMapSaysItTakesInputLandsOnTheArrowWhereItRests) {
    MapWorld w;
    const float frame = 1.0f / 60.0f;
    const auto takesInput = [&](int episode) {
        const std::string line = QV::formatString("MainModeMapState: the map of episode %d takes input", episode);
        const int before = w.logCount(line);
        w.waitForBuild();
        for (int i = 0; i < 600 && w.logCount(line) == before; ++i) w.steps(1, frame);
        ASSERT_EQ(w.logCount(line), before + 1) << line;
        EXPECT_TRUE(w.map->isCameraAtRest());
    };
    w.map->onMapButton(w.map->getNextButton());
    for (int round = 0; round < 3; ++round) {
        ASSERT_NO_FATAL_FAILURE(takesInput(1));
        EXPECT_FLOAT_EQ(w.cameraY(), 0);  // the foot, where the arrow back rests
        w.world.world->clickAt(1160.0f, 640.0f);
        w.steps(2, frame);
        ASSERT_NO_FATAL_FAILURE(takesInput(0)) << round;
        EXPECT_FLOAT_EQ(w.cameraY(), -720);  // the top, where the arrow on rests
        w.world.world->clickAt(355.0f, 60.0f);
        w.steps(2, frame);
    }
    ASSERT_NO_FATAL_FAILURE(takesInput(1));
}

// Back from a first win of level 1: two stars, then the silver fly to their
// counters, which step up at each arrival; then the camera pans to level 2,
// whose stone, locked until then, opens ("show") while the marker still
// stands on level 1; then the marker walks there, and after "Next" level 2's
// start window opens once it has landed. The stone opens once and stays open.
TEST(MapProgression, AWonLevelsAwardsFlyThenTheNextStoneOpensAndTheMarkerWalksThere) {
    for (const bool next : {false, true}) {
        SCOPED_TRACE(next ? "Next" : "closed");
        MapWorld w;
        w.map->selectLevel(0, 0);  // the level that was played
        hideWindowsForcibly();
        w.map->onDeactivate();
        PlayerProfile& profile = w.world.profile();
        const int stars = profile.getStars() + 2, silver = profile.mSilver + 7;
        profile.mStarsBase += 2;
        profile.mSilver = silver;
        w.map->startAwardFlights(2);
        w.map->requestPlayerMove(true, next);
        w.map->addPendingSilver(7);
        w.map->buildMap();
        EXPECT_EQ(w.panelText("#stars"), std::to_string(stars - 2));
        EXPECT_EQ(w.panelText("#silver"), std::to_string(silver - 7));
        // Each step: level 2's open face, the walk's phase, whether awards fly,
        // whether the marker (as drawn after the step) has left level 1 or
        // stands on level 2, whether level 2's start window is up, and whether
        // the log has said that the stone opens and that the marker walks.
        struct Seen {
            int open, phase;
            bool flights, left, arrived, window, saidOpens, saidWalks;
        };
        std::vector<Seen> seen;
        const QV::Vector2<float> from = w.pointOf(0, 0, "#user"), to = w.pointOf(0, 1, "#user");
        const auto steps = [&](int count) {
            for (int i = 0; i < count; ++i) {
                w.steps(1);
                const QV::Matrix3& marker = w.map->getPlayerScene()->mWorldMatrix;
                seen.push_back({w.alpha(0, 1, "open"), w.map->getMovePhase(), w.map->hasAwardFlights(),
                                std::hypot(marker.m20 - from.x, marker.m21 - from.y) > 0.5f,
                                std::hypot(marker.m20 - to.x, marker.m21 - to.y) < 0.5f,
                                w.map->getLevelWindow()->mState != DialogWindow::Hidden,
                                w.logCount("the stone of part 0 level 1 opens") > 0,
                                w.logCount("the marker walks to part 0 level 1") > 0});
            }
        };
        const auto first = [&](auto test) {
            return size_t(std::find_if(seen.begin(), seen.end(), test) - seen.begin());
        };

        steps(1);
        EXPECT_TRUE(w.map->hasAwardFlights());
        EXPECT_EQ(w.map->getMovePhase(), 1);  // the pan waits for the flights
        EXPECT_EQ(w.panelText("#stars"), std::to_string(stars - 2));
        steps(5);  // the first star has landed
        EXPECT_EQ(w.panelText("#stars"), std::to_string(stars - 1));
        steps(5);
        EXPECT_EQ(w.panelText("#stars"), std::to_string(stars));
        EXPECT_EQ(w.panelText("#silver"), std::to_string(silver - 7));
        steps(20);  // the silver's pause and flight
        EXPECT_EQ(w.panelText("#silver"), std::to_string(silver));
        EXPECT_FALSE(w.map->hasAwardFlights());

        steps(40);
        const size_t landed = first([](const Seen& s) { return !s.flights; });
        const size_t opens = first([](const Seen& s) { return s.open > 0; });
        const size_t leaves = first([](const Seen& s) { return s.left; });
        const size_t lands = first([](const Seen& s) { return s.arrived; });
        const size_t window = first([](const Seen& s) { return s.window; });
        const size_t saidOpens = first([](const Seen& s) { return s.saidOpens; });
        const size_t saidWalks = first([](const Seen& s) { return s.saidWalks; });
        ASSERT_LT(lands, seen.size()) << "the marker never came";
        // The log tells it in the screen's order: the walk when the marker sets off.
        EXPECT_LT(saidOpens, saidWalks);
        EXPECT_EQ(saidWalks + 1, leaves);
        EXPECT_EQ(seen[opens].phase, 2) << "the stone opens once the pan is over";
        EXPECT_GE(opens, landed + 6) << "the pan of 0.6 s after the flights";
        EXPECT_LT(opens, leaves);
        EXPECT_EQ(seen[leaves - 1].open, 255) << "the marker sets off once the stone is open";
        EXPECT_GE(lands, leaves + 5) << "a walk of 0.6 s";
        for (size_t i = opens; i < seen.size(); ++i) {
            EXPECT_GE(seen[i].open, seen[i - 1].open) << "step " << i;
            if (i >= lands) EXPECT_TRUE(seen[i].arrived) << "step " << i;
        }
        EXPECT_EQ(seen.back().open, 255);
        EXPECT_EQ(w.map->getMovePhase(), 0);
        const QV::Vector2<float> at = w.map->getPlayerScene()->getPosition();
        EXPECT_NEAR(at.x, to.x, 0.5f);
        EXPECT_NEAR(at.y, to.y, 0.5f);
        EXPECT_EQ(w.logCount("the marker walks to part 0 level 1"), 1);
        EXPECT_EQ(w.logCount("the stone of part 0 level 1 opens"), 1);
        // "Next" opens level 2's start window once the marker stands there; without it no window opens.
        if (next) {
            EXPECT_LT(window, seen.size());
            EXPECT_GE(window, lands);
            EXPECT_EQ(w.map->getSelectedLevel(), 1);
        } else {
            EXPECT_EQ(window, seen.size());
        }
    }
}

// Start over while the map still had a won level's moves to make: a walk and
// Next's window asked for, awards yet to fly, or a walk cut off in its pan.
// The next map is a first visit: the marker on stone 1, still, and no window.
TEST(MapProgression, StartingOverDropsTheWalkTheWindowAndTheAwardsStillToCome) {
    for (const int stepsBefore : {0, 2}) {
        SCOPED_TRACE(stepsBefore ? "mid-pan" : "pending");
        MapWorld w;
        w.map->selectLevel(0, 0);
        hideWindowsForcibly();
        w.map->onDeactivate();
        w.map->requestPlayerMove(true, true);
        if (stepsBefore == 0) {
            w.map->startAwardFlights(2);
            w.map->addPendingSilver(7);
        }
        w.map->buildMap();
        w.steps(stepsBefore);
        if (stepsBefore) ASSERT_EQ(w.map->getMovePhase(), 1);
        w.map->onDeactivate();
        // As the mode's reset does with the map it made.
        w.mode.reset(1);
        w.map->startOver();
        w.map->buildMap();
        const QV::Vector2<float> camera = w.map->getCameraPosition();
        w.steps(60);
        EXPECT_EQ(w.map->getMovePhase(), 0);
        EXPECT_FALSE(w.map->hasAwardFlights());
        EXPECT_EQ(w.map->getLevelWindow()->mState, DialogWindow::Hidden);
        EXPECT_EQ(w.logCount("the marker walks"), 0);
        EXPECT_EQ(w.map->getMarkerPart(), 0);
        EXPECT_EQ(w.map->getMarkerLevel(), 0);
        const QV::Vector2<float> at = w.map->getPlayerScene()->getPosition(), stone = w.pointOf(0, 0, "#user");
        EXPECT_NEAR(at.x, stone.x, 0.5f);
        EXPECT_NEAR(at.y, stone.y, 0.5f);
        EXPECT_EQ(w.map->getCameraPosition().y, camera.y) << "no pan";
    }
}

// The map comes back after a level whole in its first frame: the won stone
// done, the stone the marker is about to walk to, locked until its show, grey
// like the other locked ones from the build on, and the top panel and its Menu
// button drawn at once, not faded in. The first star is drawn where it sets off from
// (level 1's stone), not at the map's origin.
TEST(MapProgression, TheMapsFirstFrameIsWholeWithTheNextStoneLockedLikeTheRest) {
    MapWorld w;
    w.map->selectLevel(0, 0);
    hideWindowsForcibly();
    w.map->onDeactivate();
    w.map->startAwardFlights(1);
    w.map->requestPlayerMove(true, false);
    w.map->buildMap();
    // As the first frame draws it, before any step.
    QV::UIWidget* panel = nullptr;
    for (QV::UIWidget* root : QV::UIManager::instance()->getRoots())
        if (root->mName == "MapInterface") panel = root;
    QV::UIWidget* menu = panel ? panel->findChild("btnMenu") : nullptr;
    ASSERT_NE(menu, nullptr);
    // What they draw: the panel's scene, the button's face and its caption.
    for (QV::UIWidget* widget : {panel->findChild("gui"), menu->findChild("Face"), menu->findChild("caption")}) {
        ASSERT_NE(widget, nullptr);
        EXPECT_FLOAT_EQ(widget->mTransparency, 1.0f) << widget->mName;
    }
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.alpha(0, 0, "done"), 255);
        EXPECT_EQ(w.alpha(0, 1, "locked"), 255);
        EXPECT_EQ(w.alpha(0, 2, "locked"), 255);
        EXPECT_EQ(w.alpha(1, 0, "locked"), 255);
        EXPECT_EQ(w.alpha(0, 1, "open"), 0);
        w.steps(1, 0.02f);
        if (i == 0) {
            const AE::ISceneNode* star = w.map->getAwardStar();
            ASSERT_TRUE(star && star->mEnabled);
            const QV::Vector2<float> from = w.pointOf(0, 0, "#center");
            EXPECT_NEAR(star->mWorldMatrix.m20, from.x, 0.5f);
            EXPECT_NEAR(star->mWorldMatrix.m21, from.y, 0.5f);
        }
    }
}

// The daily bonus is paid when its window closes, and its money flies there:
// coins leave the window's card one after another and each counter counts up
// as they land, from the old total to the new one without a jump. Day 1 pays
// 50 silver, day 5 250 silver and 5 gold.
TEST(MapProgression, TheDailyBonusFliesAsCoinsAndTheCountersCountUpAsTheyLand) {
    struct Case {
        int32_t lastDay, silver, gold;
    } cases[] = {{0, 50, 0}, {4, 250, 5}};
    for (const Case& c : cases) {
        MapWorld w;
        PlayerProfile& profile = w.world.profile();
        const int silverBefore = profile.mSilver, goldBefore = profile.mGold;
        // Due today: the first day, or the day after yesterday's fourth.
        const uint64_t today = uint64_t(std::time(nullptr)) / 86400 * 86400;
        profile.mDayStamp = c.lastDay == 0 ? 0 : today - 86400;
        profile.mDayIndex = c.lastDay;
        w.map->onDeactivate();
        w.map->buildMap();
        w.steps(8);
        EverydayBonusWindow* bonus = w.map->getBonusWindow();
        ASSERT_EQ(bonus->mState, DialogWindow::Shown) << c.lastDay;
        bonus->hide();
        for (int i = 0; i < 100 && !w.map->getBonusCoins().flying(); ++i) w.steps(1, 0.02f);
        ASSERT_TRUE(w.map->getBonusCoins().flying());
        // Paid and saved at once; shown as it lands.
        EXPECT_EQ(profile.mSilver, silverBefore + c.silver);
        EXPECT_EQ(profile.mGold, goldBefore + c.gold);
        EXPECT_EQ(w.map->getBonusCoins().pending(1), c.silver);
        EXPECT_EQ(w.map->getBonusCoins().pending(2), c.gold);
        EXPECT_EQ(w.panelText("#silver"), std::to_string(silverBefore));
        EXPECT_EQ(w.panelText("#gold"), std::to_string(goldBefore));

        std::vector<int> silver, gold;
        for (int i = 0; i < 200 && (w.map->getBonusCoins().flying() || silver.back() != silverBefore + c.silver ||
                                    gold.back() != goldBefore + c.gold);
             ++i) {
            w.steps(1, 0.02f);
            silver.push_back(std::stoi(w.panelText("#silver")));
            gold.push_back(std::stoi(w.panelText("#gold")));
        }
        EXPECT_EQ(silver.back(), silverBefore + c.silver);
        EXPECT_EQ(gold.back(), goldBefore + c.gold);
        EXPECT_TRUE(std::is_sorted(silver.begin(), silver.end()));
        EXPECT_TRUE(std::is_sorted(gold.begin(), gold.end()));
        // Nothing arrives before the first coin has flown, and the count then takes many small steps.
        const auto moved = std::find_if(silver.begin(), silver.end(), [&](int v) { return v != silverBefore; });
        EXPECT_GE(moved - silver.begin(), int(CoinFlights::kFlightTime / 0.02f) - 2);
        std::vector<int> distinct(silver);
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_GE(distinct.size(), 20u);
        EXPECT_EQ(w.logCount(QV::formatString("everyday bonus of day %d paid", c.lastDay + 1)), 1);
    }
}

MainModeProgress partOneWon() {
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, 1500}, {true, 1500}, {true, 1500}}},
                                  {true, {{false, 0}, {false, 0}, {false, 0}}}};
    return progress;
}

// With part one won and the stars of the part-two gate, the map pans to the
// gate, opens it and walks the marker into part two, once.
TEST(MapProgression, EnoughStarsOpenTheNextPartWithItsGateOnce) {
    MapWorld w(partOneWon(), 6);
    // The fixture's first frames have begun it.
    const EpisodePart* part = w.mode.getEpisodes()[0]->mParts[1];
    w.steps(60);
    EXPECT_FALSE(part->mClosed);
    EXPECT_EQ(w.map->getOpenPhase(), 0);
    EXPECT_EQ(w.map->getMovePhase(), 0);
    EXPECT_EQ(w.logCount("MainModeMapState: part 1 opens"), 1);
    const QV::Vector2<float> at = w.map->getPlayerScene()->getPosition();
    EXPECT_NEAR(at.y, w.pointOf(1, 0, "#user").y, 0.5f);
    EXPECT_EQ(w.alpha(1, 0, "open"), 255);

    w.map->onDeactivate();
    w.map->buildMap();
    w.steps(20);
    EXPECT_EQ(w.logCount("MainModeMapState: part 1 opens"), 1);
}

TEST(MapProgression, TooFewStarsKeepThePartClosedAndItsGateTakesTheClick) {
    MapWorld w(partOneWon(), 5);
    w.steps(20);
    EXPECT_TRUE(w.mode.getEpisodes()[0]->mParts[1]->mClosed);
    EXPECT_EQ(w.map->getOpenPhase(), 0);
    // The gate over the stream shows the stars it asks for, and a click on it explains.
    AE::ISceneNode* gate = w.map->getLevelButtonGroups()[1].blocker;
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(leveltest::textOf(gate, "#stars"), "6");
    w.clickNode(gate, -60);  // on the gate's bars
    w.steps(4);
    EXPECT_NE(w.map->getBlockerWindow()->mState, DialogWindow::Hidden);
    // Each visit has its own blocker window, released when the map unloads.
    w.map->onDeactivate();
    EXPECT_EQ(w.map->getBlockerWindow(), nullptr);
}

// The first episode won with fewer stars than the second asks (18).
MainModeProgress firstEpisodeWon() {
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentEpisode = 1;
    progress.episodes.resize(2);
    progress.episodes[0].parts = {{false, std::vector<MainModeLevelProgress>(3, {true, 1500})},
                                  {false, std::vector<MainModeLevelProgress>(7, {true, 1500})}};
    progress.episodes[1].parts = {{true, std::vector<MainModeLevelProgress>(4, {false, 0})}};
    return progress;
}

// The closed gate to the second episode explains itself wherever the player
// meets it: at the foot of the second episode's map, and at the top of the
// first, whose scan reaches the next episode's part. Paged ahead with the
// first episode unfinished, the gate asks for nothing yet.
TEST(MapProgression, TheClosedEpisodeGateShowsItsWindowOnBothMapsOnceTheWayUpToItIsWon) {
    for (const bool won : {true, false}) {
        MainModeProgress progress = firstEpisodeWon();
        if (!won) progress.episodes[0].parts[1].levels.back() = {false, 0};
        MapWorld w(progress, 10);
        if (!won) {
            w.map->onMapButton(w.map->getNextButton());
            w.waitForBuild();
            w.steps(10);
        }
        ASSERT_EQ(w.map->getEpisodeIndex(), 1) << won;
        BlockerMessageWindow* window = w.map->getBlockerWindow();
        AE::ISceneNode* foot = w.map->getLevelButtonGroups()[0].blocker;
        ASSERT_NE(foot, nullptr);
        const QV::Vector2<float> at = w.onScreen(foot);
        ASSERT_TRUE(at.x > 0 && at.x < 1280 && at.y > 60 && at.y < 720) << at.x << " " << at.y;
        w.clickNode(foot, -60);  // on the gate's bars
        w.steps(4);
        EXPECT_EQ(window->mState != DialogWindow::Hidden, won) << won;
        hideWindowsForcibly();
        w.steps(4);

        w.map->onMapButton(w.map->getPrevButton());
        w.waitForBuild();
        w.steps(10);
        const auto& groups = w.map->getLevelButtonGroups();
        ASSERT_EQ(groups.size(), 3u);
        AE::ISceneNode* top = groups[2].blocker;
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(leveltest::textOf(top, "#stars"), "18");
        w.clickNode(top, -60);
        w.steps(4);
        window = w.map->getBlockerWindow();
        EXPECT_EQ(window->mState != DialogWindow::Hidden, won) << won;
        EXPECT_EQ(w.logCount("MainModeMapState: the gate of part 2 asks for 18 stars"), won ? 2 : 0);
        EXPECT_TRUE(w.mode.getEpisodes()[1]->mParts[0]->mClosed);
    }
}

// The stars arrive on the second episode's map: its gate opens and its first
// stone opens under the marker, which stays there (no part lies behind it).
TEST(MapProgression, TheSecondEpisodesGateOpensOverTheMarkerWithoutAWalk) {
    MapWorld w(firstEpisodeWon(), 10);
    ASSERT_EQ(w.map->getEpisodeIndex(), 1);
    const QV::Vector2<float> start = w.map->getPlayerScene()->getPosition();
    w.world.profile().mStarsBase = 18;
    w.steps(60);
    EXPECT_FALSE(w.mode.getEpisodes()[1]->mParts[0]->mClosed);
    EXPECT_EQ(w.map->getOpenPhase(), 0);
    EXPECT_EQ(w.map->getMovePhase(), 0);
    EXPECT_EQ(w.logCount("the marker walks"), 0);
    const QV::Vector2<float> at = w.map->getPlayerScene()->getPosition();
    EXPECT_FLOAT_EQ(at.x, start.x);
    EXPECT_FLOAT_EQ(at.y, start.y);
    EXPECT_NEAR(at.y, w.pointOf(0, 0, "#user").y, 0.5f);
    EXPECT_EQ(w.alpha(0, 0, "open"), 255);
    EXPECT_EQ(w.map->getMarkerPart(), 0);
    EXPECT_EQ(w.map->getMarkerLevel(), 0);
}

// The second episode with its first three levels won: the player at its fourth, stone 14.
MainModeProgress secondEpisodeAtStone14() {
    MainModeProgress progress = firstEpisodeWon();
    progress.currentLevel = 3;
    progress.episodes[1].parts = {{false, {{true, 1500}, {true, 1500}, {true, 1500}, {false, 0}}}};
    return progress;
}

// How far the marker stands from a stone's "#user" point.
float offStone(MapWorld& w, size_t part, size_t level) {
    const QV::Matrix3& marker = w.map->getPlayerScene()->mWorldMatrix;
    const QV::Vector2<float> stone = w.pointOf(part, level, "#user");
    return std::hypot(marker.m20 - stone.x, marker.m21 - stone.y);
}

// Upright the second map's wood, its stones with it, grows and moves down;
// the first map's stones keep their places. Either way the marker stands on
// its stone at the first visit, after the screen turns to landscape and back,
// and back from a replayed level (no walk).
TEST(MapMarker, StandsOnItsStoneUprightAtTheFirstVisitAfterTurnsAndBackFromALevel) {
    struct Case {
        const char* name;
        MainModeProgress progress;
        int32_t stars;
        int episode;
        size_t level;
    };
    for (const Case& c : {Case{"first map", firstLevelWon(), 0, 0, 1}, Case{"second map", secondEpisodeAtStone14(), 30, 1, 3}}) {
        SCOPED_TRACE(c.name);
        MapWorld w(c.progress, c.stars, flowMedia(), true);
        ASSERT_EQ(w.map->getEpisodeIndex(), c.episode);
        ASSERT_TRUE(w.map->getPlayerScene()->mEnabled);
        EXPECT_LT(offStone(w, 0, c.level), 0.5f) << "first visit";
        const QV::Vector2<float> upright = w.pointOf(0, c.level, "#user");
        w.turn(0);
        EXPECT_LT(offStone(w, 0, c.level), 0.5f) << "turned to landscape";
        const QV::Vector2<float> landscape = w.pointOf(0, c.level, "#user");
        EXPECT_EQ(std::hypot(upright.x - landscape.x, upright.y - landscape.y) > 100, c.episode == 1);
        w.turn(1);
        EXPECT_LT(offStone(w, 0, c.level), 0.5f) << "turned upright again";
        w.map->selectLevel(0, 0);
        hideWindowsForcibly();
        w.map->onDeactivate();
        w.map->requestPlayerMove(false, false);
        w.map->buildMap();
        w.steps(10);
        EXPECT_EQ(w.map->getMovePhase(), 0);
        EXPECT_LT(offStone(w, 0, c.level), 0.5f) << "back from a replayed level";
    }
}

// Upright on the second map, back from a first win of stone 13: the screen
// turns while the camera pans to stone 14 or while the marker walks there;
// the marker still lands on stone 14 where the new layout puts it.
TEST(MapMarker, AWalkUnderWayWhenTheScreenTurnsLandsOnItsStone) {
    for (const int phase : {1, 3}) {
        SCOPED_TRACE(phase);
        MapWorld w(secondEpisodeAtStone14(), 30, flowMedia(), true);
        w.map->selectLevel(0, 2);
        hideWindowsForcibly();
        w.map->onDeactivate();
        w.map->requestPlayerMove(true, false);
        w.map->buildMap();
        for (int i = 0; i < 100 && w.map->getMovePhase() != phase; ++i) w.steps(1, 0.05f);
        ASSERT_EQ(w.map->getMovePhase(), phase);
        w.steps(1, 0.05f);
        if (phase == 1) EXPECT_LT(offStone(w, 0, 2), 0.5f) << "the marker waits on stone 13";
        w.turn(0);
        if (phase == 1) EXPECT_LT(offStone(w, 0, 2), 0.5f) << "turned, it waits on stone 13";
        w.steps(40);
        EXPECT_EQ(w.map->getMovePhase(), 0);
        EXPECT_EQ(w.logCount("the marker walks to part 0 level 3"), 1);
        EXPECT_LT(offStone(w, 0, 3), 0.5f);
    }
}

// Friends on a stone show a roller. A press on it is the map's: the stone's
// own click does not follow, and on release a roller at rest unrolls the
// portraits ("expand"), while one still moving takes the click and does not
// start over. A roller that is not shown takes nothing. The pointer leaving a
// lifted stone rolls its portraits up at once.
TEST(MapLevelButtons, ARollerTakesThePressAndUnrollsTheFriendsOnlyFromRest) {
    MapWorld w;
    AE::ISceneNode* locked = w.button(0, 2);
    AE::ISceneNode* roller = locked->findNode("#roller");
    AE::ISceneNode* portrait = locked->findNode("#portret1");
    ASSERT_NE(roller, nullptr);
    ASSERT_NE(portrait, nullptr);
    const QV::Vector2<float> rest = portrait->getPosition();
    // Hidden, a press where it would stand unrolls nothing.
    w.clickNode(roller);
    w.steps(4);
    EXPECT_FLOAT_EQ(portrait->getPosition().x, rest.x);
    EXPECT_EQ(w.logCount("unroll"), 0);

    for (const char* name : {"#portret", "#portret1", "#roller"}) locked->findNode(name)->setEnabled(true);
    w.steps(1);
    EXPECT_GE(int(roller->getWorldColor().a), 200);
    w.clickNode(roller);
    w.steps(2);
    EXPECT_EQ(w.logCount("MainModeMapState: the friends at #meadow_3 unroll"), 1);
    EXPECT_GT(portrait->getPosition().x, rest.x + 40);
    EXPECT_GT(portrait->getScale().x, 1.3f);
    EXPECT_LT(int(roller->getWorldColor().a), 200);
    EXPECT_EQ(w.map->getLevelWindow()->mState, DialogWindow::Hidden);
    // Still unrolled: the click is taken, nothing starts over.
    w.clickNode(roller);
    EXPECT_EQ(w.logCount("unroll"), 1);
    EXPECT_EQ(w.map->getLevelWindow()->mState, DialogWindow::Hidden);
    w.steps(20);  // rolled up again: the roller is at rest
    EXPECT_FLOAT_EQ(portrait->getPosition().x, rest.x);
    EXPECT_FLOAT_EQ(portrait->getScale().x, 1.0f);
    EXPECT_GE(int(roller->getWorldColor().a), 200);
    EXPECT_FALSE(w.map->isDragging());

    // On the open stone the player stands at: lifted under the pointer, unrolled, left.
    AE::ISceneNode* open = w.button(0, 1);
    AE::ISceneNode* openRoller = open->findNode("#roller");
    AE::ISceneNode* openPortrait = open->findNode("#portret");
    for (const char* name : {"#portret", "#portret1", "#roller"}) open->findNode(name)->setEnabled(true);
    const QV::Vector2<float> openRest = openPortrait->getPosition();
    w.clickNode(openRoller);
    w.steps(2);
    EXPECT_EQ(w.map->getHoveredButton(), open);
    EXPECT_GT(openPortrait->getPosition().x, openRest.x + 20);
    EXPECT_EQ(w.map->getLevelWindow()->mState, DialogWindow::Hidden);
    w.moveTo(1000, 650);
    EXPECT_EQ(w.map->getHoveredButton(), nullptr);
    EXPECT_FLOAT_EQ(openPortrait->getPosition().x, openRest.x);
    EXPECT_GE(int(openRoller->getWorldColor().a), 200);
    w.clickNode(openRoller);
    EXPECT_EQ(w.logCount("unroll"), 3);
}

// Without flights in the air the counters follow the profile, whatever changed it.
TEST(MapProgression, WithoutFlightsTheCountersFollowTheProfile) {
    MapWorld w;
    PlayerProfile& profile = w.world.profile();
    profile.mSilver += 120;
    profile.mStarsBase += 3;
    w.steps(10);
    EXPECT_EQ(w.panelText("#silver"), std::to_string(profile.mSilver));
    EXPECT_EQ(w.panelText("#stars"), std::to_string(profile.getStars()));
}

// Without a heart a chosen level opens the heart window; a heart bought there
// (11 gold) says so and brings the level window.
TEST(MapHearts, ALevelChosenWithoutAHeartOpensTheHeartWindowFirst) {
    MapWorld w;
    BuyValutaWindowSingleton shop;
    w.mode.setHearts(0);
    PlayerProfile& profile = w.world.profile();
    profile.mGold = 10;
    w.clickOn(0, 1);  // level 2
    BuyHeartWindow* hearts = w.map->getHeartWindow();
    ASSERT_NE(hearts, nullptr);
    w.steps(6);
    EXPECT_EQ(hearts->mState, DialogWindow::Shown);
    EXPECT_EQ(w.map->getLevelWindow()->mState, DialogWindow::Hidden);
    EXPECT_EQ(leveltest::textOf(hearts->mScene, "#heart_price"), "-11");

    // 10 gold: the window shakes and says gold is missing (the shop sells
    // none, so it stays shut), and the window stays.
    hearts->onBuyClicked();
    EXPECT_EQ(hearts->note().text(), "Not enough gold");
    w.steps(4);
    EXPECT_EQ(shop.mRequestedCurrency, 0);
    EXPECT_EQ(shop.mState, DialogWindow::Hidden);
    EXPECT_EQ(hearts->mState, DialogWindow::Shown);
    EXPECT_EQ(w.mode.getHearts(), 0);

    // Asking friends builds the request for lives (the social service sends
    // it; with no session here nobody is asked) and changes nothing else.
    hearts->onAskFriendsClicked();
    EXPECT_EQ(hearts->askedData, makeRequestData("giveLife"));
    EXPECT_FALSE(hearts->askedText.empty());
    EXPECT_EQ(hearts->mState, DialogWindow::Shown);
    EXPECT_EQ(w.mode.getHearts(), 0);

    profile.mGold = 11;
    hearts->onBuyClicked();
    w.steps(8);
    EXPECT_EQ(profile.mGold, 0);
    EXPECT_EQ(w.mode.getHearts(), 1);
    EXPECT_EQ(hearts->note().text(), "+1 heart");
    EXPECT_EQ(hearts->mState, DialogWindow::Hidden);
    EXPECT_NE(w.map->getLevelWindow()->mState, DialogWindow::Hidden);
    EXPECT_EQ(w.map->getSelectedLevel(), 1);
}

// Full hearts take no more: a press that comes before the window closes
// itself pays its gold, saved at once, and adds no heart.
TEST(MapHearts, FullHeartsBuyNoHeart) {
    MapWorld w;
    w.mode.setHearts(0);
    PlayerProfile& profile = w.world.profile();
    profile.mGold = 50;
    w.clickOn(0, 1);
    BuyHeartWindow* hearts = w.map->getHeartWindow();
    ASSERT_NE(hearts, nullptr);
    w.steps(6);
    ASSERT_EQ(hearts->mState, DialogWindow::Shown);
    w.mode.setHearts(5);
    hearts->onBuyClicked();
    EXPECT_EQ(profile.mGold, 39);
    EXPECT_EQ(w.mode.getHearts(), 5);
    EXPECT_FALSE(hearts->note().isShown()) << "no heart was gained";
    PlayerProfile onDisk;
    ASSERT_TRUE(savetest::storedProfile(w.world.dir.path(), onDisk));
    EXPECT_EQ(onDisk.mGold, 39);
    w.steps(8);
    EXPECT_EQ(hearts->mState, DialogWindow::Hidden);
    EXPECT_EQ(w.mode.getHearts(), 5);
}

// The countdown's well of the top panel: the time to the next heart, or "Full".
TEST(MapHearts, TheCountdownWellShowsTheNextHeartsTimeOrThatTheHeartsAreFull) {
    MapWorld w;
    EXPECT_EQ(w.panelText("#heartText"), "5");
    EXPECT_EQ(w.panelText("#timeText"), "Full");
    w.mode.setHearts(3);
    w.steps(2);
    EXPECT_EQ(w.panelText("#heartText"), "3");  // counted down in a step
    EXPECT_TRUE(std::regex_match(w.panelText("#timeText"), std::regex("[0-9][0-9]:[0-5][0-9]"))) << w.panelText("#timeText");
}

TEST(MapHearts, TheCountdownRunsTwentyMinutesFromTheStampAndNeverBelowZero) {
    const int64_t now = 1'800'000'000;  // past 2038: the arithmetic is 64-bit
    EXPECT_EQ(heartCountdownSeconds(0, now - 100, now), 1100);
    EXPECT_EQ(heartCountdownText(heartCountdownSeconds(0, now - 100, now)), "18:20");
    EXPECT_EQ(heartCountdownSeconds(3, now - 5000, now), 0);
    EXPECT_EQ(heartCountdownText(0), "00:00");
    EXPECT_EQ(heartCountdownSeconds(5, now, now), -1);
    EXPECT_EQ(heartCountdownSeconds(7, now, now), -1);
}

// A heart that arrives from elsewhere closes the window; closing it without one opens nothing.
TEST(MapHearts, TheHeartWindowClosesItselfWithAHeartAndItsCloseLeavesTheMap) {
    MapWorld w;
    w.mode.setHearts(0);
    w.clickOn(0, 1);
    BuyHeartWindow* hearts = w.map->getHeartWindow();
    w.steps(6);
    ASSERT_EQ(hearts->mState, DialogWindow::Shown);
    hearts->hide();
    w.steps(6);
    EXPECT_EQ(hearts->mState, DialogWindow::Hidden);
    EXPECT_EQ(w.map->getLevelWindow()->mState, DialogWindow::Hidden);

    w.clickOn(0, 1);
    w.steps(6);
    ASSERT_EQ(hearts->mState, DialogWindow::Shown);
    w.mode.setHearts(9);
    w.steps(8);
    EXPECT_EQ(w.mode.getHearts(), 5);
    EXPECT_EQ(hearts->mState, DialogWindow::Hidden);
    EXPECT_NE(w.map->getLevelWindow()->mState, DialogWindow::Hidden);
}

}  // namespace
