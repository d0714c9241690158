// Full screen on an X server of its own (1280 x 800), bare and with a small
// window manager: the window covers the whole screen, the game draws for the
// size the window really has, and a press lands on the workspace point drawn
// under it. The test starts its own servers, so it runs wherever Xvfb is
// installed (the test command installs it) and never skips.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/game_properties.h"
#include "player/platform_config.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// What a program prints, run to its end.
std::string output(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Polls until the command's output holds the text. No clock: ctest's time limit ends a hang.
std::string waitForOutput(const std::string& command, const std::string& text) {
    for (;;) {
        const std::string out = output(command);
        if (out.find(text) != std::string::npos) return out;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void fullScreenRun(bool windowManager) {
    qvtest::TempDir dir;
    // -noreset: a server that resets when its last client leaves drops a
    // client that connects in that moment.
    qvtest::ChildProcess server("/usr/bin/Xvfb",
                                {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"},
                                dir.path());
    std::string number;
    while (number.empty() || number.back() != '\n') {
        ASSERT_TRUE(server.running()) << server.stderrText();
        number = server.stdoutText();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string display = ":" + number.substr(0, number.size() - 1);
    const std::string withDisplay = "DISPLAY=" + display + " ";
    std::unique_ptr<qvtest::ChildProcess> manager;
    if (windowManager) {
        manager = std::make_unique<qvtest::ChildProcess>("/usr/bin/openbox", std::vector<std::string>{}, dir.path(),
                                                         std::map<std::string, std::string>{{"DISPLAY", display}});
        waitForOutput(withDisplay + "xprop -root _NET_SUPPORTING_WM_CHECK", "window id");
    }

    std::filesystem::create_directories(dir.file("media"));
    std::filesystem::copy(QV_SOURCE_DIR "/media", dir.file("media"), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(dir.file("data/Varnel/Glimvale"));
    {
        PlatformConfig config(1, {});
        GameProperties properties(dir.file("data/Varnel/Glimvale/"));
        properties.profile()->mFullScreen = 1;
        ASSERT_TRUE(properties.saveProfile());
    }
    // A press at the screen's centre; the run ends by a signal once it has been looked at.
    qvtest::writeFile(dir.file("input.txt"), "40 click 640 400\n100000000 close\n");
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(),
                              {{"DISPLAY", display},
                               {"SDL_VIDEODRIVER", "x11"},
                               {"ALSOFT_DRIVERS", "null"},
                               {"QV_NO_MESSAGE_BOX", "1"},
                               {"XDG_DATA_HOME", dir.file("data")},
                               {"QV_INPUT_SCRIPT", dir.file("input.txt")}});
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
    server.signal(SIGTERM);
}

TEST(FullScreenXRun, BareServerGivesTheWholeScreenAndPressesLandWhereDrawn) { fullScreenRun(false); }

TEST(FullScreenXRun, UnderAWindowManagerTheSame) { fullScreenRun(true); }

}  // namespace
