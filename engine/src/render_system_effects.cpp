#include <algorithm>
#include <cmath>
#include <cstring>

#include "render_system.h"
#include "vertex_format.h"

namespace QV {

namespace {

// The most the distortion program moves a sample, as a fraction of the
// target: (1 - 0.498) * 0.15.
constexpr float kDistortionReach = 0.0754f;

Gfx::Rect grownWithin(const Gfx::Rect& r, int32_t dx, int32_t dy, uint32_t width, uint32_t height) {
    if (Gfx::isEmptyRect(r)) return Gfx::Rect();
    Gfx::Rect out{std::max(r.left - dx, 0), std::max(r.top - dy, 0), std::min(r.right + dx, int32_t(width)),
                  std::min(r.bottom + dy, int32_t(height))};
    return Gfx::isEmptyRect(out) ? Gfx::Rect() : out;
}

Gfx::Viewport viewportOf(const Gfx::Rect& r) {
    Gfx::Viewport v;
    v.x = uint32_t(r.left);
    v.y = uint32_t(r.top);
    v.width = uint32_t(r.right - r.left);
    v.height = uint32_t(r.bottom - r.top);
    return v;
}

}  // namespace

void RenderSystem::setDistortionTarget() {
    Gfx::ISurface* surface = nullptr;
    if (Gfx::ITexture* target = mDistortionTexture.handle()) target->getSurfaceLevel(0, &surface);
    mDevice->device->setRenderTarget(surface, nullptr);
    // Later frames build on its pixels, seen or not.
    skipPixels(false);
    Gfx::safeRelease(surface);
}

void RenderSystem::setSceneTarget() {
    if (mSceneInBackBuffer) {
        setFrameTarget(mDevice->savedBackBuffer, mDevice->savedDepthSurface);
        return;
    }
    Gfx::ISurface* surface = nullptr;
    if (Gfx::ITexture* scene = mDevice->sceneTexture.handle()) scene->getSurfaceLevel(0, &surface);
    setFrameTarget(surface, mDevice->depthStencilSurface);
    Gfx::safeRelease(surface);
}

// Only where earlier frames drew: the rest still holds the neutral colour.
// The distortion target is the current one.
void RenderSystem::clearDistortionTexture() {
    const Gfx::Rect dirty =
        grownWithin(mDistortionDirty, 0, 0, mDistortionTexture.width, mDistortionTexture.height);
    mDistortionDirty = Gfx::Rect();
    if (Gfx::isEmptyRect(dirty)) return;
    Gfx::IDevice* device = mDevice->device;
    Gfx::Viewport whole;
    device->getViewport(&whole);
    const Gfx::Viewport part = viewportOf(dirty);
    device->setViewport(&part);
    // Red and green 0x7F are the zero offset of the distortion shader.
    device->clear(0, nullptr, Gfx::CLEAR_TARGET, 0x007F7FFFu, 1.0f, 0);
    device->setViewport(&whole);
}

void RenderSystem::beginDistortion() {
    stopStaticCapture();
    if (!mPixelShader14 || !mVertexShader11 || !mDistortionEnabled || !mFrameOpen) return;
    flush();
    createRenderTextures();
    setDistortionTarget();
    if (!mDistortionCleared) {
        clearDistortionTexture();
        mDistortionCleared = 1;
    }
    mInDistortion = true;
    const Vector2<int> workspace = getWorkspaceSize();
    setViewProjection(workspace.x, workspace.y);
}

void RenderSystem::endDistortion() {
    if (!mPixelShader14 || !mVertexShader11 || !mDistortionEnabled || !mFrameOpen) return;
    flush();
    mInDistortion = false;
    setSceneTarget();
    const Vector2<int> workspace = getWorkspaceSize();
    setViewProjection(workspace.x, workspace.y);
}

void RenderSystem::addDistortionBounds(const uint8_t* vertices, uint32_t count, uint32_t stride) {
    if (count == 0) return;
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    const uint32_t offset = VertexLayout::positionOffset();
    for (uint32_t i = 0; i < count; ++i) {
        float xyz[3];
        std::memcpy(xyz, vertices + static_cast<size_t>(i) * stride + offset, sizeof(xyz));
        float out[4];
        transformPoint(mDevice->viewProjection, xyz[0], xyz[1], xyz[2], out);
        const float w = out[3] != 0.0f ? out[3] : 1.0f;
        const float x = (out[0] / w + 1.0f) * 0.5f * float(mDistortionTexture.width);
        const float y = (1.0f - out[1] / w) * 0.5f * float(mDistortionTexture.height);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const float limit = 1e6f;  // keeps far-off vertices within an int
    const auto toInt = [limit](float v) { return int32_t(std::max(-limit, std::min(limit, v))); };
    // A pixel beyond each edge: the rasterizer's rounding and filtering.
    const Gfx::Rect drawn{toInt(std::floor(left)) - 1, toInt(std::floor(top)) - 1, toInt(std::ceil(right)) + 1,
                          toInt(std::ceil(bottom)) + 1};
    mDistortionBounds = Gfx::uniteRects(
        mDistortionBounds, grownWithin(drawn, 0, 0, mDistortionTexture.width, mDistortionTexture.height));
}

Gfx::Rect RenderSystem::getDistortionScissor() const {
    const RenderTexture& scene = mDevice->sceneTexture;
    const RenderTexture& offsets = mDistortionTexture;
    if (Gfx::isEmptyRect(mDistortionBounds) || !offsets.width || !offsets.height) return Gfx::Rect();
    // Texels to pixels, a pixel more each side: a pixel between two texels
    // reads both.
    const float sx = float(scene.width) / float(offsets.width);
    const float sy = float(scene.height) / float(offsets.height);
    const Gfx::Rect& texels = mDistortionBounds;
    return grownWithin(
        Gfx::Rect{int32_t(std::floor(float(texels.left) * sx)), int32_t(std::floor(float(texels.top) * sy)),
                  int32_t(std::ceil(float(texels.right) * sx)), int32_t(std::ceil(float(texels.bottom) * sy))},
        1, 1, scene.width, scene.height);
}

// The back buffer already holds the undistorted picture, one to one with
// the distortion texture: only the distortion bounds are redrawn, from a
// copy of the picture around them as far as the program reaches.
void RenderSystem::compositeDistortionRect(const Vector2<float>& fitOffset, const Vector2<float>& fitSize) {
    Gfx::IDevice* device = mDevice->device;
    const RenderTexture& scene = mDevice->sceneTexture;
    const Gfx::Rect drawn = getDistortionScissor();
    if (Gfx::isEmptyRect(drawn) || !scene.handle()) return;
    const Gfx::Rect read = grownWithin(drawn, int32_t(std::ceil(kDistortionReach * float(scene.width))) + 2,
                                       int32_t(std::ceil(kDistortionReach * float(scene.height))) + 2, scene.width,
                                       scene.height);
    flush();
    Gfx::Viewport whole;
    device->getViewport(&whole);
    const Gfx::Viewport part = viewportOf(read);
    device->setViewport(&part);
    device->copyRenderTarget(scene.handle());
    device->setViewport(&whole);
    device->setScissorRect(&drawn);
    device->setRenderState(Gfx::RS_SCISSORTESTENABLE, 1);
    bindDistortionProgram();
    drawDeviceQuad(scene.handle(), fitOffset, fitSize);
    flush();
    unbindDistortionProgram();
    device->setRenderState(Gfx::RS_SCISSORTESTENABLE, 0);
}

bool RenderSystem::prepareDistortion(const std::function<void()>& drawSamples) {
    stopStaticCapture();
    // A frame that already drew distortion has them ready.
    if (!mPixelShader14 || !mVertexShader11 || !mDistortionEnabled) return true;
    if (!mFrameOpen || mDistortionCleared) return false;
    flush();
    Gfx::IDevice* device = mDevice->device;
    createRenderTextures();
    const Gfx::Rect corner{0, 0, 1, 1};
    const Vector2<int> workspace = getWorkspaceSize();

    // The samples, into the distortion target's corner pixel, which is then
    // put back.
    setDistortionTarget();
    setViewProjection(workspace.x, workspace.y);
    device->setScissorRect(&corner);
    device->setRenderState(Gfx::RS_SCISSORTESTENABLE, 1);
    const uint32_t trianglesBefore = mTrianglesDrawn;
    if (drawSamples) drawSamples();
    flush();
    const bool samplesDrawn = !drawSamples || mTrianglesDrawn > trianglesBefore;
    device->setRenderState(Gfx::RS_SCISSORTESTENABLE, 0);
    mDistortionDirty = Gfx::uniteRects(mDistortionDirty, corner);
    clearDistortionTexture();

    // The composite, onto the back buffer's corner pixel: from a copy of that
    // pixel with no offset, so it stays as it was. A frame that composites
    // clears the back buffer later.
    setFrameTarget(mDevice->savedBackBuffer, mDevice->savedDepthSurface);
    const Camera saved = mCamera;
    setCamera(Camera());
    const Vector2<int> window = getWindowSize();
    setViewProjection(window.x, window.y);
    Vector2<float> fitSize, fitOffset;
    float fitScale = 1.0f;
    getWorkspaceFit(fitSize, fitOffset, fitScale);
    if (mSceneInBackBuffer) {
        Gfx::Viewport whole;
        device->getViewport(&whole);
        const Gfx::Viewport part = viewportOf(corner);
        device->setViewport(&part);
        device->copyRenderTarget(mDevice->sceneTexture.handle());
        device->setViewport(&whole);
    }
    device->setScissorRect(&corner);
    device->setRenderState(Gfx::RS_SCISSORTESTENABLE, 1);
    bindDistortionProgram();
    drawDeviceQuad(mDevice->sceneTexture.handle(), fitOffset, fitSize);
    flush();
    unbindDistortionProgram();
    device->setRenderState(Gfx::RS_SCISSORTESTENABLE, 0);

    setSceneTarget();
    setCamera(saved);
    setViewProjection(workspace.x, workspace.y);
    mBatchStateKnown = false;
    return samplesDrawn;
}

void RenderSystem::bindDistortionProgram() {
    bindShaderProgram(mDistortionProgram);
    Gfx::IDevice* device = mDevice->device;
    if (!device) return;
    device->setTexture(1, mDistortionTexture.handle());
    // The offsets are smaller than the picture: filtered between texels,
    // never wrapped across the edges.
    device->setTextureStageState(1, Gfx::TSS_MINFILTER, Gfx::TEXF_LINEAR);
    device->setTextureStageState(1, Gfx::TSS_MAGFILTER, Gfx::TEXF_LINEAR);
    device->setTextureStageState(1, Gfx::TSS_ADDRESSU, Gfx::TADDRESS_CLAMP);
    device->setTextureStageState(1, Gfx::TSS_ADDRESSV, Gfx::TADDRESS_CLAMP);
}

void RenderSystem::unbindDistortionProgram() {
    Gfx::IDevice* device = mDevice->device;
    if (device) device->setTexture(1, nullptr);
    flush();
    if (!device) return;
    device->setPixelShader(0);
    device->setVertexShader(VertexLayout::fvf());
}

// The driver keeps a screen-sized buffer, in memory as soon as it exists,
// for depth and stencil: the window asks for none, and the scene texture's is
// made when a stencil first draws into it. A frame drawn straight into the
// back buffer moves into the scene texture, with what it drew so far, at its
// first stencil; the end of the frame puts it back on the screen unchanged.
// The end of a frame that drew no stencil gives the buffer back.
void RenderSystem::attachDepthStencil() {
    Gfx::IDevice* device = mDevice->device;
    if (!device || !mFrameOpen) return;
    mStencilUsed = true;
    if (mSceneInBackBuffer) {
        // A back buffer with a stencil of its own keeps the frame.
        if (mDevice->savedDepthSurface) return;
        moveSceneIntoTexture();
        if (mSceneInBackBuffer) return;
    }
    if (mDevice->depthStencilSurface) return;
    const Vector2<int> workspace = getWorkspaceSize();
    device->createDepthStencilSurface(static_cast<uint32_t>(std::max(workspace.x, 1)),
                                      static_cast<uint32_t>(std::max(workspace.y, 1)), Gfx::FMT_D24S8,
                                      Gfx::MULTISAMPLE_NONE, &mDevice->depthStencilSurface);
    Gfx::ISurface* current = nullptr;
    Gfx::ISurface* scene = nullptr;
    device->getRenderTarget(&current);
    if (Gfx::ITexture* texture = mDevice->sceneTexture.handle()) texture->getSurfaceLevel(0, &scene);
    if (scene && current == scene && mDevice->depthStencilSurface) {
        // A new target takes the whole of it as viewport: keep the one in use.
        Gfx::Viewport viewport;
        device->getViewport(&viewport);
        setFrameTarget(scene, mDevice->depthStencilSurface);
        device->setViewport(&viewport);
    }
    Gfx::safeRelease(current);
    Gfx::safeRelease(scene);
}

void RenderSystem::moveSceneIntoTexture() {
    stopStaticCapture();
    Gfx::IDevice* device = mDevice->device;
    const Vector2<int> workspace = getWorkspaceSize();
    if (!mDevice->sceneTexture.handle())
        createRenderTexture(mDevice->sceneTexture, static_cast<uint32_t>(std::max(workspace.x, 1)),
                            static_cast<uint32_t>(std::max(workspace.y, 1)));
    Gfx::ITexture* texture = mDevice->sceneTexture.handle();
    Gfx::ISurface* scene = nullptr;
    if (texture) texture->getSurfaceLevel(0, &scene);
    Gfx::Viewport viewport;
    device->getViewport(&viewport);
    const Gfx::Viewport whole = viewportOf(Gfx::Rect{0, 0, workspace.x, workspace.y});
    device->setViewport(&whole);
    if (scene && Gfx::succeeded(device->copyRenderTarget(texture))) {
        mSceneInBackBuffer = false;
        setFrameTarget(scene, mDevice->depthStencilSurface);
    }
    // A new target takes the whole of it as viewport: keep the one in use.
    device->setViewport(&viewport);
    Gfx::safeRelease(scene);
}

void RenderSystem::beginStencilWrite() {
    stopStaticCapture();
    flush();
    Gfx::IDevice* device = mDevice->device;
    if (!device) return;
    attachDepthStencil();
    device->setRenderState(Gfx::RS_STENCILENABLE, 1);
    device->setRenderState(Gfx::RS_STENCILFUNC, Gfx::CMP_ALWAYS);
    device->setRenderState(Gfx::RS_STENCILREF, 1);
    device->setRenderState(Gfx::RS_STENCILMASK, 0xFFFFFFFFu);
    device->setRenderState(Gfx::RS_STENCILWRITEMASK, 0xFFFFFFFFu);
    device->setRenderState(Gfx::RS_STENCILZFAIL, Gfx::STENCILOP_KEEP);
    device->setRenderState(Gfx::RS_STENCILFAIL, Gfx::STENCILOP_KEEP);
    device->setRenderState(Gfx::RS_STENCILPASS, Gfx::STENCILOP_REPLACE);
    flush();
    device->setRenderState(Gfx::RS_COLORWRITEENABLE, 0);
    for (int i = 0; i < 4; ++i) {
        mSavedColorWriteMask[i] = mColorWriteMask[i];
        mColorWriteMask[i] = 0;
    }
}

void RenderSystem::beginStencilTest() {
    stopStaticCapture();
    flush();
    Gfx::IDevice* device = mDevice->device;
    if (!device) return;
    attachDepthStencil();
    device->setRenderState(Gfx::RS_STENCILENABLE, 1);
    device->setRenderState(Gfx::RS_STENCILFUNC, Gfx::CMP_EQUAL);
}

void RenderSystem::endStencil() {
    stopStaticCapture();
    flush();
    if (mDevice->device) mDevice->device->setRenderState(Gfx::RS_STENCILENABLE, 0);
}

void RenderSystem::clearStencil() {
    stopStaticCapture();
    // Deliberately no flush: the pending batch draws after the clear.
    if (!mFrameOpen) return;
    attachDepthStencil();
    mDevice->device->clear(0, nullptr, Gfx::CLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
}

void RenderSystem::setColorWriteMask(bool red, bool green, bool blue, bool alpha) {
    stopStaticCapture();
    flush();
    if (mDevice->device) {
        const uint32_t mask = (red ? Gfx::COLORWRITE_RED : 0u) | (green ? Gfx::COLORWRITE_GREEN : 0u) |
                              (blue ? Gfx::COLORWRITE_BLUE : 0u) | (alpha ? Gfx::COLORWRITE_ALPHA : 0u);
        mDevice->device->setRenderState(Gfx::RS_COLORWRITEENABLE, mask);
    }
    const uint8_t next[4] = {uint8_t(red), uint8_t(green), uint8_t(blue), uint8_t(alpha)};
    for (int i = 0; i < 4; ++i) {
        mSavedColorWriteMask[i] = mColorWriteMask[i];
        mColorWriteMask[i] = next[i];
    }
}

}  // namespace QV
