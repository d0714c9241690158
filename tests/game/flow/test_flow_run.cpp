#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "animationeditor/vector_stream.h"
#include "player/game_properties.h"
#include "image.h"
#include "image_png.h"
#include "player/main_mode_section.h"
#include "player/platform_config.h"
#include "player/profile_sections.h"
#include "player/save_file.h"
#include "game/player/save_test_util.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "game/flow/game_run.h"

namespace {

using namespace gamerun;

// A run folder with the content, an empty data folder and a windowed 1280 x 720 profile.
void prepareRun(const qvtest::TempDir& dir, const std::string& script) {
    copyContent(dir);
    prepareFolders(dir, script);
    PlatformConfig config(1, {});
    GameProperties properties(dir.file("data/Varnel/Glimvale/"));
    properties.profile()->mFullScreen = 0;
    properties.saveProfile();
}

// Replaces the prepared profile with one whose first level is won (with that
// best score), and whose everyday bonus is taken until a day ahead (so no
// bonus window opens today) unless the bonus is due; level 2's lesson (its
// walls) counts as shown when `level2LessonSeen` is set.
void writeProfileWithProgress(const qvtest::TempDir& dir, int32_t bestScore = 800, bool bonusDue = false,
                              bool level2LessonSeen = false) {
    PlayerProfile profile;
    profile.mFullScreen = 0;
    profile.mDayStamp = bonusDue ? 0 : qvtest::runDay(2);
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentLevel = 1;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, bestScore}, {false, 0}, {false, 0}}}, {true, {{false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}}}};
    ASSERT_EQ(savetest::writeProfileFile(dir.file("data/Varnel/Glimvale/profile_0.dat"), profile, progress, 1,
                                         savetest::tutorialSection("tutorial_meadow_2_lua", level2LessonSeen ? 1 : 0)),
              0);
}

// A profile with the given progress, stars base, gold and hearts (no everyday bonus today).
void writeProfile(const qvtest::TempDir& dir, const MainModeProgress& progress, int32_t starsBase, int32_t gold) {
    PlayerProfile profile;
    profile.mFullScreen = 0;
    profile.mDayStamp = qvtest::runDay(2);
    profile.mStarsBase = starsBase;
    profile.mGold = gold;
    ASSERT_EQ(savetest::writeProfileFile(dir.file("data/Varnel/Glimvale/profile_0.dat"), profile, progress), 0);
}

// What save_dump prints for the profile, with the shipped episode tree.
std::string saveDump(const qvtest::TempDir& dir) { return gamerun::saveDump(profileFile(dir)); }

// The level's scenes that are still being drawn: a level plays without them.
const char kLevelArtLines[] = "; the level plays without it";

TEST(FlowRun, EscapeOnTheMenuAsksAndAcceptingEndsWithStatusZeroAndSaves) {
    qvtest::TempDir dir;
    // The menu is up well before frame 400; "No" keeps it, the second question is accepted.
    prepareRun(dir, "400 key 27\n440 button btnReject\n480 button btnExit\n520 button btnAccept\n2000 close\n");
    const std::string profile = dir.file("data/Varnel/Glimvale/profile_0.dat");
    std::filesystem::remove(profile);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_NE(log.find("void MainMenu::initialize() -end"), std::string::npos);
    EXPECT_NE(log.find("MainMenu: exit accepted"), std::string::npos) << log;
    EXPECT_EQ(log.find("Screenshot"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(profile));  // saved on the way out
}

TEST(FlowScreenshot, MainMenuWithItsLakeAndVersion) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 screenshot menu.png\n410 close\n");
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    expectPicture(dir.file("menu.png"), "main_menu");
}

TEST(FlowRun, NewGamePlaysTheIntroThenTheMapPaysTheDailyBonusAndTheMenuEndsTheGameSaving) {
    qvtest::TempDir dir;
    // Play; clicks away from every button through the intro;
    // the daily bonus taken on the map; Escape opens the map menu, whose Main menu leaves; Exit and Yes.
    std::string script = playThroughTheIntro();
    script += "1000 button btnOk\n1100 key 27\n1160 button btnMainMenu\n1300 button btnExit\n1360 button btnAccept\n3000 close\n";
    prepareRun(dir, script);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    expectInOrder(log, {"void MovieState::initializeAsync() -begin", "void MainModeMapState::initializeAsync() -begin",
                        "void MainModeMapState::initializeAsync() -end", "MainModeMapState: everyday bonus of day 1",
                        "MainModeMapState: everyday bonus of day 1 paid", "MainMenu::load", "MainMenu: exit accepted"});
    EXPECT_EQ(errorLines(log), "");

    const std::string dump = saveDump(dir);
    for (const char* line : {"MainMode.version = 13", "MainMode.read_ok = 1", "MainMode.hearts = 5",
                             "MainMode.episode.0.parts = 2", "MainMode.episode.0.part.0.closed = 0",
                             "MainMode.episode.0.part.0.level.0.completed = 0", "MainMode.episode.0.part.1.closed = 1",
                             "profile.silver = 400", "profile.day_index = 1"})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump << "\nafter\n" << log;
}

TEST(FlowRun, WithProgressPlayOpensTheMapAtOnceWhoseShopAndTheMenusAuthorsWindowOpenAndClose) {
    qvtest::TempDir dir;
    prepareRun(dir, "380 command activateMode:mainmode\n400 button btnPlay\n520 button btnBuyStars\n600 button btnClose\n700 key 27\n740 button btnMainMenu\n"
                    "860 button btnAuthors\n940 button btnClose\n1020 button btnExit\n1080 button btnAccept\n"
                    "3000 close\n");
    writeProfileWithProgress(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(log.find("MovieState::initializeAsync"), std::string::npos) << log;
    EXPECT_EQ(log.find("everyday bonus"), std::string::npos) << log;
    // Every scripted click found its shown widget: the shop and the authors window were up.
    EXPECT_EQ(errorLines(log), "");
    // A mode name of another case is nobody's: one warning, and Play still finds the mode.
    expectInOrder(log, {"WARNING: activateMode: no game mode named 'mainmode'",
                        "void MainModeMapState::initializeAsync() -begin", "MainMenu::load", "MainMenu: exit accepted"});

    const std::string dump = saveDump(dir);
    for (const char* line : {"MainMode.read_ok = 1", "MainMode.episode.0.part.0.level.0.completed = 1",
                             "MainMode.episode.0.part.0.level.0.best_score = 800", "profile.silver = 350"})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
}

// The board of a picture: the cells' square, as 540..1140 by 60..660 on the screen.
std::vector<uint8_t> boardOf(const std::string& shot) {
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> pixels = readPng(shot, &width, &height);
    std::vector<uint8_t> board;
    if (width != 1280 || height != 720) return board;
    for (uint32_t y = 60; y < 660; ++y)
        board.insert(board.end(), pixels.begin() + (size_t(y) * width + 540) * 4,
                     pixels.begin() + (size_t(y) * width + 1140) * 4);
    return board;
}

// Every launch deals its own first board: the generator the level's chip
// colours are shuffled with starts from the performance counter when the game
// starts, so two starts deal different boards, and two with the same
// QV_PERF_COUNTER the same one (the first level here has only random chips).
TEST(FlowRun, EachLaunchDealsItsOwnFirstBoard) {
    const std::string script = "400 button btnPlay\n600 click " + std::string(kFirstStone) +
                               "\n700 button btnPlay\n1000 screenshot board.png\n1010 close\n";
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{false, 0}}}};
    qvtest::TempDir dirs[4];
    for (qvtest::TempDir& dir : dirs) {
        prepareRun(dir, script);
        oneLevelEpisode(dir, "meadow_3", "meadow 3");
        PlayerProfile profile;
        writeProgressProfile(dir, profile, progress);
    }
    std::vector<std::unique_ptr<qvtest::ChildProcess>> games;
    for (int i = 0; i < 4; ++i) {
        std::map<std::string, std::string> env = runEnvironment(dirs[i]);
        if (i < 2) env.erase("QV_PERF_COUNTER");
        games.push_back(std::make_unique<qvtest::ChildProcess>(qvtest::glimvaleProgram(), std::vector<std::string>{},
                                                               dirs[i].path(), env));
    }
    std::vector<uint8_t> boards[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(games[size_t(i)]->wait()) << qvtest::readFile(dirs[i].file("QV.log"));
        ASSERT_EQ(games[size_t(i)]->exitCode(), 0) << games[size_t(i)]->stderrText();
        expectInOrder(qvtest::readFile(dirs[i].file("QV.log")), {"Level started: meadow_3"});
        boards[i] = boardOf(dirs[i].file("board.png"));
        ASSERT_FALSE(boards[i].empty());
    }
    EXPECT_GT(differingPixels(boards[0], boards[1]), 10000) << "two starts dealt the same board";
    EXPECT_EQ(differingPixels(boards[2], boards[3]), 0) << "the same counter dealt another board";
}

// Leaving the map while its daily bonus closes and the star shop waits behind
// it: neither follows the player to the menu, the bonus is not paid there, and
// the next visit to the map offers it again.
TEST(FlowRun, LeavingTheMapDropsItsWindowsAndTheBonusWaitsForTheNextVisit) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n600 command showBuyStarsWindow\n600 command setState:MainMenu\n"
                    "700 button btnClose\n800 button btnPlay\n1000 button btnOk\n1100 key 27\n1160 button btnMainMenu\n"
                    "1300 button btnExit\n1360 button btnAccept\n3000 close\n");
    writeProfileWithProgress(dir, 900, true);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    // Offered, the menu, offered again and paid (paid only once, so the second
    // offer is a line of its own).
    const size_t paid = log.find("bonus of day 1 paid");
    ASSERT_NE(paid, std::string::npos) << log;
    EXPECT_EQ(log.find("bonus of day 1 paid", paid + 1), std::string::npos) << "paid once\n" << log;
    expectInOrder(log, {"MainModeMapState: everyday bonus of day 1", "MainMenu::load",
                        "MainModeMapState: everyday bonus of day 1", "MainModeMapState: everyday bonus of day 1 paid",
                        "MainMenu: exit accepted"});
    // The only click that found nothing: the shop's close button on the menu.
    const std::string errors = errorLines(log);
    EXPECT_NE(errors.find("No shown widget 'btnClose' to click"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

    const std::string dump = saveDump(dir);
    for (const char* line : {"profile.silver = 400", "profile.day_index = 1"})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump << "\nafter\n" << log;
}

TEST(FlowScreenshot, EpisodeMapWithItsTopPanelAndLevelStones) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n560 screenshot map.png\n570 close\n");
    writeProfileWithProgress(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    expectPicture(dir.file("map.png"), "episode_map");
}

// At the ceiling (the most a player can hold of silver, gold and stars:
// 2147483647 each): the map's counters fit their wells, and a star bought in
// the star shop is refused before it pays: the shop says so and the silver,
// stars and star grants are saved as they were.
TEST(FlowScreenshot, AtTheCeilingTheCountersFitAndAStarIsNotSold) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n560 screenshot map.png\n570 command showBuyStarsWindow\n"
                    "660 move 744 244\n661 press left\n662 release left\n668 screenshot refused.png\n"
                    "760 close\n");
    PlayerProfile profile;
    profile.mSilver = 2147483647;
    profile.mGold = 2147483647;
    profile.mStarsBase = 2147483647;
    writeFirstLevelWon(dir, profile);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    const std::string dump = saveDump(dir);
    for (const char* line : {"profile.silver = 2147483647", "profile.stars_base = 2147483647",
                             "profile.star_grants = 0", "profile.gold = 2147483647"})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
    expectPicture(dir.file("map.png"), "episode_map_counters_at_the_ceiling");
    expectPicture(dir.file("refused.png"), "star_shop_no_room_for_more_stars");
}

// The daily bonus's silver on its way: the window has closed, its coins fly
// to the silver counter one after another, and the counter is counting up.
TEST(FlowScreenshot, TheDailyBonusSilverFliesToItsCounterWhichCountsUp) {
    qvtest::TempDir dir;
    prepareRun(dir, playThroughTheIntro() + "1000 button btnOk\n1058 screenshot bonus.png\n1150 close\n");
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    EXPECT_EQ(errorLines(qvtest::readFile(dir.file("QV.log"))), "");
    EXPECT_TRUE(hasLine(saveDump(dir), "profile.silver = 400"));
    expectPicture(dir.file("bonus.png"), "episode_map_daily_bonus");
}

// Level buttons: a level past the first unfinished one takes the click but
// opens nothing; the won first level opens its start window, whose Play is
// handed on to the level start.
TEST(FlowRun, LevelButtonsOpenTheStartWindowOnlyForLevelsThatMayBePlayed) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n520 click 630 480\n560 click 410 462\n640 button btnClose\n"
                    "700 click 170 478\n780 button btnPlay\n860 close\n");
    writeProfileWithProgress(dir, 1500);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    // Level 3 (part 0, level 2) is locked: only levels 2 and 1 opened the window.
    EXPECT_EQ(log.find("level window of part 0 level 2"), std::string::npos) << log;
    expectInOrder(log, {"void MainModeMapState::initializeAsync() -end", "level window of part 0 level 1",
                        "level window of part 0 level 0", "MainModeMapState: starting episode 0, part 0, level 0",
                        "Level started: meadow_1"});
    // The menu, the map and the level each start their music.
    expectInOrder(log, {"Music started: main_menu_music_sound", "Music started: map_music_sound",
                        "Level started: meadow_1", "Music started: game_level_ambient_sound_2_sound"});
    // Closing the window with its close button starts nothing.
    const size_t first = log.find("MainModeMapState: starting episode");
    EXPECT_EQ(log.find("MainModeMapState: starting episode", first + 1), std::string::npos);
}

TEST(FlowScreenshot, LevelStartWindowOpenedFromTheMap) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n520 click 170 478\n620 screenshot start.png\n630 close\n");
    writeProfileWithProgress(dir, 6000);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    expectPicture(dir.file("start.png"), "level_start_from_map");
}

// A rectangle of the 1280 x 720 screen.
struct ScreenRect {
    const char* what;
    int left, top, right, bottom;
};

// The pixels of a rectangle that differ by more than 12 in a colour channel.
int differingPixelsIn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const ScreenRect& r) {
    int off = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a[i + c]) - int(b[i + c])) > 12) {
                    ++off;
                    break;
                }
        }
    return off;
}

// Rows 150 to 380 of the friends' panel beside the start window, seen through
// columns of its plain body left and right of its ribbon and button: the rows
// one pixel high that stand out from both neighbours, brighter or darker.
std::vector<int> strayLineRows(const std::vector<uint8_t>& pixels) {
    std::vector<double> rows;
    for (int y = 150; y <= 380; ++y) {
        double sum = 0;
        int count = 0;
        for (int x : {62, 68, 74, 80, 86, 92, 98, 314, 320, 326, 332, 338, 344}) {
            const size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
            sum += 0.3 * pixels[i] + 0.59 * pixels[i + 1] + 0.11 * pixels[i + 2];
            ++count;
        }
        rows.push_back(sum / count);
    }
    std::vector<int> lines;
    for (size_t i = 1; i + 1 < rows.size(); ++i) {
        const double up = rows[i] - rows[i - 1], down = rows[i] - rows[i + 1];
        if (up * down > 0 && std::min(std::fabs(up), std::fabs(down)) > 12) lines.push_back(int(i) + 150);
    }
    return lines;
}

// The level start window opened from its stone, closed, and opened again (its
// buttons disabled since the close): each frame of the second show matches the
// first one's where Play, the close button and Connect stand, a frame early in
// the show holds the whole window, and no stray line crosses the friends'
// panel beside it while the window scales in and out.
TEST(FlowScreenshot, TheLevelStartWindowComesUpWholeEachTime) {
    constexpr int kFirst = 520, kClose = 620, kSecond = 700, kFrames = 20;
    qvtest::TempDir dir;
    Script script;
    script.at(400, "button btnPlay").at(kFirst, "click 170 478").at(kClose, "button btnClose");
    script.at(kSecond, "click 170 478").at(kSecond + 60, "close");
    for (int k = 1; k <= kFrames; ++k) {
        script.at(kFirst + k, "screenshot first" + std::to_string(k) + ".png");
        script.at(kClose + k, "screenshot closing" + std::to_string(k) + ".png");
        script.at(kSecond + k, "screenshot second" + std::to_string(k) + ".png");
    }
    prepareRun(dir, script.text());
    writeProfileWithProgress(dir, 6000);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    expectInOrder(log, {"level window of part 0 level 0", "Window shown: play_level_window_ui",
                        "level window of part 0 level 0", "Window shown: play_level_window_ui"});

    // Where the buttons go as the window grows from its middle.
    const ScreenRect buttons[] = {{"Play", 500, 440, 780, 560}, {"close", 800, 140, 910, 240},
                                  {"Connect", 100, 230, 470, 340}};
    const auto picture = [&](const std::string& name) {
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> pixels = readPng(dir.file(name), &width, &height);
        EXPECT_EQ(width, 1280u) << name;
        EXPECT_EQ(height, 720u) << name;
        return pixels;
    };
    for (int k = 1; k <= kFrames; ++k) {
        const std::string n = std::to_string(k);
        const std::vector<uint8_t> first = picture("first" + n + ".png"), second = picture("second" + n + ".png");
        const std::vector<uint8_t> closing = picture("closing" + n + ".png");
        ASSERT_EQ(first.size(), 1280u * 720 * 4);
        ASSERT_EQ(second.size(), first.size());
        ASSERT_EQ(closing.size(), first.size());
        for (const ScreenRect& r : buttons) {
            const int area = (r.right - r.left) * (r.bottom - r.top);
            EXPECT_LE(differingPixelsIn(first, second, r), area / 100) << r.what << " in frame " << k << " of the show";
        }
        for (const auto& [name, pixels] : {std::make_pair("first", &first), std::make_pair("second", &second),
                                           std::make_pair("closing", &closing)})
            EXPECT_EQ(strayLineRows(*pixels), std::vector<int>()) << name << k;
    }
    expectPicture(dir.file("second6.png"), "level_start_window_opening");
}

// Keeps every processor busy while it lives: loading jobs then take many more
// frames' worth of time than on an idle machine.
class BusyProcessors {
public:
    BusyProcessors() {
        const unsigned count = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            mThreads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!mStop.load(std::memory_order_relaxed)) ++spin;
            });
    }
    ~BusyProcessors() {
        mStop = true;
        for (std::thread& thread : mThreads) thread.join();
    }

private:
    std::atomic<bool> mStop{false};
    std::vector<std::thread> mThreads;
};

// The menu's and the map's loads in one session; its pictures as drawn.
struct SessionPictures {
    std::vector<uint8_t> menu, map;
    uint32_t width = 0, height = 0;
};

SessionPictures runMenuAndMapSession() {
    SessionPictures pictures;
    qvtest::TempDir dir;
    prepareRun(dir, "400 screenshot menu.png\n401 button btnPlay\n560 screenshot map.png\n570 close\n");
    writeProfileWithProgress(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    EXPECT_TRUE(game.wait());
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    EXPECT_EQ(errorLines(qvtest::readFile(dir.file("QV.log"))), "");
    uint32_t width = 0, height = 0;
    pictures.menu = readPng(dir.file("menu.png"), &pictures.width, &pictures.height);
    pictures.map = readPng(dir.file("map.png"), &width, &height);
    EXPECT_EQ(width, pictures.width);
    EXPECT_EQ(height, pictures.height);
    return pictures;
}

size_t differingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t count = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) count += a[i] != b[i];
    return count;
}

// However long the loading jobs take, the scripted session draws the same
// pictures at the same frames: the lakes' water shows the same moment.
TEST(FlowScreenshot, ASessionDrawsTheSamePicturesOnABusyMachineAsOnAnIdleOne) {
    SessionPictures loaded;
    {
        BusyProcessors busy;
        loaded = runMenuAndMapSession();
    }
    const SessionPictures idle = runMenuAndMapSession();
    ASSERT_FALSE(idle.menu.empty());
    ASSERT_FALSE(idle.map.empty());
    EXPECT_EQ(differingBytes(loaded.menu, idle.menu), 0u);
    EXPECT_EQ(differingBytes(loaded.map, idle.map), 0u);
}

// The first level's road from a fresh profile: the intro, the daily bonus, level 1's
// button, its start window, a refused swap, the swap the first lesson asks for, the two lessons
// on the goal and the moves closed, two more swaps on its laid-out board, up to the
// win window, which stands from frame 4250. `shots` adds the screenshot lines.
std::string firstWinScript(bool shots) {
    std::string script = playThroughTheIntro();
    script += "1000 button btnOk\n1100 click 170 478\n1200 button btnPlay\n";
    if (shots) script += "1470 screenshot level.png\n";
    // A swap away from the cells the lesson points at is refused (the board and
    // the moves in the pictures and the score show it); the lesson's own goes through.
    script += "1480 swap 4 8 4 9\n1510 swap 2 8 2 9\n";
    if (shots) script += "1590 screenshot goals.png\n";
    script += "1600 button btnClose\n1700 button btnClose\n1800 swap 4 8 4 9\n";
    // Mid-level: the score bar partly filled.
    if (shots) script += "1930 screenshot score_bar.png\n";
    script += "1950 swap 8 8 8 9\n";
    // The level end: the moves left become bonus chips, which go off before the win window.
    if (shots) script += "2450 screenshot level_end.png\n4250 screenshot win.png\n";
    return script;
}

// Then the win window's Next, and back on the map (whole from its first frame,
// the awards flying) the camera pans to level 2, whose stone opens with the
// marker still on level 1; the marker walks there, and then level 2's start
// window opens by itself; its close.
std::string firstLevelScript(bool shots) {
    std::string script = firstWinScript(shots) + "4350 button btnNext\n";
    if (shots) script += "4366 screenshot map_entry.png\n4534 screenshot stone_open.png\n4552 screenshot walk.png\n";
    script += "4750 button btnClose\n4850 close\n";
    return script;
}

TEST(FlowRun, AFreshProfileWinsTheFirstLevelAndItsWinWindowLeadsBackToTheMapWithLevelTwoOpen) {
    qvtest::TempDir dir;
    prepareRun(dir, firstLevelScript(false));
    threeSwapFirstLevel(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    int score = 0, stars = 0;
    ASSERT_TRUE(wonLine(log, "meadow_1", &score, &stars)) << log;
    // The first star is at 900 points: the two plain swaps score less, the wave's row brings it over
    // (and pays a silver). The board is laid out, so nothing scores before the swaps.
    EXPECT_GE(score, 1000);
    EXPECT_GE(stars, 1);
    expectInOrder(log, {"MainModeMapState: everyday bonus of day 1 paid", "level window of part 0 level 0",
                        "MainModeMapState: starting episode 0, part 0, level 0", "Level started: meadow_1",
                        "Level won: meadow_1", "void MainModeMapState::initializeAsync() -begin",
                        "MainModeMapState: the stone of part 0 level 1 opens",
                        "MainModeMapState: the marker walks to part 0 level 1", "level window of part 0 level 1",
                        "Window shown: play_level_window_ui"});
    EXPECT_EQ(log.find("Level failed"), std::string::npos);
    EXPECT_EQ(log.find("is not there yet"), std::string::npos) << "a stand-in acted instead of a window";

    const std::string dump = saveDump(dir);
    const int silver = 400 + int(double(score) * double(0.001f));  // the daily bonus, then the level's pay
    for (const std::string& line : std::vector<std::string>{
             std::string("MainMode.episode.0.part.0.level.0.completed = 1"),
          "MainMode.episode.0.part.0.level.0.best_score = " + std::to_string(score),
          "MainMode.episode.0.part.0.level.1.completed = 0", "profile.stars_base = " + std::to_string(stars),
          "profile.silver = " + std::to_string(silver)})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump << "\nafter\n" << log;
}

// A level out of moves whose offer of more is declined fails: the fail window
// offers a replay through the start window, and closing the fail window leads
// to the map; nothing is paid.
TEST(FlowRun, ALevelOutOfMovesFailsItsWindowReplaysThenLeadsBackAndPaysNothing) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n600 click 170 478\n700 button btnPlay\n1000 swap 2 8 2 9\n"
                    "1220 button btnEndLevel\n1450 button btnReplay\n1600 button btnPlay\n1900 swap 2 8 2 9\n"
                    "2120 button btnEndLevel\n2350 button btnClose\n2600 close\n");
    writeProfileWithProgress(dir, 900);
    // One move and a target out of reach.
    std::string level = qvtest::readFile(dir.file("media/levels/meadow_1.lua"));
    level += "GameField.LevelLimit = 1\nGameField.stars = { 100000, 200000, 300000 }\n";
    qvtest::writeFile(dir.file("media/levels/meadow_1.lua"), level);
    const std::string before = saveDump(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    // The replay plays the other level music.
    expectInOrder(log, {"Level started: meadow_1", "Music started: game_level_ambient_sound_2_sound",
                        "Level out of moves: meadow_1 score ", "Level failed: meadow_1 score ",
                        "Level started: meadow_1", "Music started: game_level_ambient_sound_1_sound",
                        "Level out of moves: meadow_1 score ", "Level failed: meadow_1 score ",
                        "void MainModeMapState::initializeAsync() -begin", "Music started: map_music_sound"});
    EXPECT_EQ(log.find("Level won"), std::string::npos);
    EXPECT_EQ(log.find("is not there yet"), std::string::npos) << "a stand-in acted instead of a window";

    const std::string after = saveDump(dir);
    for (const char* line : {"profile.silver = 350", "profile.stars_base = 0",
                             "MainMode.episode.0.part.0.level.0.best_score = 900"}) {
        EXPECT_TRUE(hasLine(before, line)) << line << " in\n" << before;
        EXPECT_TRUE(hasLine(after, line)) << line << " in\n" << after << "\nafter\n" << log;
    }
}

TEST(FlowScreenshot, FirstLevelMidPlayItsWinWindowAndTheWalkToLevelTwo) {
    qvtest::TempDir dir;
    prepareRun(dir, firstLevelScript(true));
    threeSwapFirstLevel(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    expectPicture(dir.file("level.png"), "first_level_play");
    expectPicture(dir.file("goals.png"), "first_level_goals_lesson");
    expectPicture(dir.file("score_bar.png"), "first_level_score_bar");
    expectPicture(dir.file("level_end.png"), "first_level_end");
    expectPicture(dir.file("win.png"), "first_level_won");
    // The map's first frame: the top panel, the Menu button and every stone whole,
    // level 2's still locked like the rest.
    expectPicture(dir.file("map_entry.png"), "first_win_map_entry");
    // Level 2's stone open, the marker still on level 1; then on its way.
    expectPicture(dir.file("stone_open.png"), "first_win_next_stone_open");
    expectPicture(dir.file("walk.png"), "first_win_marker_walks");
}

// Every menu window a player can open, as drawn: the options window and its
// reset question from the main menu (its Hold pill pressed while held, at rest
// again once let go), the map menu (Escape on the map) and the in-level menu
// (Escape in a replayed level, whose lessons are over), whose leave button
// asks first and then returns to the map.
TEST(FlowScreenshot, MenuWindowsOfTheMainMenuTheMapAndTheLevel) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnOptions\n480 screenshot options.png\n490 button btnReset\n560 screenshot reset.png\n"
                    "561 move 550 430\n562 press left\n568 screenshot reset_held.png\n569 release left\n"
                    "571 screenshot reset_released.png\n"
                    "580 button btnReject\n640 button btnClose\n700 button btnPlay\n860 key 27\n940 screenshot map_menu.png\n"
                    "950 button btnClose\n1020 click 170 478\n1100 button btnPlay\n1450 key 27\n1530 screenshot ingame_menu.png\n"
                    "1540 button btnMap\n1610 screenshot confirm_exit.png\n1620 button btnAccept\n1900 close\n");
    writeProfileWithProgress(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    EXPECT_EQ(log.find("is not there yet"), std::string::npos) << log;
    expectInOrder(log, {"loading ui: options_window_ui", "void MainModeMapState::initializeAsync() -end",
                        "loading ui: map_menu_ui", "Level started: meadow_1",
                        "void MainModeMapState::initializeAsync() -begin"});
    EXPECT_EQ(log.find("Level won"), std::string::npos);
    expectPicture(dir.file("options.png"), "options_window");
    expectPicture(dir.file("reset.png"), "reset_question_window");
    expectPicture(dir.file("reset_held.png"), "reset_question_window_held");
    expectPicture(dir.file("reset_released.png"), "reset_question_window");
    expectPicture(dir.file("map_menu.png"), "map_menu_window");
    expectPicture(dir.file("ingame_menu.png"), "ingame_menu_window");
    expectPicture(dir.file("confirm_exit.png"), "confirm_exit_level_window");
}

// The help says the same from the map's menu and from the level's menu, on a
// level of moves and, with the run's copy of the first level timed, on a
// timed one: its one text speaks of moves or time.
TEST(FlowScreenshot, TheHelpSaysTheSameOnTheMapAndInEveryLevel) {
    for (const bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "a timed level" : "a level of moves");
        qvtest::TempDir dir;
        prepareRun(dir, "400 button btnPlay\n560 key 27\n640 button btnHelp\n720 screenshot map_help.png\n"
                        "730 button btnClose\n800 button btnClose\n870 click 170 478\n950 button btnPlay\n"
                        "1300 key 27\n1380 button btnHelp\n1460 screenshot level_help.png\n1470 button btnClose\n"
                        "1540 button btnClose\n1600 close\n");
        writeProfileWithProgress(dir);
        if (timed) {
            const std::string level = dir.file("media/levels/meadow_1.lua");
            qvtest::writeFile(level, qvtest::readFile(level) + "GameField.LevelLimitType = 1\nGameField.LevelLimit = 90\n");
        }
        const std::string log = runGame(dir);
        EXPECT_EQ(errorLines(log, kLevelArtLines), "");
        expectInOrder(log, {"Window shown: map_menu_ui", "Window shown: help_window_ui", "Level started: meadow_1",
                            "Window shown: ingame_menu_ui", "Window shown: help_window_ui"});
        expectPicture(dir.file("map_help.png"), "map_help_window");
        expectPicture(dir.file("level_help.png"), timed ? "level_help_window_time" : "level_help_window_moves");
    }
}

// A fresh profile's first lesson on level 1: its swap completes it and the
// next lesson shows; quitting keeps the sequence at that lesson, and the next
// session's level 1 resumes there (its close button is there to press). The
// options' reset then starts the tutorial over.
TEST(FlowRun, TheTutorialResumesAtTheSavedLessonAfterAQuitAndTheResetStartsItOver) {
    qvtest::TempDir dir;
    std::string script = playThroughTheIntro();
    script += "1000 button btnOk\n1100 click 170 478\n1200 button btnPlay\n1510 swap 2 8 2 9\n1640 close\n";
    prepareRun(dir, script);
    {
        qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
        ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
        EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    }
    const std::string first = saveDump(dir);
    for (const char* line : {"tutorial.sequences = 14", "tutorial.0.name = \"tutorial_meadow_1_lua\"",
                             "tutorial.0.index = 1", "tutorial.1.index = 0"})
        EXPECT_TRUE(hasLine(first, line)) << line << " in\n" << first;

    // The level was left unfinished, so the intro plays again; the day's bonus is taken.
    script = playThroughTheIntro();
    script += "1000 click 170 478\n1100 button btnPlay\n1450 button btnClose\n1550 close\n";
    qvtest::writeFile(dir.file("input.txt"), script);
    {
        qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
        ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
        EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    }
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    const std::string second = saveDump(dir);
    EXPECT_TRUE(hasLine(second, "tutorial.0.index = 2")) << second << "\nafter\n" << log;
    EXPECT_TRUE(hasLine(second, "profile.silver = 400")) << second;

    // The options' reset question: a release after 1.2 s does nothing, a hold of
    // 3 s (150 frames of 0.02 s) starts the game and the tutorial over.
    qvtest::writeFile(dir.file("input.txt"), "400 button btnOptions\n480 button btnReset\n560 move 550 430\n"
                                             "561 press left\n620 release left\n700 press left\n860 release left\n"
                                             "900 button btnAccept\n960 close\n");
    {
        qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
        ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
        EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    }
    EXPECT_EQ(errorLines(qvtest::readFile(dir.file("QV.log"))), "");
    const std::string third = saveDump(dir);
    for (const char* line : {"tutorial.0.index = 0", "tutorial.1.index = 0", "profile.silver = 350"})
        EXPECT_TRUE(hasLine(third, line)) << line << " in\n" << third;
}

// Start over from the main menu of a player on the second episode with 5 bought
// stars: the intro plays, the map shows the first episode with the marker on
// level 1, whose stone opens level 1; the stars earned, silver and gold start
// again while the bought stars stay, as the reset question says.
TEST(FlowRun, StartOverLandsOnTheFirstEpisodesFirstLevel) {
    qvtest::TempDir dir;
    std::string script = "400 button btnPlay\n550 key 27\n610 button btnMainMenu\n800 button btnOptions\n"
                         "880 button btnReset\n960 move 550 430\n961 press left\n1120 release left\n"
                         "1200 button btnAccept\n";
    script += playThroughTheIntro(1300) + "1800 screenshot map.png\n1900 click 170 478\n2000 close\n";
    prepareRun(dir, script);
    PlayerProfile profile;
    profile.mFullScreen = 0;
    profile.mDayStamp = qvtest::runDay(2);
    profile.mStarsBase = 24;
    profile.mSilver = 900;
    profile.addStarGrant(5, 1);
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentEpisode = 1;
    progress.episodes.resize(2);
    progress.episodes[0].parts = {{false, {{true, 1500}, {true, 1500}, {true, 1500}}},
                                  {false, std::vector<MainModeLevelProgress>(7, {true, 1500})}};
    progress.episodes[1].parts = {{false, {{false, 0}, {false, 0}, {false, 0}, {false, 0}}}};
    ASSERT_EQ(savetest::writeProfileFile(profileFile(dir), profile, progress), 0);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    expectPicture(dir.file("map.png"), "map_after_start_over");
    expectInOrder(log, {"MovieState::initializeAsync", "MainModeMapState: level window of part 0 level 0"});
    const std::string dump = saveDump(dir);
    for (const char* line : {"profile.stars_base = 0", "profile.stars = 5", "profile.silver = 350", "profile.gold = 20",
                             "MainMode.current_episode = 0", "MainMode.current_level = 0"})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
}

// Level 2 from its stone, its walls' lesson seen before: the level is first
// drawn at frame 636 (0.02 s a frame, the map before it), whole from that
// frame, and first updated in the next; a swap 2 s after that is taken and the
// moves counter then reads 25 of 26.
TEST(FlowRun, ALevelTakesItsFirstSwapWithinTwoSecondsOfBeingDrawn) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n520 click 410 462\n620 button btnPlay\n635 screenshot before.png\n"
                    "636 screenshot first.png\n737 swap 5 1 6 1\n860 screenshot swapped.png\n880 close\n");
    writeProfileWithProgress(dir, 800, false, true);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    expectPicture(dir.file("before.png"), "level_2_not_yet_drawn");
    expectPicture(dir.file("first.png"), "level_2_first_frame");
    expectPicture(dir.file("swapped.png"), "level_2_first_swap");
}

// A newly unlocked passive booster: the start window's lesson points at its
// slot from above, on screen and clear of Play; a press on the slot ends the
// lesson and opens the slot's offer.
TEST(FlowScreenshot, ThePassiveBoosterLessonPointsAtItsSlotWhichTakesThePress) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n520 click 410 462\n640 screenshot lesson.png\n660 click 640 466\n"
                    "720 screenshot offer.png\n740 close\n");
    PlayerProfile profile;
    profile.mFullScreen = 0;
    profile.mDayStamp = qvtest::runDay(2);
    profile.mUnlockedPassiveBoosters = {1};
    profile.mPassiveUnlockNotice = 1;
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentLevel = 1;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, 800}, {false, 0}, {false, 0}}},
                                  {true, std::vector<MainModeLevelProgress>(7)}};
    ASSERT_EQ(savetest::writeProfileFile(profileFile(dir), profile, progress), 0);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    expectPicture(dir.file("lesson.png"), "passive_booster_lesson");
    expectPicture(dir.file("offer.png"), "passive_booster_lesson_offer");
}

// Input as a player sends it. A click of one frame skips the first logo; a
// click held over the second logo skips it and presses nothing on the menu
// that appears under the pointer (its Play button lies there); Escape tapped
// within one frame asks to quit; a click of one frame on Play starts the game.
TEST(FlowRun, QuickClicksAndKeyTapsEachCountOnceAndASkippedLogoPressesNothing) {
    qvtest::TempDir dir;
    prepareRun(dir, "10 click 640 380\n20 move 640 380\n20 press left\n30 release left\n"
                    "400 key 27\n440 button btnReject\n480 click 640 380\n700 close\n");
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log), "") << log;
    expectInOrder(log, {"void LogoGameState::onDeactivate()", "void MainMenu::initialize() -end",
                        "void MovieState::initializeAsync() -begin"});
    EXPECT_EQ(log.find("void MovieState::initializeAsync() -begin"),
              log.rfind("void MovieState::initializeAsync() -begin"));
}

// A click as a player makes it at (x, y): pressed in `frame`, held five frames and let go.
std::string heldClick(int frame, const std::string& at) {
    return std::to_string(frame) + " move " + at + "\n" + std::to_string(frame) + " press left\n" +
           std::to_string(frame + 6) + " release left\n";
}

// Held clicks on the main menu's Play, level 1's stone and its start window's
// Play, where each is drawn: the level starts. The window without boosters
// stands its Play where an empty slot's button was authored.
TEST(FlowRun, ClicksHeldOverSeveralFramesLeadFromTheMenuIntoALevel) {
    qvtest::TempDir dir;
    prepareRun(dir, heldClick(400, "636 380") + heldClick(520, kFirstStone) + heldClick(600, "640 500") +
                        "900 close\n");
    writeProfileWithProgress(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    expectInOrder(log, {"First frame drawn: MainModeMap", "Window shown: play_level_window_ui",
                        "Level started: meadow_1"});
}

// The calendar of a run that fixes it goes on with the frames: a run that starts
// half a minute before midnight takes the everyday bonus of day 1, and back on
// the map after midnight (through the main menu) is offered day 2's.
TEST(FlowRun, AMidnightWithinARunOffersTheNextDaysBonusOnTheNextVisitToTheMap) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n600 button btnOk\n1600 key 27\n1660 button btnMainMenu\n"
                    "1800 button btnPlay\n2000 close\n");
    writeProfileWithProgress(dir, 800, true);
    std::map<std::string, std::string> environment = runEnvironment(dir);
    environment["QV_CLOCK"] = std::to_string(qvtest::runDay(1) - 30);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), environment);
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log), "");
    expectInOrder(log, {"MainModeMapState: everyday bonus of day 1", "MainModeMapState: everyday bonus of day 1 paid",
                        "Window shown: map_menu_ui", "MainModeMapState: the map of episode 0 takes input",
                        "MainModeMapState: everyday bonus of day 2"});
}

// The first lesson's swap made as a flick (press, moves and release in one
// frame) swaps and completes the lesson.
TEST(FlowRun, AFlickOfOneFrameSwapsTheFirstLessonsChips) {
    qvtest::TempDir dir;
    std::string script = playThroughTheIntro();
    script += "1000 button btnOk\n1100 click 170 478\n1200 button btnPlay\n1510 flick 2 8 2 9\n1600 close\n";
    prepareRun(dir, script);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    EXPECT_EQ(errorLines(qvtest::readFile(dir.file("QV.log")), kLevelArtLines), "");
    EXPECT_TRUE(hasLine(saveDump(dir), "tutorial.0.index = 1")) << saveDump(dir);
}

// The share of pixels (in thousandths) that differ by more than 12 in a channel between two pictures.
int differingPerMille(const std::string& a, const std::string& b) {
    uint32_t wa = 0, ha = 0, wb = 0, hb = 0;
    const std::vector<uint8_t> pa = readPng(a, &wa, &ha), pb = readPng(b, &wb, &hb);
    if (pa.empty() || wa != wb || ha != hb) return 1000;
    return int(int64_t(differingPixels(pa, pb)) * 1000 / int64_t(pa.size() / 4));
}

// The map's Menu button and the menu window's OK pressed with the mouse (a
// held click, then a click of one frame): the windows take the presses, and
// the map stands where it stood.
TEST(FlowRun, PressesThatTheMapsWindowsTakeNeverScrollTheMap) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n600 screenshot before.png\n610 move 104 42\n610 press left\n"
                    "616 release left\n700 click 640 546\n800 screenshot after.png\n810 close\n");
    writeProfileWithProgress(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    expectInOrder(log, {"loading ui: map_menu_ui"});
    // The map's water and leaves move; a scrolled map differs nearly everywhere.
    EXPECT_LT(differingPerMille(dir.file("before.png"), dir.file("after.png")), 100);
}

// The options window in the game: the two boxes switch the window mode and the
// game's cursor, the bars set the volumes, and OK saves them all.
TEST(FlowRun, TheOptionsWindowSwitchesTheWindowAndCursorSetsTheVolumesAndSavesThem) {
    qvtest::TempDir dir;
    // Full screen last: the window then changes size, and clicks are given in window pixels.
    prepareRun(dir, "400 button btnOptions\n480 click 500 240\n"
                    "520 move 640 318\n521 press left\n526 release left\n560 move 580 392\n561 press left\n"
                    "566 release left\n600 click 500 190\n640 button btnAccept\n720 close\n");
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    EXPECT_EQ(errorLines(qvtest::readFile(dir.file("QV.log"))), "");
    const std::string dump = saveDump(dir);
    for (const char* line : {"profile.full_screen = 1", "profile.custom_cursor = 0", "profile.sound_volume = 0.5",
                             "profile.music_volume = 0.25"})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
}

// Back on the map after the first win: the stars and the silver fly to their
// counters, the marker walks to level 2 (the Menu button pressed meanwhile opens
// nothing), a locked level ignores its click, the wheel scrolls up and the
// arrow at the top pages to the second episode and its arrow back; now at
// rest, Menu opens the menu. `shots` adds the screenshots of the flight (and of
// Menu pressed then), the map's top and the second episode.
std::string winAndMapScript(bool shots) {
    std::string script = firstWinScript(false) + "4350 button btnClose\n";
    if (shots) script += "4375 screenshot flight.png\n";
    // The Menu button while the stars fly, and while the marker walks: no menu.
    script += "4380 move 104 42\n4382 press left\n4386 release left\n";
    if (shots) script += "4395 screenshot menu_waits.png\n";
    script += "4540 move 104 44\n4541 press left\n4545 release left\n";
    script += "4600 click 630 480\n"                               // level 3, locked
              "4650 wheel 1\n4653 wheel 1\n4656 wheel 1\n";        // up to the top of the map
    if (shots) script += "4790 screenshot top.png\n";
    script += "4800 move 355 60\n4810 press left\n4814 release left\n";  // the next-episode arrow
    if (shots) script += "4890 screenshot second.png\n";
    script += "4900 move 1160 640\n4910 press left\n4914 release left\n"  // its arrow back
              "4990 move 104 42\n4991 press left\n4995 release left\n"  // the map at rest: the menu
              "5050 close\n";
    return script;
}

TEST(FlowRun, AWinsAwardsFlyTheMarkerWalksOnAndTheArrowsPageBetweenEpisodes) {
    qvtest::TempDir dir;
    prepareRun(dir, winAndMapScript(false));
    threeSwapFirstLevel(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    int score = 0, stars = 0;
    ASSERT_TRUE(wonLine(log, "meadow_1", &score, &stars)) << log;
    expectInOrder(log, {"Level won: meadow_1", "void MainModeMapState::initializeAsync() -begin",
                        "MainModeMapState: the marker walks to part 0 level 1", "MainModeMapState: episode 1",
                        "MainModeMapState: episode 0", "loading ui: map_menu_ui"});
    // Both presses of Menu before the map came to rest were refused; the one at rest opened the menu.
    const std::string waits = "MainModeMapState: the menu is refused while ";
    EXPECT_EQ(log.find("loading ui: map_menu_ui"), log.rfind("loading ui: map_menu_ui")) << log;
    expectInOrder(log, {waits, waits, "MainModeMapState: episode 1", "loading ui: map_menu_ui"});
    EXPECT_EQ(log.find(waits, log.find(waits, log.find(waits) + 1) + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("level window of part 0 level 2"), std::string::npos) << "a locked level opened";

    const std::string dump = saveDump(dir);
    const int silver = 400 + int(double(score) * double(0.001f));
    for (const std::string& line : std::vector<std::string>{"MainMode.episode.0.part.0.level.0.completed = 1",
                                                            "profile.stars_base = " + std::to_string(stars),
                                                            "profile.silver = " + std::to_string(silver)})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
}

TEST(FlowScreenshot, TheMapAfterAWinWithAStarInFlight) {
    qvtest::TempDir dir;
    prepareRun(dir, winAndMapScript(true));
    threeSwapFirstLevel(dir);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    expectPicture(dir.file("flight.png"), "episode_map_award_flight");
    // Menu pressed while the stars still fly: no menu.
    expectPicture(dir.file("menu_waits.png"), "episode_map_menu_waits_for_the_flights");
    // Scrolled to the top, everything moves with the camera: hills, village, gate and stones.
    expectPicture(dir.file("top.png"), "episode_map_top");
    expectPicture(dir.file("second.png"), "episode_map_second");
}

MainModeProgress partOneWonProgress() {
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentPart = 1;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, 1500}, {true, 1500}, {true, 1500}}},
                                  {true, {{false, 0}, {false, 0}, {false, 0}}}};
    return progress;
}

// Part one won and 6 stars: the map opens part two with its gate, once, and saves it.
TEST(FlowRun, EnoughStarsOpenPartTwoOnTheMapOnceAndItStaysOpen) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n600 command setState:MainMenu\n700 button btnPlay\n900 close\n");
    writeProfile(dir, partOneWonProgress(), 6, 20);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log), "");
    const size_t opened = log.find("MainModeMapState: part 1 opens");
    ASSERT_NE(opened, std::string::npos) << log;
    EXPECT_EQ(log.find("MainModeMapState: part 1 opens", opened + 1), std::string::npos) << "opened twice\n" << log;
    expectInOrder(log, {"MainModeMapState: part 1 opens", "MainModeMapState: the marker walks to part 1 level 0"});
    EXPECT_TRUE(hasLine(saveDump(dir), "MainMode.episode.0.part.1.closed = 0")) << saveDump(dir);
}

// Part one won with 3 of the 6 stars part two takes: the gate's window counts
// the 3 missing, stays under the star shop its first click opens, and once
// three stars are bought (75 silver each) it says the way is open; its button
// closes it and the map opens part two.
TEST(FlowRun, TheGateWindowCountsTheMissingStarsStaysBesideTheShopAndOpensTheWay) {
    qvtest::TempDir dir;
    // The gate, its Buy stars button, the shop's first row (one star, which closes the shop), three times;
    // the first row taken by a quick tap (its move, press and release in one frame), the others by a held press.
    std::string script = "400 button btnPlay\n520 click 1130 414\n";
    for (int frame : {620, 760, 900}) {
        script += std::to_string(frame) + " click 640 434\n";
        if (frame == 620) {
            script += "700 screenshot shop.png\n702 click 743 247\n";
            continue;
        }
        script += std::to_string(frame + 80) + " move 743 247\n" + std::to_string(frame + 82) + " press left\n" +
                  std::to_string(frame + 86) + " release left\n";
    }
    script += "1100 screenshot open.png\n1120 button btnOpenPath\n1500 close\n";
    prepareRun(dir, script);
    writeProfile(dir, partOneWonProgress(), 3, 20);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    expectPicture(dir.file("shop.png"), "gate_window_beside_the_shop");
    expectPicture(dir.file("open.png"), "gate_window_open");
    expectInOrder(log, {"loading ui: blocker_message_window_ui", "MainModeMapState: part 1 opens"});
    const std::string dump = saveDump(dir);
    for (const char* line : {"profile.silver = 125", "MainMode.episode.0.part.1.closed = 0"})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
}

// The first episode won with 10 of the 18 stars the second asks, connected
// to the social stand-in. The second episode's map shows its gate closed at
// the path's foot: a click there shows the gate's window; the arrow back leads
// to the first map's top, whose gate to the next episode shows it too.
// Dragged down, the seventh stone, where two friends stand, has its roller: a
// click unrolls their portraits into a row, and they roll up again.
TEST(FlowRun, TheClosedEpisodeGateShowsItsWindowOnBothMapsAndFriendsUnrollOnTheirStone) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 command connectFacebook\n460 button btnClose\n520 button btnPlay\n"
                    "600 click 230 580\n680 screenshot gate.png\n700 button btnClose\n"
                    // The arrow back to the first episode, pressed and released as a mouse does.
                    "760 move 1160 640\n761 press left\n765 release left\n"
                    "860 click 1080 440\n960 button btnClose\n"
                    // A drag that comes to rest before the release: no inertia.
                    "1000 move 900 600\n1001 press left\n1002 move 900 500\n1003 move 900 400\n"
                    "1004 move 900 300\n1005 move 900 150\n1006 move 900 30\n1010 release left\n"
                    "1070 click 236 430\n1110 screenshot friends.png\n1250 close\n");
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.episodes.resize(2);
    progress.episodes[0].parts = {{false, std::vector<MainModeLevelProgress>(3, {true, 1500})},
                                  {false, std::vector<MainModeLevelProgress>(7, {true, 1500})}};
    progress.episodes[1].parts = {{true, std::vector<MainModeLevelProgress>(4, {false, 0})}};
    writeProfile(dir, progress, 10, 20);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    const std::string asked = "MainModeMapState: the gate of part 2 asks for 18 stars";
    expectInOrder(log, {"FACEBOOK session opened", asked, "MainModeMapState: episode 0", asked,
                        "MainModeMapState: the friends at #meadow_7 unroll"});
    EXPECT_NE(log.find("loading ui: blocker_message_window_ui"), std::string::npos) << log;
    EXPECT_TRUE(hasLine(saveDump(dir), "MainMode.episode.1.part.0.closed = 1"));
    expectPicture(dir.file("gate.png"), "episode_gate_window_on_the_second_map");
    expectPicture(dir.file("friends.png"), "episode_map_friends_unrolled");
}

// meadow_1-6 won, meadow_7 next and 20 stars (the second episode asks 18):
// the arrows page to the second episode, back and there again, each arrow
// taken by a click that comes with the pointer's move. The second episode's
// gate stays as the profile had it: closed, as no part opens ahead of the
// player, or already open.
TEST(FlowRun, PagingToTheLastEpisodeOpensNoGateAheadOfThePlayer) {
    for (const bool gateOpen : {false, true}) {
        SCOPED_TRACE(gateOpen ? "the gate already open" : "the gate closed");
        qvtest::TempDir dir;
        prepareRun(dir, "400 button btnPlay\n500 wheel 1\n503 wheel 1\n506 wheel 1\n509 wheel 1\n"
                        "660 click 355 60\n760 click 1160 640\n860 click 355 60\n"
                        "960 close\n");
        MainModeProgress progress;
        progress.hasProgress = true;
        progress.currentPart = 1;
        progress.currentLevel = 3;
        progress.episodes.resize(2);
        std::vector<MainModeLevelProgress> partTwo(7, {false, 0});
        for (int i = 0; i < 3; ++i) partTwo[size_t(i)] = {true, 1500};
        progress.episodes[0].parts = {{false, std::vector<MainModeLevelProgress>(3, {true, 1500})}, {false, partTwo}};
        progress.episodes[1].parts = {{!gateOpen, std::vector<MainModeLevelProgress>(4, {false, 0})}};
        writeProfile(dir, progress, 20, 20);
        const std::string log = runGame(dir);
        EXPECT_EQ(errorLines(log), "");
        expectInOrder(log, {"MainModeMapState: episode 1", "MainModeMapState: episode 0", "MainModeMapState: episode 1"});
        const std::string dump = saveDump(dir);
        for (const char* line : {gateOpen ? "MainMode.episode.1.part.0.closed = 0" : "MainMode.episode.1.part.0.closed = 1",
                                 "MainMode.episode.0.part.1.level.3.completed = 0"})
            EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
    }
}

// No heart: a chosen level opens the heart window first; with 10 gold its Buy
// asks for the (empty) gold shop and the window stays; with 11 it buys a heart.
std::string heartScript(bool shots) {
    std::string script = "400 button btnPlay\n520 click 410 462\n";
    if (shots) script += "600 screenshot hearts.png\n";
    script += "620 button btnBuy\n720 button btnClose\n800 close\n";
    return script;
}

TEST(FlowRun, WithoutAHeartTheHeartWindowSellsOneForElevenGoldThenTheLevelWindowOpens) {
    for (int gold : {11, 10}) {
        qvtest::TempDir dir;
        prepareRun(dir, heartScript(false));
        MainModeProgress progress;
        progress.hasProgress = true;
        progress.hearts = 0;
        progress.currentLevel = 1;
        progress.episodes.resize(1);
        progress.episodes[0].parts = {{false, {{true, 900}, {false, 0}, {false, 0}}},
                                      {true, {{false, 0}, {false, 0}, {false, 0}}}};
        writeProfile(dir, progress, 0, gold);
        qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
        ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
        EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
        const std::string log = qvtest::readFile(dir.file("QV.log"));
        // Every scripted button was there: Buy on the heart window, Close on the level window (or the heart window).
        EXPECT_EQ(errorLines(log), "") << gold;
        const std::string dump = saveDump(dir);
        if (gold == 11) {
            expectInOrder(log, {"MainModeMapState: no heart for part 0 level 1", "level window of part 0 level 1"});
            for (const char* line : {"MainMode.hearts = 1", "profile.gold = 0"})
                EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
        } else {
            EXPECT_NE(log.find("MainModeMapState: no heart for part 0 level 1"), std::string::npos) << log;
            EXPECT_EQ(log.find("level window of part 0 level 1"), std::string::npos) << log;
            for (const char* line : {"MainMode.hearts = 0", "profile.gold = 10"})
                EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
        }
    }
}

TEST(FlowScreenshot, TheHeartWindowWithItsCountdown) {
    qvtest::TempDir dir;
    prepareRun(dir, heartScript(true));
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.hearts = 0;
    progress.currentLevel = 1;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, 900}, {false, 0}, {false, 0}}}, {true, {{false, 0}, {false, 0}, {false, 0}}}};
    writeProfile(dir, progress, 0, 11);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << game.stderrText();
    expectPicture(dir.file("hearts.png"), "heart_window");
}

// A map scene without its camera: one ERROR line, and the map still shows and takes its clicks.
TEST(FlowRun, AMapWithoutItsCameraSaysSoOnceAndShowsUnscrolled) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n520 click 410 462\n600 button btnClose\n650 wheel 1\n700 close\n");
    writeProfileWithProgress(dir);
    const std::string scene = dir.file("media/scenes/flow/map_episode_1.xml");
    std::string xml = qvtest::readFile(scene);
    // The camera's object, with what it carries, ends at the first closing tag of its own depth.
    const size_t from = xml.find("  <Object type=\"MovieCamera\"");
    const size_t to = xml.find("\n  </Object>\n", from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    xml.erase(from, to + 13 - from);
    qvtest::writeFile(scene, xml);
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    const std::string errors = errorLines(log);
    EXPECT_NE(errors.find("ERROR: The map of episode 0 has no camera '#camera'; it does not scroll"), std::string::npos) << log;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(log.find("level window of part 0 level 1"), std::string::npos) << log;
}

// The last level's first win, with no cutscene after it, leads to the main menu
// (not to the map); the level's win is kept. The episode is the test's own: one
// level, a copy of the first level's board (without its lessons) that one swap wins.
TEST(FlowRun, TheLastLevelsFirstWinWithoutACutsceneLeadsToTheMainMenu) {
    qvtest::TempDir dir;
    prepareRun(dir, "400 button btnPlay\n600 click 170 478\n700 button btnPlay\n1000 swap 2 8 2 9\n"
                    "1500 button btnClose\n1700 close\n");
    qvtest::writeFile(dir.file("media/main_mode.lua"),
                      qvtest::readFile(QV_SOURCE_DIR "/tests/game/flow/road_end_content/main_mode.lua"));
    qvtest::writeFile(dir.file("media/levels/road_end.lua"),
                      qvtest::readFile(dir.file("media/levels/meadow_1.lua")) +
                          "GameField.LevelLimit = 2\nGameField.stars = { 10, 20, 30 }\n");
    std::string files = qvtest::readFile(dir.file("media/filelists/flow.lua"));
    const std::string entry = "{ name = \"main_mode_lua\", filename = \"/main_mode.lua\" },";
    ASSERT_NE(files.find(entry), std::string::npos);
    files.replace(files.find(entry), entry.size(),
                  entry + " { name = \"road_end_lua\", filename = \"/levels/road_end.lua\" },");
    qvtest::writeFile(dir.file("media/filelists/flow.lua"), files);
    std::string map = qvtest::readFile(dir.file("media/scenes/flow/map_episode_1.xml"));
    const std::string stone = "name=\"#meadow_1\"";
    ASSERT_NE(map.find(stone), std::string::npos);
    map.replace(map.find(stone), stone.size(), "name=\"#road_end\"");
    qvtest::writeFile(dir.file("media/scenes/flow/map_episode_1.xml"), map);
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{false, 0}}}};
    writeProfile(dir, progress, 0, 0);

    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    expectInOrder(log, {"Level started: road_end", "Level won: road_end score ", "The last level is won: road_end",
                        "void MainMenu::initializeAsync() -begin"});
    // The map does not open again after the level.
    EXPECT_EQ(log.find("void MainModeMapState::initializeAsync() -begin", log.find("Level won: road_end")),
              std::string::npos)
        << log;
}


// The run's copy of the content plays `file`, one swap from its win (the first
// level's board without its lessons, 2 moves, low star scores), where the
// shipped episodes have `replaced`: in the episode list, the file list and on
// the first map's stone.
void oneSwapLevelFor(const qvtest::TempDir& dir, const std::string& replaced, const std::string& file) {
    qvtest::writeFile(dir.file("media/levels/" + file + ".lua"),
                      qvtest::readFile(dir.file("media/levels/meadow_1.lua")) +
                          "GameField.LevelLimit = 2\nGameField.stars = { 10, 20, 30 }\n");
    const auto replace = [](const std::string& path, const std::string& from, const std::string& to) {
        std::string text = qvtest::readFile(path);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << path;
        text.replace(at, from.size(), to);
        qvtest::writeFile(path, text);
    };
    const std::string entry = "{ name = \"main_mode_lua\", filename = \"/main_mode.lua\" },";
    replace(dir.file("media/filelists/flow.lua"), entry,
            entry + " { name = \"" + file + "_lua\", filename = \"/levels/" + file + ".lua\" },");
    replace(dir.file("media/main_mode.lua"), "file = \"" + replaced + "\"", "file = \"" + file + "\"");
    replace(dir.file("media/scenes/flow/map_episode_1.xml"), "name=\"#" + replaced + "\"", "name=\"#" + file + "\"");
}

// The first episode's last level won for the first time with the stars the
// second asks: after its cutscene the map opens the way on, the camera brings
// the opening gate into view and goes along with the marker to the village at
// the top, where the next-episode arrow stands clear of the top panel, in
// landscape and upright; a click on the arrow turns the page (and upright,
// the second episode's arrow turns it back).
void expectTheCameraFollowsTheMarkerToTheWayOn(bool upright) {
    qvtest::TempDir dir;
    Script script;
    // Level 10's stone; the level's one swap wins it; the win window's close.
    script.at(400, "button btnPlay").at(520, upright ? "click 360 515" : "click 860 360").at(620, "button btnPlay");
    // The map opened on that stone: the gate's sign and the marker below the top panels, the
    // next-episode arrow whole (upright) or wholly above the screen (wide).
    script.at(515, "screenshot stone.png");
    script.at(1000, "swap 2 8 2 9").at(1500, "button btnClose");
    // The cutscene's two parts, then the map's first frames.
    script.at(1700, "click 100 650").at(1760, "click 100 650").at(1775, "screenshot opening.png");
    script.at(1900, "screenshot way_on.png");
    // The arrow, pressed and released as a mouse does.
    script.add(upright ? "1920 move 345 420\n1921 press left\n1925 release left\n"
                       : "1920 move 355 60\n1921 press left\n1925 release left\n");
    // Upright, the second episode's map, grown to the screen's height, shows
    // its first stone (clicked: its window opens) with the arrow back beside
    // it; that arrow turns the page back.
    if (upright)
        script.add("2000 screenshot second.png\n2010 click 360 1094\n2090 button btnClose\n"
                   "2150 move 585 1094\n2151 press left\n2155 release left\n");
    script.at(2250, "close");
    prepareRun(dir, script.text());
    oneSwapLevelFor(dir, "meadow_10", "gate_test");
    if (upright) {
        // Upright: the window's height first.
        std::string config = qvtest::readFile(dir.file("media/config.lua"));
        const std::string landscape = "resolution = { 1280, 720 }";
        ASSERT_NE(config.find(landscape), std::string::npos);
        config.replace(config.find(landscape), landscape.size(), "resolution = { 720, 1280 }");
        qvtest::writeFile(dir.file("media/config.lua"), config);
    }
    writeProfile(dir, firstEpisodeAtItsLastLevel(), 18, 20);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    expectInOrder(log, {"Level won: gate_test", "void MovieState::initializeAsync() -begin",
                        "void MainModeMapState::initializeAsync() -begin", "MainModeMapState: episode 1 opens",
                        "MainModeMapState: the marker walks to the way on", "MainModeMapState: episode 1"});
    // The camera on its way up, the gate opening; the marker at the village with the arrow beside it.
    expectPicture(dir.file("opening.png"), upright ? "portrait_episode_end_opening" : "episode_end_opening");
    expectPicture(dir.file("way_on.png"), upright ? "portrait_episode_end_way_on" : "episode_end_way_on");
    expectPicture(dir.file("stone.png"), upright ? "portrait_first_map_opened_on_stone_10" : "first_map_opened_on_stone_10");
    if (!upright) return;
    expectInOrder(log, {"MainModeMapState: episode 1", "MainModeMapState: level window of part 0 level 0",
                        "MainModeMapState: episode 0"});
    expectPicture(dir.file("second.png"), "portrait_episode_two");
}

TEST(FlowScreenshot, AfterTheEpisodesLastCutsceneTheCameraFollowsTheMarkerToTheWayOn) {
    expectTheCameraFollowsTheMarkerToTheWayOn(false);
}

TEST(FlowScreenshot, UprightTheCameraAlsoFollowsTheMarkerToTheWayOnAndItsArrowShows) {
    expectTheCameraFollowsTheMarkerToTheWayOn(true);
}

// The first episode's last level won with Next, too few stars for the next
// episode: after the cutscene the map keeps the marker's walk and Next's
// window waiting for that episode. The map menu to the main menu, Start over
// and Play: after the intro the map opens as a first visit, the marker on
// stone 1, and no window opens by itself.
TEST(FlowRun, StartOverAfterAWinWithNextLeavesNoWalkBehind) {
    qvtest::TempDir dir;
    Script script;
    script.at(400, "button btnPlay").at(520, "click 860 360").at(620, "button btnPlay");
    script.at(1000, "swap 2 8 2 9").at(1500, "button btnNext");
    script.at(1700, "click 100 650").at(1760, "click 100 650");
    script.at(2100, "key 27").at(2160, "button btnMainMenu");
    script.add("2300 button btnOptions\n2380 button btnReset\n2460 move 550 430\n2461 press left\n2620 release left\n"
               "2700 button btnAccept\n");
    script.add(playThroughTheIntro(2800));
    script.at(3300, "screenshot map.png").at(3320, "close");
    prepareRun(dir, script.text());
    oneSwapLevelFor(dir, "meadow_10", "ten_test");
    writeProfile(dir, firstEpisodeAtItsLastLevel(), 6, 20);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log, kLevelArtLines), "");
    expectInOrder(log, {"Level won: ten_test", "void MovieState::initializeAsync() -begin",
                        "MainModeMapState: the map of episode 0 takes input", "Window shown: map_menu_ui",
                        "Reset question: the countdown shows 0", "void MovieState::initializeAsync() -begin",
                        "MainModeMapState: the map of episode 0 takes input"});
    const std::string after = log.substr(log.rfind("MainModeMapState: the map of episode 0 takes input"));
    EXPECT_EQ(after.find("MainModeMapState: the marker walks"), std::string::npos) << after;
    EXPECT_EQ(after.find("level window of"), std::string::npos) << after;
    EXPECT_EQ(after.find("Window shown"), std::string::npos) << after;
    expectPicture(dir.file("map.png"), "map_after_start_over_from_a_waiting_walk");
}

// The marker on the second episode's top stone (level 14, the player's next):
// with the map scrolled as far as it goes up (the wheel turned away) and as
// far as it goes down, to the path's foot, the stone and the whole marker
// stand clear of the top panel.
TEST(FlowScreenshot, TheMarkerOnTheSecondMapsTopStoneStaysClearOfThePanelAtBothScrollLimits) {
    qvtest::TempDir dir;
    Script script;
    script.at(400, "button btnPlay");
    for (int frame = 520; frame < 600; frame += 10) script.at(frame, "wheel 1");
    script.at(700, "screenshot top.png");
    for (int frame = 720; frame < 800; frame += 10) script.at(frame, "wheel -1");
    script.at(900, "screenshot foot.png").at(910, "close");
    prepareRun(dir, script.text());
    writeProfile(dir, secondEpisodeAtItsTopStone(), 30, 20);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    expectPicture(dir.file("top.png"), "second_map_top_stone_at_the_upper_limit");
    expectPicture(dir.file("foot.png"), "second_map_top_stone_at_the_lower_limit");
}

// The first episode's levels before the given stone of its second part won (stones 4 to 10), the player there.
MainModeProgress firstEpisodeAtStone(int32_t stone) {
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentPart = 1;
    progress.currentLevel = stone - 4;
    progress.episodes.resize(1);
    std::vector<MainModeLevelProgress> partTwo(7, {false, 0});
    for (int32_t i = 0; i < stone - 4; ++i) partTwo[size_t(i)] = {true, 1500};
    progress.episodes[0].parts = {{false, {{true, 1500}, {true, 1500}, {true, 1500}}}, {false, partTwo}};
    return progress;
}

// The first map opened on its ninth stone (levels 1 to 8 won), connected to
// the social stand-in: the gate's sign above stands whole below the top
// panels, the next-episode arrow wholly above the screen; scrolled to the path's foot, every stone in view stands whole clear
// of the panels, the friends' portraits beside the seventh stone, theirs.
TEST(FlowScreenshot, OpenedOnTheNinthStoneTheFirstMapShowsTheGatesSignAndAtItsFootTheFriendsBesideTheirStone) {
    qvtest::TempDir dir;
    Script script;
    script.at(400, "command connectFacebook").at(460, "button btnClose").at(520, "button btnPlay");
    script.at(700, "screenshot stone.png").at(705, "move 640 700");
    for (int frame = 710; frame < 790; frame += 10) script.at(frame, "wheel -1");
    script.at(900, "screenshot foot.png").at(910, "close");
    prepareRun(dir, script.text());
    writeProfile(dir, firstEpisodeAtStone(9), 15, 20);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    expectInOrder(log, {"FACEBOOK session opened", "MainModeMapState: the map of episode 0 takes input"});
    expectPicture(dir.file("stone.png"), "first_map_opened_on_stone_9");
    expectPicture(dir.file("foot.png"), "first_map_at_the_foot_with_friends");
}

// The marker on the first map's eighth stone (levels 1 to 7 won): with the
// map scrolled as far as it goes up, the stone and the whole marker stand
// clear of the panels; at the path's foot they are out of sight above the
// screen, no part of them under a panel.
TEST(FlowScreenshot, TheMarkerOnTheFirstMapsEighthStoneStaysClearOfThePanelsAtBothScrollLimits) {
    qvtest::TempDir dir;
    Script script;
    script.at(400, "button btnPlay").at(515, "move 640 700");
    for (int frame = 520; frame < 600; frame += 10) script.at(frame, "wheel 1");
    script.at(700, "screenshot top.png");
    for (int frame = 720; frame < 800; frame += 10) script.at(frame, "wheel -1");
    script.at(900, "screenshot foot.png").at(910, "close");
    prepareRun(dir, script.text());
    writeProfile(dir, firstEpisodeAtStone(8), 13, 20);
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    expectPicture(dir.file("top.png"), "first_map_eighth_stone_at_the_upper_limit");
    expectPicture(dir.file("foot.png"), "first_map_eighth_stone_at_the_lower_limit");
}

// Opened on the ninth stone with three stars on every stone won, frames as
// long as the game lets them be (a wheel turn goes least far then): one turn
// toward the foot leaves the eighth stone's stars wholly above the screen,
// the rows below whole.
TEST(FlowScreenshot, AWheelTurnFromTheNinthStoneTowardTheFootCutsNoStarsAtTheTop) {
    qvtest::TempDir dir;
    Script script;
    script.at(400, "button btnPlay").at(515, "move 640 700").at(520, "wheel -1");
    script.at(700, "screenshot turned.png").at(710, "close");
    prepareRun(dir, script.text());
    MainModeProgress progress = firstEpisodeAtStone(9);
    for (MainModePartProgress& part : progress.episodes[0].parts)
        for (MainModeLevelProgress& level : part.levels)
            if (level.completed) level.bestScore = 100000;
    writeProfile(dir, progress, 24, 20);
    std::map<std::string, std::string> env = runEnvironment(dir);
    env["QV_FIXED_DT"] = "0.033";
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), env);
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    EXPECT_EQ(errorLines(qvtest::readFile(dir.file("QV.log"))), "");
    expectPicture(dir.file("turned.png"), "first_map_a_wheel_turn_from_stone_9");
}

// The reset question held as a player holds it, with frames that follow the
// clock (no fixed frame time): the countdown shows 3, 2, 1, and 0 as the game
// starts over, each number once and none skipped; held again across a few
// seconds away from the window, whose first frame back spans them all, it
// still shows every number. The menu is given time to load however slow the
// machine's frames are.
TEST(FlowRun, TheResetCountdownShowsEveryNumberWithFramesThatFollowTheClock) {
    qvtest::TempDir dir;
    prepareRun(dir, "900 button btnOptions\n1000 button btnReset\n1100 move 550 430\n1101 press left\n"
                    "1600 release left\n1700 button btnReset\n1800 move 550 430\n1801 press left\n"
                    "1805 focus lost\n2005 focus gained\n2500 release left\n2600 close\n");
    std::map<std::string, std::string> environment = runEnvironment(dir);
    environment.erase("QV_FIXED_DT");
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), environment);
    ASSERT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(errorLines(log), "");
    std::vector<std::string> shown;
    const std::string head = "Reset question: the countdown shows ";
    for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1))
        shown.push_back(log.substr(at + head.size(), log.find('\n', at) - at - head.size()));
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0", "3", "2", "1", "0"})) << log;
}

}  // namespace
