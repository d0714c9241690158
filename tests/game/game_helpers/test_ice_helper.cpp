// The ice rule's answer when a chip next to an iced chip loses a layer: the
// destroyed chip's kinds decide, whether or not it is gone.
#include <gtest/gtest.h>

#include "board/behavior_kind.h"
#include "board/cell.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "game_helpers/ice_helper.h"
#include "support/board_fixture.h"

namespace {

TEST(IceHelper, TheDestroyedChipsKindsDecideWhetherItKnocksIceOff) {
    qvtest::BoardWorld world;
    auto layer = [](const char* name) {
        return std::string("{ Name = \"") + name + "\", MultipleColors = 1, CanFalling = 1, CanIterateWithGroup = 1 }";
    };
    auto prototype = [&](const char* name, const std::string& layers) {
        return std::string("  { Name = \"") + name + "\", Behavior = { " + layers + " } },\n";
    };
    const std::string simple = layer("Simple");
    world.prototypes(qvtest::plainPrototypes(
        prototype("Iced", simple + ", " + layer("IceChip1")) + prototype("Source", layer("Ice")) +
        prototype("Chained", simple + ", " + layer("Chain")) + prototype("Iced2", simple + ", " + layer("IceChip2")) +
        prototype("Iced3", simple + ", " + layer("IceChip3")) + prototype("WallLeft", layer("Wall")) +
        prototype("DWallLeft", layer("DWall")) + prototype("CWallLeft", layer("CWall")) +
        prototype("Bare", simple)));
    world.field("Parameters = { gridWidth = 3, gridHeight = 3 }");
    ASSERT_TRUE(world.level("GameField = { Grid = {} }"));

    // What the destroyed chip still holds when the board asks.
    struct Case {
        const char* destroyed;
        bool knocks;
    } cases[] = {
        {"Bare_R", true},      {"Chained_R", true},  {"Iced_R", false},     {"Iced2_R", false},
        {"Iced3_R", false},    {"Source_R", false},  {"WallLeft_R", false}, {"DWallLeft_R", false},
        {"CWallLeft_R", false},
    };
    IceHelper ice;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destroyed);
        Chip* destroyed = world.chips->createChip(c.destroyed, 0, 1);
        Chip* neighbour = world.chips->createChip("Iced_G", 1, 1);
        ASSERT_TRUE(destroyed && neighbour);
        EXPECT_EQ(ice.onNeighbourDestroyed(destroyed, neighbour), c.knocks);
        EXPECT_EQ(neighbour->hasBehavior(kIceChip1), !c.knocks);
        EXPECT_TRUE(neighbour->hasBehavior(kSimple));
        // A neighbour without ice is never the rule's.
        Chip* plain = world.chips->createChip("Simple_B", 2, 1);
        EXPECT_FALSE(ice.onNeighbourDestroyed(destroyed, plain));
        EXPECT_TRUE(plain->hasBehavior(kSimple));
        for (Chip* chip : {destroyed, neighbour, plain}) chip->destroyed = 1;
    }
    // A chip with no layer left (gone) knocks too.
    Chip* gone = world.chips->createChip("Bare_R", 0, 2);
    Chip* neighbour = world.chips->createChip("Iced_G", 1, 2);
    gone->behaviors.clear();
    EXPECT_TRUE(ice.onNeighbourDestroyed(gone, neighbour));
    EXPECT_FALSE(neighbour->hasBehavior(kIceChip1));
}

}  // namespace
