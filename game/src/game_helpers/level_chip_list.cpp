#include "game_helpers/level_chip_list.h"

extern "C" {
#include <lua.h>
}

#include "board/chip_manager.h"
#include "game_helpers/level_rule_values.h"
#include "lua_script2.h"

namespace {

// Past this many characters the list quoted in a report stops.
constexpr size_t kListedLength = 40;

// A name as the board takes it: a string, or a number in its string form.
bool namesPrototype(lua_State* L, const ChipManager& chips) {
    const int type = lua_type(L, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
    // Converting a copy keeps a number key of the traversal intact.
    lua_pushvalue(L, -1);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    const bool found = chips.findPrototype(std::string(text, length)) != nullptr;
    lua_pop(L, 1);
    return found;
}

}  // namespace

std::string availableChipsProblem(QV::LuaScript2& script, const ChipManager& chips) {
    lua_State* L = script.state();
    lua_checkstack(L, 6);
    script.pushField("AvailableChips");
    if (lua_isnil(L, -1) || script.failed()) {
        lua_pop(L, 1);
        return std::string();
    }
    if (!lua_istable(L, -1)) {
        const std::string problem = "AvailableChips " + shownLevelValue(L) + " (not a list of chip prototype names)";
        lua_pop(L, 1);
        return problem;
    }
    // Every entry, as the board reads the list.
    bool dealt = false;
    std::string listed;
    bool cut = false;
    lua_pushnil(L);
    while (script.next()) {
        dealt = dealt || namesPrototype(L, chips);
        if (listed.size() < kListedLength) {
            listed += (listed.empty() ? "" : ", ") + shownLevelValue(L);
        } else {
            cut = true;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (dealt || script.failed()) return std::string();
    return "AvailableChips {" + listed + (cut ? ", ...}" : "}") + " (names no loaded chip prototype)";
}
