#pragma once

#include <string>

namespace QV {
class LuaScript2;
}

// Whether the rule keys of a level table are values the level's rules can
// take: "LevelGoals" (entries 1 and 2 goal kinds 0 to 6), "LevelLimit" (or
// "LevelTime") a number of moves or seconds above 0, and "LevelLimitType" 0
// (moves) or 1 (time). The script's current table is the level's "GameField".
// Empty when they can; otherwise what is wrong, naming the key and its value
// ("LevelLimit -1 (...)"). Without `limitRequired` a level without a limit
// passes. A read that raises is left in the script (failed()) for the
// caller, which reports it as any other read.
std::string levelRuleValuesProblem(QV::LuaScript2& script, bool limitRequired);
