#include "game_helpers/level_chip_list.h"

extern "C" {
#include <lua.h>
}

#include <cctype>
#include <cmath>
#include <map>

#include "board/chip_manager.h"
#include "game_helpers/level_rule_values.h"
#include "lua_script2.h"

namespace {

// Past this many characters the list quoted in a report stops.
constexpr size_t kListedLength = 40;

// The prototype a value names as the board takes it (a string, or a number in
// its string form) and that name; null when it names none.
ChipPrototype* namedPrototype(lua_State* L, const ChipManager& chips, std::string* name) {
    const int type = lua_type(L, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return nullptr;
    // Converting a copy keeps a number key of the traversal intact.
    lua_pushvalue(L, -1);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    name->assign(text, length);
    lua_pop(L, 1);
    return chips.findPrototype(*name);
}

// Whether the key under the value on top is a list's: a whole number from 1.
bool listKey(lua_State* L) {
    if (lua_type(L, -2) != LUA_TNUMBER) return false;
    const double key = lua_tonumber(L, -2);
    return key >= 1.0 && key == std::floor(key);
}

bool isIdentifier(const char* text, size_t length) {
    if (length == 0 || length > kListedLength || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    for (size_t i = 0; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(text[i])) && text[i] != '_') return false;
    return true;
}

// The entry on top (its key under it) as the list quotes it: the value, and a
// key that is not a list's before it as Lua writes it (Simple_R = boolean).
std::string shownEntry(lua_State* L) {
    const std::string value = shownLevelValue(L);
    if (listKey(L)) return value;
    lua_pushvalue(L, -2);
    size_t length = 0;
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
    const std::string key = text && isIdentifier(text, length) ? std::string(text, length)
                                                                : "[" + shownLevelValue(L) + "]";
    lua_pop(L, 1);
    return key + " = " + value;
}

// Why a list deals nothing, from the prototypes it makes available (as the board fills them).
const char* dealsNothingBecause(const std::map<std::string, ChipPrototype*>& available, bool map) {
    if (available.empty())
        return map ? "a map, not a list of chip prototype names" : "names no loaded chip prototype";
    bool plain = false;
    bool rated = false;
    for (const auto& [name, prototype] : available) {
        if (!ChipManager::isPlainColour(name)) continue;
        plain = true;
        rated = rated || prototype->dropRate > 0.0f;
    }
    if (!plain) return "deals no plain colour chip: it names none";
    if (!rated) return "deals no plain colour chip: none has a drop rate above 0";
    return "deals no plain colour chip: their drop rates are too small a share of the list's";
}

}  // namespace

std::string availableChipsProblem(QV::LuaScript2& script, const ChipManager& chips) {
    lua_State* L = script.state();
    lua_checkstack(L, 6);
    script.pushField("AvailableChips");
    if (script.failed()) {
        lua_pop(L, 1);
        return std::string();
    }
    // Without the key the board's sequence is built from nothing, as from an empty list.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return "no AvailableChips (the board would deal no chip)";
    }
    if (!lua_istable(L, -1)) {
        const std::string problem = "AvailableChips " + shownLevelValue(L) + " (not a list of chip prototype names)";
        lua_pop(L, 1);
        return problem;
    }
    // Every entry, as the board reads the list: the prototypes it makes available and their rates summed.
    std::map<std::string, ChipPrototype*> available;
    float dropRateSum = 0.0f;
    bool map = false;
    std::string listed;
    bool cut = false;
    lua_pushnil(L);
    while (script.next()) {
        std::string name;
        if (ChipPrototype* prototype = namedPrototype(L, chips, &name)) {
            available[name] = prototype;
            dropRateSum += prototype->dropRate;
        }
        map = map || !listKey(L);
        if (listed.size() < kListedLength) {
            listed += (listed.empty() ? "" : ", ") + shownEntry(L);
        } else {
            cut = true;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (script.failed() || ChipManager::dealsPlainColour(available, dropRateSum)) return std::string();
    return "AvailableChips {" + listed + (cut ? ", ...}" : "}") + " (" + dealsNothingBecause(available, map) + ")";
}
