/*
 * Shared steps of sprite descriptions, used the same way for Lua tables and XML elements: opening
 * a sprite script's table, turning a blend word into a mode, reading numbered frames with their
 * textures, and covering a whole texture with frame 0. The frame readers add each frame's texture
 * to the given render data and push its rectangle onto the frame list, so textures and frames stay
 * in step by index. A texture or script that fails to load is fatal here.
 */
#include "sprite_description.h"

#include "animation_lua_values.h"
#include "file_system.h"
#include "format_string.h"
#include "lua_script2.h"
#include "render_data.h"
#include "report_assert.h"
#include "sprite_texture_access.h"
#include "xml_data_reader.h"

namespace QV {

namespace {

Texture* frameTexture(const std::string& image, const std::string& package) {
    Texture* texture = requestSpriteTexture(image, package);
    // Fatal rather than null, so every frame that is read has a texture.
    if (!texture) QV_FATAL("Failed to load texture");
    return texture;
}

// Without a rectangle frame 0 is the whole texture and later frames are empty.
Rect defaultFrame(uint32_t k, const Texture* texture) {
    // For a 128 x 64 texture, frame 0 defaults to 0, 0, 128, 64 and frame 1 to an empty rectangle.
    if (k != 0) return Rect();
    return Rect(0.0f, 0.0f, float(spriteTextureWidth(texture)), float(spriteTextureHeight(texture)));
}

}  // namespace

void openSpriteTable(LuaScript2& lua, const std::string& script, const std::string& table,
                     const std::string& package) {
    if (!lua.loadScript(script, package)) {
        const std::string failure = lua.describeLoadFailure(script, package);
        // The failure text becomes the content file in scope, so the fatal report is charged to
        // that script.
        ContentFileScope content(failure);
        QV_FATAL("Failed to load sprite script " + failure);
    }
    if (!lua.openTable(table.c_str())) {
        const std::string file = contentFileText(script, package);
        ContentFileScope content(file);
        QV_FATAL("Failed to open table '" + table + "' in sprite script " + file);
    }
}

void applyBlendWord(RenderData* data, bool found, const std::string& word) {
    // Any other word leaves the mode as it was.
    if (!found || word == "alpha") {
        data->mBlendMode = 0;
    } else if (word == "color") {
        data->mBlendMode = 1;
    } else if (word == "add") {
        data->mBlendMode = 2;
    }
}

void parseSpriteFrames(LuaScript2& script, RenderData* data, std::vector<Rect>& frames) {
    int paired = 0;
    script.pushField("ETC1PairedTextures");
    script.topToInt(&paired);
    lua_pop(script.state(), 1);
    // Stays 0 when the key is missing or not a number.
    data->mCopiedValue = paired;
    // Keys are Image0, Image1, ... read until the first missing one, so Image0 and Image2 without
    // Image1 give a single frame. A missing Package k falls back to "default".
    for (uint32_t k = 0;; ++k) {
        std::string image;
        if (!script.getString(formatString("Image%u", k).c_str(), &image)) break;
        std::string package;
        if (!script.getString(formatString("Package%u", k).c_str(), &package)) package = "default";
        Texture* texture = frameTexture(image, package);
        data->addTexture(texture);
        Rect frame;
        if (!readLuaRect(script, formatString("SrcRect%u", k).c_str(), &frame)) frame = defaultFrame(k, texture);
        frames.push_back(frame);
    }
}

void parseSpriteFrames(XmlDataReader& reader, RenderData* data, std::vector<Rect>& frames) {
    int paired = 0;
    reader.readInt("ETC1PairedTextures", &paired);
    data->mCopiedValue = paired;
    for (uint32_t k = 0;; ++k) {
        std::string image;
        if (!reader.readString(formatString("Image%u", k).c_str(), &image)) break;
        std::string package;
        if (!reader.readString(formatString("Package%u", k).c_str(), &package)) package = "default";
        Texture* texture = frameTexture(image, package);
        data->addTexture(texture);
        Rect frame;
        if (!reader.readRect(formatString("SrcRect%u", k).c_str(), &frame)) frame = defaultFrame(k, texture);
        frames.push_back(frame);
    }
}

Rect useWholeTexture(RenderData* data, Texture* texture, std::vector<Rect>& frames) {
    // A null texture still gives a 32 x 32 frame but adds no texture. Frame 0 is replaced if
    // present, so any later frames survive.
    uint32_t w = 32, h = 32;
    if (texture) {
        data->addTexture(texture);
        w = spriteTextureWidth(texture);
        h = spriteTextureHeight(texture);
    }
    const Rect whole(0.0f, 0.0f, float(w), float(h));
    if (frames.empty()) {
        frames.push_back(whole);
    } else {
        frames[0] = whole;
    }
    return whole;
}

}  // namespace QV
