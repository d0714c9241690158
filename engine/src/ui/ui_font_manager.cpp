/*
 * Shares UIFont objects by name with reference counts, finds the font package from the
 * localization XML once per run, and reads text presets from Lua tables. Calls to getFont and
 * releaseFont pair up: each getFont adds a reference, and the release that brings the count to
 * zero deletes the font and its map entry. getFont and loadPreset hold the mutex while calling
 * fontPackage or openPreset, which lock it again, so the same thread must be able to lock it
 * twice.
 */
#include "ui/ui_font_manager.h"

extern "C" {
#include <lua.h>
}

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "file.h"
#include "file_system.h"
#include "log_system.h"
#include "lua_script2.h"
#include "mutex_lock.h"
#include "report_assert.h"
#include "ui/ui_font.h"

namespace QV {

namespace {

// A number field of the table on top of the stack.
bool numberField(lua_State* L, const char* name, double* value) {
    lua_getfield(L, -1, name);
    const bool ok = lua_isnumber(L, -1) != 0;
    if (ok) *value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return ok;
}

// Missing, non-numeric and non-finite values give 0. Other values clamp to the int32 range and
// truncate toward zero, so 3e9 gives INT32_MAX and -2.7 gives -2.
int32_t integerField(lua_State* L, const char* name) {
    double value = 0.0;
    if (!numberField(L, name, &value) || !std::isfinite(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Missing or non-numeric fields give 0.
float floatField(lua_State* L, const char* name) {
    double value = 0.0;
    return numberField(L, name, &value) ? static_cast<float>(value) : 0.0f;
}

}  // namespace

UIFontManager::UIFontManager() { initRecursiveMutex(&mMutex); }

UIFontManager::~UIFontManager() {
    {
        // Fonts are deleted whatever their reference count. The mutex is destroyed only after the
        // lock's scope has ended.
        MutexLock lock(&mMutex);
        for (auto& entry : mFonts) delete entry.second;
        mFonts.clear();
        mFontPackage.clear();
    }
    pthread_mutex_destroy(&mMutex);
}

size_t UIFontManager::fontCount() const {
    MutexLock lock(&mMutex);
    return mFonts.size();
}

UIFont* UIFontManager::getFont(const std::string& name) {
    if (name.empty()) return nullptr;
    MutexLock lock(&mMutex);
    auto it = mFonts.find(name);
    if (it != mFonts.end()) {
        it->second->addReference();
        return it->second;
    }
    // The font is built while the lock is held, so a second request for the same name waits and
    // then finds it, instead of loading it twice.
    UIFont* font = new UIFont(name, fontPackage());
    mFonts[name] = font;
    font->addReference();
    return font;
}

void UIFontManager::releaseFont(UIFont* font) {
    MutexLock lock(&mMutex);
    // The search is by pointer, not by name; a pointer that is not in the map is ignored and its
    // count is left alone.
    for (auto it = mFonts.begin(); it != mFonts.end(); ++it) {
        if (it->second != font) continue;
        if (font->releaseReference() <= 0) {
            // erase still works after delete, because the iterator refers to the map node, not to
            // the font.
            delete font;
            mFonts.erase(it);
        }
        return;
    }
}

const std::string& UIFontManager::fontPackage() {
    MutexLock lock(&mMutex);
    // The result is cached after the first call, the "default" fallback included, so later changes
    // to the file are not seen.
    if (mPackageKnown) return mFontPackage;
    std::unique_ptr<File> file(Singleton<FileSystem>::instance()->open("localization", "font_settings_xml"));
    if (!file) {
        mFontPackage = "default";
    } else {
        std::vector<char> bytes;
        const uint32_t size = readWholeFile(*file, bytes);
        file->close();
        pugi::xml_document document;
        if (!document.load_buffer(bytes.data(), size))
            QV_FATAL("Failed to parse XML " + contentFileText("font_settings_xml", "localization"));
        // A document lacking root, package or value yields an empty package name, because pugixml
        // returns "" for a missing attribute.
        mFontPackage = document.child("root").child("package").attribute("value").value();
    }
    mPackageKnown = true;
    return mFontPackage;
}

int32_t UIFontManager::loadPreset(FontPreset* preset, const std::string& tableName, const std::string& scriptName) {
    // A null preset returns before the mutex is taken.
    if (!preset) return 1;
    MutexLock lock(&mMutex);
    LuaScript2 script(createLuaState());
    if (!openPreset(script, tableName, scriptName)) return 1;
    lua_State* L = script.state();
    preset->halign = integerField(L, "halign");
    preset->valign = integerField(L, "valign");
    preset->xcoeff = floatField(L, "xcoeff");
    preset->ycoeff = floatField(L, "ycoeff");
    bool wordWrap = false;
    script.getBool("wordWrap", &wordWrap);
    preset->wordWrap = wordWrap;
    // Defaults are opaque white and the font "system_font_fnt"; the preset receives one font
    // reference from getFont.
    if (!script.getColorBytes("color", &preset->color)) preset->color = Color::fromBytes(255, 255, 255, 255);
    std::string font;
    if (!script.getString("font", &font)) font = "system_font_fnt";
    preset->font = getFont(font);
    // Closes the table that openPreset opened.
    script.closeTable();
    return 0;
}

bool UIFontManager::openPreset(LuaScript2& script, const std::string& tableName, const std::string& scriptName) {
    MutexLock lock(&mMutex);
    std::string why;
    if (script.loadTable(scriptName, fontPackage(), tableName.c_str(), &why)) return true;
    LogSystem* log = LogSystem::instancePointer();
    // A script that does not load fails every preset alike: said once.
    if (log && mPresetsReported.insert(why).second)
        log->write("ERROR: Failed to load font preset '" + tableName + "' of " + why);
    return false;
}

}  // namespace QV
