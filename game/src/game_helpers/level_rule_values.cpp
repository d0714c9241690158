#include "game_helpers/level_rule_values.h"

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <cmath>

#include "format_string.h"
#include "game_helpers/level_goal_kind.h"
#include "lua_script2.h"

namespace {

// Larger limits read as none where the rules take them (and would overflow a count of moves).
constexpr double kLargestLimit = 1.0e9;
// A value quoted in a report stays short and on one line.
constexpr size_t kShownLength = 40;

// The value on top of the stack as a report shows it.
std::string shown(lua_State* L) {
    switch (lua_type(L, -1)) {
        case LUA_TNUMBER: return QV::formatString("%.14g", lua_tonumber(L, -1));
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            std::string quoted(text, std::min(length, kShownLength));
            for (char& c : quoted)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            return "\"" + quoted + (length > kShownLength ? "...\"" : "\"");
        }
        default: return lua_typename(L, lua_type(L, -1));
    }
}

// A number or a numeric string on top of the stack.
bool numberOnTop(lua_State* L, double* value) {
    if (!lua_isnumber(L, -1)) return false;
    *value = lua_tonumber(L, -1);
    return true;
}

std::string goalsProblem(QV::LuaScript2& script) {
    lua_State* L = script.state();
    script.pushField("LevelGoals");
    std::string problem;
    if (lua_istable(L, -1)) {
        for (int i = 1; i <= 2 && problem.empty(); ++i) {
            lua_rawgeti(L, -1, i);
            double kind = 0.0;
            if (!lua_isnil(L, -1) &&
                (!numberOnTop(L, &kind) || kind != std::floor(kind) || kind < 0 || kind >= kLevelGoalKindCount))
                problem = QV::formatString("LevelGoals[%d] ", i) + shown(L) +
                          QV::formatString(" (a goal kind is a whole number 0 to %d)", kLevelGoalKindCount - 1);
            lua_pop(L, 1);
        }
    } else if (!lua_isnil(L, -1)) {
        problem = "LevelGoals " + shown(L) + " (not a table of goal kinds)";
    }
    lua_pop(L, 1);
    return problem;
}

}  // namespace

std::string levelRuleValuesProblem(QV::LuaScript2& script, bool limitRequired) {
    lua_State* L = script.state();
    lua_checkstack(L, 4);
    // The goals first: a table whose reads raise is reported by the first key read, as before.
    const std::string goals = goalsProblem(script);
    if (script.failed() || !goals.empty()) return goals;

    const char* key = "LevelLimit";
    script.pushField(key);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        key = "LevelTime";
        script.pushField(key);
    }
    const bool absent = lua_isnil(L, -1);
    double limit = 0.0;
    const bool isNumber = numberOnTop(L, &limit);
    const std::string limitShown = shown(L);
    lua_pop(L, 1);
    if (script.failed()) return std::string();
    if ((absent || (isNumber && limit == 0.0)) && limitRequired) return "no move or time limit (LevelLimit or LevelTime)";
    if (!absent && !isNumber) return std::string(key) + " " + limitShown + " (not a number)";
    if (!absent && limit != 0.0 && !(limit > 0.0 && limit < kLargestLimit))
        return std::string(key) + " " + limitShown + " (a limit is a number of moves or seconds above 0)";

    script.pushField("LevelLimitType");
    double type = 0.0;
    std::string problem;
    if (!lua_isnil(L, -1) && (!numberOnTop(L, &type) || (type != 0.0 && type != 1.0)))
        problem = "LevelLimitType " + shown(L) + " (0 for moves or 1 for time)";
    lua_pop(L, 1);
    if (script.failed() || !problem.empty()) return problem;
    if (type == 0.0 && limit != 0.0 && limit < 1.0)
        return std::string(key) + " " + limitShown + " (a move limit is at least 1 move)";
    return std::string();
}
