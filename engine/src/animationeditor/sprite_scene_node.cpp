/*
 * Implements the sprite scene node, which draws a sprite through a keyed source rectangle, texture
 * offset, blend mode and clip rectangle, and which can act as a stencil mask or be drawn through
 * one. The picture comes from loadImage, loadSprite or setSprite. loadFrames then fills mFrames, a
 * QV::Animation whose "srcRect" key holds one rectangle per frame, while mFrameSources keeps the
 * description index of each frame in parallel. Each frame, updateDerived turns the bound
 * mFrameIndex and mTexPos into mDrawRect, and draw hands that rectangle to the sprite. Keyed
 * values are written per key slot by setKeyValues, addKeyFrame and storeKeyFrame, under the names
 * bound in bindSpriteParameters.
 */
#include "animationeditor/sprite_scene_node.h"

#include "animation.h"
#include "animation_lua_values.h"
#include "animationeditor/frame_data.h"
#include "animationeditor/scene_content.h"
#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/scene_transform.h"
#include "file_system.h"
#include "lua_script2.h"
#include "render_data.h"
#include "render_system.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "xml_cached_files_manager.h"
#include "xml_data_reader.h"

namespace AE {

namespace {

QV::SpriteManager<QV::Sprite>* sprites() { return QV::SpriteManager<QV::Sprite>::instance(); }

// An empty frame list gives a default Rect instead of reading past the end, so takeFrameZero also
// works on sprites that have no frames.
QV::Rect spriteFrameZero(const QV::Sprite* sprite) {
    return sprite->mFrames.empty() ? QV::Rect() : sprite->mFrames[0];
}

// The rectangles of "Animation"/"Frames" under the table; empty when any part is missing.
std::vector<QV::Rect> luaFrameRects(const std::string& script, const std::string& table) {
    std::vector<QV::Rect> rects;
    // Each call opens a fresh Lua state and loads the script from package "default", so nothing is
    // shared between calls.
    QV::LuaScript2 lua(QV::createLuaState());
    if (!lua.loadScript(script, "default")) return rects;
    if (!lua.openTable(table.c_str())) return rects;
    if (lua.openTable("Animation")) {
        if (lua.openTable("Frames")) {
            lua_State* L = lua.state();
            // Lua arrays start at 1, and the walk stops at the first index that is not a table, so
            // a gap ends the list: entries 1, 2 and 4 give two rectangles.
            for (int i = 1;; ++i) {
                lua_rawgeti(L, -1, i);
                if (!lua_istable(L, -1)) {
                    // Pops the non-table value pushed by lua_rawgeti, so the stack is back on
                    // "Frames" before that table is closed.
                    lua_pop(L, 1);
                    break;
                }
                lua.openTopTable();
                QV::Rect rect;
                // The rectangle is pushed whatever readLuaRect finds, so every table entry keeps
                // its place in the list.
                QV::readLuaRect(lua, "SrcRect0", &rect);
                rects.push_back(rect);
                lua.closeTable();
                // Removes the element pushed by lua_rawgeti, which stays on the stack until after
                // closeTable.
                lua_pop(L, 1);
            }
            lua.closeTable();
        }
        lua.closeTable();
    }
    // The named table is closed on every path that opened it, including when "Animation" or
    // "Frames" is absent.
    lua.closeTable();
    return rects;
}

// Works like luaFrameRects over XML. Element children of Animation/Frames are taken in order, and
// comments and text are skipped. A missing Animation or Frames gives a null pugi node, so the loop
// runs zero times.
std::vector<QV::Rect> xmlFrameRects(QV::XmlDataReader& reader, pugi::xml_node table) {
    std::vector<QV::Rect> rects;
    pugi::xml_node frames = table.child("Animation").child("Frames");
    for (pugi::xml_node frame = frames.first_child(); frame; frame = frame.next_sibling()) {
        if (frame.type() != pugi::node_element) continue;
        // The reader's current node moves to each frame and is left on the last one; callers
        // release the reader afterwards.
        reader.setCurrentNode(frame);
        QV::Rect rect;
        reader.readRect("SrcRect0", &rect);
        rects.push_back(rect);
    }
    return rects;
}

}  // namespace

// Starts with an empty-texture sprite and an empty frame animation, with the frame index bound
// without interpolation.
SpriteSceneNode::SpriteSceneNode()
    : mSprite(sprites()->createSpriteFromTexture(nullptr)), mFrames(new QV::Animation()) {
    bindSpriteParameters(false);
}

// Copies the display and key fields, then builds its own sprite: a clone of the source's, or a
// fresh sprite loading the texture named by mFileName. It also builds its own frame animation, so
// the copy owns nothing it shares with the source.
SpriteSceneNode::SpriteSceneNode(const SpriteSceneNode& source, ISceneNode* parent)
    : ISceneNode(source, parent),
      mBlendMode(source.mBlendMode),
      mDistortion(source.mDistortion),
      mFrames(new QV::Animation()),
      mSrcRect(source.mSrcRect),
      mAnimFrameIndex(source.mAnimFrameIndex),
      mClipEnabled(source.mClipEnabled),
      mClipRect(source.mClipRect),
      mUseStencil(source.mUseStencil) {
    if (source.mSprite) {
        mSprite = sprites()->cloneSprite(source.mSprite);
    } else {
        mSprite = sprites()->createSpriteFromTexture(nullptr);
        mSprite->loadTexture(mFileName, "default");
    }
    // Whether frameIndex interpolates follows the source's animFrameIndex flag.
    bindSpriteParameters(source.mAnimFrameIndex);
    // Each source frame is copied together with its description index, which keeps mFrameSources
    // parallel to the frames.
    for (size_t i = 0; i < source.frameCount(); ++i) appendFrame(source.frameRect(i), source.mFrameSources[i]);
}

SpriteSceneNode::~SpriteSceneNode() {
    // mFrames is always owned; the sprite is destroyed only while mOwnsSprite is set.
    delete mFrames;
    if (mOwnsSprite) sprites()->destroySprite(mSprite);
}

// Registers the sprite's keyed fields with the node timeline by name. The names must match those
// used by setKeyValues and storeKeyFrame. Blend mode never interpolates; frameIndex interpolates
// only when asked.
void SpriteSceneNode::bindSpriteParameters(bool interpolateFrameIndex) {
    mTimeline->bindInt("blendMode", &mBlendMode, false);
    mTimeline->bindInt("frameIndex", &mFrameIndex, interpolateFrameIndex);
    mTimeline->bindBool("animFrameIndex", &mAnimFrameIndex);
    mTimeline->bindVector2("texPos", &mTexPos);
    mTimeline->bindBool("clipEnabled", &mClipEnabled);
    mTimeline->bindFloat("clipRectL", &mClipRect.left);
    mTimeline->bindFloat("clipRectR", &mClipRect.right);
    mTimeline->bindFloat("clipRectT", &mClipRect.top);
    mTimeline->bindFloat("clipRectB", &mClipRect.bottom);
    // Keeps a pointer to the interpolate flag of the frameIndex container, so that updateDerived
    // can switch interpolation from mAnimFrameIndex each frame without looking the container up
    // again.
    mFrameIndexInterpolation =
        &SceneNodeAnimation::findContainer<int>(mTimeline->mContainers, "frameIndex")->mInterpolate;
    // The "srcRect" key of mFrames writes mSrcRect; each frame of the animation is one rectangle.
    mFrames->bind<QV::Rect>("srcRect", &mSrcRect);
}

size_t SpriteSceneNode::frameCount() const { return mFrames->frameCount(); }

QV::Rect SpriteSceneNode::frameRect(size_t index) const {
    return mFrames->keyValue<QV::Rect>("srcRect", static_cast<uint32_t>(index));
}

void SpriteSceneNode::appendFrame(const QV::Rect& rect, int32_t source) {
    // Each frame is added at time 0, then its rectangle goes into the newest key, at index
    // frameCount - 1.
    mFrames->addFrame(0.0f);
    mFrames->keyValue<QV::Rect>("srcRect", mFrames->frameCount() - 1) = rect;
    mFrameSources.push_back(source);
}

// The default source rectangle is the sprite's first frame, or an empty Rect when the sprite has
// none.
void SpriteSceneNode::takeFrameZero() { mSrcRect = spriteFrameZero(mSprite); }

// Pictures.

void SpriteSceneNode::setSprite(QV::Sprite* sprite) {
    // Passing the current sprite again does nothing; otherwise the owned sprite would be destroyed
    // and then kept.
    if (sprite == mSprite) return;
    // Only an owned sprite is destroyed here.
    if (mSprite && mOwnsSprite) sprites()->destroySprite(mSprite);
    mSprite = sprite;
    // A null sprite leaves mSrcRect as it was.
    if (mSprite) takeFrameZero();
}

void SpriteSceneNode::loadSprite(const std::string& fileName, const std::string& tableName, std::string* why) {
    // The old sprite goes first, so a failed load leaves the node with no sprite.
    if (mSprite) sprites()->destroySprite(mSprite);
    mSprite = nullptr;
    // Content versions above 0 first try the XML description in the current language's package,
    // where the table is a child element of the document's current node.
    if (contentVersion > 0) {
        QV::XmlDataReader* reader = QV::XmlCachedFilesManager::getDocument(currentLanguagePackage(), fileName);
        pugi::xml_node table = reader ? reader->getCurrentNode().child(tableName.c_str()) : pugi::xml_node();
        if (table) {
            reader->setCurrentNode(table);
            mSprite = sprites()->createSpriteFromXml(*reader);
        }
        // The cached document is released whether or not the table was found.
        if (reader) QV::XmlCachedFilesManager::releaseDocument(reader);
    }
    // Falls back to the script description in package "default", which reports failure through
    // why.
    if (!mSprite) mSprite = sprites()->loadSprite(fileName, tableName, "default", why);
    // When no sprite was made, mFileName and mResourceName keep their earlier values.
    if (!mSprite) return;
    mFileName = fileName;
    mResourceName = tableName;
    takeFrameZero();
}

bool SpriteSceneNode::loadImage(const std::string& imageName) {
    // packageHolding picks the package that lists the picture, preferring the current language's.
    const std::string package = packageHolding(imageName);
    QV::FileSystem* files = QV::Singleton<QV::FileSystem>::instancePointer();
    // A picture that no package lists leaves the node without a sprite, so
    // the loader can drop it instead of stopping the program.
    if (!files || !files->hasFile(package, imageName)) {
        sprites()->destroySprite(mSprite);
        mSprite = nullptr;
        return false;
    }
    // An existing sprite is reused, and only its texture is replaced.
    if (!mSprite) mSprite = sprites()->createSpriteFromTexture(nullptr);
    mSprite->loadTexture(imageName, package);
    mFileName = imageName;
    // The source rectangle spans the whole picture; a 128x64 image gives (0, 0, 128, 64).
    mSrcRect = QV::Rect(0.0f, 0.0f, mSprite->getSize().x, mSprite->getSize().y);
    return true;
}

// The new frames are added after any existing ones.
void SpriteSceneNode::loadFrames(const FrameRange& range, const std::string& tableName) {
    std::vector<QV::Rect> rects;
    bool fromXml = false;
    if (contentVersion > 0) {
        QV::XmlDataReader* reader = QV::XmlCachedFilesManager::getDocument(currentLanguagePackage(), mFileName);
        if (reader) {
            pugi::xml_node table = reader->getCurrentNode().child(tableName.c_str());
            if (table) {
                rects = xmlFrameRects(*reader, table);
                fromXml = true;
            }
            QV::XmlCachedFilesManager::releaseDocument(reader);
        }
    }
    // The fromXml flag decides the fallback, not an empty result, so an XML table that has no
    // frames never falls back to Lua.
    if (!fromXml) rects = luaFrameRects(mFileName, tableName);
    const int32_t n = static_cast<int32_t>(rects.size());
    if (n == 0) return;
    // A last of 0 means the description's final rectangle: with 10 rectangles, last becomes 9.
    const int32_t last = range.last == 0 ? n - 1 : range.last;
    // Indices outside the description and steps that would never end are left out.
    if (range.first < 0 || range.first >= n || range.step <= 0) return;
    // mSrcRect starts on the first chosen rectangle, even before any frame index is keyed.
    mSrcRect = rects[static_cast<size_t>(range.first)];
    // Example: 10 rectangles with first 2, last 0 and step 3 give frames from rectangles 2, 5 and
    // 8, each recorded with its source index. A last beyond the list is capped by i < n.
    for (int32_t i = range.first; i <= last && i < n; i += range.step) appendFrame(rects[static_cast<size_t>(i)], i);
}

// Per frame.

void SpriteSceneNode::updateDerived(float dt) {
    ISceneNode::updateDerived(dt);
    if (!mSprite) return;
    // A frame index outside the frame list keeps the current mSrcRect. For example, index 0 on a
    // node without frames keeps the whole-picture rectangle.
    if (mFrameIndex >= 0 && static_cast<size_t>(mFrameIndex) < frameCount())
        mSrcRect = frameRect(static_cast<size_t>(mFrameIndex));
    // The draw rectangle is the source rectangle shifted by the texture offset: source (0, 0, 32,
    // 32) with texPos (16, 0) gives (16, 0, 48, 32).
    mDrawRect = QV::Rect(mSrcRect.left + mTexPos.x, mSrcRect.top + mTexPos.y, mSrcRect.right + mTexPos.x,
                         mSrcRect.bottom + mTexPos.y);
    if (mSprite->mQuadData) mSprite->mQuadData->mBlendMode = mBlendMode;
    *mFrameIndexInterpolation = mAnimFrameIndex;
}

QV::Vector2<float> SpriteSceneNode::getWorldPosition() const {
    // The world position is the translation row of the world matrix.
    return QV::Vector2<float>(mWorldMatrix.m20, mWorldMatrix.m21);
}

QV::Vector2<float> SpriteSceneNode::getSize() const {
    return mSprite ? mSprite->getSize() : QV::Vector2<float>(0.0f, 0.0f);
}

void SpriteSceneNode::setSize(const QV::Vector2<float>& size) {
    if (mSprite) mSprite->setSize(size);
}

bool SpriteSceneNode::hitTest(int x, int y, bool visibleOnly) {
    // With visibleOnly set, a node whose world alpha is 0 cannot be hit.
    if (visibleOnly && mWorldColor.a == 0) return false;
    // A near-zero scale would make the basis below degenerate, so such a node is never hit itself.
    if (!mSprite || mScale.x < 0.0001f || mScale.y < 0.0001f) return false;
    const QV::Matrix3& m = mWorldMatrix;
    const QV::Vector2<float> size = getSize();
    // a and b are the sprite's width and height edges carried through the world matrix, and d is
    // the point relative to the node's origin. The point is inside when both coordinates of d in
    // that basis lie in [0, 1]. Example: an unrotated 100x50 sprite at (10, 10) and the point (60,
    // 35) give (0.5, 0.5).
    const QV::Vector2<float> a(m.m00 * size.x, m.m01 * size.x);
    const QV::Vector2<float> b(m.m10 * size.y, m.m11 * size.y);
    const QV::Vector2<float> d(static_cast<float>(x) - m.m20, static_cast<float>(y) - m.m21);
    const QV::Vector2<float> uv = basisCoordinates(a, b, d);
    if (uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f) return true;
    // A miss on this sprite still lets a child be hit.
    return ISceneNode::hitTest(x, y, visibleOnly);
}

// Drawing.

SpriteSceneNode* findStencilMask(ISceneNode* node) {
    // The search starts at the parent, not at the node itself, and skips ancestors that are not
    // sprite nodes. The nearest sprite whose role is mask wins.
    for (ISceneNode* n = node->mParent; n; n = n->mParent) {
        if (n->getType() != kSpriteNode) continue;
        SpriteSceneNode* sprite = static_cast<SpriteSceneNode*>(n);
        if (sprite->mUseStencil == kStencilMask) return sprite;
    }
    return nullptr;
}

SpriteSceneNode* beginMaskedDraw(ISceneNode* node) {
    SpriteSceneNode* mask = findStencilMask(node);
    if (!mask) return nullptr;
    QV::RenderSystem* renderer = QV::RenderSystem::instance();
    // The stencil is cleared and redrawn only when this mask is not already the current clip node,
    // so masked siblings in a row share one stencil pass.
    if (mask != currentClipNode()) {
        renderer->clearStencil();
        SpriteSceneNode::drawStencilMask(mask);
    }
    renderer->beginStencilTest();
    return mask;
}

void SpriteSceneNode::drawStencilMask(SpriteSceneNode* mask) {
    // Does nothing for null or for a node whose role is not mask.
    if (!mask || mask->mUseStencil != kStencilMask) return;
    QV::RenderSystem* renderer = QV::RenderSystem::instance();
    renderer->beginStencilWrite();
    if (mask->mSprite) {
        mask->mSprite->setTransform(mask->mWorldMatrix);
        mask->mSprite->draw();
    }
    // The batch is flushed while stencil writing is on, so the mask's quad reaches the stencil
    // before writing ends.
    renderer->flush();
    renderer->endStencil();
    // Colour writes go back to the saved mask after the stencil pass.
    const uint8_t* saved = renderer->getSavedColorWriteMask();
    renderer->setColorWriteMask(saved[0] != 0, saved[1] != 0, saved[2] != 0, saved[3] != 0);
    // Recorded so that beginMaskedDraw can skip redrawing the same mask.
    setCurrentClipNode(mask);
}

void SpriteSceneNode::draw() {
    // Nothing is drawn without a sprite, when the node is disabled, or at world alpha 0 or 1.
    if (!mSprite || !mEnabled || mWorldColor.a <= 1) return;
    // Frame 0 of the sprite is overwritten with the draw rectangle on every draw, so the sprite
    // shows the keyed frame and texture offset.
    mSprite->setSrcRect(0, mDrawRect, true);
    mSprite->mRotationCenter = QV::Vector2<float>(0.0f, 0.0f);
    // The sprite is marked dirty only when the clip flag actually changes.
    if (mSprite->mClip != mClipEnabled) {
        mSprite->mClip = mClipEnabled;
        mSprite->markDirty();
    }
    if (mClipEnabled) {
        const QV::Matrix3& m = mWorldMatrix;
        // The clip rectangle is in node space; only its top-left and bottom-right corners are
        // carried into world space.
        const QV::Vector2<float> a = m.transformPoint(QV::Vector2<float>(mClipRect.left, mClipRect.top));
        const QV::Vector2<float> b = m.transformPoint(QV::Vector2<float>(mClipRect.right, mClipRect.bottom));
        mSprite->mClipRect = QV::Rect(a.x, a.y, b.x, b.y);
    }
    applyCameraView();
    mSprite->setColor(mWorldColor);
    // Only blend modes 0 to 3 reach the sprite here.
    if (mBlendMode >= 0 && mBlendMode <= 3 && mSprite->mQuadData) mSprite->mQuadData->mBlendMode = mBlendMode;
    QV::RenderSystem* renderer = QV::RenderSystem::instance();
    // A masked node turns the stencil test on before drawing and ends it afterwards.
    if (mUseStencil == kStencilMasked) beginMaskedDraw(this);
    if (mDistortion) renderer->beginDistortion();
    // A mask node draws nothing in the colour pass; its shape goes only into the stencil, through
    // drawStencilMask.
    if (mUseStencil != kStencilMask) {
        mSprite->setTransform(mWorldMatrix);
        mSprite->draw();
    }
    if (mUseStencil == kStencilMasked) renderer->endStencil();
    if (mDistortion) renderer->endDistortion();
}

// Keys.

void SpriteSceneNode::setKeyValues(float x, float y, float posZ, float rotation, float scaleX, float scaleY,
                                   const QV::Color& color, int blendMode, float pivotX, float pivotY, int frameIndex,
                                   float texX, float texY, const QV::Matrix3& shear, bool animFrameIndex,
                                   bool clipEnabled, const QV::Rect& clipRect, int frame) {
    // The base fields are keyed first; the sprite keys below use the key slot found for the same
    // frame.
    ISceneNode::setKeyValues(frame, x, y, posZ, rotation, scaleX, scaleY, color, shear,
                             QV::Vector2<float>(pivotX, pivotY));
    NodeTimeline& t = *mTimeline;
    const int k = t.keyFrameIndex(frame);
    t.getIntKey("blendMode", k).value = blendMode;
    t.getIntKey("frameIndex", k).value = frameIndex;
    t.getVector2Key("texPos", k).value = QV::Vector2<float>(texX, texY);
    t.getBoolKey("animFrameIndex", k).value = animFrameIndex;
    t.getBoolKey("clipEnabled", k).value = clipEnabled;
    t.getFloatKey("clipRectL", k).value = clipRect.left;
    t.getFloatKey("clipRectR", k).value = clipRect.right;
    t.getFloatKey("clipRectT", k).value = clipRect.top;
    t.getFloatKey("clipRectB", k).value = clipRect.bottom;
}

void SpriteSceneNode::addKeyFrame(int frame) {
    // Keys the node's current values at the given frame.
    setKeyValues(mPosition.x, mPosition.y, mPosZ, mRotation, mScale.x, mScale.y, mColor, mBlendMode, mPivotPoint.x,
                 mPivotPoint.y, mFrameIndex, mTexPos.x, mTexPos.y, mShear, mAnimFrameIndex, mClipEnabled, mClipRect,
                 frame);
}

void SpriteSceneNode::storeKeyFrame(int frame, const IFrameData& data) {
    ISceneNode::storeKeyFrame(frame, data);
    NodeTimeline& t = *mTimeline;
    const int k = t.keyFrameIndex(frame);
    // The sprite values come from SpriteFrameData when the data is one. Otherwise they repeat the
    // previous key (k - 1), or, for the first key, the node's current fields.
    int blend = mBlendMode, index = mFrameIndex;
    QV::Vector2<float> tex = mTexPos;
    bool clip = mClipEnabled;
    QV::Rect rect = mClipRect;
    if (const SpriteFrameData* sprite = dynamic_cast<const SpriteFrameData*>(&data)) {
        blend = sprite->blendMode;
        index = sprite->frameIndex;
        tex = sprite->texPos;
        clip = sprite->clipEnabled;
        rect = sprite->clipRect;
    } else if (k > 0) {
        blend = t.getIntKey("blendMode", k - 1).value;
        index = t.getIntKey("frameIndex", k - 1).value;
        tex = t.getVector2Key("texPos", k - 1).value;
        clip = t.getBoolKey("clipEnabled", k - 1).value;
        // The Rect arguments run left, top, right, bottom, while the keys are stored as L, R, T,
        // B.
        rect = QV::Rect(t.getFloatKey("clipRectL", k - 1).value, t.getFloatKey("clipRectT", k - 1).value,
                        t.getFloatKey("clipRectR", k - 1).value, t.getFloatKey("clipRectB", k - 1).value);
    }
    t.getIntKey("blendMode", k).value = blend;
    t.getIntKey("frameIndex", k).value = index;
    t.getVector2Key("texPos", k).value = tex;
    t.getBoolKey("clipEnabled", k).value = clip;
    t.getFloatKey("clipRectL", k).value = rect.left;
    t.getFloatKey("clipRectR", k).value = rect.right;
    t.getFloatKey("clipRectT", k).value = rect.top;
    t.getFloatKey("clipRectB", k).value = rect.bottom;
}

ISceneNode* SpriteSceneNode::clone(ISceneNode* parent) const { return new SpriteSceneNode(*this, parent); }

IFrameData* SpriteSceneNode::createFrameData(int frame, bool world) { return new SpriteFrameData(this, frame, world); }

}  // namespace AE
