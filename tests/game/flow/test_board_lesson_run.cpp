// The lessons of the board's elements in the real game: a level that brings
// a new element opens with a short window pointing at one of them, clear of
// every element it talks about; its close button ends it, the next lesson of
// the level (if any) follows, and the profile remembers them as seen.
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
    uint32_t first;  // the index of its first lesson in the sequence
    std::vector<Lesson> lessons;
};

std::vector<LevelLessons> levelLessons() {
    return {
        {"meadow_2", 0, {{"board_lesson_walls", 1048, 576}}},
        {"meadow_4", 1, {{"board_lesson_acorn", 1048, 134}}},
        {"meadow_7", 2, {{"board_lesson_ice", 920, 134}}},
        {"meadow_8", 3, {{"board_lesson_generator", 1048, 70}, {"board_lesson_rising", 856, 198}}},
        {"meadow_9", 5, {{"board_lesson_chain_bomb", 856, 384}}},
        {"glade_1", 6, {{"board_lesson_chains", 984, 384}, {"board_lesson_pond", 1048, 134}}},
        {"glade_2", 8, {{"board_lesson_strong_walls", 920, 576}}},
    };
}

void PrintTo(const LevelLessons& lessons, std::ostream* out) { *out << lessons.level; }

class BoardLessonRun : public testing::TestWithParam<LevelLessons> {};

// The level on the map's only stone, reached as a player reaches it: its
// lessons one after the other, each closed by its button.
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
    writeProgressProfile(dir, profile, progress, false,
                         savetest::tutorialSection("tutorial_board_elements_lua", c.first));
    if (testing::Test::HasFatalFailure()) return;
    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    for (const Lesson& lesson : c.lessons) expectPicture(dir.file(lesson.picture + ".png"), lesson.picture);
    const std::string dump = saveDump(profileFile(dir));
    const std::string seen = "tutorial.2.index = " + std::to_string(c.first + c.lessons.size());
    EXPECT_TRUE(hasLine(dump, "tutorial.2.name = \"tutorial_board_elements_lua\"")) << dump;
    EXPECT_TRUE(hasLine(dump, seen)) << seen << " in\n" << dump;
}

INSTANTIATE_TEST_SUITE_P(Levels, BoardLessonRun, testing::ValuesIn(levelLessons()),
                         [](const testing::TestParamInfo<LevelLessons>& info) { return info.param.level; });

}  // namespace
