// A rising chip in the top row of the board and the extra row above it: the
// level files never put a resting chip up there, so the board is set by hand.
#include <gtest/gtest.h>

#include "board/cell.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/task.h"
#include "game_helpers/chip_up_helper.h"
#include "support/board_fixture.h"

namespace {

class RisingChip : public ::testing::Test {
protected:
    void SetUp() override {
        world.prototypes(qvtest::plainPrototypes(
            "  { Name = \"ChipUp\", Behavior = { { Name = \"ChipUp\", MultipleColors = 1, score = 100 } } },\n"));
        world.field("Parameters = { gridWidth = 3, gridHeight = 3 }");
        ASSERT_TRUE(world.level("GameField = { Grid = {} }"));
        world.board->refillEnabled = 1;
        for (int row = 1; row <= 3; ++row)
            for (int column = 0; column < 3; ++column)
                if (column != 1 || row != 1) put(row % 2 ? "Simple_G" : "Simple_B", column, row);
        helper.setField(world.board.get());
    }
    // Creates the chip and also links it into the cell at that column and row, so the board and
    // the helper both see it there.
    Chip* put(const std::string& name, int column, int row) {
        Chip* chip = world.chips->createChip(name, column, row);
        world.board->cellAt(column, row)->chip = chip;
        return chip;
    }
    // One move, then the trade's frames.
    void moveAndTrade() {
        helper.collectChips();
        helper.onMoveMade();
        // Seventy frames of 1/60 s is about 1.17 s; each frame runs the board's tasks before the
        // helper, and both tests expect no task left at the end.
        for (int frame = 0; frame < 70; ++frame) {
            world.board->taskManager->update(1.0f / 60.0f);
            helper.update(1.0f / 60.0f);
        }
    }
    qvtest::BoardWorld world;
    ChipUpHelper helper;
};

TEST_F(RisingChip, TradesWithAChipInTheExtraTopRow) {
    // The rising chip takes the one cell that SetUp leaves open, at column 1, row 1, directly
    // under the extra row.
    Chip* up = put("ChipUp_R", 1, 1);
    Chip* top = put("Simple_M", 1, 0);
    moveAndTrade();
    EXPECT_EQ(world.board->cellAt(1, 0)->chip, up);
    // The two chips have traded cells, and clearing swap_process shows the trade has finished.
    EXPECT_EQ(world.board->cellAt(1, 1)->chip, top);
    EXPECT_EQ(world.board->taskManager->size(), 0u);
    EXPECT_FALSE(up->hasProperty("swap_process"));
}

TEST_F(RisingChip, StaysUnderAnEmptyExtraRow) {
    Chip* up = put("ChipUp_R", 1, 1);
    moveAndTrade();
    EXPECT_EQ(world.board->cellAt(1, 1)->chip, up);
    EXPECT_EQ(world.board->taskManager->size(), 0u);
    // With nothing above it, the helper reports no rise and nothing pending.
    EXPECT_NE(helper.describe().find("rises=0 pending=0"), std::string::npos) << helper.describe();
}

}  // namespace
