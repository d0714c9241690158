#include <algorithm>

#include "render_system.h"
#include "texture.h"
#include "vertex_format.h"

namespace QV {

namespace {

// Exactly the same view; a camera with a matrix of its own is never
// compared (its pictures are not kept).
bool sameCamera(const Camera& a, const Camera& b) {
    return a.x == b.x && a.y == b.y && a.scaleX == b.scaleX && a.scaleY == b.scaleY && a.angle == b.angle &&
           !a.useMatrix && !b.useMatrix;
}

}  // namespace

void RenderSystem::beginStaticLayers() {
    if (mCapturingStatic) stopStaticCapture();
    mStaticCopied = false;
    // The picture stands for everything under it, so only a frame's first
    // draws straight into the back buffer can be kept.
    const bool fullMask = mColorWriteMask[0] && mColorWriteMask[1] && mColorWriteMask[2] && mColorWriteMask[3];
    if (!mFrameOpen || !mSceneInBackBuffer || mInDistortion || mTrianglesDrawn != 0 || mBatchVertexCount != 0 ||
        !mLockedVertices || !fullMask) {
        return;
    }
    mStaticRecords.clear();
    mStaticVertices.clear();
    mStaticKeepable = true;
    mCapturingStatic = true;
}

void RenderSystem::captureStatic(const RenderData& data, uint32_t count, uint32_t stride) {
    StaticRecord record;
    record.texture = data.mTextures.empty() ? nullptr : data.mTextures.front();
    // A render texture's pixels change without a new stamp.
    if (record.texture && record.texture->getUsage() != TU_NORMAL_TEXTURE) mStaticKeepable = false;
    if (mCamera.useMatrix) mStaticKeepable = false;
    record.hasTextures = !data.mTextures.empty();
    record.textureStamp = record.texture ? record.texture->getContentStamp() : 0;
    record.blendMode = data.mBlendMode;
    record.primitiveKind = data.mPrimitiveKind;
    record.addressMode = data.mAddressMode;
    record.vertexCount = count;
    record.stride = stride;
    record.camera = mCamera;
    const uint8_t* bytes = data.vertexData();
    mStaticVertices.insert(mStaticVertices.end(), bytes, bytes + static_cast<size_t>(count) * stride);
    mStaticRecords.push_back(record);
}

void RenderSystem::drawStaticRecords() {
    const Camera saved = mCamera;
    const Vector2<int> workspace = getWorkspaceSize();
    size_t offset = 0;
    bool first = true;
    for (const StaticRecord& record : mStaticRecords) {
        if (first || !sameCamera(mCamera, record.camera)) {
            flush();
            mCamera = record.camera;
            setViewProjection(workspace.x, workspace.y);
            first = false;
        }
        mReplayData.mTextures.clear();
        if (record.hasTextures) mReplayData.mTextures.push_back(record.texture);
        mReplayData.mBlendMode = record.blendMode;
        mReplayData.mPrimitiveKind = record.primitiveKind;
        mReplayData.mAddressMode = record.addressMode;
        const uint8_t* vertices = mStaticVertices.data() + offset;
        for (uint32_t done = 0; done < record.vertexCount; done += kBatchVertexCapacity) {
            const uint32_t piece = std::min(record.vertexCount - done, kBatchVertexCapacity);
            appendToBatch(mReplayData, vertices + static_cast<size_t>(done) * record.stride, piece, record.stride);
        }
        offset += static_cast<size_t>(record.vertexCount) * record.stride;
    }
    mReplayData.mTextures.clear();
    flush();
    if (!first) {
        mCamera = saved;
        setViewProjection(workspace.x, workspace.y);
    }
}

void RenderSystem::stopStaticCapture() {
    if (!mCapturingStatic) return;
    mCapturingStatic = false;
    drawStaticRecords();
    mKeptRecords.clear();
    mKeptVertices.clear();
    mStaticValid = false;
}

bool RenderSystem::staticRecordsMatch() const {
    if (mStaticRecords.size() != mKeptRecords.size() || mStaticVertices != mKeptVertices) return false;
    for (size_t i = 0; i < mStaticRecords.size(); ++i) {
        const StaticRecord& a = mStaticRecords[i];
        const StaticRecord& b = mKeptRecords[i];
        if (a.texture != b.texture || a.hasTextures != b.hasTextures || a.textureStamp != b.textureStamp ||
            a.blendMode != b.blendMode || a.primitiveKind != b.primitiveKind || a.addressMode != b.addressMode ||
            a.vertexCount != b.vertexCount || a.stride != b.stride || !sameCamera(a.camera, b.camera)) {
            return false;
        }
    }
    return true;
}

void RenderSystem::endStaticLayers() {
    if (!mCapturingStatic) return;
    mCapturingStatic = false;
    mStaticUsed = true;
    Gfx::IDevice* device = mDevice->device;
    const Vector2<int> window = getWindowSize();
    const uint32_t clearColor = deviceClearColor();
    const bool sameDraws = mStaticKeepable && clearColor == mKeptClearColor && staticRecordsMatch();
    if (!sameDraws) {
        // Changing layers (an entry, a shake) are drawn as usual; a picture
        // is kept once a frame repeats the one before.
        drawStaticRecords();
        mKeptRecords.swap(mStaticRecords);
        mKeptVertices.swap(mStaticVertices);
        mKeptClearColor = clearColor;
        mStaticValid = false;
        if (!mStaticKeepable) mKeptRecords.clear();
        return;
    }
    if (!mStaticValid) {
        // Drawn as usual once more, then what they left in the back buffer
        // is kept: drawn into a texture instead, the picture would be upside
        // down there, and edges through pixel centres would fall otherwise.
        drawStaticRecords();
        if (mStaticTexture.width != uint32_t(window.x) || mStaticTexture.height != uint32_t(window.y)) {
            releaseStaticTexture();
            Gfx::ISurface* backBuffer = nullptr;
            Gfx::SurfaceDesc desc;
            if (Gfx::succeeded(device->getBackBuffer(0, &backBuffer)) && backBuffer &&
                Gfx::succeeded(backBuffer->getDesc(&desc)) &&
                Gfx::succeeded(device->createTexture(uint32_t(window.x), uint32_t(window.y), 1,
                                                     Gfx::USAGE_RENDERTARGET, desc.format, Gfx::POOL_DEFAULT,
                                                     &mStaticTexture.own))) {
                mStaticTexture.width = uint32_t(window.x);
                mStaticTexture.height = uint32_t(window.y);
            } else {
                mStaticTexture.own = nullptr;
            }
            Gfx::safeRelease(backBuffer);
        }
        if (mStaticTexture.own) {
            Gfx::Viewport viewport;
            device->getViewport(&viewport);
            Gfx::Viewport whole = viewport;
            whole.x = 0;
            whole.y = 0;
            whole.width = mStaticTexture.width;
            whole.height = mStaticTexture.height;
            device->setViewport(&whole);
            // An unseen frame has no pixels to keep.
            mStaticValid = Gfx::succeeded(device->copyRenderTarget(mStaticTexture.own)) && !mFrameUnseen;
            device->setViewport(&viewport);
        }
        return;
    }

    // The kept picture, texel for pixel over the cleared back buffer.
    const Camera saved = mCamera;
    mCamera = Camera();
    setViewProjection(window.x, window.y);
    device->setRenderState(Gfx::RS_ALPHABLENDENABLE, 0);
    device->setRenderState(Gfx::RS_ALPHATESTENABLE, 0);
    drawDeviceQuad(mStaticTexture.own, Vector2<float>(0.0f, 0.0f),
                   Vector2<float>(static_cast<float>(window.x), static_cast<float>(window.y)));
    flush();
    device->setRenderState(Gfx::RS_ALPHABLENDENABLE, 1);
    device->setRenderState(Gfx::RS_ALPHATESTENABLE, 1);
    mBatchStateKnown = false;
    mCamera = saved;
    const Vector2<int> workspace = getWorkspaceSize();
    setViewProjection(workspace.x, workspace.y);
    mStaticCopied = true;
}

void RenderSystem::releaseStaticTexture(bool unbind) {
    if (unbind && mStaticTexture.own && mDevice->device) {
        // A stage may still hold it from the last copy; what is batched
        // goes out with its own texture first.
        flush();
        mDevice->device->setTexture(0, nullptr);
        mBatchStateKnown = false;
    }
    Gfx::safeRelease(mStaticTexture.own);
    mStaticTexture.width = 0;
    mStaticTexture.height = 0;
    mStaticValid = false;
}

void RenderSystem::releaseStaticLayers(bool unbind) {
    mCapturingStatic = false;
    releaseStaticTexture(unbind);
    mKeptRecords.clear();
    mKeptVertices.clear();
    mStaticRecords.clear();
    mStaticVertices.clear();
}

}  // namespace QV
