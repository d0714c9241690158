// A session through every state that loads on a job, in the real game, ended
// by the main menu's Exit. Built with ThreadSanitizer (the test command's
// thread sanitizer build), any race between a loading job and the frame fails
// it; in other builds it is a plain run of the same road.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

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

TEST(ThreadSessionRun, EveryStateLoadedOnAJobAndTheExitRaceWithNothing) {
    qvtest::TempDir dir;
    copyContent(dir);
    prepareFolders(dir, sessionScript());
    threeSwapFirstLevel(dir);
    {
        PlatformConfig config(1, {});
        GameProperties properties(dir.file("data/Varnel/Glimvale/"));
        properties.profile()->mFullScreen = 0;
        ASSERT_TRUE(properties.saveProfile());
    }
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), sessionEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    const std::string err = game.stderrText();
    EXPECT_EQ(err.find("ThreadSanitizer"), std::string::npos) << reportDigest(err);
    EXPECT_EQ(game.exitCode(), 0) << reportDigest(err);

    const std::string log = qvtest::readFile(dir.file("QV.log"));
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

}  // namespace
