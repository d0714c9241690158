#include "game_helpers/level_rule_values.h"

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <cmath>

#include "board/chip_manager.h"
#include "format_string.h"
#include "game_helpers/level_chip_list.h"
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
        case LUA_TNUMBER: {
            // The sign of a NaN depends on how it was made; it says nothing to a reader.
            const double value = lua_tonumber(L, -1);
            return std::isnan(value) ? std::string("nan") : QV::formatString("%.14g", value);
        }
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

// A goal kind truncated, as the goals read it; false when it is no kind 0 to 6.
bool truncatedGoalKind(double value, int32_t* kind) {
    const double truncated = std::trunc(value);
    if (!(truncated >= 0.0 && truncated < kLevelGoalKindCount)) return false;
    *kind = static_cast<int32_t>(truncated);
    return true;
}

std::string goalsProblem(QV::LuaScript2& script, int32_t kinds[2]) {
    lua_State* L = script.state();
    script.pushField("LevelGoals");
    std::string problem;
    if (lua_istable(L, -1)) {
        for (int i = 1; i <= 2 && problem.empty(); ++i) {
            lua_rawgeti(L, -1, i);
            double value = 0.0;
            if (!lua_isnil(L, -1) && (!numberOnTop(L, &value) || !truncatedGoalKind(value, &kinds[i - 1])))
                problem = QV::formatString("LevelGoals[%d] ", i) + shown(L) +
                          QV::formatString(" (a goal kind is a number 0 to %d)", kLevelGoalKindCount - 1);
            lua_pop(L, 1);
        }
    } else if (!lua_isnil(L, -1)) {
        problem = "LevelGoals " + shown(L) + " (not a table of goal kinds)";
    }
    lua_pop(L, 1);
    return problem;
}

}  // namespace

std::string shownLevelValue(lua_State* L) { return shown(L); }

std::string levelRuleValuesProblem(QV::LuaScript2& script, bool limitRequired, LevelRuleValues* values) {
    lua_State* L = script.state();
    lua_checkstack(L, 4);
    LevelRuleValues read;
    // The goals first: a table whose reads raise is reported by the first key read, as before.
    const std::string goals = goalsProblem(script, read.goalKinds);
    if (script.failed() || !goals.empty()) return goals;
    // A list that deals no chip would start a board that never fills.
    if (const ChipManager* chips = ChipManager::instancePointer()) {
        const std::string list = availableChipsProblem(script, *chips);
        if (script.failed() || !list.empty()) return list;
    }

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
    const std::string limitShown = std::string(key) + " " + shown(L);
    lua_pop(L, 1);
    if (script.failed()) return std::string();
    if (absent && limitRequired) return "no move or time limit (LevelLimit or LevelTime)";
    if (!absent && !isNumber) return limitShown + " (not a number)";
    if (isNumber && limit == 0.0 && limitRequired) return limitShown + " (no move or time limit)";
    if (isNumber && limit != 0.0 && !(limit > 0.0))
        return limitShown + " (a limit is a number of moves or seconds above 0)";
    if (isNumber && !(limit < kLargestLimit))
        return limitShown + QV::formatString(" (a limit is below %.0f moves or seconds)", kLargestLimit);

    script.pushField("LevelLimitType");
    double type = 0.0;
    std::string problem;
    // Truncated as a number; one that is none (a word, NaN) would be read as moves without a word.
    if (!lua_isnil(L, -1) && (!numberOnTop(L, &type) || std::isnan(type)))
        problem = "LevelLimitType " + shown(L) + " (a number: 0 for moves, any other for time)";
    lua_pop(L, 1);
    if (script.failed() || !problem.empty()) return problem;
    read.timeLimit = isTimeLimitKind(type);
    // Under one whole move the count truncates to none; seconds are taken as they are.
    if (!read.timeLimit && limit != 0.0 && limit < 1.0) return limitShown + " (a move limit is at least 1 move)";
    read.limit = limit;
    if (values) *values = read;
    return std::string();
}
