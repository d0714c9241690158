// Full screen on an X server of its own (1280 x 800), bare and with a small
// window manager: the window covers the whole screen, the game draws for the
// size the window really has, and a press lands on the workspace point drawn
// under it; the player's own clicks (xdotool) land under the pointer however
// the window changed beneath it. The test starts its own servers, so it runs
// wherever Xvfb and xdotool are installed (the test command installs them) and
// never skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/flow/game_run.h"
#include "player/game_properties.h"
#include "player/main_mode_section.h"
#include "player/platform_config.h"
#include "support/captured_run.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// What a command prints (standard output and error), run to its end within the bound.
std::string output(const std::string& command, std::chrono::milliseconds bound = qvtest::kWaitBound) {
    qvtest::CapturedRunOptions options;
    options.bound = bound;
    return qvtest::runCommand(command + " 2>&1", options).out;
}

// Polls until the command's output holds the text, within the tests' bound.
std::string waitForOutput(const std::string& command, const std::string& text) {
    const std::string what = "'" + text + "' from " + command;
    if (!qvtest::mayWait(what)) return std::string();
    const auto giveUp = std::chrono::steady_clock::now() + qvtest::kWaitBound;
    for (;;) {
        // Each run within what is left of the bound: the whole wait keeps to it.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        const std::string out = output(command, std::max(left, std::chrono::milliseconds(1)));
        if (out.find(text) != std::string::npos) return out;
        if (std::chrono::steady_clock::now() >= giveUp) {
            ADD_FAILURE() << "waited " << qvtest::kWaitBound.count() << " minutes for " << what << "; it said:\n"
                          << qvtest::lastLines(out, 15);
            qvtest::noteGaveUp(what);
            return out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A 1280 x 800 X server of the test's own; its display name.
std::string startServer(const qvtest::TempDir& dir, std::unique_ptr<qvtest::ChildProcess>& server) {
    // -noreset: a server that resets when its last client leaves drops a
    // client that connects in that moment.
    server = std::make_unique<qvtest::ChildProcess>(
        "/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                                                  "-noreset"},
        dir.path());
    std::string number;
    const std::string what = "Xvfb to name its display";
    if (!qvtest::mayWait(what)) return std::string();
    const auto giveUp = std::chrono::steady_clock::now() + qvtest::kWaitBound;
    while (number.empty() || number.back() != '\n') {
        if (!server->running()) return std::string();
        if (std::chrono::steady_clock::now() >= giveUp) {
            ADD_FAILURE() << "waited " << qvtest::kWaitBound.count() << " minutes for " << what << ". "
                          << server->tail();
            qvtest::noteGaveUp(what);
            return std::string();
        }
        number = server->stdoutText();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ":" + number.substr(0, number.size() - 1);
}

// The game's content and a profile that plays full screen or in a window.
void prepareRun(const qvtest::TempDir& dir, bool fullScreen) {
    std::filesystem::create_directories(dir.file("media"));
    std::filesystem::copy(QV_SOURCE_DIR "/media", dir.file("media"), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(dir.file("data/Varnel/Glimvale"));
    PlatformConfig config(1, {});
    GameProperties properties(dir.file("data/Varnel/Glimvale/"));
    properties.profile()->mFullScreen = fullScreen ? 1 : 0;
    ASSERT_TRUE(properties.saveProfile());
}

std::map<std::string, std::string> gameEnvironment(const std::string& display, const qvtest::TempDir& dir) {
    return {{"DISPLAY", display},
            {"SDL_VIDEODRIVER", "x11"},
            {"ALSOFT_DRIVERS", "null"},
            {"QV_NO_MESSAGE_BOX", "1"},
            {"XDG_DATA_HOME", dir.file("data")},
            {"QV_CLOCK", std::to_string(qvtest::kRunClock)}};
}

void fullScreenRun(bool windowManager) {
    qvtest::TempDir dir;
    std::unique_ptr<qvtest::ChildProcess> server;
    const std::string display = startServer(dir, server);
    ASSERT_FALSE(display.empty()) << server->stderrText();
    const std::string withDisplay = "DISPLAY=" + display + " ";
    std::unique_ptr<qvtest::ChildProcess> manager;
    if (windowManager) {
        manager = std::make_unique<qvtest::ChildProcess>("/usr/bin/openbox", std::vector<std::string>{}, dir.path(),
                                                         std::map<std::string, std::string>{{"DISPLAY", display}});
        ASSERT_NE(waitForOutput(withDisplay + "xprop -root _NET_SUPPORTING_WM_CHECK", "window id").find("window id"),
                  std::string::npos);
    }

    prepareRun(dir, true);
    // A press at the screen's centre; the run ends by a signal once it has been looked at.
    qvtest::writeFile(dir.file("input.txt"), "40 click 640 400\n100000000 close\n");
    std::map<std::string, std::string> environment = gameEnvironment(display, dir);
    environment["QV_INPUT_SCRIPT"] = dir.file("input.txt");
    environment["QV_DRAW_ONLY_SCREENSHOTS"] = "1";
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), environment);
    ASSERT_TRUE(qvtest::waitForFileText(dir.file("QV.log"), "Input script: left press", game))
        << qvtest::readFile(dir.file("QV.log")) << game.stderrText();

    // The window as the X server has it.
    const std::string geometry = output(withDisplay + "xwininfo -name Glimvale");
    for (const char* line : {"Absolute upper-left X:  0\n", "Absolute upper-left Y:  0\n", "Width: 1280\n",
                             "Height: 800\n"})
        EXPECT_NE(geometry.find(line), std::string::npos) << line << " in\n" << geometry;

    // The press at the screen's centre, mapped through the window's real size:
    // the 1280 x 720 workspace stands 40 pixels below the top.
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_NE(log.find("Input script: left press at window 640,400 of 1280x800, workspace 640,360"), std::string::npos)
        << log;
    game.signal(SIGTERM);
    ASSERT_TRUE(game.wait());
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    if (manager) manager->signal(SIGTERM);
    server->signal(SIGTERM);
}

TEST(FullScreenXRun, BareServerGivesTheWholeScreenAndPressesLandWhereDrawn) { fullScreenRun(false); }

TEST(FullScreenXRun, UnderAWindowManagerTheSame) { fullScreenRun(true); }

// Polls the log until the text appears after the given place; the place after it.
// Past the tests' bound, or when the game ended without it, the test fails
// naming the text, with the log's tail.
size_t waitInLog(const std::string& path, size_t from, const std::string& text, qvtest::ChildProcess& game) {
    const std::string what = "'" + text + "' in " + path;
    if (!qvtest::mayWait(what)) return std::string::npos;
    const auto giveUp = std::chrono::steady_clock::now() + qvtest::kWaitBound;
    for (;;) {
        const std::string log = qvtest::readFile(path);
        const size_t at = log.find(text, from);
        if (at != std::string::npos) return at + text.size();
        if (!game.running()) {
            ADD_FAILURE() << "the game ended without '" << text << "'. " << game.tail();
            return std::string::npos;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            ADD_FAILURE() << "waited " << qvtest::kWaitBound.count() << " minutes for " << what << ". " << game.tail();
            qvtest::noteGaveUp(what);
            return std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Where the window's client area stands on the screen.
void windowOrigin(const std::string& withDisplay, int& x, int& y) {
    const std::string geometry = output(withDisplay + "xwininfo -name Glimvale");
    x = y = -1;
    const size_t left = geometry.find("Absolute upper-left X:");
    const size_t top = geometry.find("Absolute upper-left Y:");
    if (left != std::string::npos) x = std::atoi(geometry.c_str() + left + 22);
    if (top != std::string::npos) y = std::atoi(geometry.c_str() + top + 22);
}

// The player's own mouse on a bare server (no window manager): a window that
// appears or changes under a resting pointer gets no motion event, and a
// click there must still land where the pointer is. The 1280 x 720 window
// stands 40 pixels below the screen's top, and full screen letterboxes the
// workspace 40 pixels down: a workspace point keeps its screen point through
// every change.
class PointerRun : public ::testing::Test {
protected:
    // `progress`: the first episode won and the second's first level next
    // (its map opens at the foot, by the arrow back), no everyday bonus due.
    void start(bool fullScreen, int pointerX, int pointerY, bool progress = false) {
        display = startServer(dir, server);
        ASSERT_FALSE(display.empty()) << server->stderrText();
        withDisplay = "DISPLAY=" + display + " ";
        prepareRun(dir, fullScreen);
        if (progress) ASSERT_NO_FATAL_FAILURE(writeProgress(fullScreen));
        // The pointer rests there from before the window exists.
        output(withDisplay + "xdotool mousemove " + std::to_string(pointerX) + " " + std::to_string(pointerY));
        game = std::make_unique<qvtest::ChildProcess>(qvtest::glimvaleProgram(), std::vector<std::string>{},
                                                      dir.path(), gameEnvironment(display, dir));
        logAt = waitInLog(dir.file("QV.log"), 0, "First frame drawn: MainMenu", *game);
        windowOrigin(withDisplay, windowX, windowY);
        if (!fullScreen) ASSERT_EQ(windowY, 40) << "the window is centred on the screen";
    }
    // The pointer rests on Play from the start: one click, and Play starts the intro.
    void clickOnPlayUnderARestingPointer(bool fullScreen) {
        ASSERT_NO_FATAL_FAILURE(start(fullScreen, 640, 420));
        xdotool("click 1");
        ASSERT_NO_FATAL_FAILURE(waitFor("void MovieState::initializeAsync() -begin"));
    }
    void waitFor(const std::string& text) {
        if (logAt != std::string::npos) logAt = waitInLog(dir.file("QV.log"), logAt, text, *game);
        ASSERT_NE(logAt, std::string::npos);
    }
    void writeProgress(bool fullScreen) {
        MainModeProgress mode;
        mode.hasProgress = true;
        mode.currentEpisode = 1;
        mode.episodes.resize(2);
        mode.episodes[0].parts = {{false, std::vector<MainModeLevelProgress>(3, {true, 1500})},
                                  {false, std::vector<MainModeLevelProgress>(7, {true, 1500})}};
        mode.episodes[1].parts = {{false, std::vector<MainModeLevelProgress>(4, {false, 0})}};
        PlayerProfile profile;
        gamerun::writeProgressProfile(dir, profile, mode, fullScreen);
    }
    void xdotool(const std::string& arguments) { output(withDisplay + "xdotool " + arguments); }
    void TearDown() override {
        if (game) {
            game->signal(SIGTERM);
            EXPECT_TRUE(game->wait());
            EXPECT_EQ(game->exitCode(), 0) << game->stderrText();
        }
        if (server) server->signal(SIGTERM);
    }

    qvtest::TempDir dir;
    std::unique_ptr<qvtest::ChildProcess> server;
    std::unique_ptr<qvtest::ChildProcess> game;
    std::string display, withDisplay;
    size_t logAt = 0;
    int windowX = 0, windowY = 0;  // the window's client area on the screen, once started
};

// A new player's profile plays full screen: the window appears under the
// pointer and then covers the screen.
TEST_F(PointerRun, APointerRestingOnPlayFromTheStartPressesPlay) { clickOnPlayUnderARestingPointer(true); }

// The same in a window smaller than the screen, which appears under the pointer.
TEST_F(PointerRun, APointerRestingOnPlayFromTheStartPressesPlayInAWindow) { clickOnPlayUnderARestingPointer(false); }

// In a window, the options' full-screen box is clicked once with a move,
// then twice more without: full screen on, off and on again, each click
// landing on the box under the resting pointer.
TEST_F(PointerRun, AClickWithoutAMoveAfterFullScreenOnAndOffLandsUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(start(false, 0, 0));
    const int x = windowX, y = windowY;
    xdotool("mousemove " + std::to_string(x + 636) + " " + std::to_string(y + 456) + " click 1");
    waitFor("Window shown: options_window_ui");
    xdotool("mousemove " + std::to_string(x + 499) + " " + std::to_string(y + 189) + " click 1");
    waitFor("resetWindow, fullscreen");
    waitFor("windowSizeChanged 1280; 800");
    xdotool("click 1");
    waitFor("resetWindow, window");
    waitFor("windowSizeChanged 1280; 720");
    xdotool("click 1");
    waitFor("resetWindow, fullscreen");
    waitFor("windowSizeChanged 1280; 800");
}

// Full screen: each episode arrow is clicked as a player does it, the
// pointer moved away and then onto the arrow with the press in the frame of
// that move. Every click turns the page, three times each way: the second
// episode opens at its foot, by the arrow back, and the first at its top, by
// the arrow on.
TEST_F(PointerRun, EachMapArrowTurnsThePageOnAClickThatComesWithThePointersMove) {
    ASSERT_NO_FATAL_FAILURE(start(true, 0, 0, true));
    xdotool("mousemove 640 420 click 1");  // Play
    waitFor("MainModeMapState: the map of episode 1 takes input");
    for (int i = 0; i < 3; ++i) {
        xdotool("mousemove 700 400");
        xdotool("mousemove 1160 680 click 1");
        waitFor("MainModeMapState: episode 0\n");
        waitFor("MainModeMapState: the map of episode 0 takes input");
        xdotool("mousemove 700 400");
        xdotool("mousemove 355 100 click 1");
        waitFor("MainModeMapState: episode 1\n");
        waitFor("MainModeMapState: the map of episode 1 takes input");
    }
}

}  // namespace
