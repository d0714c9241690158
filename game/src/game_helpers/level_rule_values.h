#pragma once

#include <cstdint>
#include <string>

struct lua_State;

namespace QV {
class LuaScript2;
}

// The rule keys of a level table as the level's rules read them.
struct LevelRuleValues {
    // "LevelGoals" entries 1 and 2, truncated (2.5 is 2); 0 when absent.
    int32_t goalKinds[2] = {0, 0};
    // "LevelLimit", or "LevelTime" when that is nil: moves or seconds, 0 for none.
    double limit = 0.0;
    // "LevelLimitType" truncated: 0 (or absent) moves, any other kind time.
    bool timeLimit = false;
};

// A limit kind read as the level's rules read it: truncated, 0 moves, any other time.
inline bool isTimeLimitKind(double kind) { return !(kind > -1.0 && kind < 1.0); }

// Whether the rule keys of a level table are values the level's rules can
// take, and what they are: "LevelGoals" entries that truncate to goal kinds
// 0 to 6, "LevelLimit" (or "LevelTime") a number of moves or seconds above 0
// (at least one whole move), and a numeric "LevelLimitType". The script's
// current table is the level's "GameField".
// Empty when they can (and `values`, when given, is filled); otherwise what is
// wrong, naming the key and its value ("LevelLimit -1 (...)"). Without
// `limitRequired` a level without a limit passes. A read that raises is left
// in the script (failed()) for the caller, which reports it as any other read.
// While chip prototypes are loaded (a ChipManager exists), "AvailableChips"
// must deal one of them (availableChipsProblem), after the goals.
std::string levelRuleValuesProblem(QV::LuaScript2& script, bool limitRequired, LevelRuleValues* values = nullptr);

// The value on top of the stack as a report quotes it: a number, a string in
// quotes (cut to 40 characters, on one line) or the name of its type.
std::string shownLevelValue(lua_State* L);
