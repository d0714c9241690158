/*
 * Loads the game's Lua configuration script and reads two things from its globals: the platform
 * code and a list of mode entries, each with a class name and string parameters. The default
 * constructor loads the packaged script and runs readState inside a protected call, so Lua errors
 * become a message. It stops the game fatally on a bad or missing code or an empty mode list.
 * fromScriptText reads any given text without those checks and leaves code 0 and no modes when the
 * text fails to load.
 */
#include "player/platform_config.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cmath>
#include <cstdio>

#include "file_system.h"
#include "lua_script2.h"
#include "report_assert.h"

namespace {

std::string stringField(lua_State* L, int table, const char* key) {
    lua_getfield(L, table, key);
    std::string value;
    // Numbers are accepted and taken in their Lua string form; any other type, or a missing key,
    // gives an empty string.
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (text) value.assign(text, length);
    }
    lua_pop(L, 1);
    return value;
}

}  // namespace

PlatformConfig::PlatformConfig() {
    // Every save is stamped and judged by this file's platform code: without
    // it, intact saves would read as another platform's, so nothing goes on.
    const std::string file = QV::contentFileText("platform_config_lua");
    QV::LuaScript2 script(QV::createLuaState());
    if (!script.loadScript("platform_config_lua", "default")) {
        const std::string why = script.loadError().empty() ? std::string("missing") : script.loadError();
        QV_FATAL("Failed to load the platform configuration " + file + ": " + why);
    }
    std::string error;
    if (!QV::runProtected(
            script.state(), [](lua_State* L, void* self) { static_cast<PlatformConfig*>(self)->readState(L); }, this,
            &error)) {
        QV_FATAL("Failed to read the platform configuration " + file + ": " + error);
    }
    // readState accepts 0, but the running game needs a code from 1 to 65535.
    if (mPlatformCode <= 0 || mPlatformCode > 0xFFFF)
        QV_FATAL("The platform configuration " + file + " has no \"platformCode\" of 1 to 65535 (it is " +
                 mPlatformCodeText + ")");
    if (mModes.empty()) QV_FATAL("The platform configuration " + file + " has no \"modes\"");
}

PlatformConfig::PlatformConfig(int platformCode, std::vector<PlatformModeEntry> modes)
    : mPlatformCode(platformCode), mModes(std::move(modes)) {}

PlatformConfig::PlatformConfig(FromState, lua_State* state) { readState(state); }

PlatformConfig* PlatformConfig::fromScriptText(const std::string& text) {
    lua_State* L = QV::createLuaState();
    // A load or run error leaves its message on the stack; popping it keeps the stack balanced
    // before readState.
    if (L && luaL_loadbuffer(L, text.data(), text.size(), "platform_config_lua") == 0) {
        if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
    } else if (L) {
        lua_pop(L, 1);
    }
    // The config is allocated with new and returned; with no Lua state, readState leaves code 0
    // and no modes.
    PlatformConfig* config = new PlatformConfig(FromState{}, L);
    if (L) lua_close(L);
    return config;
}

void PlatformConfig::readState(lua_State* L) {
    // Resetting first means a missing or wrong global never leaves values from an earlier read.
    mPlatformCode = 0;
    mPlatformCodeText = "not set";
    mModes.clear();
    if (!L) return;
    lua_getglobal(L, "platformCode");
    const int type = lua_type(L, -1);
    if (type == LUA_TNUMBER) {
        // Only a whole number is a code: 1.5 is refused, never cut to 1.
        const double value = lua_tonumber(L, -1);
        // Only a whole number from 0 to 65535 is taken; anything else, such as 1.5 or 70000, keeps
        // code 0 and records the exact text for the constructor's fatal message.
        if (value == std::floor(value) && value >= 0.0 && value <= 0xFFFF) {
            mPlatformCode = static_cast<int>(value);
            mPlatformCodeText = std::to_string(mPlatformCode);
        } else {
            char text[64];
            // %.17g prints enough digits for the double to read back unchanged.
            std::snprintf(text, sizeof(text), "%.17g", value);
            mPlatformCodeText = text;
        }
    } else {
        mPlatformCodeText = type == LUA_TNIL ? std::string("not set") : std::string("a ") + lua_typename(L, type);
    }
    lua_pop(L, 1);

    lua_getglobal(L, "modes");
    if (lua_istable(L, -1)) {
        const int modes = lua_gettop(L);
        lua_pushnil(L);
        // lua_next needs the key left on top after each value is popped; entries are visited in
        // lua_next's order, and entries that are not tables are skipped.
        while (lua_next(L, modes) != 0) {
            if (lua_istable(L, -1)) {
                const int entryIndex = lua_gettop(L);
                PlatformModeEntry entry;
                entry.className = stringField(L, entryIndex, "class");
                lua_getfield(L, entryIndex, "params");
                if (lua_istable(L, -1)) {
                    const int params = lua_gettop(L);
                    lua_pushnil(L);
                    while (lua_next(L, params) != 0) {
                        if (lua_istable(L, -1)) {
                            const int param = lua_gettop(L);
                            // A later parameter with the same key replaces an earlier one.
                            entry.params[stringField(L, param, "key")] = stringField(L, param, "val");
                        }
                        lua_pop(L, 1);
                    }
                }
                // Pops the params field whether or not it was a table.
                lua_pop(L, 1);
                mModes.push_back(std::move(entry));
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}
