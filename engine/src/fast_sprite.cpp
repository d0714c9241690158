/*
 * Draws a sprite as one textured quad held in a RenderData of four vertices, with mCorners
 * pointing at the position fields of those vertices. Setup comes from parseTable (a Lua table),
 * initFromTexture or loadTexture, each of which rebuilds the render data and then runs
 * bindCorners, readInverseTextureSize, setColor and updateTexCoords in that order. draw and
 * drawTransformed recompute the corner positions on every call and pass them to submit, which
 * clips them to mClipRect while shifting texture coordinates to match, mirrors only the drawn copy
 * and hands the data to the render system. Only frame 0 of mFrames drives texture coordinates.
 */
#include "fast_sprite.h"

#include <cmath>
#include <cstring>

#include "animation_lua_values.h"
#include "file_system.h"
#include "format_string.h"
#include "lua_script2.h"
#include "render_data.h"
#include "render_system.h"
#include "report_assert.h"
#include "sprite.h"
#include "sprite_description.h"
#include "sprite_math.h"
#include "sprite_texture_access.h"
#include "vertex_format.h"

namespace QV {

// Maps the u/v arrays of updateTexCoords, ordered left-top, right-top, left-bottom, right-bottom,
// onto vertices 0, 1, 3, 2, so the vertices run top-left, top-right, bottom-right, bottom-left,
// the order draw uses for corners.
const int FastSprite::kCornerOrder[4] = {0, 1, 3, 2};

FastSprite::~FastSprite() { delete mRenderData; }

// Replaces the four-vertex buffer and clears mCorners, so draw returns early until bindCorners
// points them at the new vertices.
void FastSprite::newRenderData() {
    delete mRenderData;
    mRenderData = new RenderData();
    mRenderData->allocateVertices(4);  // zeroed: every z is 0
    for (float*& corner : mCorners) corner = nullptr;
}

// The layout is refreshed before its stride and offsets are read; the pointers stay valid only
// until newRenderData replaces the buffer.
void FastSprite::bindCorners() {
    VertexLayout::update();
    uint8_t* bytes = mRenderData->vertexData();
    for (int i = 0; i < 4; ++i) {
        mCorners[i] = reinterpret_cast<float*>(bytes + size_t(i) * VertexLayout::stride() +
                                               VertexLayout::positionOffset());
    }
}

void FastSprite::readInverseTextureSize() {
    Texture* first = mRenderData->mTextures.empty() ? nullptr : mRenderData->mTextures[0];
    const uint32_t w = spriteTextureWidth(first);
    const uint32_t h = spriteTextureHeight(first);
    // A width of 512 texels gives 1/512; a zero size gives 0 instead of infinity, which collapses
    // the coordinates to 0.
    mInvTexWidth = w ? 1.0f / float(w) : 0.0f;
    mInvTexHeight = h ? 1.0f / float(h) : 0.0f;
}

float* FastSprite::texCoordOf(int vertex) const {
    return reinterpret_cast<float*>(mRenderData->vertexData() + size_t(vertex) * VertexLayout::stride() +
                                    VertexLayout::texCoordOffset(0));
}

void FastSprite::loadFromScript(const std::string& script, const std::string& table, const std::string& package) {
    // A fault in the table is the script's, whoever asked for the sprite.
    ContentFileScope content(script, package);
    LuaScript2 lua(createLuaState());
    openSpriteTable(lua, script, table, package);
    parseTable(lua);
}

void FastSprite::parseFrames(LuaScript2& script) { parseSpriteFrames(script, mRenderData, mFrames); }

void FastSprite::parseTable(LuaScript2& script) {
    newRenderData();
    readLuaPair(script, "Pos", &mPosition);
    script.getBool("MirrorH", &mMirrorH);
    script.getBool("MirrorV", &mMirrorV);
    readLuaFloat(script, "Angle", &mAngle);
    Color color;
    // Opaque white when the table has no Color.
    if (!readLuaColorBytes(script, "Color", &color)) color = Color::fromBytes(255, 255, 255, 255);
    std::string blend;
    bool hasBlend = script.getString("BlendMode", &blend);
    applyBlendWord(mRenderData, hasBlend, blend);
    parseFrames(script);
    // Frames are parsed first because the default size is frame 0's width and height; without a
    // texture or frames the size stays zero.
    if (!readLuaPair(script, "Size", &mSize)) {
        mSize = Vector2<float>();
        if (!mRenderData->mTextures.empty() && mRenderData->mTextures[0] && !mFrames.empty()) {
            mSize = Vector2<float>(mFrames[0].width(), mFrames[0].height());
        }
    }
    // rotCenter defaults to the middle, e.g. (32, 16) for a 64 by 32 sprite.
    if (!readLuaPair(script, "rotCenter", &mRotationCenter)) mRotationCenter = mSize * 0.5f;
    if (!readLuaRect(script, "ClipRect", &mClipRect)) mClipRect = defaultClipRect();
    bindCorners();
    // Must precede updateTexCoords, which multiplies frame texels by these inverses.
    readInverseTextureSize();
    setColor(color);
    updateTexCoords();
}

void FastSprite::initFromTexture(Texture* texture) {
    newRenderData();
    mPosition = Vector2<float>();
    mAngle = 0.0f;
    mMirrorH = mMirrorV = false;
    mRenderData->mBlendMode = 0;
    useWholeTexture(mRenderData, texture, mFrames);
    mSize = Vector2<float>(mFrames[0].width(), mFrames[0].height());
    mRotationCenter = mSize * 0.5f;
    mClipRect = defaultClipRect();
    bindCorners();
    readInverseTextureSize();
    setColor(Color::fromBytes(255, 255, 255, 255));
    updateTexCoords();
}

void FastSprite::loadTexture(const std::string& image, const std::string& package) {
    Texture* texture = requestSpriteTexture(image, package);
    if (!texture) QV_FATAL("Failed to load texture");
    initFromTexture(texture);
}

void FastSprite::updateTexCoords() {
    // Leaves the coordinates untouched with no frames or fewer than four vertices.
    if (mFrames.empty() || !mRenderData || mRenderData->vertexCount() < 4) return;
    const Rect& f = mFrames[0];
    const float u[4] = {f.left * mInvTexWidth, f.right * mInvTexWidth, f.left * mInvTexWidth, f.right * mInvTexWidth};
    const float v[4] = {f.top * mInvTexHeight, f.top * mInvTexHeight, f.bottom * mInvTexHeight,
                        f.bottom * mInvTexHeight};
    for (int k = 0; k < 4; ++k) {
        float* uv = texCoordOf(kCornerOrder[k]);
        uv[0] = u[k];
        uv[1] = v[k];
    }
}

void FastSprite::setSrcRect(uint32_t frame, const Rect& rect) {
    // An index past the end appends one rect instead: with three frames, frame 10 becomes frame 3.
    if (frame >= mFrames.size()) {
        frame = static_cast<uint32_t>(mFrames.size());
        mFrames.push_back(Rect());
    }
    mFrames[frame] = rect;
    // Only frame 0 changes the vertices, but the call rewrites them in every case.
    updateTexCoords();
}

Rect FastSprite::srcRect() const { return mFrames.empty() ? Rect() : mFrames[0]; }

void FastSprite::setColor(const Color& color) {
    if (!mRenderData || mRenderData->vertexCount() < 4) return;
    // Writes the same colour into the diffuse field of all four vertices.
    VertexLayout::update();
    for (int i = 0; i < 4; ++i) {
        std::memcpy(mRenderData->vertexData() + size_t(i) * VertexLayout::stride() + VertexLayout::diffuseOffset(),
                    &color, sizeof(Color));
    }
}

void FastSprite::submit(float shiftX, float shiftY, bool transformed) {
    if (mClip) {
        // Side lengths taken before any corner moves; a side of near-zero length gets no
        // coordinate shift.
        const float dxa = std::fabs(mCorners[1][0] - mCorners[0][0]);
        const float dya = std::fabs(mCorners[3][1] - mCorners[0][1]);
        // Resets the coordinates to frame 0, so shifts from an earlier clipped draw do not add up.
        updateTexCoords();
        for (int i = 0; i < 4; ++i) {
            float* p = mCorners[i];
            // median clamps each corner into the clip rect. Example: x 90 with left 100 and right
            // 300 becomes 100, so dx is 10, and with a factor of 1 and a 256-texel texture u grows
            // by 10/256.
            const float x = median(p[0], mClipRect.left, mClipRect.right);
            const float y = median(p[1], mClipRect.top, mClipRect.bottom);
            const float dx = -(p[0] - x);
            const float dy = -(p[1] - y);
            float su = 0.0f, sv = 0.0f;
            if (dxa > 1e-10f) su = transformed ? dx * shiftX * mInvTexWidth : dx * mInvTexWidth * shiftX;
            if (dya > 1e-10f) sv = transformed ? dy * shiftY * mInvTexHeight : dy * mInvTexHeight * shiftY;
            p[0] = x;
            p[1] = y;
            float* uv = texCoordOf(i);
            uv[0] += su;
            uv[1] += sv;
        }
    }
    // Mirroring acts on the drawn copy only; the stored coordinates stay unmirrored.
    float saved[4][2];
    const bool mirrored = mMirrorH || mMirrorV;
    if (mirrored) {
        for (int i = 0; i < 4; ++i) {
            float* uv = texCoordOf(i);
            saved[i][0] = uv[0];
            saved[i][1] = uv[1];
            if (mMirrorH) uv[0] = 1.0f - uv[0];
            if (mMirrorV) uv[1] = 1.0f - uv[1];
        }
    }
    RenderSystem::instance()->draw(mRenderData);
    if (mirrored) {
        for (int i = 0; i < 4; ++i) {
            float* uv = texCoordOf(i);
            uv[0] = saved[i][0];
            uv[1] = saved[i][1];
        }
    }
}

void FastSprite::draw() {
    // Nothing is drawn before setup has bound the corners.
    if (!mRenderData || !mCorners[0]) return;
    // The pivot is rotCenter measured from the position.
    const float cx = mRotationCenter.x + mPosition.x;
    const float cy = mRotationCenter.y + mPosition.y;
    // Turns of a degree or less draw unrotated.
    const bool rotate = std::fabs(mAngle) > 1.0f;
    float c = 1.0f, s = 0.0f;
    if (rotate) {
        const float a = mAngle * kSpriteDegreesToRadians;
        c = std::cos(a);
        s = std::sin(a);
    }
    const Rect frame = srcRect();
    // Factors submit uses to turn clipped distance into texels; they depend on the drawn size, the
    // frame's size and the scale.
    const float ax = texelsPerPixel(mSize.x, frame.right - frame.left) * inverseScale(mScale.x);
    const float ay = texelsPerPixel(mSize.y, frame.bottom - frame.top) * inverseScale(mScale.y);
    const float w = mSize.x * mScale.x;
    const float h = mSize.y * mScale.y;
    // Scaled corners in vertex order, top-left, top-right, bottom-right, bottom-left, before any
    // rotation.
    const float xs[4] = {mPosition.x, mPosition.x + w, mPosition.x + w, mPosition.x};
    const float ys[4] = {mPosition.y, mPosition.y, mPosition.y + h, mPosition.y + h};
    for (int i = 0; i < 4; ++i) {
        float x = xs[i], y = ys[i];
        if (rotate) {
            // Rotates each corner about the pivot: at 90 degrees c is 0 and s is 1, so the corner
            // at (cx + 10, cy) moves to (cx, cy + 10).
            const float rx = cx + (c * (x - cx) - s * (y - cy));
            const float ry = cy + (s * (x - cx) + c * (y - cy));
            x = rx;
            y = ry;
        }
        mCorners[i][0] = x;
        mCorners[i][1] = y;
    }
    submit(ax, ay, false);
}

void FastSprite::drawTransformed(const Matrix3& m) {
    if (!mRenderData || !mCorners[0]) return;
    const float w = mSize.x * mScale.x;
    const float h = mSize.y * mScale.y;
    const float xs[4] = {mPosition.x, mPosition.x + w, mPosition.x + w, mPosition.x};
    const float ys[4] = {mPosition.y, mPosition.y, mPosition.y + h, mPosition.y + h};
    // The matrix alone places the corners; the sprite's angle and rotation center play no part
    // here.
    for (int i = 0; i < 4; ++i) {
        const Vector2<float> p = m.transformPoint(Vector2<float>(xs[i], ys[i]));
        mCorners[i][0] = p.x;
        mCorners[i][1] = p.y;
    }
    // One texel per unit of distance (0 for a zero scale component).
    submit(mScale.x * inverseScale(mScale.x), mScale.y * inverseScale(mScale.y), true);
}

Vector2<float> FastSprite::cornerPosition(int vertex) const {
    // vertex & 3 folds any index into 0..3, so 5 reads corner 1; before binding the origin is
    // returned.
    if (!mCorners[vertex & 3]) return Vector2<float>();
    return Vector2<float>(mCorners[vertex & 3][0], mCorners[vertex & 3][1]);
}

Vector2<float> FastSprite::cornerTexCoord(int vertex) const {
    // Zero coordinates without a full four-vertex buffer.
    if (!mRenderData || mRenderData->vertexCount() < 4) return Vector2<float>();
    const float* uv = texCoordOf(vertex & 3);
    return Vector2<float>(uv[0], uv[1]);
}

Color FastSprite::cornerColor(int vertex) const {
    Color color;
    if (!mRenderData || mRenderData->vertexCount() < 4) return color;
    // Copies the vertex's diffuse bytes straight into a Color, the reverse of setColor.
    std::memcpy(&color, mRenderData->vertexData() + size_t(vertex & 3) * VertexLayout::stride() +
                            VertexLayout::diffuseOffset(),
                sizeof(Color));
    return color;
}

}  // namespace QV
