// The levels the shipped lessons teach their boosters on. A booster's lesson
// has its booster fired before the player's first swap, so the level's board
// gives it something to do there (the detonator's level holds bonus chips);
// the passive booster's lesson leaves its pick to go off at the level's start.
// Either way the level must still ask for play: board_sim's main mode with the
// lesson's booster shows the goals unmet after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "file_system.h"
#include "game/game_helpers/sim_run.h"
#include "game/player/save_test_util.h"
#include "support/media_fixture.h"
#include "support/temp_dir.h"
#include "tutorial/bonus_tutorial_lesson.h"
#include "tutorial/passive_bonus_tutorial_lesson.h"
#include "tutorial/tutorial_registry.h"
#include "tutorial/tutorial_sequence.h"

namespace {

// A lesson's level and what it hands the player there.
struct LessonLevel {
    std::string level;  // the level's file stem
    int32_t booster = -1;
    int32_t passive = -1;
};

std::string stemOf(const std::string& script) {
    const std::string suffix = "_lua";
    return script.size() > suffix.size() && script.compare(script.size() - suffix.size(), suffix.size(), suffix) == 0
               ? script.substr(0, script.size() - suffix.size())
               : script;
}

// The booster lessons of the shipped sequences, each with its level; the
// passive booster's lesson on the level its start window first offers it
// (the one after the level whose win unlocks it).
std::vector<LessonLevel> shippedLessonLevels() {
    qvtest::ShippedMedia engine;
    TutorialSequenceList list;
    loadTutorialSequences(list);
    std::vector<LessonLevel> levels;
    for (const TutorialSequence* sequence : list) {
        for (const TutorialLesson* lesson : sequence->mLessons) {
            if (auto* booster = dynamic_cast<const BonusTutorialLesson*>(lesson)) {
                EXPECT_FALSE(booster->mLevel.empty()) << sequence->mName << ": a booster lesson names its level";
                levels.push_back({stemOf(booster->mLevel), booster->mBonusKind, -1});
            } else if (auto* passive = dynamic_cast<const PassiveBonusTutorialLesson*>(lesson)) {
                EXPECT_EQ(passive->mPassiveKind, 1) << sequence->mName;
                levels.push_back({"meadow_5", -1, passive->mPassiveKind});
            }
        }
    }
    destroyTutorialSequences(list);
    return levels;
}

using simrun::goalsMet;

TEST(LessonLevels, TheLessonsBoosterLeavesItsLevelToPlay) {
    const std::vector<LessonLevel> lessons = shippedLessonLevels();
    ASSERT_EQ(lessons.size(), 5u);
    for (const LessonLevel& lesson : lessons) {
        for (int counter = 1; counter <= 3; ++counter) {
            const std::string name =
                lesson.level + (lesson.booster >= 0 ? " booster " + std::to_string(lesson.booster)
                                                    : " passive " + std::to_string(lesson.passive)) +
                " counter " + std::to_string(counter);
            qvtest::TempDir home;
            PlayerProfile profile;
            if (lesson.booster >= 0) {
                profile.mUnlockedBoosters = {lesson.booster};
                profile.mBoosterCounts[lesson.booster] = 1;
            } else {
                profile.mUnlockedPassiveBoosters = {lesson.passive};
                profile.mPassiveBoosters[lesson.passive] = 1;
            }
            std::filesystem::create_directories(home.file("Varnel/Glimvale/"));
            ASSERT_EQ(savetest::writeProfileFile(home.file("Varnel/Glimvale/profile_0.dat"), profile, MainModeProgress()),
                      0);
            // The lesson's booster at the level's start, as its last window fires it.
            const std::string fire = lesson.booster >= 0 ? "booster " + std::to_string(lesson.booster) + "\n" : "";
            simrun::SimRun run = simrun::runSim(home, "content " + std::string(QV_SOURCE_DIR) + "/media\nmode main\ncounter " +
                                                          std::to_string(counter) + "\nload " + lesson.level +
                                                          "\nready\n" + fire + "settle\nhelpers goals score passive\nresult\n");
            ASSERT_EQ(run.exitCode, 0) << name << run.err;
            std::string goals, score, passive;
            for (const std::string& line : run.out) {
                if (line.rfind("goals", 0) == 0) goals = line;
                if (line.rfind("score ", 0) == 0) score = line;
                if (line.rfind("passive ", 0) == 0) passive = line;
                EXPECT_NE(line.rfind("error: ", 0), 0u) << name << ": " << line;
            }
            ASSERT_FALSE(goals.empty()) << name;
            // What the booster struck scored.
            int points = 0;
            if (lesson.booster >= 0)
                EXPECT_TRUE(std::sscanf(score.c_str(), "score %d", &points) == 1 && points > 0) << name << ": " << score;
            EXPECT_FALSE(goalsMet(goals, score)) << name << ": " << goals << " " << score;
            EXPECT_EQ(run.out.back(), "running") << name;
            if (lesson.passive >= 0) EXPECT_EQ(passive, "passive moves=done") << name;
        }
    }
}

}  // namespace
