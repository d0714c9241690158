// The lessons of the board's elements in the real game: a level that brings
// a new element opens with a short window pointing at one of them, clear of
// every element it talks about; its close button ends it, the next lesson of
// the level (if any) follows, and the profile remembers them as seen. Each
// level's lessons are its own: a profile saved while all of them were one
// sequence, still waiting at level 2's (its player won the levels elsewhere,
// or before there were lessons), meets every level's lessons there.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/flow/game_run.h"
#include "game/player/save_test_util.h"
#include "support/temp_dir.h"

namespace {

using namespace gamerun;

// One lesson: its expected picture and where its close button stands.
struct Lesson {
    std::string picture;
    int closeX, closeY;
};

struct LevelLessons {
    std::string level;
    std::vector<Lesson> lessons;
};

const char* const kElementLevels[] = {"meadow_2", "meadow_4", "meadow_7", "meadow_8",
                                      "meadow_9", "glade_1",  "glade_2"};

std::vector<LevelLessons> levelLessons() {
    return {
        {"meadow_2", {{"board_lesson_walls", 1048, 576}}},
        {"meadow_4", {{"board_lesson_acorn", 1048, 134}}},
        {"meadow_7", {{"board_lesson_ice", 920, 134}}},
        {"meadow_8", {{"board_lesson_generator", 1048, 70}, {"board_lesson_rising", 856, 198}}},
        {"meadow_9", {{"board_lesson_chain_bomb", 856, 384}}},
        {"glade_1", {{"board_lesson_chains", 984, 384}, {"board_lesson_hole", 1048, 134}}},
        {"glade_2", {{"board_lesson_strong_walls", 920, 576}}},
    };
}

void PrintTo(const LevelLessons& lessons, std::ostream* out) { *out << lessons.level; }

class BoardLessonRun : public testing::TestWithParam<LevelLessons> {};

// The level on the map's only stone, reached as a player reaches it: its
// lessons one after the other, each closed by its button; then its sequence
// is saved finished (the lessons do not come again) and the other levels'
// are still to come.
TEST_P(BoardLessonRun, PointsAtItsElementAndClosesOnce) {
    const LevelLessons& c = GetParam();
    qvtest::TempDir dir;
    std::string script = "400 button btnPlay\n520 click " + std::string(kFirstStone) + "\n620 button btnPlay\n";
    int frame = 900;
    for (const Lesson& lesson : c.lessons) {
        script += std::to_string(frame) + " screenshot " + lesson.picture + ".png\n";
        script += std::to_string(frame + 20) + " click " + std::to_string(lesson.closeX) + " " +
                  std::to_string(lesson.closeY) + "\n";
        frame += 100;
    }
    script += std::to_string(frame) + " close\n";
    copyContent(dir);
    oneLevelEpisode(dir, c.level, "2");
    prepareFolders(dir, script);
    PlayerProfile profile;
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{false, 0}}}};
    writeProgressProfile(dir, profile, progress, false, savetest::tutorialSection("tutorial_board_elements_lua", 0));
    if (testing::Test::HasFatalFailure()) return;
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    for (const Lesson& lesson : c.lessons) expectPicture(dir.file(lesson.picture + ".png"), lesson.picture);
    const std::string dump = saveDump(profileFile(dir));
    for (const char* level : kElementLevels) {
        const std::string expected = level == c.level ? std::to_string(c.lessons.size()) : "0";
        EXPECT_EQ(savedIndex(dump, "tutorial_" + std::string(level) + "_lua"), expected) << level << " in\n" << dump;
    }
    EXPECT_EQ(dump.find("tutorial_board_elements_lua"), std::string::npos) << dump;
}

INSTANTIATE_TEST_SUITE_P(Levels, BoardLessonRun, testing::ValuesIn(levelLessons()),
                         [](const testing::TestParamInfo<LevelLessons>& info) { return info.param.level; });

}  // namespace
