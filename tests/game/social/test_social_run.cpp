// The social layer in the real game, by script: connect from a level window,
// the map's gifts, the level start window's friends, and what was saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/player/save_test_util.h"
#include "image.h"
#include "image_png.h"
#include "player/game_properties.h"
#include "player/main_mode_section.h"
#include "player/platform_config.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/run_clock.h"
#include "game/flow/game_run.h"

namespace {

using namespace gamerun;

// The content, a windowed 1280 x 720 profile whose first level is won, with
// three hearts, and whose daily bonus is not due.
void prepareRun(const qvtest::TempDir& dir, const std::string& script) {
    copyContent(dir);
    prepareFolders(dir, script);
    PlayerProfile profile;
    profile.mFullScreen = 0;
    profile.mDayStamp = qvtest::runDay(2);
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.hearts = 3;
    progress.currentLevel = 1;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, 800}, {false, 0}, {false, 0}}},
                                  {true, {{false, 0}, {false, 0}, {false, 0}}}};
    ASSERT_EQ(savetest::writeProfileFile(dir.file("data/Varnel/Glimvale/profile_0.dat"), profile, progress), 0);
}

}  // namespace

// Play, then Connect in level 1's start window (waiting, then success), close
// both windows; back on the map through the main menu, its gifts button
// opens the three requests that came with the session; accepting them all
// gives a heart and three extra moves. The level start window's friends panel
// lists the player and the two friends who played the level, with their
// scores there; a friend's heart asks them for a life and the row says so.
// Closing the game writes the profile and the social data file.
TEST(SocialRun, ConnectAcceptTheGiftsSeeTheFriendsAndSave) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "400 button btnPlay\n540 click 170 478\n640 button facebook_btn_left\n680 screenshot connected.png\n"
               "700 button btnClose\n760 button btnClose\n800 key 27\n880 button btnMainMenu\n1000 button btnPlay\n"
               "1140 button btnMail\n1220 screenshot mail.png\n1260 button btnOk\n1340 click 170 478\n"
               "1440 screenshot start.png\n1450 move 320 372\n1455 press left\n1460 release left\n"
               "1490 screenshot asked.png\n1500 button btnClose\n1600 close\n");
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    expectInOrder(log, {"FacebookMessageWnd: mode 0", "FACEBOOK session opened", "FACEBOOK: Get facebook user data",
                        "FACEBOOK: Get facebook user's friends data", "FacebookMessageWnd: mode 1",
                        "void MainModeMapState::initializeAsync() -begin"});
    EXPECT_EQ(errorLines(log), "") << log;

    const std::string dump = saveDump(dir.file("data/Varnel/Glimvale/profile_0.dat"));
    for (const char* line : {"MainMode.read_ok = 1", "MainMode.hearts = 4", "MainMode.extra_moves = 3"})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
    const std::string social = saveDump(dir.file("data/Varnel/Glimvale/facebook_data.dat"));
    EXPECT_TRUE(hasLine(social, "facebook.entries = 0")) << social;
    EXPECT_TRUE(hasLine(social, "facebook.read_ok = 1")) << social;

    expectPicture(dir.file("connected.png"), "social_run_connected");
    expectPicture(dir.file("mail.png"), "social_run_mail");
    EXPECT_NE(log.find("FACEBOOK request \"takeLife\" to 1"), std::string::npos) << log;
    expectPicture(dir.file("start.png"), "social_run_level_start");
    expectPicture(dir.file("asked.png"), "social_run_friend_asked");
}

// A fresh profile connects in level 1's start window, then wins the first level with more
// than the stand-in's Friend1 scored there: the friend-passed window comes
// first, its Tell them posts the feed entry, then the win window shows.
TEST(SocialRun, AWinPassingAFriendShowsTheFriendPassedWindowThenTheWinWindow) {
    qvtest::TempDir dir;
    copyContent(dir);
    threeSwapFirstLevel(dir);
    std::string script = playThroughTheIntro();
    script += "1000 button btnOk\n1100 click 170 478\n1200 button facebook_btn_left\n1260 button btnClose\n"
              "1300 button btnPlay\n1580 swap 4 8 4 9\n1610 swap 2 8 2 9\n"
              "1700 button btnClose\n1800 button btnClose\n1900 swap 4 8 4 9\n2050 swap 8 8 8 9\n"
              "4350 screenshot passed.png\n4400 button btnSend\n4550 screenshot win.png\n4600 button btnClose\n"
              "4800 close\n";
    prepareFolders(dir, script);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    int score = 0, stars = 0;
    ASSERT_TRUE(wonLine(log, "meadow_1", &score, &stars)) << log;
    EXPECT_GT(score, 700);  // Friend1's score on the first level
    expectInOrder(log, {"FACEBOOK session opened", "Level won: meadow_1", "FACEBOOK feed posted: Level 1 of Glimvale",
                        "void MainModeMapState::initializeAsync() -begin"});
    expectPicture(dir.file("passed.png"), "social_run_friend_passed");
    expectPicture(dir.file("win.png"), "social_run_win_after_friend_passed");
}

// Connected from a level window, back on the main menu its logout button asks in the connection window; its
// Log out closes the session and writes the social data file.
TEST(SocialRun, TheMainMenuLogsOutAndWritesTheSocialDataFile) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "400 button btnPlay\n540 click 170 478\n640 button facebook_btn_left\n700 button btnClose\n"
               "760 button btnClose\n800 key 27\n880 button btnMainMenu\n1000 button btnFacebookLogout\n"
               "1050 screenshot logout.png\n1060 button btnLogout\n1120 screenshot closed.png\n1160 button btnClose\n"
               "1200 screenshot menu.png\n1220 close\n");
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"FACEBOOK session opened", "FacebookMessageWnd: mode 1", "FacebookMessageWnd: mode 0",
                        "FACEBOOK session closed", "FacebookMessageWnd: mode 4", "FACEBOOK data saved: 0 entries"});
    const std::string social = saveDump(dir.file("data/Varnel/Glimvale/facebook_data.dat"));
    EXPECT_TRUE(hasLine(social, "facebook.read_ok = 1")) << social;
    EXPECT_TRUE(hasLine(social, "facebook.entries = 0")) << social;
    expectPicture(dir.file("logout.png"), "social_run_logout_question");
    expectPicture(dir.file("closed.png"), "social_run_logged_out");
    expectPicture(dir.file("menu.png"), "social_run_menu_after_logout");
}

// Clicks just beside the drawn answers, as a player's slip sends them (a quick
// click, or a move, a press and a release in frames of their own), press
// nothing: 4 px under "Connected!"'s OK; right of and under "Log out", the gap
// before "Stay" and under it; the gap of "Leave Glimvale?"'s Yes and No. Each
// window is then still open for the scripted answer that closes it (a closed
// one would leave that answer nothing to press, an "ERROR:" line).
TEST(SocialRun, AClickBesideAnAnswerPressesNothing) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "400 button btnPlay\n540 click 170 478\n640 button facebook_btn_left\n"
               "690 click 636 458\n700 move 600 459\n702 press left\n704 release left\n730 screenshot connected.png\n"
               "740 button btnClose\n800 button btnClose\n840 key 27\n920 button btnMainMenu\n"
               "1040 button btnFacebookLogout\n1090 click 630 454\n1100 click 546 456\n1110 click 638 428\n"
               "1120 move 730 456\n1122 press left\n1124 release left\n1150 screenshot logout.png\n1160 button btnClose\n"
               "1220 button btnExit\n1280 click 632 454\n1290 click 640 428\n1300 click 732 456\n"
               "1330 screenshot exit.png\n1340 button btnReject\n1400 close\n");
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"FACEBOOK session opened", "FacebookMessageWnd: mode 1", "Window shown: exit_question_window_ui"});
    EXPECT_EQ(log.find("FACEBOOK session closed"), std::string::npos) << log;
    EXPECT_EQ(log.find("MainMenu: exit accepted"), std::string::npos) << log;
    expectPicture(dir.file("connected.png"), "social_run_connected_after_a_click_under_ok");
    expectPicture(dir.file("logout.png"), "social_run_logout_question_after_clicks_beside");
    expectPicture(dir.file("exit.png"), "exit_question_after_clicks_beside");
}

// Connected, the map shows the player's photo in the marker's pin and the
// friends' portraits on the levels they reached; the mail scroll drops in
// while gifts wait and goes back up once they are all accepted.
TEST(SocialRun, TheMapShowsThePhotosAndTheMailScrollOpensAndCloses) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n540 click 170 478\n640 button facebook_btn_left\n700 button btnClose\n"
                    "760 button btnClose\n800 key 27\n880 button btnMainMenu\n1000 button btnPlay\n"
                    "1100 screenshot map.png\n1140 button btnMail\n1220 button btnOk\n1300 screenshot closed.png\n"
                    // Back to the main menu and the map again: the accepted gifts do not come back.
                    "1320 button btnMenu\n1380 button btnMainMenu\n1460 button btnPlay\n1560 close\n");
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"FACEBOOK session opened", "void MainModeMapState::initializeAsync() -begin",
                        "MapSocial: the mail scroll opens", "MapSocial: the mail scroll closes",
                        "void MainModeMapState::initializeAsync() -begin"});
    const size_t opened = log.find("MapSocial: the mail scroll opens");
    EXPECT_EQ(log.find("MapSocial: the mail scroll opens", opened + 1), std::string::npos) << log;
    expectPicture(dir.file("map.png"), "social_run_map_photos");
    expectPicture(dir.file("closed.png"), "social_run_map_scroll_closed");
}
