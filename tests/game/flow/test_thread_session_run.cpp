// Sessions through every state that loads on a job, in the real game. Built
// with ThreadSanitizer (the test command's thread sanitizer build), any race
// between a loading job and the frame fails them; in other builds they are
// plain runs of the same roads. One steps by a fixed frame time, so each frame
// waits for the job and the road ends at the main menu's Exit; the other
// follows the clock as a player's game does, with the mouse busy while every
// state loads, and is closed while the last one loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/game_run.h"
#include "player/game_properties.h"
#include "player/platform_config.h"
#include "support/temp_dir.h"

namespace {

using namespace gamerun;

// The main menu, the intro, the map with its daily bonus, level 1 from its
// start window to the win window, the map after the win (level 2's start window
// opens by itself and is closed), the map menu to the main menu, Play to the
// map again, level 1 again left through the in-level menu, the map menu to the
// main menu, and Exit. The screenshot and the close at the end are never reached.
std::string sessionScript() {
    Script script;
    script.add(playIntoTheFirstLevel(400));
    script.add("1480 swap 4 8 4 9\n1510 swap 2 8 2 9\n1600 button btnClose\n1700 button btnClose\n1800 swap 4 8 4 9\n"
               "1950 swap 8 8 8 9\n");
    script.add("4350 button btnNext\n4750 button btnClose\n");
    script.add("4850 key 27\n4910 button btnMainMenu\n5100 button btnPlay\n");
    script.add(std::string("5300 click ") + kFirstStone + "\n5400 button btnPlay\n");
    script.add("5750 key 27\n5810 button btnMap\n5870 button btnAccept\n");
    script.add("6100 key 27\n6160 button btnMainMenu\n6350 button btnExit\n6410 button btnAccept\n"
               "8990 screenshot after_exit.png\n9000 close\n");
    return script.text();
}

// ThreadSanitizer's reports, with the suppressions of the libraries the
// project does not build; every report is collected, and any makes the exit
// status 66.
std::map<std::string, std::string> sessionEnvironment(const qvtest::TempDir& dir) {
    std::map<std::string, std::string> env = runEnvironment(dir);
    env["TSAN_OPTIONS"] = std::string("halt_on_error=0:exitcode=66:second_deadlock_stack=1:suppressions=") +
                          QV_SOURCE_DIR + "/scripts/tsan.supp";
    return env;
}

// The reports' headings and the frames of our code under them, for the failure message.
std::string reportDigest(const std::string& err) {
    std::string digest;
    size_t from = 0;
    while (from < err.size()) {
        size_t end = err.find('\n', from);
        if (end == std::string::npos) end = err.size();
        const std::string line = err.substr(from, end - from);
        if (line.find("ThreadSanitizer") != std::string::npos || line.find(QV_SOURCE_DIR) != std::string::npos)
            digest += line + "\n";
        from = end + 1;
    }
    return digest;
}

// The place every frame's input lands, and a step beside it: the map's top
// panel between its counters, the sky above the board and the menu's title.
// No screen of the session takes a click there, so the input never has to stop.
constexpr int kRestX = 800;
constexpr int kRestY = 30;
// Where the first stone is while the wheel holds the map against its lower edge.
constexpr char kFirstStoneAtTheEdge[] = "170 420";
constexpr int kClockSessionEnd = 4200;

// The line every `step` frames in [from, to]: a line that waits for a window
// is repeated until the window is surely there on a slow machine; a window's
// button is named only while no other window with that name can be up.
void repeat(Script& script, int from, int to, int step, const std::string& line) {
    for (int frame = from; frame <= to; frame += step) script.at(frame, line);
}

// A new player's road without a fixed step: the main menu, Play, the intro, the
// map with its daily bonus, the first stone and its start window, the level won
// by one swap, the win window, the map after the win, the map menu to the main
// menu, and Play again, the window closed in the frame the map starts loading.
// Every frame the wheel turns and the left button changes: down on odd frames
// (after a move), up on even ones, wherever the road is, so every load of two
// frames or more sees all of it. The road's
// own clicks come in even frames, after the button went up (a flick's events
// come in the frame after its line's): the button changes once a frame, so
// they go down and up in the next two frames and the busy input goes on after.
std::string clockSessionScript() {
    Script script;
    for (int frame = 1; frame < kClockSessionEnd; ++frame) {
        script.at(frame, "wheel -1");
        if (frame % 2 == 1) {
            const int beside = frame % 4 == 1 ? 0 : 5;
            script.at(frame, "move " + std::to_string(kRestX + beside) + " " + std::to_string(kRestY + beside));
            script.at(frame, "press left");
        } else {
            script.at(frame, "release left");
        }
    }
    repeat(script, 60, 700, 20, "button btnPlay");
    repeat(script, 300, 1400, 20, "button btnOk");
    repeat(script, 500, 1400, 30, std::string("click ") + kFirstStoneAtTheEdge);
    repeat(script, 500, 1400, 20, "button btnPlay");
    // The level's first swap wins it; no click of the stone or a start window's Play comes after.
    repeat(script, 1501, 2400, 40, "flick 2 8 2 9");
    repeat(script, 1500, 3000, 20, "button btnNext");
    // The map menu goes up in the place of level 2's start window, which the map opens after the win.
    repeat(script, 1500, 3800, 40, "command showMenu");
    repeat(script, 1500, 3900, 20, "button btnMainMenu");
    // Play's command waits for the main menu to load; the close waits behind it.
    script.at(kClockSessionEnd, "command activateMode:MainMode");
    script.at(kClockSessionEnd, "close");
    return script.text();
}

// The loads of a log, in order: each state's name with the presses the frame
// took while its job ran (the scripted press lines that say so).
std::vector<std::pair<std::string, int>> loadsWithPresses(const std::string& log) {
    std::vector<std::pair<std::string, int>> loads;
    const std::string begin = "::initializeAsync() -begin";
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (const size_t at = line.find(begin); at != std::string::npos) {
            const size_t name = line.rfind(' ', at) + 1;
            loads.emplace_back(line.substr(name, at - name), 0);
        } else if (!loads.empty() && line.find("Input script: left press") != std::string::npos &&
                   line.find(", while a job loads") != std::string::npos) {
            ++loads.back().second;
        }
    }
    return loads;
}

// A run folder with a copy of the content, the script and a new player's windowed profile.
void prepareSession(const qvtest::TempDir& dir, const std::string& script) {
    copyContent(dir);
    prepareFolders(dir, script);
    PlatformConfig config(1, {});
    GameProperties properties(dir.file("data/Varnel/Glimvale/"));
    properties.profile()->mFullScreen = 0;
    ASSERT_TRUE(properties.saveProfile());
}

// Plays the session to its end: a report of ThreadSanitizer or an exit status but 0 fails the test. Its log.
std::string playSession(const qvtest::TempDir& dir, const std::map<std::string, std::string>& env) {
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), env);
    EXPECT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    const std::string err = game.stderrText();
    EXPECT_EQ(err.find("ThreadSanitizer"), std::string::npos) << reportDigest(err);
    EXPECT_EQ(game.exitCode(), 0) << reportDigest(err);
    return qvtest::readFile(dir.file("QV.log"));
}

TEST(ThreadSessionRun, EveryStateLoadedOnAJobAndTheExitRaceWithNothing) {
    qvtest::TempDir dir;
    prepareSession(dir, sessionScript());
    threeSwapFirstLevel(dir);
    const std::string log = playSession(dir, sessionEnvironment(dir));
    expectInOrder(log, {"First frame drawn: MainMenu", "void MovieState::initializeAsync() -begin",
                        "First frame drawn: MainModeMap", "Window shown: play_level_window_ui",
                        "Level started: meadow_1", "Level won: meadow_1", "Window shown: win_level_window_ui",
                        "void MainModeMapState::initializeAsync() -begin", "Window shown: map_menu_ui",
                        "MainMenu::load", "void MainModeMapState::initializeAsync() -begin",
                        "Level started: meadow_1", "Window shown: ingame_menu_ui",
                        "Window shown: confirm_exit_level_window_ui",
                        "void MainModeMapState::initializeAsync() -begin", "Window shown: map_menu_ui",
                        "MainMenu::load", "Window shown: exit_question_window_ui", "MainMenu: exit accepted"});
    EXPECT_FALSE(std::filesystem::exists(dir.file("after_exit.png"))) << "the run went on past Exit to its script's end";
}

TEST(ThreadSessionRun, FramesFollowingTheClockWithTheMouseBusyRaceWithNoLoadAndTheCloseDuringOne) {
    qvtest::TempDir dir;
    prepareSession(dir, clockSessionScript());
    // The level is won by its first swap, without its lesson.
    const std::string tutorial = dir.file("media/tutorial/tutorial.lua");
    std::string lessons = qvtest::readFile(tutorial);
    const std::string firstLesson = "    \"tutorial_meadow_1_lua\",\n";
    ASSERT_NE(lessons.find(firstLesson), std::string::npos);
    lessons.erase(lessons.find(firstLesson), firstLesson.size());
    qvtest::writeFile(tutorial, lessons);
    const std::string level = dir.file("media/levels/meadow_1.lua");
    qvtest::writeFile(level, qvtest::readFile(level) + "GameField.LevelLimit = 1\nGameField.stars = { 1, 2, 3 }\n");
    std::map<std::string, std::string> env = sessionEnvironment(dir);
    env.erase("QV_FIXED_DT");
    env.erase("QV_PERF_COUNTER");
    env.erase("QV_CLOCK");
    const std::string log = playSession(dir, env);
    expectInOrder(log, {"void MainMenu::initializeAsync() -begin", "void MovieState::initializeAsync() -begin",
                        "void MainModeMapState::initializeAsync() -begin", "Window shown: everyday_bonus_window_ui",
                        "Window shown: play_level_window_ui", "void GameLevel::initializeAsync() -begin",
                        "Level won: meadow_1", "Window shown: win_level_window_ui",
                        "void MainModeMapState::initializeAsync() -begin", "Window shown: map_menu_ui",
                        "void MainMenu::initializeAsync() -begin", "void MainModeMapState::initializeAsync() -begin"});
    // The window was closed while the last map loaded: it was never drawn.
    const size_t lastLoad = log.rfind("void MainModeMapState::initializeAsync() -begin");
    EXPECT_EQ(log.find("First frame drawn: MainModeMap", lastLoad), std::string::npos) << log.substr(lastLoad);
    const std::vector<std::pair<std::string, int>> loads = loadsWithPresses(log);
    const std::vector<std::string> names = {"MainMenu",         "MovieState", "MainModeMapState", "GameLevel",
                                            "MainModeMapState", "MainMenu",   "MainModeMapState"};
    ASSERT_EQ(loads.size(), names.size()) << log;
    std::string counts;
    for (size_t i = 0; i < loads.size(); ++i) {
        EXPECT_EQ(loads[i].first, names[i]) << i;
        counts += loads[i].first + " " + std::to_string(loads[i].second) + "; ";
    }
    // Every frame brings input, so every load that spans a poll meets it. The main menu's and the intro's
    // take a few frames, or none but one (the software renderer makes the loading screen's shaders in the
    // first loading frame), and may end between two polls; the map's and the level's take tens of frames:
    // each must have taken two presses, with a release between them and the moves and wheel turns of
    // those frames.
    for (size_t i : {2, 3, 4}) EXPECT_GE(loads[i].second, 2) << "presses while each state loaded: " << counts;
}

}  // namespace
