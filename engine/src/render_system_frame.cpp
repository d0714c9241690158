/*
 * Runs each frame of drawing on the device. beginFrame recovers a lost or resized device, then
 * picks the target: the window's back buffer when the workspace exactly fills it, otherwise an
 * offscreen scene texture. It then clears that target and locks the shared vertex buffer for the
 * frame's batches. endFrame draws the fade, composites the scene texture into the back buffer at
 * the workspace fit between the application's under- and over-scene layers, unlocks, ends the
 * scene and trims spare device memory. beginFrame and endFrame must pair, with draws between them;
 * a frame that failed to open is closed without touching the device.
 */
#include <cstring>

#include "application.h"
#include "config_manager.h"
#include "log_system.h"
#include "platform/process.h"
#include "render_system.h"
#include "render_system_projection.h"
#include "vertex_format.h"
#include "video_surface_streamer.h"
#include "window_fit.h"

namespace QV {

// Both shader matrices start as identity, so they hold a defined value until the first
// setViewProjection.
RenderSystem::RenderSystem(Application* application) : RenderSystemDX8(application) {
    mDistortionProgram = new ShaderProgram();
    matrixIdentity(&mShaderViewProjection);
    matrixIdentity(&mShaderIdentity);
}

// The distortion program's shaders are deleted before the program object, and the vertex buffer is
// unlocked if this object is destroyed while a frame holds the lock.
RenderSystem::~RenderSystem() {
    if (mDistortionProgram) {
        deleteShaderProgram(mDistortionProgram);
        delete mDistortionProgram;
        mDistortionProgram = nullptr;
    }
    delete mFadeQuad;
    mFadeQuad = nullptr;
    // The kept picture of the static layers is ours; the device goes after us.
    Gfx::safeRelease(mStaticTexture.own);
    if (mLockedVertices && mDevice->vertexBuffer) mDevice->vertexBuffer->unlock();
    mLockedVertices = nullptr;
}

// The workspace is the configured resolution; with no config manager it is 0 by 0.
Vector2<int> RenderSystem::getWorkspaceSize() const {
    ConfigManager* config = Singleton<ConfigManager>::instancePointer();
    if (!config) return Vector2<int>(0, 0);
    return Vector2<int>(config->resolution().width, config->resolution().height);
}

Vector2<int> RenderSystem::getWindowSize() const {
    ApplicationWindow* window = windowRecord();
    if (!window) return Vector2<int>(0, 0);
    return Vector2<int>(window->clientWidth, window->clientHeight);
}

// Falls back to fit type 0, zoom 1 and minimal aspect 1 when no config manager exists;
// computeWorkspaceFit fills all three outputs.
void RenderSystem::getWorkspaceFit(Vector2<float>& fitSize, Vector2<float>& fitOffset, float& fitScale) const {
    const Vector2<int> workspace = getWorkspaceSize();
    const Vector2<int> window = getWindowSize();
    ConfigManager* config = Singleton<ConfigManager>::instancePointer();
    const int fitType = config ? config->fullscreenFitType() : 0;
    const float zoom = config ? config->workspaceZoom() : 1.0f;
    const float minimalAspect = config ? config->fullscreenMinimalAspect() : 1.0f;
    computeWorkspaceFit(Vector2<float>(static_cast<float>(workspace.x), static_cast<float>(workspace.y)),
                        Vector2<float>(static_cast<float>(static_cast<uint32_t>(window.x)),
                                       static_cast<float>(static_cast<uint32_t>(window.y))),
                        fitType, zoom, minimalAspect, fitSize, fitOffset, fitScale);
}

// Maps a window pixel into workspace coordinates by undoing the current fit; only size and offset
// are used, and the scale is fetched and dropped.
Vector2<int> RenderSystem::screenToWorkspace(int32_t x, int32_t y) const {
    Vector2<float> fitSize, fitOffset;
    float fitScale = 1.0f;
    getWorkspaceFit(fitSize, fitOffset, fitScale);
    const Vector2<int> workspace = getWorkspaceSize();
    return windowToWorkspace(Vector2<float>(static_cast<float>(workspace.x), static_cast<float>(workspace.y)),
                             fitSize, fitOffset, Vector2<int>(x, y));
}

bool RenderSystem::windowSizeChanged() const {
    const Vector2<int> window = getWindowSize();
    // A zero or negative client size never counts as a change, so no reset is attempted at that
    // size.
    if (window.x <= 0 || window.y <= 0) return false;
    const Gfx::PresentParameters& params = mDevice->presentParameters;
    return static_cast<uint32_t>(window.x) != params.backBufferWidth ||
           static_cast<uint32_t>(window.y) != params.backBufferHeight;
}

// True only when the workspace maps one to one onto the window. That needs the same size, a back
// buffer at that size, a saved back buffer, any existing scene texture matching it, and a fit with
// zero offset and full size. The frame is then drawn straight into the back buffer with no
// composite.
bool RenderSystem::sceneFillsWindow() const {
    const Vector2<int> window = getWindowSize();
    if (window != getWorkspaceSize() || window.x <= 0 || window.y <= 0) return false;
    const Gfx::PresentParameters& params = mDevice->presentParameters;
    const RenderTexture& scene = mDevice->sceneTexture;
    if (params.backBufferWidth != static_cast<uint32_t>(window.x) ||
        params.backBufferHeight != static_cast<uint32_t>(window.y) || !mDevice->savedBackBuffer ||
        (scene.handle() && (scene.width != params.backBufferWidth || scene.height != params.backBufferHeight))) {
        return false;
    }
    Vector2<float> fitSize, fitOffset;
    float fitScale = 1.0f;
    getWorkspaceFit(fitSize, fitOffset, fitScale);
    return fitOffset.x == 0.0f && fitOffset.y == 0.0f && fitSize.x == static_cast<float>(window.x) &&
           fitSize.y == static_cast<float>(window.y);
}

// Packs the clear colour as ARGB with alpha forced opaque: r, g, b of 32, 64, 96 give 0xFF204060.
uint32_t RenderSystem::deviceClearColor() const {
    return 0xFF000000u | (uint32_t(mClearColor.r) << 16) | (uint32_t(mClearColor.g) << 8) | uint32_t(mClearColor.b);
}

// Each target change re-applies this frame's unseen flag, so the skip state follows the frame
// whichever surface it draws into.
void RenderSystem::setFrameTarget(Gfx::ISurface* color, Gfx::ISurface* depth) {
    mDevice->device->setRenderTarget(color, depth);
    skipPixels(mFrameUnseen);
}

void RenderSystem::skipPixels(bool skipped) {
    // Said on a change only: a run that sees every frame never hears of it.
    if (skipped == mPixelsSkipped || !mDevice->device) return;
    mDevice->device->setPixelsSkipped(skipped);
    mPixelsSkipped = skipped;
}

void RenderSystem::beginFrame() {
    // Marked closed first, so every early return below sends endFrame down its short path.
    mFrameOpen = false;
    // The request for an unseen frame is consumed here and covers this frame only.
    mFrameUnseen = mNextFrameUnseen;
    mNextFrameUnseen = false;
    Gfx::IDevice* device = mDevice->device;
    if (!device) return;
    if (mDevice->deviceLost) {
        logLine("DEVICE LOST!");
        const Gfx::Result level = device->testCooperativeLevel();
        // Still lost and not yet resettable: the frame stays closed and nothing is drawn.
        if (level == Gfx::ERR_DEVICELOST) return;
        if (level == Gfx::ERR_DEVICENOTRESET) {
            reset();
        } else if (Gfx::succeeded(level)) {
            // The device works again without a reset: stop reporting it lost.
            mDevice->deviceLost = 0;
        }
    } else if (windowSizeChanged()) {
        // The back buffer follows the window, so a resized window gets a
        // reset at the size it has now.
        reset();
    }

    // Taken before this frame changes the target, so they hold the device's own surfaces;
    // releaseDeviceObjects drops them at each reset, and they are fetched again here.
    if (!mDevice->savedBackBuffer) device->getRenderTarget(&mDevice->savedBackBuffer);
    if (!mDevice->savedDepthSurface) device->getDepthStencilSurface(&mDevice->savedDepthSurface);

    mSceneInBackBuffer = sceneFillsWindow();
    if (mSceneInBackBuffer) {
        setFrameTarget(mDevice->savedBackBuffer, mDevice->savedDepthSurface);
    } else {
        // Made before the viewport changes: they take its size.
        createRenderTextures();
        Gfx::ISurface* scene = nullptr;
        if (Gfx::ITexture* target = mDevice->sceneTexture.handle()) target->getSurfaceLevel(0, &scene);
        setFrameTarget(scene, mDevice->depthStencilSurface);
        Gfx::safeRelease(scene);
    }

    const uint32_t clearColor = deviceClearColor();
    // Depth is never tested (the fixed states turn it off): a depth buffer
    // left uncleared is never written, and the driver's pages of it stay
    // out of memory.
    device->clear(0, nullptr, Gfx::CLEAR_TARGET, clearColor, 1.0f, 0);
    const Vector2<int> workspace = getWorkspaceSize();
    // Scene drawing uses workspace coordinates; endFrame switches to window coordinates for the
    // composite.
    setViewProjection(workspace.x, workspace.y);
    device->beginScene();

    uint8_t* vertices = nullptr;
    // The whole vertex buffer stays locked with discard until endFrame, and batches write through
    // mLockedVertices. A failed lock leaves it null, so drawDeviceQuad draws nothing.
    if (mDevice->vertexBuffer && Gfx::succeeded(mDevice->vertexBuffer->lock(0, 0, &vertices, Gfx::LOCK_DISCARD))) {
        mLockedVertices = vertices;
    } else {
        mLockedVertices = nullptr;
    }
    // Per-frame counters and the distortion and static-layer capture state start empty every
    // frame.
    mTrianglesDrawn = 0;
    mDrawCalls = 0;
    mDistortionCleared = 0;
    mInDistortion = false;
    mDistortionBounds = Gfx::Rect();
    mCapturingStatic = false;
    mStaticUsed = false;
    mStaticCopied = false;
    device->setRenderState(Gfx::RS_FILLMODE, Gfx::FILL_SOLID);
    // Whatever the last frame left on the device, the first record of this
    // one sets every state it needs.
    mBatchStateKnown = false;
    mFrameOpen = true;
}

void RenderSystem::endFrame() {
    if (!mFrameOpen) {
        // A frame that never opened (lost device): nothing reached the device.
        mPixelArea = 0.0f;
        resetBatchState();
        mTrianglesDrawn = 0;
        mDrawCalls = 0;
        mBatchVertexCount = 0;
        mBatchPrimitiveCount = 0;
        return;
    }
    // Any static capture still open is closed before deciding whether this frame used the static
    // picture.
    stopStaticCapture();
    // A frame without static layers frees the picture kept for them.
    if (!mStaticUsed && mStaticTexture.own) releaseStaticLayers();
    Gfx::IDevice* device = mDevice->device;
    device->setRenderState(Gfx::RS_FILLMODE, Gfx::FILL_SOLID);

    // An mFade below 1 darkens the scene. Each vertex of the workspace quad gets black with alpha
    // 1 - mFade, so mFade 0.25 lays black at 0.75 alpha over everything drawn so far.
    if (mFadeQuad && mFade < 1.0f) {
        const Color color(0.0f, 0.0f, 0.0f, 1.0f - mFade);
        const uint32_t stride = VertexLayout::update();
        uint8_t* bytes = mFadeQuad->vertexData();
        for (uint32_t i = 0; i < mFadeQuad->vertexCount(); ++i) {
            std::memcpy(bytes + static_cast<size_t>(i) * stride + VertexLayout::diffuseOffset(), &color,
                        sizeof(color));
        }
        draw(mFadeQuad);
    }
    flush();

    Vector2<float> fitSize, fitOffset;
    float fitScale = 1.0f;
    getWorkspaceFit(fitSize, fitOffset, fitScale);

    flush();
    // composite is true when the scene went to the scene texture; that picture is copied below
    // into the back buffer, which is first cleared to 0.
    const bool composite = !mSceneInBackBuffer;
    if (composite) {
        setFrameTarget(mDevice->savedBackBuffer, mDevice->savedDepthSurface);
        device->clear(0, nullptr, Gfx::CLEAR_TARGET, 0, 1.0f, 0);
    }

    // A default camera sized to the window in pixels lets fitOffset and fitSize place the scene
    // quad directly; the scene's camera is restored after the over-scene layer.
    const Camera saved = mCamera;
    setCamera(Camera());
    const Vector2<int> window = getWindowSize();
    setViewProjection(static_cast<int32_t>(static_cast<float>(window.x)),
                      static_cast<int32_t>(static_cast<float>(window.y)));

    Application* app = mApplication ? mApplication : gApplication;
    // Under a scene that fills the window nothing would show: a frame drawn
    // straight into the back buffer has no under-scene slot.
    if (composite) {
        if (app) app->drawUnderScene(fitSize.x, fitSize.y, fitOffset.x, fitOffset.y);
        // The scene quad goes through the distortion program only when the device has pixel shader
        // 1.4, distortion is enabled and mDistortionCleared is nonzero.
        if (mPixelShader14 && mDistortionCleared && mDistortionEnabled) {
            bindDistortionProgram();
            drawDeviceQuad(mDevice->sceneTexture.handle(), fitOffset, fitSize);
            flush();
            unbindDistortionProgram();
        } else {
            drawDeviceQuad(mDevice->sceneTexture.handle(), fitOffset, fitSize);
            flush();
        }
    } else if (mPixelShader14 && mDistortionCleared && mDistortionEnabled) {
        // A scene drawn straight into the back buffer gets its distortion from
        // compositeDistortionRect at the same fit.
        compositeDistortionRect(fitOffset, fitSize);
    }

    if (app) app->drawOverScene(fitScale);
    flush();
    setCamera(saved);

    // Unlocked before endScene; a null mLockedVertices stops batch writes until the next
    // beginFrame.
    if (mDevice->vertexBuffer && mLockedVertices) mDevice->vertexBuffer->unlock();
    mLockedVertices = nullptr;
    device->endScene();
    mFrameOpen = false;
    // The screen-sized buffer is unbound by now (the composite went back to
    // the window's own surfaces). The driver lets go of its memory once the
    // frames queued before have been drawn, so the heap is trimmed a few
    // frames later.
    if (!mStencilUsed && mDevice->depthStencilSurface) {
        Gfx::safeRelease(mDevice->depthStencilSurface);
        mTrimCountdown = kTrimAfterFrames;
    } else if (mTrimCountdown > 0 && --mTrimCountdown == 0) {
        Platform::releaseFreeMemory();
    }
    mStencilUsed = false;
    mInDistortion = false;
    // The area distortion touched this frame is added to the dirty rectangle.
    if (mDistortionCleared) mDistortionDirty = Gfx::uniteRects(mDistortionDirty, mDistortionBounds);
    mSceneInBackBuffer = false;
    mPixelArea = 0.0f;

    // Texture hooks and video frame uploads run after endScene, outside the frame's drawing.
    if (textureDeviceHooks().update) textureDeviceHooks().update();
    Singleton<VideoSurfaceStreamer>::instance()->uploadFrames();

    resetBatchState();
    mTrianglesDrawn = 0;
    mDrawCalls = 0;
    mBatchVertexCount = 0;
    mBatchPrimitiveCount = 0;
    // Pixels are never skipped between frames; the next beginFrame decides again.
    skipPixels(false);
}

long RenderSystem::present() {
    Gfx::IDevice* device = mDevice->device;
    if (!device) return 0;
    const Gfx::Result result = device->present();
    // Only a lost device is reported, as a nonzero result; any other outcome, failed or not,
    // returns 0.
    return result == Gfx::ERR_DEVICELOST ? static_cast<long>(result) : 0;
}

// buildViewProjection puts the camera in the projection matrix, so the view transform stays
// identity. The transposed copy for shader use is updated even without a device.
void RenderSystem::setViewProjection(int32_t width, int32_t height) {
    buildViewProjection(mCamera, width, height, &mDevice->viewProjection);
    matrixTranspose(&mShaderViewProjection, &mDevice->viewProjection);
    matrixIdentity(&mShaderIdentity);
    Gfx::IDevice* device = mDevice->device;
    if (!device) return;
    device->setTransform(Gfx::TS_PROJECTION, &mDevice->viewProjection);
    Matrix4 identity;
    matrixIdentity(&identity);
    device->setTransform(Gfx::TS_VIEW, &identity);
}

void RenderSystem::setCamera(const Camera& camera) {
    // A change flushes first, so geometry already batched is drawn with the old camera's matrices.
    if (!cameraChanged(mCamera, camera)) return;
    flush();
    mCamera = camera;
    const Vector2<int> workspace = getWorkspaceSize();
    setViewProjection(workspace.x, workspace.y);
}

void RenderSystem::drawDeviceQuad(Gfx::ITexture* texture, const Vector2<float>& position,
                                  const Vector2<float>& size) {
    // Needs an open frame and the locked vertex buffer; otherwise nothing is drawn.
    if (!mFrameOpen || !mLockedVertices) return;
    flush();
    // Checked again after the flush, because the quad is written through this pointer.
    if (!mLockedVertices) return;
    Gfx::IDevice* device = mDevice->device;
    device->setTexture(0, texture);
    setBlendMode(0);
    // Clamped, so a scaled picture does not pull in the opposite edge.
    setAddressMode(2);
    const uint32_t stride = VertexLayout::update();
    // Corners run top-left, top-right, bottom-right, bottom-left, matching the index buffer's
    // triangles 0,1,2 and 2,3,0, with the texture stretched once across the quad.
    const float xs[4] = {position.x, position.x + size.x, position.x + size.x, position.x};
    const float ys[4] = {position.y, position.y, position.y + size.y, position.y + size.y};
    const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const Color white = Color::fromBytes(255, 255, 255, 255);
    // The quad takes the first four vertices of the locked buffer; zeroing them clears every byte
    // of the layout beyond position, colour and first texture coordinates.
    std::memset(mLockedVertices, 0, static_cast<size_t>(stride) * 4);
    for (int i = 0; i < 4; ++i) {
        uint8_t* vertex = mLockedVertices + static_cast<size_t>(i) * stride;
        const float xyz[3] = {xs[i], ys[i], 0.0f};
        const float uv[2] = {us[i], vs[i]};
        std::memcpy(vertex + VertexLayout::positionOffset(), xyz, sizeof(xyz));
        std::memcpy(vertex + VertexLayout::diffuseOffset(), &white, sizeof(white));
        std::memcpy(vertex + VertexLayout::texCoordOffset(0), uv, sizeof(uv));
    }
    // This one quad is flushed at once as its own batch.
    mBatchVertexCount = 4;
    mBatchPrimitiveCount = 1;
    mBatchState.mPrimitiveKind = 0;
    flush();
    // The device now holds a texture and modes no record asked for.
    mBatchStateKnown = false;
}

}  // namespace QV
