/*
 * Builds and rebuilds the device objects the frame code needs. reset releases everything tied to
 * the device: saved surfaces, render textures, static layers, and vertex and index buffers. It
 * then resets the device at the window's client size, recreates the dynamic vertex buffer, the
 * fixed quad index buffer and the fixed render states, and posts a device-reset notification.
 * Render textures are made lazily by createRenderTextures, through the texture manager when one
 * exists and directly on the device otherwise. Failures that leave no usable device end in
 * QV_FATAL.
 */
#include <algorithm>
#include <cstring>

#include "engine_notification_dispatcher.h"
#include "format_string.h"
#include "log_system.h"
#include "render_system.h"
#include "report_assert.h"
#include "texture.h"
#include "texture_manager.h"
#include "vertex_format.h"

namespace QV {

namespace {

// Names of generated render textures, counted over the process.
int gRenderTextureCounter = 0;

// Logs three known device errors by name and any other result as its number.
void logResetFailure(Gfx::Result result) {
    logLine("Failed to reset dx8 device");
    switch (result) {
        case Gfx::ERR_OUTOFVIDEOMEMORY:
            logLine("error code: D3DERR_OUTOFVIDEOMEMORY");
            break;
        case Gfx::ERR_INVALIDCALL:
            logLine("error code: D3DERR_INVALIDCALL");
            break;
        case Gfx::E_OUTOFMEMORY:
            logLine("error code: E_OUTOFMEMORY");
            break;
        default:
            logLine(formatString("error code: %i", static_cast<int>(result)));
            break;
    }
}

}  // namespace

// A texture-manager texture wins over one created directly; with neither, the handle is null.
Gfx::ITexture* RenderTexture::handle() const { return managed ? managed->getHandle() : own; }

// Returns the texture to its manager or releases it, then zeroes the recorded size.
void RenderSystem::destroyRenderTexture(RenderTexture& target) {
    if (target.managed) {
        if (TextureManager* manager = TextureManager::instancePointer()) manager->destroyTexture(target.managed);
        target.managed = nullptr;
    }
    Gfx::safeRelease(target.own);
    target.width = 0;
    target.height = 0;
}

// With a texture manager, the recorded size is read back from the created texture rather than
// taken from the request.
void RenderSystem::createRenderTexture(RenderTexture& target, uint32_t width, uint32_t height) {
    if (TextureManager* manager = TextureManager::instancePointer()) {
        target.managed = manager->createRenderTexture(width, height);
        target.width = target.managed->getWidth();
        target.height = target.managed->getHeight();
    } else {
        createOwnRenderTexture(target, width, height);
    }
    if (!target.handle()) {
        // Every frame draws into it: there is no picture without it.
        QV_FATAL("Failed to create render texture");
    }
}

// Both together: the distortion texture is half the scene texture's size
// (offsets change slowly across a picture; a quarter of the pixels to fill
// and to keep in memory).
void RenderSystem::createRenderTextures() {
    // The scene texture comes first because the distortion size is derived from it: a 1280 by 720
    // scene gives 640 by 360, and a 1281-wide one rounds up to 641.
    if (!mDevice->sceneTexture.handle()) createRenderTexture(mDevice->sceneTexture);
    if (!mDistortionTexture.handle()) {
        createRenderTexture(mDistortionTexture, (mDevice->sceneTexture.width + 1) / 2,
                            (mDevice->sceneTexture.height + 1) / 2);
        // Nothing in it yet: the first distortion pass clears it whole.
        mDistortionDirty = Gfx::Rect{0, 0, int32_t(mDistortionTexture.width), int32_t(mDistortionTexture.height)};
    }
}

// The texture manager's render texture, made here: the back buffer's format,
// min(workspace, viewport) per axis, default pool.
void RenderSystem::createOwnRenderTexture(RenderTexture& target, uint32_t width, uint32_t height) {
    Gfx::IDevice* device = mDevice->device;
    // The counter only grows, so each render texture made in this process gets its own name.
    const std::string name = formatString("rendertexture%i", gRenderTextureCounter++);
    logLine(formatString("Creating render texture... (%s)", name.c_str()));
    Gfx::ISurface* backBuffer = nullptr;
    Gfx::SurfaceDesc desc;
    // The back buffer is read only for its format, and its reference is released before
    // continuing.
    if (Gfx::failed(device->getBackBuffer(0, &backBuffer)) || !backBuffer ||
        Gfx::failed(backBuffer->getDesc(&desc))) {
        Gfx::safeRelease(backBuffer);
        QV_FATAL("Failed to get back buffer");
    }
    Gfx::safeRelease(backBuffer);
    Gfx::Viewport viewport;
    device->getViewport(&viewport);
    const Vector2<int> workspace = getWorkspaceSize();
    // With no size requested, each axis is the smaller of workspace and viewport, or the viewport
    // alone when the workspace is 0. A 1280 by 720 workspace in a 1920 by 1080 viewport gives 1280
    // by 720.
    target.width = workspace.x > 0 ? std::min(static_cast<uint32_t>(workspace.x), viewport.width) : viewport.width;
    target.height = workspace.y > 0 ? std::min(static_cast<uint32_t>(workspace.y), viewport.height) : viewport.height;
    // A requested size applies only when both axes are nonzero.
    if (width && height) {
        target.width = width;
        target.height = height;
    }
    logLine(formatString("Create texture TU_RENDER_TEXTURE size (%i, %i)", static_cast<int>(target.width),
                         static_cast<int>(target.height)));
    // A failed creation leaves own null, which createRenderTexture then treats as fatal.
    if (Gfx::failed(device->createTexture(target.width, target.height, 1, Gfx::USAGE_RENDERTARGET, desc.format,
                                          Gfx::POOL_DEFAULT, &target.own))) {
        target.own = nullptr;
    }
}

// Default-pool resources and references to the device's surfaces must all be released before the
// device can be reset, so this runs first in reset.
void RenderSystem::releaseDeviceObjects() {
    Gfx::IDevice* device = mDevice->device;
    Gfx::safeRelease(mDevice->savedBackBuffer);
    Gfx::safeRelease(mDevice->savedDepthSurface);
    Gfx::safeRelease(mDevice->depthStencilSurface);

    // The stages may still hold the render textures from the last composite.
    device->setTexture(0, nullptr);
    device->setTexture(1, nullptr);
    destroyRenderTexture(mDevice->sceneTexture);
    destroyRenderTexture(mDistortionTexture);
    releaseStaticLayers(false);
    if (textureDeviceHooks().destroyQueued) textureDeviceHooks().destroyQueued();

    // Stream and index bindings are cleared before the buffers they name are released, and the
    // vertex buffer is unlocked first if a frame holds it.
    device->setStreamSource(0, nullptr, VertexLayout::update());
    device->setIndices(nullptr, 0);
    if (mLockedVertices && mDevice->vertexBuffer) mDevice->vertexBuffer->unlock();
    mLockedVertices = nullptr;
    Gfx::safeRelease(mDevice->vertexBuffer);
    Gfx::safeRelease(mDevice->indexBuffer);
    if (textureDeviceHooks().releaseDeviceTextures) textureDeviceHooks().releaseDeviceTextures();
}

// Fills the index buffer once per reset: quad k uses vertices 4k to 4k+3 as triangles (0,1,2) and
// (2,3,0), so quad 1 reads 4,5,6,6,7,4. Sixteen-bit indices reach vertex 65535 at most, so
// kBatchQuadCapacity must be 16384 or less.
void RenderSystem::buildIndexBuffer() {
    Gfx::IDevice* device = mDevice->device;
    if (Gfx::failed(device->createIndexBuffer(kBatchQuadCapacity * 6 * sizeof(uint16_t), Gfx::USAGE_WRITEONLY,
                                              Gfx::FMT_INDEX16, Gfx::POOL_DEFAULT, &mDevice->indexBuffer)) ||
        !mDevice->indexBuffer) {
        mDevice->indexBuffer = nullptr;
        QV_FATAL("Failed to create DirectX Index Buffer");
    }
    uint8_t* bytes = nullptr;
    if (Gfx::failed(mDevice->indexBuffer->lock(0, 0, &bytes, 0)) || !bytes) {
        // A reset that stops here leaves the device without its fixed states
        // and still marked lost: end with a clear report instead.
        logLine("ERROR: Failed to lock DirectX Index Buffer");
        QV_FATAL("Failed to lock DirectX Index Buffer");
    }
    uint16_t* indices = reinterpret_cast<uint16_t*>(bytes);
    for (uint32_t k = 0; k < kBatchQuadCapacity; ++k) {
        const uint16_t base = static_cast<uint16_t>(4 * k);
        uint16_t* quad = indices + 6 * k;
        quad[0] = base;
        quad[1] = static_cast<uint16_t>(base + 1);
        quad[2] = static_cast<uint16_t>(base + 2);
        quad[3] = static_cast<uint16_t>(base + 2);
        quad[4] = static_cast<uint16_t>(base + 3);
        quad[5] = base;
    }
    mDevice->indexBuffer->unlock();
    device->setIndices(mDevice->indexBuffer, 0);
}

// Sets the fixed-function state the batches rely on: texture colour and alpha modulated by the
// vertex colour, and source-alpha blending. Depth, stencil, culling and lighting are all off. The
// alpha test, reference 1 with greater-or-equal, drops pixels whose alpha is 0.
void RenderSystem::setFixedStates() {
    Gfx::IDevice* device = mDevice->device;
    device->setRenderState(Gfx::RS_CULLMODE, Gfx::CULL_NONE);
    device->setRenderState(Gfx::RS_LIGHTING, 0);
    device->setRenderState(Gfx::RS_ALPHABLENDENABLE, 1);
    device->setTextureStageState(0, Gfx::TSS_COLOROP, Gfx::TOP_MODULATE);
    device->setTextureStageState(0, Gfx::TSS_COLORARG1, Gfx::TA_TEXTURE);
    device->setTextureStageState(0, Gfx::TSS_COLORARG2, Gfx::TA_DIFFUSE);
    device->setTextureStageState(0, Gfx::TSS_ALPHAOP, Gfx::TOP_MODULATE);
    device->setTextureStageState(0, Gfx::TSS_ALPHAARG1, Gfx::TA_TEXTURE);
    device->setTextureStageState(0, Gfx::TSS_ALPHAARG2, Gfx::TA_DIFFUSE);
    device->setTextureStageState(0, Gfx::TSS_MIPFILTER, Gfx::TEXF_LINEAR);
    device->setTextureStageState(0, Gfx::TSS_MAGFILTER, Gfx::TEXF_LINEAR);
    device->setTextureStageState(0, Gfx::TSS_MINFILTER, Gfx::TEXF_LINEAR);
    device->setRenderState(Gfx::RS_SRCBLEND, Gfx::BLEND_SRCALPHA);
    device->setRenderState(Gfx::RS_DESTBLEND, Gfx::BLEND_INVSRCALPHA);
    device->setRenderState(Gfx::RS_ZWRITEENABLE, 0);
    device->setRenderState(Gfx::RS_ZENABLE, 0);
    device->setRenderState(Gfx::RS_ALPHATESTENABLE, 1);
    device->setRenderState(Gfx::RS_ALPHAREF, 1);
    device->setRenderState(Gfx::RS_ALPHAFUNC, Gfx::CMP_GREATEREQUAL);
    device->setRenderState(Gfx::RS_STENCILENABLE, 0);
}

// Rebuilt at each reset, so it covers the workspace size current at that time. Only position and
// colour are written here; endFrame rewrites the colour for each fade.
void RenderSystem::createFadeQuad() {
    delete mFadeQuad;
    mFadeQuad = new RenderData();
    const uint32_t stride = VertexLayout::update();
    uint8_t* bytes = mFadeQuad->allocateVertices(4);
    const Vector2<int> workspace = getWorkspaceSize();
    const float w = static_cast<float>(workspace.x);
    const float h = static_cast<float>(workspace.y);
    const float xs[4] = {0.0f, w, w, 0.0f};
    const float ys[4] = {0.0f, 0.0f, h, h};
    const Color black(0.0f, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        uint8_t* vertex = bytes + static_cast<size_t>(i) * stride;
        const float xyz[3] = {xs[i], ys[i], 0.0f};
        std::memcpy(vertex + VertexLayout::positionOffset(), xyz, sizeof(xyz));
        std::memcpy(vertex + VertexLayout::diffuseOffset(), &black, sizeof(black));
    }
}

void RenderSystem::reset() {
    Gfx::IDevice* device = mDevice->device;
    if (!device) return;
    logLine("Resetting DirectX device...");
    // Everything tied to the device is released before the reset call.
    releaseDeviceObjects();

    const Vector2<int> window = getWindowSize();
    Gfx::PresentParameters& params = mDevice->presentParameters;
    // The back buffer takes the current client size, which windowSizeChanged compares against on
    // later frames.
    params.backBufferWidth = static_cast<uint32_t>(window.x);
    params.backBufferHeight = static_cast<uint32_t>(window.y);
    logLine(formatString("RenderSystem::reset, mWndWidth %i, mWndHeight %i", window.x, window.y));
    const Gfx::Result result = device->reset(&params);
    if (Gfx::failed(result)) {
        logResetFailure(result);
        QV_FATAL("Failed to reset DX8 device.");
    }
    // Texture hooks rebuild their device textures once the device is back.
    if (textureDeviceHooks().resetDeviceTextures) textureDeviceHooks().resetDeviceTextures();

    // The render textures wait for the first frame that draws into them
    // (createRenderTextures): a scene that fills the window goes straight to
    // the back buffer.

    // The scene texture's depth and stencil buffer waits for the first
    // stencil drawn into it (attachDepthStencil).

    const uint32_t stride = VertexLayout::update();
    // One dynamic vertex buffer of kBatchVertexCapacity vertices serves all batches; beginFrame
    // locks it with discard each frame.
    if (Gfx::failed(device->createVertexBuffer(stride * kBatchVertexCapacity, Gfx::USAGE_DYNAMIC, VertexLayout::fvf(),
                                               Gfx::POOL_DEFAULT, &mDevice->vertexBuffer)) ||
        !mDevice->vertexBuffer) {
        mDevice->vertexBuffer = nullptr;
        QV_FATAL("Failed to create DirectX Vertex Buffer");
    }
    // The layout's FVF is bound as the vertex shader, so drawing runs in fixed function until a
    // program is bound.
    device->setVertexShader(VertexLayout::fvf());
    device->setStreamSource(0, mDevice->vertexBuffer, stride);
    buildIndexBuffer();
    setFixedStates();

    mTrianglesDrawn = 0;
    mDrawCalls = 0;
    // Clearing the lost flag and the batch counters lets the next beginFrame open a frame
    // normally; with batch state unknown, the first record sets all of it.
    mDevice->deviceLost = 0;
    mBatchVertexCount = 0;
    mBatchPrimitiveCount = 0;
    mBatchStateKnown = false;

    createFadeQuad();
    // Posted last, once every device object above exists again.
    postEngineNotification(kNotificationDeviceReset);
    logLine("Resetting done.");
}

}  // namespace QV
