/*
 * Turns one press of the mouse, frame by frame, into clicks on the board. cellAt maps the pointer
 * to a cell, and selectedAt tells whether a click left that cell's chip selected. update clicks
 * the start cell once the pointer leaves it, then the cell under the pointer. The flags set on the
 * press frame keep the press's state until the release frame.
 */
#include "flow/board_press.h"

#include "board/chip.h"
#include "board/game_field.h"

BoardPress::Cell BoardPress::cellAt(const GameField& field, const QV::Vector2<float>& point) {
    // A negative point, or a size of zero or less, gives the cell (-1,-1), which update never
    // clicks. With cellSize 64, the point (130, 70) gives column 2, row 1.
    if (point.x < 0.0f || point.y < 0.0f || field.cellSize <= 0) return Cell();
    const float size = static_cast<float>(field.cellSize);
    return Cell{static_cast<int>(point.x / size), static_cast<int>(point.y / size)};
}

bool BoardPress::selectedAt(const GameField& field, const Cell& cell) {
    const Chip* chip = field.selectedChip;
    return chip && static_cast<int>(chip->position.x) == cell.column && static_cast<int>(chip->position.y) == cell.row;
}

void BoardPress::update(GameField& field, const QV::Vector2<float>& point, bool pressed, bool down, bool released,
                        bool boardTakesInput) {
    const Cell cell = cellAt(field, point);
    if (pressed) {
        mActive = boardTakesInput;
        mAccepted = mMoved = mDragged = false;
        mStart = cell;
    }
    // The frame of the release counts too: a drag made within a frame or two
    // shows its end point only there.
    if ((down || released) && mActive && boardTakesInput && !mMoved) {
        if (cell != mStart) mDragged = true;
        if (!mAccepted && cell != mStart && mStart.column >= 0) {
            field.onCellClicked(mStart.column, mStart.row);
            mAccepted = selectedAt(field, mStart);
        }
        const bool hadSelection = field.selectedChip != nullptr;
        if (cell.column >= 0) field.onCellClicked(cell.column, cell.row);
        if (selectedAt(field, cell)) mAccepted = true;
        // A selection that vanished because of this click means the click used it, so the press
        // stops clicking.
        if (hadSelection && !field.selectedChip) mMoved = true;
    }
    if (released) {
        if (mActive && (mDragged || mMoved)) field.clearSelection();
        mActive = false;
    }
}
