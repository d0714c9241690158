/*
 * Reads the Lua config script into a list of platforms and chooses the current platform and the
 * languages. load clears earlier results, walks config.platforms entry by entry with readPlatform,
 * then matches gCurrentPlatformName, taking it from the script's currentPlatform only when nothing
 * set it before. Missing tables, names and directories, and a bad resolution, go to QV_FATAL,
 * while the optional fields get defaults. The accessors read the chosen platform, or a
 * default-constructed one while none is chosen.
 */
#include "config_manager.h"

extern "C" {
#include <lua.h>
}

#include "file_system.h"
#include "format_string.h"
#include "log_system.h"
#include "lua_script2.h"
#include "report_assert.h"

namespace QV {

std::string gCurrentPlatformName;

namespace {

// Read by the accessors whenever no platform is chosen.
const ConfigPlatform kNoPlatform;

// Skipped when no LogSystem instance exists.
void note(const std::string& line) {
    if (LogSystem* log = LogSystem::instancePointer()) log->write(line);
}

ConfigPlatform readPlatform(LuaScript2& script) {
    lua_State* L = script.state();
    ConfigPlatform platform;
    if (!script.getString("name", &platform.name)) QV_FATAL("An entry of \"platforms\" has no \"name\"");

    if (!script.openTable("directories")) {
        QV_FATAL(formatString("Platform '%s' has no table \"directories\"", platform.name.c_str()));
    }
    // A lua_next walk: nil starts it, each step pushes key and value, and popping only the value
    // leaves the key for the next step. Entries that topToString rejects are skipped.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        std::string directory;
        if (script.topToString(&directory)) platform.directories.push_back(directory);
        lua_pop(L, 1);
    }
    script.closeTable();

    script.pushField("resolution");
    // Needs a table whose entries 1 and 2 both read as ints, such as {1280, 720}; anything else is
    // fatal.
    bool sized = lua_istable(L, -1) && script.getIntAt(1, &platform.resolution.width) &&
                 script.getIntAt(2, &platform.resolution.height);
    lua_pop(L, 1);
    if (!sized) {
        platform.resolution = ConfigResolution();
        QV_FATAL(formatString("Platform '%s' has no \"resolution\" of two numbers", platform.name.c_str()));
    }
    // Later code divides by these.
    if (platform.resolution.width <= 0 || platform.resolution.height <= 0) {
        QV_FATAL(formatString("Platform '%s' has resolution %ix%i; both sides must be positive",
                              platform.name.c_str(), platform.resolution.width,
                              platform.resolution.height));
    }

    script.pushField("fullscreenFitType");
    // Absent or unreadable values default to 0 here and to 1.33 below.
    if (!script.topToIntChecked(&platform.fullscreenFitType)) platform.fullscreenFitType = 0;
    lua_pop(L, 1);

    script.pushField("fullscreenMinimalAspect");
    if (!script.topToFloat(&platform.fullscreenMinimalAspect)) {
        platform.fullscreenMinimalAspect = 1.33f;
    }
    lua_pop(L, 1);

    platform.workspaceZoom = 1.0f;
    // workspaceZoom is read only for fit type 2; every other type keeps 1.0.
    if (platform.fullscreenFitType == 2) {
        script.pushField("workspaceZoom");
        if (!script.topToFloat(&platform.workspaceZoom)) platform.workspaceZoom = 1.0f;
        lua_pop(L, 1);
    }
    return platform;
}

}  // namespace

void ConfigManager::load() {
    // Reset first, so a second load replaces the list instead of appending to it.
    mPlatforms.clear();
    mCurrentPlatform = nullptr;
    LuaScript2 script(createLuaState());
    lua_State* L = script.state();
    const std::string file = contentFileText("config");
    ContentFileScope content(file);
    if (!script.loadScript("config", "default")) QV_FATAL("Failed to load config file " + file + ": " + script.loadError());
    if (!script.openTable("config")) QV_FATAL("Failed to open table \"config\" in " + file);
    if (!script.openTable("platforms")) QV_FATAL("No table \"platforms\" in " + file);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (!script.openTopTable()) QV_FATAL("An entry of \"platforms\" is no table in " + file);
        mPlatforms.push_back(readPlatform(script));
        script.closeTable();
        lua_pop(L, 1);
    }
    script.closeTable();

    // A name set beforehand wins over the script's currentPlatform.
    if (gCurrentPlatformName.empty()) {
        if (!script.getString("currentPlatform", &gCurrentPlatformName)) QV_FATAL("No \"currentPlatform\" in " + file);
    }
    // The pointer is taken only after every push_back, so no growth of mPlatforms moves it before
    // the next load; with duplicate names the first entry wins.
    for (const ConfigPlatform& platform : mPlatforms) {
        if (platform.name == gCurrentPlatformName) {
            mCurrentPlatform = &platform;
            break;
        }
    }
    if (!mCurrentPlatform) QV_FATAL("Failed to find platform with specified name '" + gCurrentPlatformName + "' in " + file);
    note(formatString("Current platform: %s", gCurrentPlatformName.c_str()));

    // currentLanguage falls back to "en"; defaultLanguage keeps its previous value when absent.
    if (!script.getString("currentLanguage", &mCurrentLanguage)) mCurrentLanguage = "en";
    script.getString("defaultLanguage", &mDefaultLanguage);
    note(formatString("Current language: %s", mCurrentLanguage.c_str()));
    // Closes the config table opened at the start.
    script.closeTable();
}

const std::vector<std::string>* ConfigManager::currentPlatformDirectories() const {
    // Matches by name like load, so it finds the same first entry, or returns null when no entry
    // matches.
    for (const ConfigPlatform& platform : mPlatforms) {
        if (platform.name == gCurrentPlatformName) return &platform.directories;
    }
    return nullptr;
}

const ConfigResolution& ConfigManager::resolution() const {
    return (mCurrentPlatform ? *mCurrentPlatform : kNoPlatform).resolution;
}

int ConfigManager::fullscreenFitType() const {
    return (mCurrentPlatform ? *mCurrentPlatform : kNoPlatform).fullscreenFitType;
}

float ConfigManager::fullscreenMinimalAspect() const {
    return (mCurrentPlatform ? *mCurrentPlatform : kNoPlatform).fullscreenMinimalAspect;
}

float ConfigManager::workspaceZoom() const {
    return (mCurrentPlatform ? *mCurrentPlatform : kNoPlatform).workspaceZoom;
}

}  // namespace QV
