#pragma once

#include "vector2.h"

class GameField;

// One press of the mouse on the board, from the frame it goes down to the frame
// it is let go. While it is held, and where it is let go, the board is clicked
// where the pointer is, so a drag onto a neighbour swaps; beyond that:
// - one press makes at most one move: once a click of it has used the
//   selection (a swap, a fusion or a refused neighbour), it clicks no more;
// - a press the board could not take yet (chips still falling or entering)
//   counts from the cell it went down on as soon as the pointer leaves it;
// - a press that left its cell (a drag) leaves nothing selected when let go.
class BoardPress {
public:
    struct Cell {
        int column = -1;
        int row = -1;
        bool operator==(const Cell& other) const { return column == other.column && row == other.row; }
        bool operator!=(const Cell& other) const { return !(*this == other); }
    };

    // One frame: the pointer's point relative to the board's origin, the
    // left button's states, and whether the board takes input now.
    void update(GameField& field, const QV::Vector2<float>& point, bool pressed, bool down, bool released,
                bool boardTakesInput);

private:
    static Cell cellAt(const GameField& field, const QV::Vector2<float>& point);
    static bool selectedAt(const GameField& field, const Cell& cell);

    bool mActive = false;    // went down on a board that took input
    bool mAccepted = false;  // some click of it selected a chip
    bool mMoved = false;     // made its move: no more clicks
    bool mDragged = false;   // left the cell it went down on
    Cell mStart;
};
