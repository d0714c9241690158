#include <gtest/gtest.h>

#include <string>

#include "game/flow/game_run.h"
#include "player/game_properties.h"
#include "player/platform_config.h"
#include "support/temp_dir.h"

namespace {

using namespace gamerun;

// A run folder with the content, an empty data folder and a windowed profile.
void prepareRun(const qvtest::TempDir& dir, const std::string& script) {
    copyContent(dir);
    prepareFolders(dir, script);
    PlatformConfig config(1, {});
    GameProperties properties(dir.file("data/Varnel/Glimvale/"));
    properties.profile()->mFullScreen = 0;
    properties.saveProfile();
}

void runToTheEnd(const qvtest::TempDir& dir) {
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
}

// The game's title after the studio's logo: the board's six chips on the hills.
TEST(OpeningScreenshot, TitleSplash) {
    qvtest::TempDir dir;
    prepareRun(dir, "260 screenshot title.png\n270 close\n");
    runToTheEnd(dir);
    expectPicture(dir.file("title.png"), "title_splash");
}

// A new game's intro, each scene at rest: the panel, its caption inside the
// ribbon's clear red and "Click to continue" below, white on a dark outline.
// Every scene waits for its click: the second still shows five seconds on,
// and only the third click ends the intro.
TEST(OpeningScreenshot, IntroScenesAtRest) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n480 screenshot scene1.png\n520 click 100 650\n"
                    "640 screenshot scene2.png\n780 screenshot scene2_later.png\n790 click 100 650\n"
                    "900 screenshot scene3.png\n910 click 100 650\n1000 close\n");
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    expectInOrder(log, {"void MovieState::initializeAsync() -begin", "void MainModeMapState::initializeAsync() -begin"});
    expectPicture(dir.file("scene1.png"), "intro_scene_1");
    expectPicture(dir.file("scene2.png"), "intro_scene_2");
    expectPicture(dir.file("scene2_later.png"), "intro_scene_2");
    expectPicture(dir.file("scene3.png"), "intro_scene_3");
}

// A part's end cutscene, each of its two scenes at rest, played where the
// intro would be: the run copy lists that cutscene under the intro's name.
void expectPartEndAtRest(const std::string& scene, const std::string& picture) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n480 screenshot scene1.png\n520 click 100 650\n"
                    "600 screenshot scene2.png\n610 close\n");
    const std::string listFile = dir.file("media/filelists/flow.lua");
    std::string list = qvtest::readFile(listFile);
    const std::string intro = "\"/scenes/flow/dialog_1.xml\"";
    const size_t at = list.find(intro);
    ASSERT_NE(at, std::string::npos);
    list.replace(at, intro.size(), "\"/scenes/flow/" + scene + "\"");
    qvtest::writeFile(listFile, list);
    runToTheEnd(dir);
    expectPicture(dir.file("scene1.png"), picture + "_1");
    expectPicture(dir.file("scene2.png"), picture + "_2");
}

TEST(OpeningScreenshot, MeadowEndCutsceneAtRest) { expectPartEndAtRest("cutscene_part_1.xml", "cutscene_meadow_end"); }

TEST(OpeningScreenshot, LakeEndCutsceneAtRest) { expectPartEndAtRest("cutscene_part_2.xml", "cutscene_lake_end"); }

// The last part's end: the game's closing words.
TEST(OpeningScreenshot, GladeEndCutsceneAtRest) { expectPartEndAtRest("cutscene_part_3.xml", "cutscene_glade_end"); }

}  // namespace
