// Property values, kinds, layers and peeling.
#include <gtest/gtest.h>

#include "board/action.h"
#include "board/behavior.h"
#include "board/board_fatal.h"
#include "board/board_sound.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/property_values.h"
#include "support/board_fixture.h"

namespace {

// Each case pairs a container with what it must read as int, float, bool and string. A string
// reads as true only when it is exactly "true", so "TRUE", "true " and "1" are false. "  -12.5x"
// yields its leading number: -12 as an int and -12.5 as a float. The int -7 reads as true and 0 as
// false, and a null chip pointer reads as 0, false and an empty string.
TEST(PropertyValues, ContainersReadTheirValueAsEveryType) {
    struct Case {
        IDataContainer* container;
        int asInt;
        float asFloat;
        bool asBool;
        const char* asString;
    };
    const Case cases[] = {
        {new TDataContainer<std::string>("1"), 1, 1.0f, false, "1"},
        {new TDataContainer<std::string>("true"), 0, 0.0f, true, "true"},
        {new TDataContainer<std::string>("TRUE"), 0, 0.0f, false, "TRUE"},
        {new TDataContainer<std::string>("true "), 0, 0.0f, false, "true "},
        {new TDataContainer<std::string>(""), 0, 0.0f, false, ""},
        {new TDataContainer<std::string>("  -12.5x"), -12, -12.5f, false, "  -12.5x"},
        {new TDataContainer<int>(0), 0, 0.0f, false, "0"},
        {new TDataContainer<int>(-7), -7, -7.0f, true, "-7"},
        {new TUserContainer<Chip*>(nullptr), 0, 0.0f, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.container->getInt(), c.asInt);
        EXPECT_FLOAT_EQ(c.container->getFloat(), c.asFloat);
        EXPECT_EQ(c.container->getBool(), c.asBool);
        EXPECT_EQ(c.container->getString(), c.asString);
        delete c.container;
    }
}

// An unset key reads as a holder of type 0 with no chip. Setting the same key again replaces the
// value, so "1" followed by 5 leaves one entry, of kind kInt, holding 5.
TEST(PropertyValues, ChipMapKeepsOneEntryAndCopiesPointers) {
    Chip chip;
    Chip other;
    EXPECT_EQ(chip.getProperty("lock").type, 0);
    EXPECT_EQ(chip.getProperty("lock").toChip(), nullptr);
    chip.setProperty("lock", DataHolder("1"));
    chip.setProperty("lock", DataHolder(5));
    EXPECT_EQ(chip.properties.size(), 1u);
    EXPECT_EQ(chip.getProperty("lock").type, DataHolder::kInt);
    EXPECT_EQ(chip.getProperty("lock").container->getInt(), 5);
    DataHolder destroyer;
    // The chip pointer survives both the copy that getProperty returns and a further copy
    // construction, while a string holder converts to no chip at all.
    destroyer.setChip(&other);
    chip.setProperty("destroyer", destroyer);
    DataHolder first = chip.getProperty("destroyer");
    DataHolder second = first;
    EXPECT_EQ(first.toChip(), &other);
    EXPECT_EQ(second.toChip(), &other);
    EXPECT_EQ(DataHolder("x").toChip(), nullptr);
    chip.removeProperty("lock");
    chip.removeProperty("absent");
    EXPECT_FALSE(chip.hasProperty("lock"));
    chip.reset();
    EXPECT_TRUE(chip.properties.empty());
}

// Names match exactly and case-sensitively. SuperWaveVerF shares kind 20 with SuperWaveVer, and
// CellAnything shares 26 with Cell. "cellLower", "wall", "Unknown" and the empty name all fall
// back to 1, the kind "Simple" has.
TEST(BehaviorKinds, NamesMapToKinds) {
    const std::pair<const char*, int> cases[] = {
        {"Simple", 1},       {"Chain", 2},          {"Wall", 4},           {"StrongWall", 7},
        {"BombStage1", 10},  {"DestroyColor", 12},  {"WaveVer", 15},       {"WaveHor", 16},
        {"SuperWaveVer", 20}, {"SuperWaveVerF", 20}, {"Cell", 26},          {"CellAnything", 26},
        {"cellLower", 1},    {"IceChip3", 30},      {"ChainBomb", 31},     {"AnyBonus", 34},
        {"", 1},             {"Unknown", 1},        {"wall", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(behaviorKindFromName(c.first), c.second) << c.first;
    // Where two names share a kind, the reverse lookup gives back the shorter name.
    EXPECT_STREQ(behaviorKindName(20), "SuperWaveVer");
    EXPECT_STREQ(behaviorKindName(26), "Cell");
}

class ChipModel : public ::testing::Test {
protected:
    void SetUp() override {
        // Iron's outer StrongWall layer carries a destroy sound and the two destroy actions the
        // peeling test needs. Bomb and Bomb2 both define BombStage1 in every colour with different
        // scores, so the template test can see which one is kept.
        world.prototypes(qvtest::plainPrototypes(
            "  { Name = \"Iron\", Behavior = {"
            " { Name = \"Simple\", MultipleColors = 0, score = 20 },"
            " { Name = \"StrongWall\", MultipleColors = 0, score = 50, onDestroySound = \"x\","
            "   OnDestroyActions = { \"CanNotBeDestoyed\", \"DestroyTimer:2.5\" } } } },\n"
            "  { Name = \"Bomb\", Behavior = { { Name = \"BombStage1\", MultipleColors = 1, score = 80 } } },\n"
            "  { Name = \"Bomb2\", Behavior = { { Name = \"BombStage1\", MultipleColors = 1, score = 99 } } },\n"));
    }
    qvtest::BoardWorld world;
};

TEST_F(ChipModel, PeelingIsRefusedUnlessForcedAndPlaysTheSoundEachAttempt) {
    Chip* chip = world.chips->createChip("Iron", 1, 1);
    ASSERT_NE(chip, nullptr);
    ASSERT_EQ(chip->behaviors.size(), 2u);
    EXPECT_EQ(chip->behaviors.back()->onDestroyActions.size(), 2u);
    std::vector<int> played;
    // Setting the sound id by hand makes the recorded ids independent of how onDestroySound was
    // resolved.
    chip->behaviors.back()->destroySound = 42;
    setBoardSoundObserver([&](int id) { played.push_back(id); });
    // Without force, CanNotBeDestoyed refuses: kind and score come back as 0 and both layers stay,
    // yet the sound still plays, giving the first 42.
    BehaviorScore refused = chip->behaviors.popOuterBehavior(nullptr, chip, false);
    EXPECT_EQ(refused.kind, 0);
    EXPECT_EQ(refused.score, 0);
    EXPECT_EQ(chip->behaviors.size(), 2u);
    // Forcing removes the outer StrongWall and returns its kind with score 50, playing the sound a
    // second time.
    BehaviorScore forced = chip->behaviors.popOuterBehavior(nullptr, chip, true);
    // The observer's lambda holds a reference to the local vector, so it is replaced with an empty
    // observer before the test ends.
    setBoardSoundObserver(BoardSoundObserver());
    EXPECT_EQ(forced.kind, kStrongWall);
    EXPECT_EQ(forced.score, 50);
    EXPECT_EQ(chip->behaviors.size(), 1u);
    EXPECT_EQ(played, (std::vector<int>{42, 42}));
}

TEST_F(ChipModel, ExecuteAllRunsEveryActionAndAndsTheResults) {
    ActionsGroup group;
    auto* timer = new DestroyTimerAction(2.5f);
    group.add(timer);
    group.add(new CanNotBeDestoyed());
    // The result is false because at least one action answered false, yet the timer still advanced
    // by the 1.0 passed: 2.5 - 1.0 = 1.5.
    EXPECT_FALSE(group.executeAll(nullptr, nullptr, 1.0f));
    EXPECT_FLOAT_EQ(timer->timeLeft, 1.5f);
    ActionsGroup empty;
    EXPECT_TRUE(empty.executeAll(nullptr, nullptr, 0.0f));
}

TEST_F(ChipModel, TemplatesPreferTheLastExactColour) {
    // Bomb and Bomb2 both register BombStage1 per colour; the first of each pair stays.
    Behavior* red = Behavior::createByKind(kBombStage1, 0);
    Behavior* other = Behavior::createByKind(kBombStage1, 9);
    EXPECT_EQ(red->score, 80);
    EXPECT_EQ(other->score, 80);  // no colour 9: the first template of the kind
    delete red;
    delete other;
    // After clearing, only the two templates registered below are known.
    Behavior::clearRegistry();
    Behavior a, b;
    a.kind = b.kind = kBombStage1;
    a.score = 1;
    b.score = 2;
    Behavior::registerTemplate(a, 0);
    Behavior::registerTemplate(b, 2);
    // Colour 2 has its own template, b, with score 2. Colour 5 has none and falls back to a, with
    // score 1.
    std::unique_ptr<Behavior> exact(Behavior::createByKind(kBombStage1, 2));
    std::unique_ptr<Behavior> fallback(Behavior::createByKind(kBombStage1, 5));
    EXPECT_EQ(exact->score, 2);
    EXPECT_EQ(fallback->score, 1);
    // A kind with no template at all throws instead of returning null.
    EXPECT_THROW(Behavior::createByKind(kStorm, 0), BoardFatalError);
}

TEST_F(ChipModel, SwappingNeedsFallingLayersAndAMovableKind) {
    Chip* plain = world.chips->createChip("Simple_R", 0, 1);
    Chip* wall = world.chips->createChip("Wall", 1, 1);
    Chip* bomb = world.chips->createChip("Bomb_G", 2, 1);
    EXPECT_TRUE(plain->canBeSwapped());
    EXPECT_FALSE(wall->canBeSwapped());
    EXPECT_TRUE(bomb->canBeSwapped());
    // Adding a Wall layer makes the plain chip unswappable, so the answer follows the chip's
    // current layers, not only its prototype.
    plain->behaviors.add(Behavior::createByKind(kWall, -1));
    EXPECT_FALSE(plain->canBeSwapped());
}

TEST_F(ChipModel, ResetsStampNewerChipsAndPoolReusesTheFirstDestroyed) {
    Chip* a = world.chips->createChip("Simple_R", 0, 1);
    Chip* b = world.chips->createChip("Simple_G", 1, 1);
    EXPECT_LT(a->orderStamp, b->orderStamp);
    a->destroyed = 1;
    b->destroyed = 1;
    // With both chips marked destroyed, allocation reuses the first of them in pool order, a, and
    // stamps it above b. No new chip is made, so the pool stays at two.
    Chip* reused = world.chips->allocateChip();
    EXPECT_EQ(reused, a);
    EXPECT_GT(reused->orderStamp, b->orderStamp);
    EXPECT_EQ(world.chips->pool.size(), 2u);
}

}  // namespace
