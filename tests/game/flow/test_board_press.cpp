// Presses on the board as the level reads them from the mouse, frame by frame:
// a drag onto a neighbour swaps once, a finished drag leaves nothing selected,
// and a press the board could not take yet still counts from where it went down.
#include <gtest/gtest.h>

#include <string>

#include "board/board_random.h"
#include "board/chip.h"
#include "board/game_field.h"
#include "board/task.h"
#include "flow/board_press.h"
#include "support/board_fixture.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kCell = 40.0f;

class BoardPressTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixBoardPerformanceCounter(3);
        world.prototypes(qvtest::plainPrototypes());
        world.field("Parameters = { gridWidth = 5, gridHeight = 3, cellSize = 40 }");
        // Swapping (1,1) down with (1,2) makes nothing; (2,2) with (3,2) makes G G G in row 2.
        ASSERT_TRUE(world.level(qvtest::fixedLevel({"RBMYO", "GGRGY", "BYOMB"})));
        field().refillEnabled = false;
        for (int i = 0; i < 600 && !field().levelBegun; ++i) field().update(kDt);
        ASSERT_TRUE(field().levelBegun);
    }
    void TearDown() override { releaseBoardPerformanceCounter(); }

    GameField& field() { return *world.board; }
    static QV::Vector2<float> at(int column, int row) {
        return QV::Vector2<float>((column + 0.5f) * kCell, (row + 0.5f) * kCell);
    }
    // One frame of the mouse: where it is and what its button did.
    void frame(int column, int row, bool pressed, bool down, bool released, bool takesInput = true) {
        press.update(field(), at(column, row), pressed, down, released, takesInput);
    }
    std::string selection() {
        const Chip* chip = field().selectedChip;
        if (!chip) return "none";
        return std::to_string(int(chip->position.x)) + "," + std::to_string(int(chip->position.y));
    }
    bool swapping() { return field().taskManager->size() > 0; }
    void settle() {
        for (int i = 0; i < 600 && field().taskManager->size() > 0; ++i) field().update(kDt);
    }

    qvtest::BoardWorld world;
    BoardPress press;
};

TEST_F(BoardPressTest, ADragOntoANeighbourSwapsOnceAndLeavesNothingSelected) {
    frame(2, 2, true, true, false);
    EXPECT_EQ(selection(), "2,2");
    frame(3, 2, false, true, false);
    EXPECT_TRUE(swapping());
    EXPECT_EQ(selection(), "none");
    // Held on after the swap ended: the press made its move, it clicks no more.
    settle();
    frame(3, 2, false, true, false);
    frame(3, 2, false, false, true);
    EXPECT_EQ(selection(), "none");
}

TEST_F(BoardPressTest, ADragWhoseEndIsSeenOnlyWithItsReleaseSwaps) {
    frame(2, 2, true, true, false);
    frame(3, 2, false, false, true);
    EXPECT_TRUE(swapping());
    EXPECT_EQ(selection(), "none");
}

TEST_F(BoardPressTest, AClickSelectsAndAFinishedDragThatSwappedNothingSelectsNothing) {
    // A click (press and release on one cell) keeps its chip selected, for a click beside it to swap.
    frame(1, 1, true, true, false);
    frame(1, 1, false, false, true);
    EXPECT_EQ(selection(), "1,1");
    // A drag from a chip to one that is not its neighbour: let go, nothing stays selected,
    // so a later click beside the end chip only selects.
    frame(0, 3, true, true, false);
    frame(2, 1, false, true, false);
    EXPECT_EQ(selection(), "2,1");
    frame(2, 1, false, false, true);
    EXPECT_EQ(selection(), "none");
    frame(3, 1, true, true, false);
    frame(3, 1, false, false, true);
    EXPECT_FALSE(swapping());
    EXPECT_EQ(selection(), "3,1");
}

TEST_F(BoardPressTest, APressTheBoardCouldNotTakeCountsFromWhereItWentDown) {
    // Chips still travel: the press on (2,2) is not taken.
    field().onCellClicked(1, 1);
    field().onCellClicked(1, 2);
    ASSERT_TRUE(swapping());
    frame(2, 2, true, true, false);
    EXPECT_EQ(selection(), "none");
    settle();
    // The pointer reaches the neighbour once the board is still: the drag swaps.
    frame(3, 2, false, true, false);
    EXPECT_TRUE(swapping());
    EXPECT_EQ(selection(), "none");
    // A press while a window holds the board does nothing, even when the window goes.
    settle();
    frame(0, 1, true, true, false, false);
    frame(1, 1, false, true, false, true);
    frame(1, 1, false, false, true, true);
    EXPECT_EQ(selection(), "none");
    EXPECT_FALSE(swapping());
}

}  // namespace
