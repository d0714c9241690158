#pragma once

#include <string>

class ChipManager;

namespace QV {
class LuaScript2;
}

// Whether a level's "AvailableChips" leaves the board a chip to deal: empty
// when the list gives the board's sequence a plain colour prototype `chips`
// has loaded with a share of the drop rates (a name it lacks beside such a one
// the board reports itself); otherwise what is wrong, naming the key and the
// list ("AvailableChips {"Bomb_R"} (deals no plain colour chip: it names
// none)"), or its absence ("no AvailableChips (...)"). The script's current
// table is the level's "GameField"; a read that raises is left in the script
// (failed()) for the caller.
std::string availableChipsProblem(QV::LuaScript2& script, const ChipManager& chips);
