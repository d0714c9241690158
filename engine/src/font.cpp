/*
 * Builds a debug bitmap font from a Lua description and draws byte strings with it. load runs the
 * script, checks that "Image" is a string or number and "CharList" is a table, and turns each
 * five-number entry (code, x, y, width, height) into a glyph stored at index code minus the first
 * code. drawText draws each glyph by moving, resizing and redrawing the one sprite. Bad
 * descriptions end in a report and a trap instead of a return. load releases the old glyphs and
 * sprite first; until a load creates the sprite, drawText draws nothing.
 */
#include "font.h"

extern "C" {
#include <lua.h>
}

#include <cmath>
#include <cstdint>

#include "file_system.h"
#include "format_string.h"
#include "log_system.h"
#include "lua_script2.h"
#include "rect.h"
#include "report_assert.h"
#include "sprite.h"
#include "sprite_manager.h"

namespace QV {

namespace {

// The line tells description faults apart (29 script not run, 36 "Image"
// missing or of another type, 65 "CharList" missing, 76 codes not ascending);
// the description names the script, its path and what is wrong with it.
[[noreturn]] void descriptionFault(int line, const std::string& file, const std::string& why) {
    // Never returns, so no caller goes on after a fault.
    reportAssert("QV", "Font script " + file + " " + why, "font", line);
    breakpointTrap();
}

std::string typeText(lua_State* L, int type) {
    // A nil value reads as "missing"; any other type reads as "a string", "a number" and so on.
    return type == LUA_TNIL ? std::string("missing") : std::string("a ") + lua_typename(L, type);
}

// Keeps the float-to-int cast defined: 65.9 gives 65, 3e9 gives INT32_MAX and NaN gives 0.
int32_t truncateCode(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

struct Record {
    int32_t code;
    float x, y, width, height;
};

}  // namespace

Font::~Font() { release(); }

// Returns the sprite to the sprite manager when one exists; otherwise the pointer is just dropped.
// Afterwards the font is empty.
void Font::release() {
    mGlyphs.clear();
    mGlyphs.shrink_to_fit();
    if (mSprite) {
        if (SpriteManager<Sprite>* sprites = SpriteManager<Sprite>::instancePointer()) sprites->destroySprite(mSprite);
        mSprite = nullptr;
    }
    mFirstCode = mLastCode = mGlyphCount = 0;
}

bool Font::load(const std::string& name) {
    const std::string where = contentFileText(name);
    ContentFileScope file(where);
    release();
    FileSystem* files = FileSystem::instancePointer();
    // A font that is not listed is a warning and a false return, not a fault.
    if (!files || !files->hasFile("default", name)) {
        logLine(formatString("WARNING: Debug font '%s' is not in the file lists", name.c_str()));
        return false;
    }
    LuaScript2 script(createLuaState());
    lua_State* L = script.state();
    std::string error;
    if (!runScriptFile(L, name, &error)) descriptionFault(29, where, "failed: " + error);
    // Empties the stack so that the -1 and -2 indices below refer only to values pushed here.
    lua_settop(L, 0);

    lua_getglobal(L, "Image");
    const int imageType = lua_type(L, -1);
    lua_pop(L, 1);
    if (imageType != LUA_TSTRING && imageType != LUA_TNUMBER) {
        descriptionFault(36, where, "names no picture: \"Image\" is " + typeText(L, imageType) + ", not a name");
    }
    // Whatever the description names, the debug font's picture is this one.
    mSprite = SpriteManager<Sprite>::instance()->createSpriteFromImage("font2_image", "default");

    lua_getglobal(L, "CharList");
    if (!lua_istable(L, -1)) {
        const int listType = lua_type(L, -1);
        descriptionFault(65, where, "lists no glyphs: \"CharList\" is " + typeText(L, listType) + ", not a table");
    }
    std::vector<Record> records;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        float code = 0, x = 0, y = 0, w = 0, h = 0;
        // Entries that do not yield five numbers are skipped without a report.
        if (LuaStackSlot(L, lua_gettop(L)).readFiveNumbers(&code, &x, &y, &w, &h)) {
            records.push_back(Record{truncateCode(code), x, y, w, h});
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // An empty list still succeeds; with a glyph count of 0, glyphForByte returns -1 for every
    // byte.
    if (records.empty()) return true;

    // The first and last records are taken as the lowest and highest codes.
    const int64_t first = records.front().code;
    const int64_t last = records.back().code;
    const int64_t count = last - first + 1;
    // A descending list gives a negative range; a repeated code a range
    // smaller than the list.
    if (count < static_cast<int64_t>(records.size())) {
        descriptionFault(76, where, formatString("lists its codes out of order or twice: %zu entries from code %lld to %lld",
                                                 records.size(), static_cast<long long>(first),
                                                 static_cast<long long>(last)));
    }
    if (count > kMaxGlyphCount) {
        descriptionFault(76, where, formatString("spans more than %i codes", kMaxGlyphCount));
    }
    // The casts fit, because count is at most kMaxGlyphCount and both codes came from int32
    // values.
    mFirstCode = static_cast<int32_t>(first);
    mLastCode = static_cast<int32_t>(last);
    mGlyphCount = static_cast<int32_t>(count);
    mGlyphs.assign(static_cast<size_t>(count), FontGlyph());
    // The first record of each code fills its glyph.
    for (const Record& r : records) {
        const int64_t k = static_cast<int64_t>(r.code) - first;
        // For example, the codes 32, 200, 40 give first 32 and count 9, so code 200 (k = 168) is
        // skipped.
        if (k < 0 || k >= count) continue;
        FontGlyph& g = mGlyphs[static_cast<size_t>(k)];
        // A glyph whose index is -1 counts as unfilled; once set to k, later records for the same
        // code leave it alone.
        if (g.index != -1) continue;
        g.x = r.x;
        g.y = r.y;
        g.width = r.width;
        g.height = r.height;
        g.index = static_cast<int32_t>(k);
    }
    return true;
}

int32_t Font::glyphForByte(uint8_t byte) const {
    // Works modulo 256: with a first code of 32, 'A' (65) gives 33, and byte 10 gives 234, which
    // is refused unless the range is that long.
    const int32_t d = (static_cast<int32_t>(byte) - (mFirstCode & 0xFF)) & 0xFF;
    if (d >= mGlyphCount || mGlyphs[static_cast<size_t>(d)].index == -1) return -1;
    return d;
}

void Font::drawText(const Vector2<float>& position, const std::string& text, float scale, const Color& color) {
    if (!mSprite) return;
    float advance = 0.0f;
    for (char c : text) {
        const int32_t d = glyphForByte(static_cast<uint8_t>(c));
        if (d < 0) continue;
        const FontGlyph& g = mGlyphs[static_cast<size_t>(d)];
        mSprite->setSrcRect(0, Rect(g.x, g.y, g.x + g.width, g.y + g.height), false);
        mSprite->updateTexCoords();
        mSprite->setPosition(position.x + advance, position.y);
        mSprite->setSize(Vector2<float>(g.width, g.height));
        mSprite->setColor(color);
        mSprite->updateVertices();
        mSprite->draw();
        // Only the spacing is scaled; each glyph is drawn at its picture size.
        advance += scale != 1.0f ? g.width * scale : g.width;
    }
}

void Font::drawText(const std::string& text, float x, float y, float scale, float r, float g, float b, float a) {
    drawText(Vector2<float>(x, y), text, scale, Color(r, g, b, a));
}

}  // namespace QV
