/*
 * Implements the graphics device interface on an OpenGL context created through SDL, with one
 * GLContextState shared with every resource the device makes. Setters such as render states, stage
 * states, transforms, viewport, scissor, textures and streams only record values in member fields.
 * Binding the render target is deferred: anything that changes the target or the framebuffer
 * binding sets mTargetDirty, and applyTarget rebinds when clear, copyRenderTarget or readBack next
 * needs it. Bound objects are reference-counted through hold, and the device converts between its
 * top-down row order and the bottom-up rows of the window's back buffer.
 */
#include "platform/gfx/gl_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/default_states.h"
#include "platform/gfx/gl_resources.h"
#include "platform/process.h"
#include "platform/run_settings.h"

namespace QV::Gfx {

namespace {

// The new value gets its reference before the old one is released, so hold(slot, slot) never lets
// the object's count pass through zero. Either pointer may be null.
template <class T>
void hold(T*& slot, T* value) {
    if (value) value->addRef();
    if (slot) slot->release();
    slot = value;
}

}  // namespace

// The window must have been created with SDL_WINDOW_OPENGL. Entry points are loaded with the new
// context current, and the context is deleted again if any entry point is missing.
GLDevice* GLDevice::create(void* window, const PresentParameters& params, std::string* reason) {
    auto* sdlWindow = static_cast<SDL_Window*>(window);
    if (!sdlWindow || !(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL)) {
        if (reason) *reason = "no OpenGL window";
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        if (reason) *reason = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
        return nullptr;
    }
    auto state = std::make_shared<GLContextState>();
    state->context = context;
    state->window = window;
    SDL_GL_MakeCurrent(sdlWindow, context);
    const char* missing = nullptr;
    if (!state->gl.load(&missing)) {
        if (reason) *reason = std::string("missing OpenGL entry point ") + (missing ? missing : "");
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // Only PRESENT_INTERVAL_IMMEDIATE turns off waiting for the display (swap interval 0); every
    // other interval, including 0, gives interval 1.
    SDL_GL_SetSwapInterval(params.presentationInterval == PRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    auto* device = new GLDevice(state, params);
    // The constructor compiled the fixed-function vertex shader, and this compiles the default
    // pixel program. On failure the device is released, so its destructor frees the GL objects and
    // the context.
    if (!device->mFixedVertex || !device->fixedPixel(FixedPixelKey())) {
        if (reason) *reason = "fixed-function programs failed: " + device->mShaderError;
        device->release();
        return nullptr;
    }
    return device;
}

// A zero back-buffer width or height is taken from the drawable size in pixels. For example, width
// 0 with a 1920 x 1080 drawable gives a 1920 x 1080 back buffer. An unknown format becomes
// X8R8G8B8.
GLDevice::GLDevice(std::shared_ptr<GLContextState> state, const PresentParameters& params)
    : mState(std::move(state)), gl(mState->gl), mParams(params) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(mState->window), &w, &h);
    if (!mParams.backBufferWidth) mParams.backBufferWidth = uint32_t(w);
    if (!mParams.backBufferHeight) mParams.backBufferHeight = uint32_t(h);
    if (!mParams.backBufferFormat) mParams.backBufferFormat = FMT_X8R8G8B8;

    mBackBuffer = new GLSurface(mState, GLSurface::Kind::BackBuffer,
                                surfaceDesc(mParams.backBufferWidth, mParams.backBufferHeight,
                                            mParams.backBufferFormat, USAGE_RENDERTARGET));
    // mRenderTarget takes its own reference, separate from the creation reference kept in
    // mBackBuffer. The destructor drops both.
    hold(mRenderTarget, mBackBuffer);
    if (mParams.enableAutoDepthStencil) {
        mAutoDepth = new GLSurface(mState, GLSurface::Kind::AutoDepth,
                                   surfaceDesc(mParams.backBufferWidth, mParams.backBufferHeight,
                                               mParams.autoDepthStencilFormat, USAGE_DEPTHSTENCIL));
        hold(mDepthStencil, mAutoDepth);
    }
    mViewport.width = mParams.backBufferWidth;
    mViewport.height = mParams.backBufferHeight;

    setDefaultStates(mParams.enableAutoDepthStencil, mRenderStates, mStageStates);
    matrixIdentity(&mWorld);
    matrixIdentity(&mView);
    matrixIdentity(&mProjection);

    // The offscreen framebuffer is recorded in the shared state so resources can refer to it.
    gl.glGenFramebuffers(1, &mFramebuffer);
    mState->framebuffer = mFramebuffer;
    // Stages without a texture sample white.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl.glGenTextures(1, &mWhiteTexture);
    gl.glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The single white texel is uploaded as BGRA bytes, each 255, so channel order does not
    // matter.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    // A zero result means the compile failed, and create checks for that.
    mFixedVertex = compile(GL_VERTEX_SHADER, glslFixedVertexShader());
}

GLDevice::~GLDevice() {
    // The context is made current first so every deletion below reaches this device's context.
    mState->makeCurrent();
    for (GLTexture*& t : mTextures) hold(t, static_cast<GLTexture*>(nullptr));
    // A texture-level target holds an extra reference on its texture, taken in setRenderTarget.
    // That reference is dropped before the surface slot is cleared.
    if (mRenderTarget && mRenderTarget->texture) mRenderTarget->texture->release();
    hold(mRenderTarget, static_cast<GLSurface*>(nullptr));
    hold(mDepthStencil, static_cast<GLSurface*>(nullptr));
    hold(mStream, static_cast<GLVertexBuffer*>(nullptr));
    hold(mIndices, static_cast<GLIndexBuffer*>(nullptr));
    // These are the creation references, separate from the bound-slot references cleared above.
    if (mBackBuffer) mBackBuffer->release();
    if (mAutoDepth) mAutoDepth->release();
    for (auto& p : mPrograms) gl.glDeleteProgram(p.second.program);
    for (auto& s : mVertexShaders) gl.glDeleteShader(s.second.shader);
    for (auto& s : mPixelShaders) gl.glDeleteShader(s.second.shader);
    if (mFixedVertex) gl.glDeleteShader(mFixedVertex);
    for (auto& s : mFixedPixels) gl.glDeleteShader(s.second);
    gl.glDeleteFramebuffers(1, &mFramebuffer);
    if (mCopyFramebuffer) gl.glDeleteFramebuffers(1, &mCopyFramebuffer);
    gl.glDeleteTextures(1, &mWhiteTexture);
    // Resources released later must not touch the dead context.
    mState->alive = false;
    // The context is detached from the window before it is deleted.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(mState->window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mState->context));
}

uint32_t GLDevice::release() {
    uint32_t left = --mRefs;
    if (left == 0) delete this;
    return left;
}

// Both texture dimensions report GL_MAX_TEXTURE_SIZE. Shader versions are fixed: vs 1.1 encodes as
// 0xFFFE0101 and ps 1.4 as 0xFFFF0104. Caps() is assigned first, so deviceType is HAL.
Result GLDevice::getDeviceCaps(Caps* caps) {
    if (!caps) return ERR_INVALIDCALL;
    mState->makeCurrent();
    GLint size = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    *caps = Caps();
    caps->maxTextureWidth = caps->maxTextureHeight = uint32_t(size);
    caps->maxSimultaneousTextures = MAX_STAGES;
    caps->vertexShaderVersion = vsVersion(1, 1);
    caps->maxVertexShaderConst = 96;
    caps->pixelShaderVersion = psVersion(1, 4);
    return OK;
}

// A reset is refused between beginScene and endScene. Zero sizes and an unknown format are filled
// in the same way as in the constructor.
Result GLDevice::reset(PresentParameters* params) {
    if (!params || mInScene) return ERR_INVALIDCALL;
    mState->makeCurrent();
    PresentParameters p = *params;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(mState->window), &w, &h);
    if (!p.backBufferWidth) p.backBufferWidth = uint32_t(w);
    if (!p.backBufferHeight) p.backBufferHeight = uint32_t(h);
    if (!p.backBufferFormat) p.backBufferFormat = FMT_X8R8G8B8;
    mParams = p;
    SDL_GL_SetSwapInterval(p.presentationInterval == PRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // The existing surfaces are given new descriptions rather than recreated, so pointers already
    // handed out by getBackBuffer keep naming the back buffer.
    mBackBuffer->setDesc(surfaceDesc(p.backBufferWidth, p.backBufferHeight, p.backBufferFormat, USAGE_RENDERTARGET));
    if (mRenderTarget && mRenderTarget->texture) mRenderTarget->texture->release();
    hold(mRenderTarget, mBackBuffer);
    if (mAutoDepth) mAutoDepth->setDesc(surfaceDesc(p.backBufferWidth, p.backBufferHeight,
                                                    p.autoDepthStencilFormat, USAGE_DEPTHSTENCIL));
    // With no auto depth surface from creation, this clears the depth binding.
    hold(mDepthStencil, mAutoDepth);
    for (GLTexture*& t : mTextures) hold(t, static_cast<GLTexture*>(nullptr));
    hold(mStream, static_cast<GLVertexBuffer*>(nullptr));
    hold(mIndices, static_cast<GLIndexBuffer*>(nullptr));
    mViewport = Viewport();
    mViewport.width = p.backBufferWidth;
    mViewport.height = p.backBufferHeight;
    // The framebuffer is rebound on the next applyTarget, because the target is the back buffer
    // again.
    mTargetDirty = true;
    // A reset returns every state to its default, as at creation.
    setDefaultStates(p.enableAutoDepthStencil, mRenderStates, mStageStates);
    matrixIdentity(&mWorld);
    matrixIdentity(&mView);
    matrixIdentity(&mProjection);
    mVertexShader = 0;
    mPixelShader = 0;
    return OK;
}

Result GLDevice::present() {
    mState->makeCurrent();
    // The swap needs the window's default framebuffer bound. That is why mTargetDirty is set
    // below: an offscreen target must be rebound before further drawing.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A measured run counts a frame as done when its pixels are, not when its
    // drawing was handed to the driver.
    if (!Platform::runSettings().benchmarkFile.empty()) gl.glFinish();
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(mState->window));
    mTargetDirty = true;
    // Shaders are compiled in bursts (the start, a screen's first frames):
    // once a burst is over, the compiler's library only takes room.
    ++mPresents;
    // The compiler is let go once at least kCompilerIdlePresents presents have passed since
    // mLastCompilerUse. mCompilerHeld stays false until something sets it again.
    if (mCompilerHeld && mPresents - mLastCompilerUse >= kCompilerIdlePresents) {
        gl.glReleaseShaderCompiler();
        mCompilerHeld = false;
        Platform::releaseFreeMemory();
    }
    return OK;
}

// Only back buffer 0 exists. The caller receives a reference of its own and must release it.
Result GLDevice::getBackBuffer(uint32_t index, ISurface** surface) {
    if (index != 0 || !surface) return ERR_INVALIDCALL;
    mBackBuffer->addRef();
    *surface = mBackBuffer;
    return OK;
}

Result GLDevice::getRenderTarget(ISurface** surface) {
    if (!surface) return ERR_INVALIDCALL;
    *surface = mRenderTarget;
    if (mRenderTarget) mRenderTarget->addRef();
    return OK;
}

// Without a depth surface, *surface is set to null and ERR_NOTAVAILABLE is returned.
Result GLDevice::getDepthStencilSurface(ISurface** surface) {
    if (!surface) return ERR_INVALIDCALL;
    *surface = mDepthStencil;
    if (!mDepthStencil) return ERR_NOTAVAILABLE;
    mDepthStencil->addRef();
    return OK;
}

// All checks run before any state changes, so a rejected call leaves the bindings as they were. A
// null target keeps the current color target, but the depth binding is always replaced, even by
// null.
Result GLDevice::setRenderTarget(ISurface* renderTarget, ISurface* depthStencil) {
    auto* target = static_cast<GLSurface*>(renderTarget);
    auto* depth = static_cast<GLSurface*>(depthStencil);
    if (target) {
        if (!(target->desc().usage & USAGE_RENDERTARGET)) return ERR_INVALIDCALL;
        if (target->kind() == GLSurface::Kind::TextureLevel && !target->texture) return ERR_INVALIDCALL;
    }
    if (depth && !(depth->desc().usage & USAGE_DEPTHSTENCIL)) return ERR_INVALIDCALL;
    if (target) {
        // A texture level target keeps its texture alive while bound.
        if (target->texture) target->texture->addRef();
        if (mRenderTarget && mRenderTarget->texture) mRenderTarget->texture->release();
        hold(mRenderTarget, target);
    }
    hold(mDepthStencil, depth);
    // The viewport is reset to the whole target; for example, a 256 x 256 level gives x 0, y 0,
    // 256 x 256, depth 0 to 1.
    mViewport = Viewport();
    mViewport.width = mRenderTarget->desc().width;
    mViewport.height = mRenderTarget->desc().height;
    mTargetDirty = true;
    return OK;
}

bool GLDevice::currentTargetIsBackBuffer() const {
    // A null target counts as the back buffer, matching the default framebuffer.
    return !mRenderTarget || mRenderTarget->kind() == GLSurface::Kind::BackBuffer;
}

uint32_t GLDevice::targetHeight() const { return mRenderTarget ? mRenderTarget->desc().height : 0; }

void GLDevice::applyTarget() {
    // The context is made current even when nothing is dirty, so callers can issue GL calls right
    // after.
    mState->makeCurrent();
    if (!mTargetDirty) return;
    mTargetDirty = false;
    mTargetComplete = true;
    if (currentTargetIsBackBuffer()) {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mRenderTarget->texture->id(),
                              GLint(mRenderTarget->level));
    // Only a separately created depth-stencil renderbuffer can be attached to the offscreen
    // framebuffer. The auto depth surface belongs to the window, so a texture target bound with it
    // gets no depth attachment.
    GLuint rb = (mDepthStencil && mDepthStencil->kind() == GLSurface::Kind::DepthStencil) ? mDepthStencil->renderbuffer : 0;
    // A stencil attachment is made only for D24S8; D16 and D24X8 leave the stencil attachment
    // empty.
    const bool stencil = rb && mDepthStencil->desc().format == FMT_D24S8;
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? rb : 0);
    mState->framebufferDepth = rb;
    // An incomplete framebuffer makes clear and copyRenderTarget return ERR_INVALIDCALL until the
    // target changes.
    mTargetComplete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GLDevice::applyViewport() {
    const Viewport& v = mViewport;
    GLint y = GLint(v.y);
    // The back buffer's rows run bottom-up; render textures are top-down.
    if (currentTargetIsBackBuffer()) y = GLint(targetHeight()) - GLint(v.y) - GLint(v.height);
    gl.glViewport(GLint(v.x), y, GLsizei(v.width), GLsizei(v.height));
    // The scissor box is also set to the viewport, so clear, which enables the scissor test,
    // touches only the viewport.
    gl.glScissor(GLint(v.x), y, GLsizei(v.width), GLsizei(v.height));
    gl.glDepthRange(v.minZ, v.maxZ);
}

void GLDevice::applyScissor(bool on) {
    if (!on) {
        gl.glDisable(GL_SCISSOR_TEST);
        return;
    }
    // The scissor rectangle within the viewport.
    const Viewport& v = mViewport;
    // The rectangle is clipped to the viewport, and the max calls keep width and height at zero or
    // more. For example, viewport 0,0,800x600 and scissor -10,50,900,700 give left 0, top 50,
    // right 800, bottom 600. On the back buffer that becomes y 0 with height 550.
    const int32_t left = std::max(mScissor.left, int32_t(v.x));
    const int32_t top = std::max(mScissor.top, int32_t(v.y));
    const int32_t right = std::max(left, std::min(mScissor.right, int32_t(v.x + v.width)));
    const int32_t bottom = std::max(top, std::min(mScissor.bottom, int32_t(v.y + v.height)));
    GLint y = top;
    if (currentTargetIsBackBuffer()) y = GLint(targetHeight()) - bottom;
    gl.glScissor(left, y, right - left, bottom - top);
    gl.glEnable(GL_SCISSOR_TEST);
}

Result GLDevice::setScissorRect(const Rect* rect) {
    // A zero-width or zero-height rectangle is accepted; only inverted edges are rejected.
    if (!rect || rect->right < rect->left || rect->bottom < rect->top) return ERR_INVALIDCALL;
    mScissor = *rect;
    return OK;
}

Result GLDevice::setViewport(const Viewport* viewport) {
    if (!viewport) return ERR_INVALIDCALL;
    // The viewport is stored unchecked; applyViewport and copyRenderTarget use it as given.
    mViewport = *viewport;
    return OK;
}

Result GLDevice::getViewport(Viewport* viewport) {
    if (!viewport) return ERR_INVALIDCALL;
    *viewport = mViewport;
    return OK;
}

Result GLDevice::clear(uint32_t count, const void* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    // Only whole-viewport clears are supported; any rectangle list is rejected.
    if (count || rects) return ERR_INVALIDCALL;
    applyTarget();
    if (!mTargetComplete) return ERR_INVALIDCALL;
    applyViewport();
    GLbitfield mask = 0;
    if (flags & CLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
    if (flags & CLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & CLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
    // Only the viewport, every channel and bit of the buffers asked for.
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    gl.glStencilMask(0xFFFFFFFF);
    // The color is ARGB. For example, 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255,
    // about 0.502.
    gl.glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                    float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
    gl.glClearDepth(z);
    // Only the low 8 bits of the stencil value are used.
    gl.glClearStencil(GLint(stencil & 0xFF));
    // When mPixelsSkipped is set, the clear is not issued but OK is still returned.
    if (mask && !mPixelsSkipped) gl.glClear(mask);
    gl.glDisable(GL_SCISSOR_TEST);
    return OK;
}

Result GLDevice::beginScene() {
    // Scenes do not nest: a second beginScene before endScene fails.
    if (mInScene) return ERR_INVALIDCALL;
    mInScene = true;
    return OK;
}

Result GLDevice::endScene() {
    if (!mInScene) return ERR_INVALIDCALL;
    mInScene = false;
    mState->makeCurrent();
    gl.glFlush();
    // The queued-primitive count restarts for the next scene.
    mQueuedPrimitives = 0;
    return OK;
}

Result GLDevice::setTransform(uint32_t state, const Matrix4* matrix) {
    if (!matrix) return ERR_INVALIDCALL;
    // Transform states other than world, view and projection are ignored, yet the call still
    // returns OK.
    if (state == TS_WORLD) mWorld = *matrix;
    else if (state == TS_VIEW) mView = *matrix;
    else if (state == TS_PROJECTION) mProjection = *matrix;
    return OK;
}

Result GLDevice::setRenderState(uint32_t state, uint32_t value) {
    // Only the index is bounded by RS_COUNT; the value is stored as given.
    if (state >= RS_COUNT) return ERR_INVALIDCALL;
    mRenderStates[state] = value;
    return OK;
}

Result GLDevice::getRenderState(uint32_t state, uint32_t* value) {
    if (state >= RS_COUNT || !value) return ERR_INVALIDCALL;
    *value = mRenderStates[state];
    return OK;
}

Result GLDevice::setTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    if (stage >= MAX_STAGES || type >= TSS_COUNT) return ERR_INVALIDCALL;
    mStageStates[stage][type] = value;
    return OK;
}

Result GLDevice::setTexture(uint32_t stage, ITexture* texture) {
    if (stage >= MAX_STAGES) return ERR_INVALIDCALL;
    // A null texture unbinds the stage and releases the one it held.
    hold(mTextures[stage], static_cast<GLTexture*>(texture));
    return OK;
}

Result GLDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                               uint32_t pool, ITexture** texture) {
    if (!texture) return ERR_INVALIDCALL;
    *texture = nullptr;
    GLFormat f;
    if (width == 0 || height == 0 || !glFormatOf(format, &f)) return ERR_INVALIDCALL;
    // A render-target texture must be in the default pool, uncompressed, and neither L8 nor A8L8.
    if ((usage & USAGE_RENDERTARGET) && (pool != POOL_DEFAULT || f.compressed || format == FMT_L8 ||
                                         format == FMT_A8L8))
        return ERR_INVALIDCALL;
    Caps caps;
    // The size limit comes from GL_MAX_TEXTURE_SIZE through getDeviceCaps, which also makes the
    // context current.
    getDeviceCaps(&caps);
    if (width > caps.maxTextureWidth || height > caps.maxTextureHeight) return ERR_INVALIDCALL;
    auto* t = new GLTexture(mState, width, height, levels, usage, format, pool);
    if (!t->valid()) {
        // A texture whose storage could not be made is released, and the call reports
        // ERR_OUTOFVIDEOMEMORY.
        t->release();
        return ERR_OUTOFVIDEOMEMORY;
    }
    *texture = t;
    return OK;
}

Result GLDevice::createDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t,
                                           ISurface** surface) {
    if (!surface) return ERR_INVALIDCALL;
    *surface = nullptr;
    // The unnamed fourth argument is ignored. Only D24S8, D16 and D24X8 are accepted, so D32 is
    // rejected.
    if (width == 0 || height == 0 || (format != FMT_D24S8 && format != FMT_D16 && format != FMT_D24X8))
        return ERR_INVALIDCALL;
    *surface = new GLSurface(mState, GLSurface::Kind::DepthStencil,
                             surfaceDesc(width, height, format, USAGE_DEPTHSTENCIL));
    return OK;
}

Result GLDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                    IVertexBuffer** buffer) {
    if (!buffer || length == 0) return ERR_INVALIDCALL;
    *buffer = new GLVertexBuffer(mState, bufferDesc(RTYPE_VERTEXBUFFER, length, usage, FMT_VERTEXDATA, fvf, pool));
    return OK;
}

Result GLDevice::createIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                   IIndexBuffer** buffer) {
    // A format other than FMT_INDEX16 or FMT_INDEX32 is rejected, as is a zero length.
    if (!buffer || length == 0 || (format != FMT_INDEX16 && format != FMT_INDEX32)) return ERR_INVALIDCALL;
    *buffer = new GLIndexBuffer(mState, bufferDesc(RTYPE_INDEXBUFFER, length, usage, format, 0, pool));
    return OK;
}

Result GLDevice::setStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t stride) {
    // Only stream 0 is supported; the stride is stored unchecked.
    if (stream != 0) return ERR_INVALIDCALL;
    hold(mStream, static_cast<GLVertexBuffer*>(buffer));
    mStreamStride = stride;
    return OK;
}

Result GLDevice::setIndices(IIndexBuffer* buffer, uint32_t baseVertexIndex) {
    // A null buffer unbinds the indices; the base vertex is stored either way.
    hold(mIndices, static_cast<GLIndexBuffer*>(buffer));
    mBaseVertex = baseVertexIndex;
    return OK;
}

// Copies the viewport part of the current target into level 0 of the destination. The destination
// must be a render-target texture of exactly the target's size.
Result GLDevice::copyRenderTarget(ITexture* destination) {
    auto* texture = static_cast<GLTexture*>(destination);
    if (!texture || !texture->valid() || !mRenderTarget) return ERR_INVALIDCALL;
    SurfaceDesc level;
    if (failed(texture->getLevelDesc(0, &level)) || !(level.usage & USAGE_RENDERTARGET)) return ERR_INVALIDCALL;
    const SurfaceDesc& source = mRenderTarget->desc();
    if (level.width != source.width || level.height != source.height) return ERR_INVALIDCALL;
    applyTarget();
    if (!mTargetComplete) return ERR_INVALIDCALL;
    // When mPixelsSkipped is set, nothing is copied but the call still succeeds.
    if (mPixelsSkipped) return OK;
    if (!mCopyFramebuffer) gl.glGenFramebuffers(1, &mCopyFramebuffer);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mCopyFramebuffer);
    gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->id(), 0);
    const GLint h = GLint(source.height);
    // The rectangle is clamped to the target. For example, viewport x 700 and width 200 on an
    // 800-wide target give x0 700 and x1 800.
    const GLint x0 = GLint(std::min(mViewport.x, source.width));
    const GLint y0 = GLint(std::min(mViewport.y, source.height));
    const GLint x1 = GLint(std::min(mViewport.x + mViewport.width, source.width));
    const GLint y1 = GLint(std::min(mViewport.y + mViewport.height, source.height));
    gl.glDisable(GL_SCISSOR_TEST);  // a blit keeps to the scissor too
    // The back buffer's rows run bottom-up, a texture's top-down.
    if (currentTargetIsBackBuffer()) {
        // With h 600, y0 100 and y1 300, source rows 300 to 500 are read. The destination y
        // coordinates run 300 down to 100, which flips the rows into top-down order.
        gl.glBlitFramebuffer(x0, h - y1, x1, h - y0, x0, y1, x1, y0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        gl.glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // GL_FRAMEBUFFER restores both the read and draw bindings to the current target.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, currentTargetIsBackBuffer() ? 0 : mFramebuffer);
    return OK;
}

Result GLDevice::readBack(std::vector<uint8_t>* bgra, uint32_t* width, uint32_t* height) {
    if (!bgra || !mRenderTarget) return ERR_INVALIDCALL;
    // The whole target is read, not only the viewport.
    applyTarget();
    const uint32_t w = mRenderTarget->desc().width;
    const uint32_t h = mRenderTarget->desc().height;
    bgra->assign(size_t(w) * h * 4, 0);
    // Rows are packed with no padding, so each row is exactly w * 4 bytes. The alignment is then
    // put back to 4, GL's default.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, bgra->data());
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (currentTargetIsBackBuffer()) {
        // Bottom-up rows into top-down order.
        const size_t row = size_t(w) * 4;
        std::vector<uint8_t> tmp(row);
        // Rows are swapped in pairs; for example, h 5 swaps 0 with 4 and 1 with 3, and row 2
        // stays.
        for (uint32_t y = 0; y < h / 2; ++y) {
            uint8_t* a = bgra->data() + y * row;
            uint8_t* b = bgra->data() + (h - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
    // Width and height are optional outputs.
    if (width) *width = w;
    if (height) *height = h;
    return OK;
}

}  // namespace QV::Gfx
