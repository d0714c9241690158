#pragma once

#include <pthread.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "color.h"
#include "singleton.h"

namespace QV {

class LuaScript2;
class UIFont;

// Named text settings read from a preset script of the font package.
struct FontPreset {
    float xcoeff = 0.0f;
    float ycoeff = 0.0f;
    int32_t halign = 0;
    int32_t valign = 0;
    bool wordWrap = false;
    // One reference from UIFontManager::getFont, released by the preset's user.
    UIFont* font = nullptr;
    Color color;
};

// Shares the user-interface fonts by name with reference counts, and knows
// the package that holds the current language's fonts and presets. Loading
// jobs take fonts while the frame lets go of others: a recursive mutex guards
// every operation, so a font is never handed out as its last user frees it.
class UIFontManager : public Singleton<UIFontManager> {
public:
    UIFontManager();
    // Deletes every font still held, whatever its count.
    ~UIFontManager() override;

    // The font of that name, loaded on first request; one more reference.
    // Null for an empty name.
    UIFont* getFont(const std::string& name);
    // One reference less; the last one deletes the font. Unknown pointers are ignored.
    void releaseFont(UIFont* font);
    // From "font_settings_xml" of the current language, decided once per run;
    // "default" without that file.
    const std::string& fontPackage();
    // 0 when the table was read into the preset, 1 when the preset is null or
    // the script or table is missing.
    int32_t loadPreset(FontPreset* preset, const std::string& tableName, const std::string& scriptName);
    // Loads a preset script of the font package into the script and opens the
    // preset's table. A failure is logged, naming the file and why, each
    // reason once a run: every label of every window asks again.
    bool openPreset(LuaScript2& script, const std::string& tableName, const std::string& scriptName);

    size_t fontCount() const;

private:
    mutable pthread_mutex_t mMutex;
    std::map<std::string, UIFont*> mFonts;
    std::string mFontPackage;
    bool mPackageKnown = false;
    std::set<std::string> mPresetsReported;
};

}  // namespace QV
