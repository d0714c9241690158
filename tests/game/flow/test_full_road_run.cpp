// The whole road in the real game, from a fresh profile: the logo, the main
// menu's options, a new game's intro, the map, level 1 with its lessons won,
// level 2 lost and replayed, the in-level menu, the star shop, the main menu
// and the exit; then a second start from what the first saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "animationeditor/vector_stream.h"
#include "game/flow/game_run.h"
#include "player/checked_stream.h"
#include "player/player_profile.h"
#include "player/profile_sections.h"
#include "player/save_file.h"
#include "support/temp_dir.h"

namespace {

using namespace gamerun;

// Level 2's moves on the board this run deals it, random matching swaps as
// board_sim's bot makes them; the run's copy of the level allows eighteen, and
// after the last eight of the eleven walls are broken and the level is lost.
// The level's refill order is drawn before it seeds from the counter (7), from
// the generator as level 1 left it, so board_sim's `counter 7` deals another
// board. Each waits for the board to settle there, and a margin.
struct Move {
    int c1, r1, c2, r2;
    int frames;  // until the board has settled, and a margin
};
const Move kLosingMoves[] = {
    {4, 1, 4, 2, 134}, {6, 8, 7, 8, 216}, {5, 3, 5, 4, 234}, {6, 7, 6, 8, 182}, {5, 3, 5, 4, 147}, {8, 2, 8, 3, 167},
    {7, 4, 7, 5, 191}, {2, 7, 2, 8, 158}, {4, 1, 4, 2, 134}, {3, 7, 4, 7, 202}, {1, 3, 1, 4, 134}, {0, 2, 1, 2, 147},
    {0, 5, 1, 5, 143}, {3, 5, 3, 6, 158}, {6, 1, 6, 2, 232}, {1, 1, 1, 2, 171}, {6, 2, 6, 3, 165}, {5, 8, 5, 9, 136},
};

std::string swapLine(const Move& move) {
    return "swap " + std::to_string(move.c1) + " " + std::to_string(move.r1) + " " + std::to_string(move.c2) + " " +
           std::to_string(move.r2);
}

// The first session. The options come first: a fresh profile plays full
// screen, whose size is the display's, and every click after them is given
// in the window's 1280 x 720 pixels.
std::string firstSession() {
    Script script;
    script.at(400, "button btnOptions").at(480, "button checkFullScreen");
    // The sound bar to its middle, the music bar to a quarter.
    script.add("520 move 640 318\n521 press left\n526 release left\n560 move 580 392\n561 press left\n566 release left\n");
    script.at(640, "button btnAccept").at(690, "screenshot menu.png");
    // New game: the intro (its first part at rest pictured), the daily bonus, level 1.
    script.add(playIntoTheFirstLevel(700)).at(780, "screenshot cutscene.png");
    // Level 1's lessons: a swap away from the cells the first points at is
    // refused, its own goes through, the goal and moves lessons are closed.
    script.add("1780 swap 4 8 4 9\n1810 swap 2 8 2 9\n1900 button btnClose\n2000 button btnClose\n2100 swap 4 8 4 9\n");
    script.at(2230, "screenshot level_1.png").at(2250, "swap 8 8 8 9");
    // The moves left go off, the win window; closed, the awards fly on the map.
    script.at(4550, "screenshot win.png").at(4650, "button btnClose");
    // Level 2 from its stone: its walls' lesson closed, then lost.
    script.at(4950, "click 410 462").at(5050, "button btnPlay");
    script.at(5390, "screenshot walls_lesson.png").at(5400, "click 1048 576");
    int frame = 5450;
    for (const Move& move : kLosingMoves) {
        script.at(frame, swapLine(move));
        frame += move.frames;
    }
    // Out of moves: the offer of five more is declined.
    script.at(frame + 150, "button btnEndLevel");
    frame += 180;
    // The fail window's replay, its start window's Play, one move of the replayed level.
    script.at(frame + 150, "button btnReplay").at(frame + 250, "button btnPlay");
    script.at(frame + 600, "swap 2 2 2 3").at(frame + 640, "screenshot level_2.png");
    // The in-level menu leads to the map, after asking.
    script.at(frame + 700, "key 27").at(frame + 790, "button btnMap").at(frame + 860, "button btnAccept");
    // The star shop from the map's plus: one star for 75 silver, which closes it.
    script.at(frame + 1100, "button btnBuyStars").at(frame + 1200, "move 743 247");
    script.at(frame + 1202, "press left").at(frame + 1206, "release left");
    // The map menu to the main menu, its Exit and Yes.
    script.at(frame + 1300, "key 27").at(frame + 1360, "button btnMainMenu");
    script.at(frame + 1500, "button btnExit").at(frame + 1560, "button btnAccept");
    script.at(frame + 3000, "close");
    return script.text();
}

// Where the panel's first button stands on a 1280 x 720 screen.
constexpr char kArrowButton[] = "click 1215 195";

// The second start: the map at once, where the first left it (level 2 next).
// Level 2 again, where the arrow is bought from its button and fired, three
// times: each arrow breaks five walls, so the eleven are broken whatever the
// board and the level is won. The awards fly, level 3 opens, its two lessons
// are closed and a move made; the in-level menu to the map, the map menu to
// the main menu, and the exit.
std::string secondSession() {
    Script script;
    script.at(400, "button btnPlay").at(560, "screenshot map.png");
    script.at(600, "click 410 462").at(700, "button btnPlay");
    for (int frame : {1050, 1600, 2150})
        script.at(frame, kArrowButton).at(frame + 70, "button btnBuy").at(frame + 150, kArrowButton);
    // The moves left go off; the win window, closed; level 3's stone.
    script.at(4700, "button btnClose").at(5000, "click 630 480").at(5100, "button btnPlay");
    script.at(5500, "button btnClose").at(5600, "button btnClose");
    script.at(5700, "swap 6 1 6 2").at(5740, "screenshot level_3.png");
    script.at(5800, "key 27").at(5890, "button btnMap").at(5960, "button btnAccept");
    script.at(6200, "key 27").at(6260, "button btnMainMenu");
    script.at(6400, "button btnExit").at(6460, "button btnAccept");
    script.at(7600, "close");
    return script.text();
}

// The arrow, which the sixth level's win unlocks, added to the saved profile
// as that win would: the road stops at level 2, and a booster is bought and
// used only where it is unlocked. The day's bonus stays taken should the clock
// pass midnight between the two starts. Every other section stays as saved.
template <typename Edit>
void editProfile(const std::string& file, Edit edit) {
    SaveFileInfo info = inspectSaveFile(file, 1);
    ASSERT_EQ(info.status, SaveFileStatus::Ok);
    SectionMap sections;
    ASSERT_TRUE(parseSectionTable(info.payload.data(), info.payload.size(), sections));
    PlayerProfile profile;
    CheckedStream in(sections["profile"].data(), sections["profile"].size());
    ASSERT_TRUE(profile.read(in));
    edit(profile);
    sections["profile"].clear();
    AE::VectorStream out(&sections["profile"]);
    profile.write(out);
    const std::vector<uint8_t> payload = writeSectionTable(sections);
    ASSERT_EQ(writeSaveFileAt(file, payload.data(), int(payload.size()), 1), 0);
}

void expectLines(const std::string& dump, const std::vector<std::string>& lines, const std::string& log) {
    for (const std::string& line : lines) EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump << "\nafter\n" << log;
}

TEST(FullRoadRun, AFreshProfileWalksTheWholeRoadAndTheSecondStartResumesOnTheMap) {
    qvtest::TempDir dir;
    copyContent(dir);
    threeSwapFirstLevel(dir);
    const std::string level2 = dir.file("media/levels/meadow_2.lua");
    qvtest::writeFile(level2, qvtest::readFile(level2) + "GameField.LevelLimit = 18\n");
    prepareFolders(dir, firstSession());
    const std::string first = runGame(dir);
    EXPECT_EQ(errorLines(first), "");
    int score1 = 0, stars1 = 0;
    ASSERT_TRUE(wonLine(first, "meadow_1", &score1, &stars1)) << first;
    // Full screen, the logo, the menu, its options windowing the game, then a new game's intro.
    expectInOrder(first, {"resetWindow, fullscreen", "void LogoGameState::onDeactivate()", "MainMenu::load",
                          "resetWindow, window", "void MovieState::initializeAsync() -begin",
                          "MainModeMapState: everyday bonus of day 1 paid", "Level started: meadow_1",
                          "Level won: meadow_1", "MainModeMapState: the marker walks to part 0 level 1",
                          "level window of part 0 level 1", "Level started: meadow_2",
                          "Level out of moves: meadow_2 score ", "Level failed: meadow_2 score ",
                          "Level started: meadow_2", "void MainModeMapState::initializeAsync() -begin",
                          "MainMenu::load", "MainMenu: exit accepted"});
    EXPECT_EQ(first.find("Level won: meadow_2"), std::string::npos) << first;
    // The options, the lessons (level 2's walls lesson seen once), level 1's win (the daily bonus, the level's
    // silver), level 2 still to win, and the star bought for 75 silver.
    const int silver1 = 400 + int(double(score1) * double(0.001f)) - 75;
    expectLines(saveDump(profileFile(dir)),
                {"profile.full_screen = 0", "profile.sound_volume = 0.5", "profile.music_volume = 0.25",
                 "profile.day_index = 1", "profile.silver = " + std::to_string(silver1),
                 "profile.stars_base = " + std::to_string(stars1), "profile.stars = " + std::to_string(stars1 + 1),
                 "profile.booster_count.2 = 0", "profile.unlocked_boosters = -", "tutorial.0.index = 3",
                 "tutorial.3.name = \"tutorial_meadow_2_lua\"", "tutorial.3.index = 1",
                 "MainMode.hearts = 5", "MainMode.current_level = 1", "MainMode.episode.0.part.0.level.0.completed = 1",
                 "MainMode.episode.0.part.0.level.0.best_score = " + std::to_string(score1),
                 "MainMode.episode.0.part.0.level.1.completed = 0", "MainMode.episode.0.part.0.level.1.best_score = 0"},
                first);

    editProfile(profileFile(dir), [](PlayerProfile& profile) {
        profile.unlockBooster(2);
        profile.mDayStamp += 2 * 86400;
    });
    qvtest::writeFile(dir.file("input.txt"), secondSession());
    const std::string second = runGame(dir);
    EXPECT_EQ(errorLines(second), "");
    // No intro and no bonus: the map at once, with level 2's stone the one to play.
    EXPECT_EQ(second.find("MovieState::initializeAsync"), std::string::npos) << second;
    EXPECT_EQ(second.find("everyday bonus"), std::string::npos) << second;
    int score2 = 0, stars2 = 0;
    ASSERT_TRUE(wonLine(second, "meadow_2", &score2, &stars2)) << second;
    expectInOrder(second, {"void MainModeMapState::initializeAsync() -begin", "level window of part 0 level 1",
                           "Level started: meadow_2", "Booster fired: arrow", "Booster done: arrow",
                           "Booster fired: arrow", "Booster done: arrow", "Booster fired: arrow",
                           "Booster done: arrow", "Level won: meadow_2",
                           "MainModeMapState: the marker walks to part 0 level 2", "level window of part 0 level 2",
                           "Level started: meadow_3", "void MainModeMapState::initializeAsync() -begin",
                           "MainMenu::load", "MainMenu: exit accepted"});
    // Three arrows bought for 50 silver each and all fired; level 2 won.
    const int silver2 = silver1 - 150 + int(double(score2) * double(0.001f));
    expectLines(saveDump(profileFile(dir)),
                {"profile.full_screen = 0", "profile.silver = " + std::to_string(silver2),
                 "profile.stars_base = " + std::to_string(stars1 + stars2), "profile.booster_count.2 = 0",
                 "profile.unlocked_boosters = 2", "MainMode.current_level = 2",
                 "MainMode.episode.0.part.0.level.1.completed = 1",
                 "MainMode.episode.0.part.0.level.1.best_score = " + std::to_string(score2),
                 "MainMode.episode.0.part.0.level.2.completed = 0"},
                second);

    expectPicture(dir.file("menu.png"), "road_main_menu");
    expectPicture(dir.file("cutscene.png"), "road_intro");
    expectPicture(dir.file("level_1.png"), "road_level_1");
    expectPicture(dir.file("win.png"), "road_level_1_won");
    expectPicture(dir.file("walls_lesson.png"), "road_level_2_walls_lesson");
    expectPicture(dir.file("level_2.png"), "road_level_2");
    expectPicture(dir.file("map.png"), "road_map");
    expectPicture(dir.file("level_3.png"), "road_level_3");
}

}  // namespace
