/*
 * Tests for building tutorial sequences from Lua scripts and for running them. The tests check
 * which lessons get built, which load errors are fatal, and how game events, updates, resets and
 * cell checks pass through each sequence's current lesson. Most tests use scripted lessons, which
 * write what happens to them into a shared journal and keep a count of live instances. Each test
 * clears that state in SetUp, and TearDown checks that destroying the sequences frees every
 * lesson. One test reads the shipped scripts with the game's own lesson classes and checks their
 * order, levels and former-sequence offsets.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "file.h"
#include "file_system.h"
#include "scripted_lesson.h"
#include "tutorial/bonus_tutorial_lesson.h"
#include "tutorial/destroy_chip_tutorial_lesson.h"
#include "tutorial/info_tutorial_lesson.h"
#include "tutorial/multi_tutorial_lesson.h"
#include "tutorial/passive_bonus_tutorial_lesson.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_registry.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial_content.h"

namespace {

using Journal = std::vector<std::string>;

// A plain event that notes its own deletion.
class CountedEvent : public GameEvent {
public:
    // Holds the counter by pointer so a test can see that dispatch deleted the event exactly once.
    CountedEvent(GameEventType type, int* deleted) : GameEvent(type), mDeleted(deleted) {}
    ~CountedEvent() override { ++*mDeleted; }
    int* mDeleted;
};

class TutorialRegistryTest : public testing::Test {
protected:
    // The journal and the live count are static and shared, so they are cleared before every test.
    void SetUp() override {
        ScriptedLesson::journal().clear();
        ScriptedLesson::alive() = 0;
    }
    // A live count of 0 after destroying the sequences means that every lesson built during the
    // test was deleted.
    void TearDown() override {
        destroyTutorialSequences(list);
        EXPECT_EQ(ScriptedLesson::alive(), 0);
    }
    // The script content exists only for this call, while the sequences are read.
    void load(const std::map<std::string, std::string>& scripts) {
        TutorialContent content(scripts);
        loadTutorialSequences(list, &factory);
    }
    // The static_cast holds because the fixture's factory builds only ScriptedLesson objects.
    ScriptedLesson* lessonOf(int sequence, int index) {
        return static_cast<ScriptedLesson*>(list[sequence]->mLessons[index]);
    }
    // Swapping hands back everything journaled so far and leaves the journal empty for the next
    // step.
    Journal takeJournal() {
        Journal out;
        out.swap(ScriptedLesson::journal());
        return out;
    }

    TutorialLessonFactory factory = ScriptedLesson::factory();
    TutorialSequenceList list;
};

TEST_F(TutorialRegistryTest, LoadsOneSequencePerNameInOrderWithTheirLessons) {
    load({{"tutorial_lua", "load = { \"b_lua\", \"a_lua\", \"empty_lua\" }\n"},
          {"a_lua", lessons(lesson("name = 'a1'") + "42,\n" + lesson("name = 'x'", "NoSuchLesson") +
                            lesson("name = 'a2'") + "{ class = 'InfoLesson' },\n")},
          {"b_lua", lessons(lesson("name = 'b1'"))},
          {"empty_lua", "lessons = {}\n"}});
    // The list follows the order of the load table, not the order of the names.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->mName, "b_lua");
    EXPECT_EQ(list[1]->mName, "a_lua");
    EXPECT_EQ(list[2]->mName, "empty_lua");

    // Entries that are not tables, unknown classes and entries without "data" build nothing.
    ASSERT_EQ(list[1]->mLessons.size(), 2u);
    EXPECT_EQ(lessonOf(1, 0)->mName, "a1");
    EXPECT_EQ(lessonOf(1, 1)->mName, "a2");
    EXPECT_EQ(list[1]->mCurrentLesson, list[1]->mLessons[0]);
    EXPECT_EQ(list[1]->mCurrentIndex, 0);

    // Finished from the start.
    EXPECT_TRUE(list[2]->mLessons.empty());
    EXPECT_EQ(list[2]->mCurrentLesson, nullptr);
    EXPECT_EQ(list[2]->mCurrentIndex, 0);

    // No lesson is told it became current while sequences are built.
    EXPECT_TRUE(takeJournal().empty());
}

// An empty text means no tutorial_lua entry at all. A non-table load and an unparseable script are
// the other two cases, and none of the three is fatal.
TEST_F(TutorialRegistryTest, MissingOrBrokenListGivesNoSequences) {
    for (const char* text : {"", "load = 5\n", "this is not lua"}) {
        std::map<std::string, std::string> scripts = {{"other_lua", "x = 1\n"}};
        if (*text) scripts["tutorial_lua"] = text;
        load(scripts);
        EXPECT_TRUE(list.empty()) << text;
    }
}

// The level a shipped lesson teaches on ("" for none), children of a multi
// lesson included; "?" when its children disagree.
std::string levelOf(const TutorialLesson* lesson) {
    // The concrete classes are tried in turn. A multi lesson takes its first child's level and
    // returns "?" on any mismatch or when it has no children.
    if (auto* info = dynamic_cast<const InfoTutorialLesson*>(lesson)) return info->mLevel;
    if (auto* cell = dynamic_cast<const DestroyChipTutorialLesson*>(lesson)) return cell->mLevel;
    if (auto* booster = dynamic_cast<const BonusTutorialLesson*>(lesson)) return booster->mLevel;
    if (auto* multi = dynamic_cast<const MultiTutorialLesson*>(lesson)) {
        std::string level = multi->mLessons.empty() ? "?" : levelOf(multi->mLessons[0]);
        for (const TutorialLesson* child : multi->mLessons)
            if (levelOf(child) != level) return "?";
        return level;
    }
    return "";
}

// The shipped sequences read with the game's lesson classes. Each holds the
// lessons of one level (the passive booster's of none), so that no level's
// lessons wait for a level before it; the board's elements come before the
// boosters' lessons, which wait for them on a level both use. The sequences
// that replaced the first levels' and the board elements' sequences take
// over those lessons once each, in their old order.
TEST_F(TutorialRegistryTest, ShippedSequencesHoldOneLevelsLessonsEach) {
    // Opening tutorial_lua first stops the test early if the shipped list cannot be found.
    qvtest::ShippedMedia engine;
    std::unique_ptr<QV::File> file(engine.files().open("default", "tutorial_lua"));
    ASSERT_TRUE(file);
    // No factory is passed, so the game's own lesson classes are built.
    loadTutorialSequences(list);
    struct Shipped {
        const char* name;
        const char* level;
        std::vector<const char*> lessons;  // class names, in order
    };
    const std::vector<Shipped> shipped = {
        {"tutorial_meadow_1_lua", "meadow_1_lua", {"DestroyChip", "Info", "Info"}},
        {"tutorial_meadow_3_lua", "meadow_3_lua", {"Multi"}},
        {"tutorial_passive_booster_lua", "", {"PassiveBonus"}},
        {"tutorial_meadow_2_lua", "meadow_2_lua", {"Info"}},
        {"tutorial_meadow_4_lua", "meadow_4_lua", {"Info"}},
        {"tutorial_meadow_7_lua", "meadow_7_lua", {"Info"}},
        {"tutorial_meadow_8_lua", "meadow_8_lua", {"Info", "Info"}},
        {"tutorial_meadow_9_lua", "meadow_9_lua", {"Info"}},
        {"tutorial_glade_1_lua", "glade_1_lua", {"Info", "Info"}},
        {"tutorial_glade_2_lua", "glade_2_lua", {"Info"}},
        {"tutorial_booster_arrow_lua", "meadow_7_lua", {"Bonus"}},
        {"tutorial_booster_detonator_lua", "meadow_8_lua", {"Bonus"}},
        {"tutorial_booster_comet_lua", "meadow_9_lua", {"Bonus"}},
        {"tutorial_booster_light_lua", "meadow_10_lua", {"Bonus"}},
    };
    ASSERT_EQ(list.size(), shipped.size());
    std::map<std::string, int32_t> formerCount;
    for (size_t i = 0; i < shipped.size(); ++i) {
        const TutorialSequence& sequence = *list[i];
        const Shipped& expected = shipped[i];
        EXPECT_EQ(sequence.mName, expected.name);
        ASSERT_EQ(sequence.mLessons.size(), expected.lessons.size()) << expected.name;
        for (size_t k = 0; k < expected.lessons.size(); ++k) {
            const TutorialLesson* lesson = sequence.mLessons[k];
            // typeid names may be mangled, so the check only looks for the class name followed by
            // "TutorialLesson" as a substring.
            EXPECT_NE(std::string(typeid(*lesson).name()).find(std::string(expected.lessons[k]) + "TutorialLesson"),
                      std::string::npos)
                << expected.name << " " << k;
            EXPECT_EQ(levelOf(lesson), expected.level) << expected.name << " " << k;
            EXPECT_EQ(lesson->mState, TutorialLesson::Waiting);
            // The board's elements: each pointed at in a cell of its own.
            if (auto* info = dynamic_cast<const InfoTutorialLesson*>(lesson); info && i >= 3) {
                EXPECT_EQ(info->mIsCell, 1) << expected.name;
                EXPECT_EQ(info->mMaskTable, "mask_cell") << expected.name;
            }
        }
        EXPECT_EQ(sequence.mCurrentIndex, 0);
        // A sequence with a former name must start where the earlier sequences with that name left
        // off. formerCount keeps the running lesson total per former name, and the totals must
        // come to 4 and 9.
        if (!sequence.mFormerName.empty()) {
            EXPECT_EQ(sequence.mFormerFirst, formerCount[sequence.mFormerName]) << expected.name;
            formerCount[sequence.mFormerName] += static_cast<int32_t>(sequence.mLessons.size());
        }
    }
    const std::map<std::string, int32_t> former = {{"tutorial_first_levels_lua", 4},
                                                   {"tutorial_board_elements_lua", 9}};
    EXPECT_EQ(formerCount, former);
    // The passive kind and the booster kinds of list[10] to list[13] are checked against fixed
    // values, in list order.
    EXPECT_EQ(dynamic_cast<PassiveBonusTutorialLesson*>(list[2]->mLessons[0])->mPassiveKind, 1);
    const int32_t boosterKinds[] = {2, 3, 0, 1};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(dynamic_cast<BonusTutorialLesson*>(list[10 + i]->mLessons[0])->mBonusKind, boosterKinds[i]);
}

TEST_F(TutorialRegistryTest, EmptyLoadListIsAllowed) {
    load({{"tutorial_lua", "load = {}\n"}});
    EXPECT_TRUE(list.empty());
}

using TutorialSequenceDeathTest = TutorialRegistryTest;

// Each report names the sequence file and why, and the list that names it,
// where a wrong name is mended.
TEST_F(TutorialSequenceDeathTest, SequenceFileThatCannotBeLoadedIsFatal) {
    using namespace std::string_literals;
    // In the patterns, parentheses are escaped and [^)]* accepts any directory in front of
    // /tutorial/.
    const struct {
        const char* what;
        std::string text;  // of a_lua
        const char* why;
    } cases[] = {
        {"no lessons", "", "'a_lua' \\([^)]*/tutorial/a_lua\\.lua\\): no table \"lessons\""},
        {"zero bytes", lessons(lesson("name = 'a1'")).replace(0, 4, "\0\0\0\0"s),
         "'a_lua' \\([^)]*/tutorial/a_lua\\.lua\\): \\[string \"\"\\]:1: unexpected symbol"},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH({ load({{"tutorial_lua", "load = { \"a_lua\" }\n"}, {"a_lua", c.text}}); },
                     std::string("Failed to load tutorial sequence ") + c.why +
                         "; it is named in 'tutorial_lua' \\([^)]*/tutorial/tutorial_lua\\.lua\\)")
            << c.what;
    }
    // A name in the load list with no script behind it is also fatal and is reported as not
    // listed.
    EXPECT_DEATH(
        {
            load({{"tutorial_lua", "load = { \"gone_lua\" }\n"}});
        },
        "Failed to load tutorial sequence 'gone_lua' \\(not listed\\): missing; it is named in 'tutorial_lua' "
        "\\([^)]*/tutorial/tutorial_lua\\.lua\\)");
    // Lessons whose data read past the memory limit: no lesson is built from the rest.
    EXPECT_DEATH(
        {
            load({{"tutorial_lua", "load = { \"a_lua\" }\n"},
                  {"a_lua", "lessons = { setmetatable({}, { __index = function()\n"
                            "  local s = 'x' for i = 1, 40 do s = s .. s end end }) }\n"}});
        },
        "Failed to load tutorial sequence 'a_lua' \\(.*\\): ran out of memory");
}

// Event type numbers follow the GameEvent test below: LevelBegun is 0 and ChipDestroyed is 1.
// c_lua has no lessons and so journals nothing.
TEST_F(TutorialRegistryTest, EventsReachTheCurrentLessonOfEachSequenceInOrder) {
    load({{"tutorial_lua", "load = { \"a_lua\", \"b_lua\", \"c_lua\" }\n"},
          {"a_lua", lessons(lesson("name = 'a1', doneOn = 1") + lesson("name = 'a2'"))},
          {"b_lua", lessons(lesson("name = 'b1'") + lesson("name = 'b2'"))},
          {"c_lua", "lessons = {}\n"}});

    int deleted = 0;
    // Dispatch takes ownership of the event and deletes it.
    EXPECT_TRUE(dispatchTutorialEvent(new CountedEvent(GameEventType::LevelBegun, &deleted), list));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(takeJournal(), (Journal{"a1:event 0", "b1:event 0"}));

    // a1 completes on the chip event: a2 becomes current and is offered the same event.
    dispatchTutorialEvent(new CountedEvent(GameEventType::ChipDestroyed, &deleted), list);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(takeJournal(), (Journal{"a1:event 1", "a2:current", "a2:event 1", "b1:event 1"}));
    EXPECT_EQ(list[0]->mCurrentIndex, 1);
}

TEST_F(TutorialRegistryTest, OneEventCanFinishSeveralLessonsOfASequence) {
    load({{"tutorial_lua", "load = { \"a_lua\" }\n"},
          {"a_lua", lessons(lesson("name = 'a1', doneOn = 5") + lesson("name = 'a2', doneOn = 5") +
                            lesson("name = 'a3'"))}});
    // SkipLesson is type 5. a1 and a2 both finish on it, and a3 is offered it but stays current.
    dispatchTutorialEvent(new BeginLevelGameEvent("level_1_lua", GameEventType::SkipLesson), list);
    EXPECT_EQ(takeJournal(), (Journal{"a1:event 5", "a2:current", "a2:event 5", "a3:current",
                                      "a3:event 5"}));
    EXPECT_EQ(list[0]->mCurrentIndex, 2);

    // The last lesson done: finished, index at the count, no more events.
    lessonOf(0, 2)->setState(TutorialLesson::Done);
    EXPECT_EQ(list[0]->mCurrentLesson, nullptr);
    EXPECT_EQ(list[0]->mCurrentIndex, 3);
    takeJournal();
    dispatchTutorialEvent(new GameEvent(GameEventType::LayoutChanged), list);
    EXPECT_TRUE(takeJournal().empty());
    // A stray completion afterwards does not walk past the end.
    lessonOf(0, 2)->setState(TutorialLesson::Done);
    EXPECT_EQ(list[0]->mCurrentIndex, 3);
}

// b1 consumes the event, so c1 is never offered it, and fail = 1 makes the returned result false.
TEST_F(TutorialRegistryTest, ConsumedEventStopsAtItsSequenceAndResultIsReturned) {
    load({{"tutorial_lua", "load = { \"a_lua\", \"b_lua\", \"c_lua\" }\n"},
          {"a_lua", lessons(lesson("name = 'a1'"))},
          {"b_lua", lessons(lesson("name = 'b1', consume = 1, fail = 1"))},
          {"c_lua", lessons(lesson("name = 'c1'"))}});
    int deleted = 0;
    EXPECT_FALSE(dispatchTutorialEvent(new CountedEvent(GameEventType::BoosterEvent, &deleted), list));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(takeJournal(), (Journal{"a1:event 4", "b1:event 4"}));
}

// With no sequences the event is still deleted, and a null event is accepted.
TEST_F(TutorialRegistryTest, WithoutSequencesEventIsDeletedAndResultIsOne) {
    int deleted = 0;
    EXPECT_TRUE(dispatchTutorialEvent(new CountedEvent(GameEventType::ChipDestroyed, &deleted), list));
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(dispatchTutorialEvent(nullptr, list));
}

TEST_F(TutorialRegistryTest, ActiveUpdateAndReset) {
    load({{"tutorial_lua", "load = { \"a_lua\", \"b_lua\" }\n"},
          {"a_lua", lessons(lesson("name = 'a1', doneOn = 1") + lesson("name = 'a2', activateOn = 0"))},
          {"b_lua", lessons(lesson("name = 'b1'"))}});
    EXPECT_FALSE(isTutorialLessonActive(list));
    // a1 finishes on ChipDestroyed and a2 becomes current, then the level-begun event (type 0)
    // activates a2.
    dispatchTutorialEvent(new GameEvent(GameEventType::ChipDestroyed), list);
    dispatchTutorialEvent(new BeginLevelGameEvent("level_2_lua"), list);
    EXPECT_TRUE(isTutorialLessonActive(list));
    EXPECT_FALSE(list[0]->mCurrentLesson->isCellAllowed(0, 0));
    takeJournal();

    // Updates reach only each sequence's current lesson, so a1 is not updated.
    updateTutorials(list, 0.02f);
    EXPECT_EQ(takeJournal(), (Journal{"a2:update", "b1:update"}));

    // Reset reaches every lesson of every sequence, in order, then rewinds each index to 0.
    resetTutorials(list);
    EXPECT_EQ(takeJournal(), (Journal{"a1:reset", "a2:reset", "b1:reset"}));
    EXPECT_FALSE(isTutorialLessonActive(list));
    EXPECT_EQ(list[0]->mCurrentIndex, 0);
    EXPECT_EQ(list[0]->mCurrentLesson, list[0]->mLessons[0]);
    for (TutorialLesson* lesson : list[0]->mLessons) EXPECT_EQ(lesson->mState, TutorialLesson::Waiting);
}

// A lesson with nothing to teach reports done while it is read: the sequence
// does not move then, but moves past it as soon as it comes up.
TEST_F(TutorialRegistryTest, LessonDoneWhileReadIsPassedWhenItComesUp) {
    load({{"tutorial_lua", "load = { \"a_lua\", \"b_lua\" }\n"},
          {"a_lua", lessons(lesson("name = 'a1', doneAtRead = 1") + lesson("name = 'a2'"))},
          {"b_lua", lessons(lesson("name = 'b1', doneOn = 2") + lesson("name = 'b2', doneAtRead = 1") +
                            lesson("name = 'b3', doneWhenCurrent = 1") + lesson("name = 'b4'"))}});
    EXPECT_EQ(list[0]->mCurrentIndex, 0);
    EXPECT_EQ(list[0]->mCurrentLesson, list[0]->mLessons[0]);

    // Before a1 is offered the event, the sequence moves past it because it was done at read. b1
    // finishes on type 2, b2 was done at read, and b3 finishes as it becomes current, so b4
    // receives the event.
    dispatchTutorialEvent(new GameEvent(GameEventType::LayoutChanged), list);
    EXPECT_EQ(takeJournal(), (Journal{"a2:current", "a2:event 2", "b1:event 2", "b2:current",
                                      "b3:current", "b4:current", "b4:event 2"}));
    EXPECT_EQ(list[0]->mCurrentIndex, 1);
    EXPECT_EQ(list[1]->mCurrentIndex, 3);
}

TEST(GameEvent, KindsCarryTheirFieldsAndDeleteThroughTheBase) {
    ChipDestroyInfo info;
    info.column = 3;
    info.row = 7;
    info.kinds = {1, 10, 14};
    std::vector<GameEvent*> events = {
        new BeginLevelGameEvent("level_12_lua"),
        new DestroyChipGameEvent(info),
        new GameEvent(GameEventType::LayoutChanged),
        new PlayLevelWindowGameEvent(nullptr),
        new BonusEvent(2, BonusEventAction::Bought),
        new BeginLevelGameEvent("level_3_lua", GameEventType::SkipLesson),
    };
    for (size_t i = 0; i < events.size(); ++i) {
        // The type numbers follow the order of the event kinds as listed here, from 0 to 5. Every
        // event starts unconsumed with a true result.
        EXPECT_EQ(static_cast<int>(events[i]->mType), static_cast<int>(i));
        EXPECT_FALSE(events[i]->mConsumed);
        EXPECT_TRUE(events[i]->mResult);
    }
    info.kinds.push_back(99);  // the event keeps its own copy
    auto* chip = static_cast<DestroyChipGameEvent*>(events[1]);
    EXPECT_EQ(chip->mInfo.column, 3);
    EXPECT_EQ(chip->mInfo.row, 7);
    EXPECT_EQ(chip->mInfo.kinds, (std::vector<int32_t>{1, 10, 14}));
    EXPECT_EQ(static_cast<BeginLevelGameEvent*>(events[0])->mLevelName, "level_12_lua");
    EXPECT_EQ(static_cast<BonusEvent*>(events[4])->mBonusKind, 2);
    for (GameEvent* event : events) delete event;  // the leak checker sees the subclasses' parts
}

}  // namespace

namespace {

// The board's question: a click on a cell acts only when every sequence's
// current lesson allows the cell (a scripted lesson refuses every cell while active).
TEST_F(TutorialRegistryTest, ACellIsAllowedOnlyWhenEveryCurrentLessonAllowsIt) {
    load({{"tutorial_lua", "load = { \"a_lua\", \"b_lua\" }\n"},
          {"a_lua", lessons(lesson("name = 'a1'"))},
          {"b_lua", lessons(lesson("name = 'b1', activateOn = 0, doneOn = 2"))}});
    // No lesson is active yet, so every cell is allowed.
    EXPECT_TRUE(isTutorialCellAllowed(list, 3, 4));
    dispatchTutorialEvent(new BeginLevelGameEvent("level_1_lua"), list);
    EXPECT_FALSE(isTutorialCellAllowed(list, 3, 4));
    // LayoutChanged (type 2) finishes b1, which leaves b_lua finished. a1 never became active, so
    // the cell is allowed again.
    dispatchTutorialEvent(new GameEvent(GameEventType::LayoutChanged), list);
    EXPECT_EQ(list[1]->mCurrentLesson, nullptr);
    EXPECT_TRUE(isTutorialCellAllowed(list, 3, 4));
}

}  // namespace
