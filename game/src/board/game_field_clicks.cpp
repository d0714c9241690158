/*
 * Turns a click on a board cell into a selection or a swap. Clicks are dropped while the entry
 * appearance runs or any task is queued. Otherwise the first playable chip clicked becomes
 * selectedChip. A second chip that is not an orthogonal neighbour takes over the selection. A
 * neighbour ends the selection and either lets the mode fuse two bonus chips or queues a
 * FieldSwapChipsTask.
 */
#include <cstdlib>

#include "board/board_host.h"
#include "board/chip.h"
#include "board/chip_appearence.h"
#include "board/game_field.h"
#include "board/game_field_swap.h"
#include "board/mode.h"
#include "board/task.h"

void GameField::onCellClicked(int column, int row) {
    if (ChipAppearence* appearence = appearances->currentAppearence()) {
        if (!appearence->isFinished()) return;
    }
    // Any queued task drops the click, whether or not it blocks.
    if (taskManager->size() > 0) return;
    // Stored before the range check, so a click outside the board is still recorded.
    lastClickedColumn = column;
    lastClickedRow = row;
    // Row gridHeight is valid because rows holds gridHeight + 1 lines, and row 0 passes this check
    // too.
    if (column < 0 || column >= gridWidth || row < 0 || row > gridHeight) return;
    if (level && !level->isCellAllowed(column, row)) return;
    Cell* cell = cellAt(column, row);
    Chip* clicked = cell ? cell->chip : nullptr;
    // A chip with moveState 1, or one that refuses swapping, leaves the current selection
    // untouched.
    if (!clicked || clicked->moveState == 1 || !clicked->canBeSwapped()) return;

    Chip* selected = selectedChip;
    if (!selected) {
        selectedChip = clicked;
        clicked->selected = 1;
        return;
    }
    // Positions are in cells; truncating gives indices. With the selected chip at (3,5), a click
    // on (3,6) is a neighbour, while (4,6) is diagonal and only moves the selection.
    const int cs = static_cast<int>(selected->position.x);
    const int rs = static_cast<int>(selected->position.y);
    const int cc = static_cast<int>(clicked->position.x);
    const int rc = static_cast<int>(clicked->position.y);
    const bool neighbours = (cs == cc && std::abs(rs - rc) == 1) || (rs == rc && std::abs(cs - cc) == 1);
    if (!neighbours) {
        selected->selected = 0;
        selectedChip = clicked;
        clicked->selected = 1;
        idleTime = 0.0f;
        return;
    }
    Cell* a = getCell(selected->position.x, selected->position.y);
    Cell* b = getCell(clicked->position.x, clicked->position.y);
    // The selection ends before the checks below, so a refused swap also deselects.
    selected->selected = 0;
    selectedChip = nullptr;
    // Both chips must still sit in their cells and be at rest (moveState 0) before a swap is
    // queued.
    if (!a || !b || !a->chip || !b->chip || a->chip->moveState != 0 || b->chip->moveState != 0) {
        idleTime = 0.0f;
        return;
    }
    if (Mode* current = mode()) {
        // A started fusion replaces the swap and leaves idleTime as it was.
        if (current->tryFuseBonusChips(a->chip, b->chip)) return;
    }
    taskManager->addTask(new FieldSwapChipsTask(a, b, this));
    idleTime = 0.0f;
}

void GameField::clearSelection() {
    if (selectedChip) selectedChip->selected = 0;
    selectedChip = nullptr;
}
