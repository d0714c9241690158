// The social layer in the real game, by script: connect from the main menu,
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
    profile.mDayStamp = (uint64_t(std::time(nullptr)) / 86400 + 2) * 86400;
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

// Connect on the menu (waiting, then success), close the window, Play: the
// map's gifts button opens the three requests; accepting them all gives a
// heart and three extra moves. The level start window's friends panel lists
// the player and the two friends who played the level, with their scores
// there; a friend's heart asks them for a life and the row says so. Closing
// the game writes the profile and the social data file.
TEST(SocialRun, ConnectAcceptTheGiftsSeeTheFriendsAndSave) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "380 button btnFacebook\n420 screenshot connected.png\n440 button btnClose\n"
               "500 button btnPlay\n640 button btnMail\n720 screenshot mail.png\n760 button btnOk\n"
               "840 click 190 640\n940 screenshot start.png\n950 move 320 318\n955 press left\n960 release left\n990 screenshot asked.png\n"
               "1000 button btnClose\n1100 close\n");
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

// A fresh profile connects on the menu, then wins the first level with more
// than the stand-in's Friend1 scored there: the friend-passed window comes
// first, its Tell them posts the feed entry, then the win window shows.
TEST(SocialRun, AWinPassingAFriendShowsTheFriendPassedWindowThenTheWinWindow) {
    qvtest::TempDir dir;
    copyContent(dir);
    std::string script = "330 button btnFacebook\n370 button btnClose\n" + playThroughTheIntro();
    script += "1000 button btnOk\n1100 click 190 640\n1200 button btnPlay\n1480 swap 4 8 4 9\n1510 swap 2 8 2 9\n"
              "1600 button btnClose\n1700 button btnClose\n1800 swap 4 8 4 9\n1950 swap 8 8 8 9\n"
              "4250 screenshot passed.png\n4300 button btnSend\n4450 screenshot win.png\n4500 button btnClose\n"
              "4700 close\n";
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

// Connected, the main menu's logout button asks in the connection window; its
// Log out closes the session and writes the social data file.
TEST(SocialRun, TheMainMenuLogsOutAndWritesTheSocialDataFile) {
    qvtest::TempDir dir;
    prepareRun(dir,
               "380 button btnFacebook\n440 button btnClose\n480 button btnFacebookLogout\n530 screenshot logout.png\n"
               "540 button btnLogout\n600 screenshot closed.png\n640 button btnClose\n680 screenshot menu.png\n"
               "700 close\n");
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

// Connected, the map shows the player's photo in the marker's pin and the
// friends' portraits on the levels they reached; the mail scroll drops in
// while gifts wait and goes back up once they are all accepted.
TEST(SocialRun, TheMapShowsThePhotosAndTheMailScrollOpensAndCloses) {
    qvtest::TempDir dir;
    prepareRun(dir, "380 button btnFacebook\n440 button btnClose\n500 button btnPlay\n600 screenshot map.png\n"
                    "640 button btnMail\n720 button btnOk\n800 screenshot closed.png\n"
                    // Back to the main menu and the map again: the accepted gifts do not come back.
                    "820 button btnMenu\n880 button btnMainMenu\n960 button btnPlay\n1060 close\n");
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
