/*
 * Loads a bitmap font from a Lua description script and answers measuring and line-breaking
 * questions about it. load reads up to four picture levels, each with its own glyph rectangles. It
 * fills a direct index from UTF-16 code unit to glyph number and records the widest and tallest
 * glyphs. selectMipLevel then keeps a sprite only for the level whose scale is nearest the render
 * system's fit scale. Measuring, line height and snapping read level-0 rectangles and the fit
 * scale, so their results do not depend on which level is drawn.
 */
#include "ui/ui_font.h"

extern "C" {
#include <lua.h>
}

#include <cmath>
#include <limits>

#include "config_manager.h"
#include "fast_sprite.h"
#include "file_system.h"
#include "format_string.h"
#include "lua_script2.h"
#include "render_system.h"
#include "report_assert.h"
#include "sprite_manager.h"

namespace QV {

namespace {

// Reports the fault and then traps; being noreturn, callers put no recovery code after a failed
// check.
[[noreturn]] void descriptionFault(int line, const std::string& description = std::string()) {
    reportAssert("QV", description, "ui_font", line);
    breakpointTrap();
}

// Element i (1-based) of the table on top as a number; 0 when missing.
double numberAt(lua_State* L, int i) {
    lua_rawgeti(L, -1, i);
    // lua_isnumber also accepts strings that convert to numbers, so an entry "12" reads as 12.
    const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return value;
}

// Truncated toward zero, low 16 bits kept.
uint16_t codeUnit(double value) {
    // Non-finite values and values outside the int64 range give 0, so the casts below stay
    // defined. Example: 65601.9 truncates to 65601, and 65601 & 0xFFFF is 65; -1 becomes 0xFFFF,
    // which load rejects.
    if (!std::isfinite(value)) return 0;
    const double t = std::trunc(value);
    if (t >= 9.2e18 || t <= -9.2e18) return 0;
    return static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(t)) & 0xFFFF);
}

// Counts every key lua_next visits, not only the array part; expects the table on top of the stack
// and leaves it there.
int countEntries(lua_State* L) {
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        ++count;
        lua_pop(L, 1);
    }
    return count;
}

// The pointer is cleared even when no sprite manager exists, so currentLevel no longer reports
// this level.
void destroyLevelSprite(UIFontLevel& level) {
    if (!level.sprite) return;
    if (SpriteManager<FastSprite>* sprites = SpriteManager<FastSprite>::instancePointer()) {
        sprites->destroySprite(level.sprite);
    }
    level.sprite = nullptr;
}

}  // namespace

UIFont::UIFont(const std::string& name, const std::string& package) : mGlyphIndex(new uint16_t[kIndexSize]) {
    for (uint32_t i = 0; i < kIndexSize; ++i) mGlyphIndex[i] = kNoGlyph;
    load(name, package);
}

UIFont::~UIFont() {
    for (int i = 0; i < mLevelCount; ++i) destroyLevelSprite(mLevels[i]);
}

// Lets a repeated load start from no levels; scales go back to 1 for slots that are reused later.
void UIFont::releaseLevels() {
    for (int i = 0; i < mLevelCount; ++i) {
        destroyLevelSprite(mLevels[i]);
        mLevels[i].scale = 1.0f;
    }
    mLevelCount = 0;
}

void UIFont::load(const std::string& name, const std::string& package) {
    ContentFileScope file(name, package);
    LuaScript2 script(createLuaState());
    if (!script.loadScript(name, package)) {
        descriptionFault(52, formatString("Failed to load %s in %s package: ", name.c_str(), package.c_str()) +
                                 script.describeLoadFailure(name, package));
    }
    lua_State* L = script.state();
    // Empties the stack so that index -1 below always names the global just pushed.
    lua_settop(L, 0);
    releaseLevels();
    for (uint32_t i = 0; i < kIndexSize; ++i) mGlyphIndex[i] = kNoGlyph;
    mGlyphCount = 0;

    // Slots without an image are skipped and later images are packed down. With only Image and
    // MIP2, MIP2 becomes level 1 but keeps the scale read from MIP2Scale, while its glyph list is
    // read below as CharList1.
    for (int i = 0; i < kMaxLevels; ++i) {
        std::string image;
        script.getString(i == 0 ? "Image" : formatString("MIP%i", i).c_str(), &image);
        if (image.empty()) continue;
        UIFontLevel& level = mLevels[mLevelCount++];
        lua_getglobal(L, formatString("MIP%iScale", i).c_str());
        level.scale = lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : 1.0f;
        lua_pop(L, 1);
        level.image = image;
        level.package = package;
        level.sprite = nullptr;
    }
    // Runs before any glyph list is read, because the sprite needs only the image and the package.
    selectMipLevel();

    lua_getglobal(L, "CharList");
    if (!lua_istable(L, -1)) descriptionFault(90, "The font has no table \"CharList\"");
    const int count = countEntries(L);
    lua_pop(L, 1);
    // Glyph numbers are 16-bit and 0xFFFF means none.
    if (count > static_cast<int>(kNoGlyph)) {
        descriptionFault(90, formatString("Font %s lists more than %i characters", name.c_str(), int(kNoGlyph)));
    }
    mGlyphCount = count;

    // Holds each CharList entry's character by position, so later level lists can be checked
    // against it.
    std::vector<uint16_t> codes(static_cast<size_t>(count), 0);
    for (int t = 0; t < mLevelCount; ++t) {
        UIFontLevel& level = mLevels[t];
        level.glyphs.assign(static_cast<size_t>(count), UIFontGlyph());
        const std::string list = t == 0 ? std::string("CharList") : formatString("CharList%i", t);
        lua_getglobal(L, list.c_str());
        if (!lua_istable(L, -1)) descriptionFault(106, "Failed to open font CharList table!");
        int number = 0;
        lua_pushnil(L);
        // Entries are numbered in lua_next traversal order. Each is a table {code, x, y, width,
        // height}, and missing fields read as 0.
        while (lua_next(L, -2) != 0) {
            if (!lua_istable(L, -1)) {
                descriptionFault(113, formatString("Entry %i of %s is not a table", number + 1, list.c_str()));
            }
            // A level list may neither be longer than "CharList" nor name
            // other characters at the same numbers.
            if (number >= count) {
                descriptionFault(113, formatString("Font %s: %s has more entries than CharList", name.c_str(),
                                                   list.c_str()));
            }
            const uint16_t code = codeUnit(numberAt(L, 1));
            if (code == kNoGlyph) {
                descriptionFault(125, formatString("Entry %i of %s has the character 0xFFFF, which means none",
                                                   number + 1, list.c_str()));
            }
            if (t == 0) {
                codes[static_cast<size_t>(number)] = code;
            } else if (codes[static_cast<size_t>(number)] != code) {
                descriptionFault(113, formatString("Font %s: %s entry %i is not the character of CharList",
                                                   name.c_str(), list.c_str(), number + 1));
            }
            // A code listed twice ends up pointing at its later entry. code cannot be 0xFFFF here,
            // so it is always below kIndexSize.
            mGlyphIndex[code] = static_cast<uint16_t>(number);
            UIFontGlyph& glyph = level.glyphs[static_cast<size_t>(number)];
            glyph.x = static_cast<float>(numberAt(L, 2));
            glyph.y = static_cast<float>(numberAt(L, 3));
            glyph.width = static_cast<float>(numberAt(L, 4));
            glyph.height = static_cast<float>(numberAt(L, 5));
            ++number;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }

    mWidestWidth = mTallestHeight = 0.0f;
    mWidestCharacter = mTallestCharacter = 0;
    // Without levels or glyphs, the widest and tallest sizes stay 0 with character 0.
    if (mLevelCount == 0 || count == 0) return;
    // The lowest code of each glyph, from one pass over the index.
    std::vector<uint16_t> lowest(static_cast<size_t>(count), 0);
    std::vector<bool> seen(static_cast<size_t>(count), false);
    // Scanning upward makes the first code seen for a glyph its lowest. A glyph whose code was
    // taken over by a later duplicate entry is never seen and keeps code 0.
    for (uint32_t c = 0; c < kIndexSize; ++c) {
        const uint16_t g = mGlyphIndex[c];
        if (g == kNoGlyph || g >= count || seen[g]) continue;
        seen[g] = true;
        lowest[g] = static_cast<uint16_t>(c);
    }
    const std::vector<UIFontGlyph>& glyphs = mLevels[0].glyphs;
    // Strict comparisons keep the first glyph in list order on a tie; only level-0 sizes are
    // compared.
    for (int g = 0; g < count; ++g) {
        if (glyphs[static_cast<size_t>(g)].width > mWidestWidth) {
            mWidestWidth = glyphs[static_cast<size_t>(g)].width;
            mWidestCharacter = lowest[static_cast<size_t>(g)];
        }
        if (glyphs[static_cast<size_t>(g)].height > mTallestHeight) {
            mTallestHeight = glyphs[static_cast<size_t>(g)].height;
            mTallestCharacter = lowest[static_cast<size_t>(g)];
        }
    }
}

float UIFont::fitScale() {
    RenderSystem* render = RenderSystem::instancePointer();
    if (!render) return 1.0f;
    Vector2<float> size, offset;
    float scale = 1.0f;
    render->getWorkspaceFit(size, offset, scale);
    return scale;
}

// Example: fit scale 0.6 with level scales 1.0 and 0.5 gives distances 0.4 and 0.1, so level 1 is
// chosen. The other levels' sprites are destroyed before the chosen one is created, so at most one
// level holds a texture afterwards.
UIFontLevel* UIFont::selectMipLevel() {
    if (mLevelCount == 0) return nullptr;
    const float s = fitScale();
    int chosen = 0;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < mLevelCount; ++i) {
        const float distance = std::fabs(s - mLevels[i].scale);
        if (distance <= best) {
            best = distance;
            chosen = i;
        }
    }
    for (int i = 0; i < mLevelCount; ++i) {
        if (i != chosen) destroyLevelSprite(mLevels[i]);
    }
    UIFontLevel& level = mLevels[chosen];
    if (!level.sprite) {
        level.sprite = SpriteManager<FastSprite>::instance()->createSpriteFromImage(level.image, level.package);
    }
    return &level;
}

int UIFont::currentLevel() const {
    for (int i = 0; i < mLevelCount; ++i) {
        if (mLevels[i].sprite) return i;
    }
    return -1;
}

Vector2<float> UIFont::snapToPixels(const Vector2<float>& position) const {
    const float s = fitScale();
    // A zero, negative or non-finite scale would make the division meaningless, so the position is
    // returned unchanged.
    if (!(s > 0.0f) || !std::isfinite(s)) return position;
    auto snap = [s](float c) {
        const float scaled = c * s;
        const float whole = std::trunc(scaled);
        // Example: scale 2 and coordinate 1.3 give 2.6, whole 2 and fraction 0.6, so 3 window
        // pixels, returned as 1.5.
        return (scaled - whole > 0.5f ? whole + 1.0f : whole) / s;
    };
    return Vector2<float>(snap(position.x), snap(position.y));
}

// Each glyph adds its width and one spacing, the last glyph included: two glyphs of width 10 with
// spacing 5 and xcoeff 1 give 30. A character without a glyph adds nothing, not even spacing.
float UIFont::measureRun(const char16_t* first, const char16_t* end, float xcoeff) const {
    if (!measurable() || !first || first >= end) return 0.0f;
    const std::vector<UIFontGlyph>& glyphs = mLevels[0].glyphs;
    const float spacing = mSpacingX * xcoeff;
    float width = 0.0f;
    for (const char16_t* c = first; c < end; ++c) {
        const uint16_t g = glyphOf(*c);
        if (g == kNoGlyph) continue;
        width += glyphs[g].width + spacing;
    }
    return width;
}

bool UIFont::isCjkLanguage(const std::string& language) {
    return language == "ja" || language == "JA" || language == "ko" || language == "KO" || language == "ch" ||
           language == "CH";
}

UIFont::BreakPoint UIFont::canBreak(char16_t c, char16_t next) {
    const ConfigManager* config = ConfigManager::instancePointer();
    return canBreak(c, next, config && isCjkLanguage(config->currentLanguage()));
}

UIFont::BreakPoint UIFont::canBreak(char16_t c, char16_t next, bool cjk) {
    bool allowed;
    if (!cjk) {
        allowed = c == u' ' || c == u'\n';
    } else if (next == 0x3001 || next == 0x3002 || next == 0xFF1F || next == 0xFF01) {
        // These never begin a line.
        allowed = false;
    } else {
        // Any code above 0x00FF allows a break after it, so ideographic text can wrap between
        // characters. The returned character is c, or 0 when no break is allowed.
        allowed = c == u' ' || c == u'\n' || c > 0x00FF;
    }
    return BreakPoint{allowed, allowed ? c : char16_t(0)};
}

// Uses the height of the first CharList entry, not the tallest glyph's; that height is 0 when
// nothing is measurable.
float UIFont::lineHeight(float ycoeff) const {
    const float glyph0 = measurable() ? mLevels[0].glyphs[0].height : 0.0f;
    return mSpacingY * ycoeff + glyph0;
}

float UIFont::totalHeight(int lineCount, float ycoeff) const {
    const float lh = lineHeight(ycoeff);
    // Spacing separates lines only. With spacing 5, ycoeff 1 and a glyph-0 height of 20, three
    // lines give 3 × 25 − 5 = 70; a count of zero or less gives one line's height.
    if (lineCount <= 1) return lh;
    return float(lineCount) * lh - mSpacingY * ycoeff;
}

}  // namespace QV
