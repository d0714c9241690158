/*
 * Builds sprites from a Lua table, an XML element or a single texture, and keeps their two render
 * buffers in step. Each parse path makes a fresh four-vertex quad buffer and reads placement,
 * mirroring, angle and blend. It then collects frames and textures into the quad buffer, defaults
 * size, rotation centre and clip, and builds the mesh grid with its own vertex buffer. The mesh
 * buffer is reached through per-point position and colour pointers, which bindVertexPointers must
 * refresh whenever that buffer is replaced or copied. finishTextures runs last because it needs
 * both buffers and copies the quad's render state and textures onto the mesh.
 */
#include "sprite.h"

#include <cmath>

#include "animation_lua_values.h"
#include "file_system.h"
#include "format_string.h"
#include "log_system.h"
#include "lua_script2.h"
#include "render_data.h"
#include "report_assert.h"
#include "sprite_description.h"
#include "sprite_texture_access.h"
#include "vertex_format.h"
#include "xml_child_index.h"
#include "xml_data_reader.h"

namespace QV {

namespace {

// Colour of every mesh vertex when the description gives no Color.
const Color kOpaqueWhite = Color::fromBytes(255, 255, 255, 255);

// Replaces any earlier quad buffer with a new four-vertex one, so parsing a sprite again does not
// build on the old buffer.
void newQuad(RenderData*& data) {
    delete data;
    data = new RenderData();
    data->allocateVertices(4);  // zeroed: every z is 0
}

// Mesh sizes come from data: refuse what cannot be a grid.
uint32_t checkedMeshSize(const char* key, bool found, int value) {
    // A missing key is fatal before the range is checked; a present value must be 1 to
    // kMaxMeshCells, so sizeX 0 or 300 is fatal and sizeX 4 returns 4 cells.
    if (!found) QV_FATAL(formatString("Bad mesh size specified: no \"%s\"", key));
    if (value <= 0 || static_cast<uint32_t>(value) > Sprite::kMaxMeshCells) {
        QV_FATAL(formatString("Bad mesh size specified: \"%s\" is %d, not 1 to %u", key, value,
                              static_cast<unsigned>(Sprite::kMaxMeshCells)));
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

Sprite::Sprite() = default;

void Sprite::checkMeshPoint(int x, int y, int64_t index) const {
    // Callers compute the index in 64 bits, so a large y from data cannot wrap back into range. On
    // a 2 x 1 mesh there are 3 x 2 = 6 points: (1, 1) gives index 4 and passes, while (0, 2) gives
    // 6 and is fatal.
    if (index >= 0 && index < int64_t(gridPointCount())) return;
    QV_FATAL(formatString("Bad index specified: vertex (%d, %d) is outside the %ux%u mesh", x, y,
                          static_cast<unsigned>(mSizeX), static_cast<unsigned>(mSizeY)));
}

Sprite::~Sprite() {
    // Both render buffers belong to this sprite alone, which is why the copy constructor
    // deep-copies them.
    delete mQuadData;
    delete mMeshData;
}

// Copies every descriptive field but not the vertex pointers, because those point into the other
// sprite's mesh buffer.
Sprite::Sprite(const Sprite& other)
    : mAngle(other.mAngle),
      mFrames(other.mFrames),
      mPosition(other.mPosition),
      mRotationCenter(other.mRotationCenter),
      mScale(other.mScale),
      mSize(other.mSize),
      mClipRect(other.mClipRect),
      mClip(other.mClip),
      mMirrorH(other.mMirrorH),
      mMirrorV(other.mMirrorV),
      mBasePoints(other.mBasePoints),
      mSizeX(other.mSizeX),
      mSizeY(other.mSizeY),
      mDirty(other.mDirty),
      mMeshDescribed(other.mMeshDescribed),
      mTexCoords(other.mTexCoords) {
    if (other.mQuadData) mQuadData = new RenderData(*other.mQuadData);
    if (other.mMeshData) {
        mMeshData = new RenderData(*other.mMeshData);
        // Pointers are rebuilt into the copied buffer, so edits to this sprite's vertices cannot
        // reach the original; with no mesh buffer they stay empty.
        bindVertexPointers();
    }
    // Texture coordinates and inverse texel sizes are recomputed rather than copied. When the
    // copied mesh buffer already holds textures, finishTextures appends none.
    updateTexCoords();
    finishTextures();
}

void Sprite::loadFromScript(const std::string& script, const std::string& table, const std::string& package) {
    // A fault in the table is the script's, whoever asked for the sprite.
    ContentFileScope content(script, package);
    LuaScript2 lua(createLuaState());
    openSpriteTable(lua, script, table, package);
    parseTable(lua);
}

int Sprite::tryLoadFromScript(const std::string& script, const std::string& table, const std::string& package,
                              std::string* why) {
    ContentFileScope content(script, package);
    LuaScript2 lua(createLuaState());
    std::string failure;
    // Unlike loadFromScript, which goes through openSpriteTable and is fatal on any load fault, a
    // failure here is reported and returns 1 before the sprite is touched.
    if (!lua.loadTable(script, package, table.c_str(), &failure)) {
        if (why) {
            *why = failure;
        } else {
            logLine(formatString("ERROR: Failed to load sprite %s %s: ", script.c_str(), table.c_str()) + failure);
        }
        return 1;
    }
    parseTable(lua);
    return 0;
}

void Sprite::parseTable(LuaScript2& script) {
    newQuad(mQuadData);
    readLuaPair(script, "Pos", &mPosition);
    script.getBool("MirrorH", &mMirrorH);
    script.getBool("MirrorV", &mMirrorV);
    readLuaFloat(script, "Angle", &mAngle);
    std::string blend;
    bool hasBlend = script.getString("BlendMode", &blend);
    applyBlendWord(mQuadData, hasBlend, blend);
    // Frames must be read before the size default, which reads frame 0 and the first texture they
    // add.
    parseFrames(script);
    if (!readLuaPair(script, "Size", &mSize)) {
        mSize = Vector2<float>();
        // With a texture and a frame, the size is frame 0's extent: a 64 x 32 SrcRect0 gives size
        // 64 x 32. Otherwise it stays 0 x 0.
        if (!mQuadData->mTextures.empty() && mQuadData->mTextures[0] && !mFrames.empty()) {
            mSize = Vector2<float>(mFrames[0].width(), mFrames[0].height());
        }
    }
    // Read after Size, so the default centre is the middle of the final size: 64 x 32 gives 32,
    // 16.
    if (!readLuaPair(script, "rotCenter", &mRotationCenter)) mRotationCenter = mSize * 0.5f;
    if (!readLuaRect(script, "ClipRect", &mClipRect)) mClipRect = defaultClipRect();
    // The mesh comes after size and textures. updateTexCoords then runs on the coordinates
    // parseMesh has just sized and filled, and finishTextures needs both buffers.
    parseMesh(script);
    updateTexCoords();
    finishTextures();
}

void Sprite::parseXml(XmlDataReader& reader) {
    // Same order and keys as parseTable, read from the reader's current element.
    newQuad(mQuadData);
    reader.readVector2("Pos", &mPosition);
    reader.readBool("MirrorH", &mMirrorH);
    reader.readBool("MirrorV", &mMirrorV);
    reader.readFloat("Angle", &mAngle);
    std::string blend;
    bool hasBlend = reader.readString("BlendMode", &blend);
    applyBlendWord(mQuadData, hasBlend, blend);
    parseFrames(reader);
    if (!reader.readVector2("Size", &mSize)) {
        mSize = Vector2<float>();
        if (!mQuadData->mTextures.empty() && mQuadData->mTextures[0] && !mFrames.empty()) {
            mSize = Vector2<float>(mFrames[0].width(), mFrames[0].height());
        }
    }
    if (!reader.readVector2("rotCenter", &mRotationCenter)) mRotationCenter = mSize * 0.5f;
    if (!reader.readRect("ClipRect", &mClipRect)) mClipRect = defaultClipRect();
    parseMesh(reader);
    updateTexCoords();
    finishTextures();
}

void Sprite::parseFrames(LuaScript2& script) { parseSpriteFrames(script, mQuadData, mFrames); }

void Sprite::parseFrames(XmlDataReader& reader) { parseSpriteFrames(reader, mQuadData, mFrames); }

void Sprite::setGridSize(uint32_t sizeX, uint32_t sizeY) {
    // Points are cells plus one per side: a 2 x 3 grid has 3 x 4 = 12 base points and 12 texture
    // coordinates, both zeroed before rebuildMeshGrid and initTexCoords run.
    mSizeX = sizeX;
    mSizeY = sizeY;
    mBasePoints.assign(gridPointCount(), Vector2<float>());
    rebuildMeshGrid();
    mTexCoords.assign(gridPointCount(), Vector2<float>());
    initTexCoords();
}

void Sprite::newMeshData(const Color& color) {
    // The old pointers point into the buffer deleted here, so they are rebound to the new buffer
    // of one vertex per grid point before every vertex takes the one colour.
    delete mMeshData;
    mMeshData = new RenderData();
    mMeshData->allocateVertices(gridPointCount());
    bindVertexPointers();
    for (Color* c : mColorPointers) *c = color;
}

void Sprite::parseMesh(LuaScript2& script) {
    lua_State* L = script.state();
    Color color;
    if (!readLuaColorBytes(script, "Color", &color)) color = kOpaqueWhite;
    // Without a Mesh table the sprite is one undescribed cell of four points, all in the sprite
    // colour.
    if (!script.openTable("Mesh")) {
        mMeshDescribed = false;
        setGridSize(1, 1);
        newMeshData(color);
        return;
    }
    mMeshDescribed = true;
    int sizeX = 0, sizeY = 0;
    script.pushField("sizeX");
    bool hasX = script.topToInt(&sizeX);
    lua_pop(L, 1);
    script.pushField("sizeY");
    bool hasY = script.topToInt(&sizeY);
    lua_pop(L, 1);
    // Either size missing or zero is the same fault.
    uint32_t cellsX = checkedMeshSize("sizeX", hasX, sizeX);
    uint32_t cellsY = checkedMeshSize("sizeY", hasY, sizeY);
    setGridSize(cellsX, cellsY);
    // Per-point colours are gathered here because the mesh buffer they go into is only made after
    // the Vertecies table has been read.
    std::vector<Color> colors(gridPointCount(), color);
    if (script.openTable("Vertecies")) {
        // Reserves stack slots for the iteration key, the vertex table and the fields pushed while
        // reading it.
        lua_checkstack(L, 8);
        lua_pushnil(L);
        // Each entry that is a table describes one point and other values are skipped. Only the
        // value is popped, so lua_next can continue from the key.
        while (lua_next(L, -2) != 0) {
            if (script.openTopTable()) {
                int x = 0, y = 0;
                script.pushField("x");
                script.topToInt(&x);
                lua_pop(L, 1);
                script.pushField("y");
                script.topToInt(&y);
                lua_pop(L, 1);
                // Row-major with sizeX + 1 points per row: on a 2-cell-wide mesh, (x 1, y 1) is 1
                // * 3 + 1 = 4.
                const int64_t index = int64_t(y) * (int64_t(mSizeX) + 1) + x;
                checkMeshPoint(x, y, index);
                Vector2<float> base, uv;
                Color vertexColor;
                readLuaPair(script, "Pos", &base);
                readLuaColorBytes(script, "Color", &vertexColor);
                readLuaPair(script, "uv", &uv);
                // A described point replaces the zero base point and texture coordinate that
                // setGridSize left, and the default colour.
                mBasePoints[index] = base;
                colors[index] = vertexColor;
                mTexCoords[index] = uv;
                script.closeTable();
            }
            lua_pop(L, 1);
        }
        script.closeTable();
    }
    script.closeTable();
    // newMeshData paints every vertex in the sprite colour, so the gathered per-point colours are
    // written afterwards and take precedence.
    newMeshData(color);
    for (uint32_t i = 0; i < gridPointCount(); ++i) *mColorPointers[i] = colors[i];
}

void Sprite::parseMesh(XmlDataReader& reader) {
    Color color;
    if (!reader.readColor("Color", &color)) color = kOpaqueWhite;
    // The sprite element is saved so that reading can return to it after moving into the mesh and
    // its vertices.
    pugi::xml_node element = reader.getCurrentNode();
    if (!reader.gotoChild("Mesh")) {
        mMeshDescribed = false;
        setGridSize(1, 1);
        newMeshData(color);
        return;
    }
    pugi::xml_node mesh = reader.getCurrentNode();
    mMeshDescribed = true;
    int sizeX = 0, sizeY = 0;
    bool hasX = reader.readInt("sizeX", &sizeX);
    bool hasY = reader.readInt("sizeY", &sizeY);
    uint32_t cellsX = checkedMeshSize("sizeX", hasX, sizeX);
    uint32_t cellsY = checkedMeshSize("sizeY", hasY, sizeY);
    setGridSize(cellsX, cellsY);
    std::vector<Color> colors(gridPointCount(), color);
    pugi::xml_node vertecies = mesh.child("Vertecies");
    const XmlChildIndex vertices(vertecies);
    // Vertices are the children v0, v1, ... looked up by name and read in that order until the
    // first missing one. A gap ends the list, and with no Vertecies child the loop never starts.
    for (uint32_t k = 0; vertecies; ++k) {
        pugi::xml_node vertex = vertices.child(formatString("v%u", k));
        if (!vertex) break;
        // The vertex element becomes the reader's current node so its fields are read from it.
        reader.setCurrentNode(vertex);
        int x = 0, y = 0;
        reader.readInt("x", &x);
        reader.readInt("y", &y);
        const int64_t index = int64_t(y) * (int64_t(mSizeX) + 1) + x;
        checkMeshPoint(x, y, index);
        Vector2<float> base, uv;
        Color vertexColor;
        reader.readVector2("Pos", &base);
        reader.readColor("Color", &vertexColor);  // opaque white when absent
        reader.readVector2("uv", &uv);
        mBasePoints[index] = base;
        colors[index] = vertexColor;
        mTexCoords[index] = uv;
    }
    // Later reads by the caller continue from the sprite element, not the last vertex.
    reader.setCurrentNode(element);
    newMeshData(color);
    for (uint32_t i = 0; i < gridPointCount(); ++i) *mColorPointers[i] = colors[i];
}

void Sprite::bindVertexPointers() {
    // The layout is refreshed before its stride and offsets are read.
    VertexLayout::update();
    const uint32_t stride = VertexLayout::stride();
    const uint32_t count = mMeshData ? mMeshData->vertexCount() : 0;
    // Only points that both the grid and the buffer have get pointers; with no mesh buffer both
    // lists are empty.
    const uint32_t points = count < gridPointCount() ? count : gridPointCount();
    mPositionPointers.assign(points, nullptr);
    mColorPointers.assign(points, nullptr);
    uint8_t* bytes = points ? mMeshData->vertexData() : nullptr;
    for (uint32_t i = 0; i < points; ++i) {
        // Points sit one stride apart: with a 24-byte stride, point 3 starts at byte 72, and its
        // position and colour sit at the layout's offsets within it.
        uint8_t* vertex = bytes + size_t(i) * stride;
        mPositionPointers[i] = reinterpret_cast<float*>(vertex + VertexLayout::positionOffset());
        mColorPointers[i] = reinterpret_cast<Color*>(vertex + VertexLayout::diffuseOffset());
    }
}

void Sprite::finishTextures() {
    if (!mQuadData || !mMeshData) return;
    // The mesh draws with the quad's primitive kind, blend, address mode and flag as parsed.
    mMeshData->mPrimitiveKind = mQuadData->mPrimitiveKind;
    mMeshData->mBlendMode = mQuadData->mBlendMode;
    mMeshData->mAddressMode = mQuadData->mAddressMode;
    mMeshData->mCopiedFlag = mQuadData->mCopiedFlag;
    // Quad textures are appended only while the mesh buffer has no textures, so a mesh that
    // already has some keeps them unchanged.
    if (mMeshData->mTextures.empty()) mMeshData->append(*mQuadData);
    mInvTexWidth = 0.0f;
    mInvTexHeight = 0.0f;
    Texture* first = mMeshData->mTextures.empty() ? nullptr : mMeshData->mTextures[0];
    if (first) {
        // A 256-pixel-wide texture gives an inverse width of 1/256 = 0.00390625; with no first
        // texture both values stay 0.
        const uint32_t w = spriteTextureWidth(first);
        const uint32_t h = spriteTextureHeight(first);
        // A texture of no pixels has no texel size; 0 keeps draws finite.
        mInvTexWidth = w ? 1.0f / float(w) : 0.0f;
        mInvTexHeight = h ? 1.0f / float(h) : 0.0f;
    }
}

void Sprite::initFromTexture(Texture* texture) {
    // Resets placement, orientation, mirroring and blend (0, the same mode as "alpha") before
    // frame 0 is taken from the texture. A 128 x 64 texture gives size 128 x 64 and centre 64, 32.
    newQuad(mQuadData);
    mPosition = Vector2<float>();
    mAngle = 0.0f;
    mMirrorH = mMirrorV = false;
    mQuadData->mBlendMode = 0;
    useWholeTexture(mQuadData, texture, mFrames);
    mSize = Vector2<float>(mFrames[0].width(), mFrames[0].height());
    mRotationCenter = mSize * 0.5f;
    mClipRect = defaultClipRect();
    setGridSize(1, 1);
    newMeshData(kOpaqueWhite);
    updateTexCoords();
    finishTextures();
}

void Sprite::loadTexture(const std::string& image, const std::string& package) {
    Texture* texture = requestSpriteTexture(image, package);
    // Fatal on a missing texture, so initFromTexture's 32 x 32 fallback is reached only by passing
    // null to it directly.
    if (!texture) QV_FATAL("Failed to load texture");
    initFromTexture(texture);
}

}  // namespace QV
