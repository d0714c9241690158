/*
 * Reads typed fields of the script's current table. Each reader pushes the field, converts it
 * through numberOnTop and pops it, so the Lua stack ends as it began. Numbers and numeric strings
 * count; anything else reports false and leaves the output untouched. Integer readers clamp
 * through clampToInt.
 */
#include "board/lua_fields.h"

extern "C" {
#include <lua.h>
}

#include <cmath>
#include <limits>

#include "lua_script2.h"

namespace {

bool numberOnTop(lua_State* L, double* out) {
    // Only numbers and strings pass. A string must also convert: "12" reads as 12, and "abc" is
    // refused.
    if (lua_type(L, -1) != LUA_TNUMBER && lua_type(L, -1) != LUA_TSTRING) return false;
    if (!lua_isnumber(L, -1)) return false;
    *out = lua_tonumber(L, -1);
    return true;
}

// NaN gives 0. Values at or past the int limits give INT_MAX or INT_MIN. Anything else truncates
// toward zero, so 2.9 gives 2 and -2.9 gives -2.
int clampToInt(double number) {
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return std::numeric_limits<int>::max();
    if (number <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

}  // namespace

bool readIntField(QV::LuaScript2& script, const char* name, int* value) {
    lua_State* L = script.state();
    script.pushField(name);
    double number = 0;
    bool ok = numberOnTop(L, &number);
    if (ok) *value = clampToInt(number);
    lua_pop(L, 1);
    return ok;
}

bool readFloatField(QV::LuaScript2& script, const char* name, float* value) {
    lua_State* L = script.state();
    script.pushField(name);
    double number = 0;
    bool ok = numberOnTop(L, &number);
    if (ok) *value = static_cast<float>(number);
    lua_pop(L, 1);
    return ok;
}

bool isWrongTypedNumber(QV::LuaScript2& script, const char* name, std::string* shown) {
    lua_State* L = script.state();
    script.pushField(name);
    double number = 0;
    // A nil field is missing, not wrong. A string "abc" is shown with its quotes, and true is
    // shown as "a boolean".
    const bool wrong = !lua_isnil(L, -1) && !numberOnTop(L, &number);
    if (wrong && shown) {
        if (lua_type(L, -1) == LUA_TSTRING) {
            *shown = std::string("\"") + lua_tostring(L, -1) + "\"";
        } else {
            *shown = std::string("a ") + lua_typename(L, lua_type(L, -1));
        }
    }
    lua_pop(L, 1);
    return wrong;
}

bool readFlagField(QV::LuaScript2& script, const char* name, bool* value) {
    lua_State* L = script.state();
    script.pushField(name);
    double number = 0;
    bool ok = numberOnTop(L, &number);
    // Truncated first, so 0.5 reads as false and -1 as true.
    if (ok) *value = clampToInt(number) != 0;
    lua_pop(L, 1);
    return ok;
}

bool readStringField(QV::LuaScript2& script, const char* name, std::string* value) {
    // Conversion is left wholly to the script's getString.
    return script.getString(name, value);
}
