#pragma once

#include <string>

class ChipManager;

namespace QV {
class LuaScript2;
}

// Whether a level's "AvailableChips" leaves the board a chip to deal: empty
// when the key is absent or the list names at least one prototype `chips` has
// loaded (a name it lacks beside such a one the board reports itself);
// otherwise what is wrong, naming the key and the list
// ("AvailableChips {"Nope_X"} (names no loaded chip prototype)"). The
// script's current table is the level's "GameField"; a read that raises is
// left in the script (failed()) for the caller.
std::string availableChipsProblem(QV::LuaScript2& script, const ChipManager& chips);
