/*
 * Implements a graphics device that draws nothing and instead records calls, their argument values
 * and their results into a RecordingLog that it shares with the resources it creates. Most entry
 * points first insist on the main thread, then check their arguments the way the interface would.
 * They then either record the call through finish or, for misuse, add an error text through refuse
 * and record ERR_INVALIDCALL. A plan held in the log steers outcomes: maximum texture size,
 * whether shaders exist, planned creation faults, planned reset results and the present at which
 * the device is lost. The device keeps its back buffer and automatic depth surface through
 * external references and fills its slots through bind; draws need beginScene and endScene around
 * them.
 */
#include <cstring>

#include "platform/gfx/default_states.h"
#include "platform/gfx/recording_driver.h"
#include "platform/gfx/recording_resources.h"

namespace QV::Gfx {

// ---------------------------------------------------------------------------
// Device

RecordingDevice::RecordingDevice(std::shared_ptr<RecordingLog> log, uint32_t behaviorFlags,
                                 const PresentParameters& params)
    : mLog(std::move(log)), mBehaviorFlags(behaviorFlags), mParams(params) {
    // Defaults are applied before any surface exists and are told whether an automatic depth
    // surface will be made.
    setDefaultStates(params.enableAutoDepthStencil, mRenderStates, mStageStates);
    // A zero back-buffer format is taken as X8R8G8B8, here and in reset.
    const uint32_t fmt = params.backBufferFormat ? params.backBufferFormat : FMT_X8R8G8B8;
    // The device holds one external reference to this surface; reset counts that single reference
    // as its own and refuses when there are more.
    mBackBuffer = new RecordingSurface(mLog, surfaceDesc(params.backBufferWidth, params.backBufferHeight, fmt,
                                                         USAGE_RENDERTARGET), false);
    bind(mRenderTarget, static_cast<ISurface*>(mBackBuffer));
    if (params.enableAutoDepthStencil) {
        mAutoDepth = new RecordingSurface(mLog, surfaceDesc(params.backBufferWidth, params.backBufferHeight,
                                                            params.autoDepthStencilFormat, USAGE_DEPTHSTENCIL), false);
        bind(mDepthStencil, static_cast<ISurface*>(mAutoDepth));
    }
    // The viewport starts at the back buffer's full size.
    setTargetViewport(mRenderTarget);
    // 96 vertex and 8 pixel constant registers of four floats each; these are the limits the
    // constant setters check, and getDeviceCaps reports the vertex one.
    mVsConstants.assign(96 * 4, 0.0f);
    mPsConstants.assign(8 * 4, 0.0f);
    // A negative lostAtPresent is raised to 0, which present treats as never losing the device.
    if (mLog->plan.lostAtPresent < 0) mLog->plan.lostAtPresent = 0;
}

// Every slot is unbound first; after that, the device gives up its own external reference on its
// two surfaces.
RecordingDevice::~RecordingDevice() {
    for (ITexture*& t : mTextures) bind(t, static_cast<ITexture*>(nullptr));
    bind(mRenderTarget, static_cast<ISurface*>(nullptr));
    bind(mDepthStencil, static_cast<ISurface*>(nullptr));
    bind(mStream, static_cast<IVertexBuffer*>(nullptr));
    bind(mIndices, static_cast<IIndexBuffer*>(nullptr));
    if (mBackBuffer) mBackBuffer->externalRelease();
    if (mAutoDepth) mAutoDepth->externalRelease();
}

uint32_t RecordingDevice::addRef() { return ++mRefs; }

// The count is kept in a local because the object may already be deleted when it is returned.
uint32_t RecordingDevice::release() {
    uint32_t left = --mRefs;
    if (left == 0) delete this;
    return left;
}

// Every recorded call passes through here, so the log holds the name, argument values and result
// of each one.
Result RecordingDevice::finish(const char* name, std::vector<uint64_t> args, Result r) {
    mLog->record(name, std::move(args), r);
    return r;
}

// Misuse is both written to the error list and recorded as a failed call.
Result RecordingDevice::refuse(const char* name, std::vector<uint64_t> args, const std::string& why) {
    mLog->error(std::string(name) + ": " + why);
    return finish(name, std::move(args), ERR_INVALIDCALL);
}

// A call from another thread returns ERR_INVALIDCALL without reaching finish.
#define QV_MAIN_THREAD(name) \
    if (!mLog->onMainThread(name)) return ERR_INVALIDCALL

// Returns a copy taken under the log's mutex.
std::vector<RecordedCall> RecordingDevice::calls() const {
    std::lock_guard<std::mutex> lock(mLog->mutex);
    return mLog->calls;
}

// Texts are built from the copy that calls() returns, so the lock is not held while formatting.
std::vector<std::string> RecordingDevice::callTexts() const {
    std::vector<std::string> out;
    for (const RecordedCall& c : calls()) out.push_back(c.text());
    return out;
}

std::vector<std::string> RecordingDevice::errors() const {
    std::lock_guard<std::mutex> lock(mLog->mutex);
    return mLog->errors;
}

// Errors are cleared with the calls, so what is read afterwards covers only later activity.
void RecordingDevice::clearCalls() {
    std::lock_guard<std::mutex> lock(mLog->mutex);
    mLog->calls.clear();
    mLog->errors.clear();
}

// reset refuses while this is non-zero.
size_t RecordingDevice::liveDefaultPoolObjects() const {
    std::lock_guard<std::mutex> lock(mLog->mutex);
    return mLog->liveDefaultPool.size();
}

// An out-of-range stage or state type reads as 0 instead of failing.
uint32_t RecordingDevice::stageState(uint32_t stage, uint32_t type) const {
    return (stage < MAX_STAGES && type < TSS_COUNT) ? mStageStates[stage][type] : 0;
}

// A transform never set, or cleared by reset, reads as identity.
Matrix4 RecordingDevice::transform(uint32_t state) const {
    auto it = mTransforms.find(state);
    if (it != mTransforms.end()) return it->second;
    Matrix4 m;
    matrixIdentity(&m);
    return m;
}

// lostFrames is how many testCooperativeLevel calls report ERR_DEVICELOST before they switch to
// ERR_DEVICENOTRESET.
void RecordingDevice::loseDevice(int lostFrames) {
    mLost = true;
    mLostTestsLeft = lostFrames;
}

Result RecordingDevice::testCooperativeLevel() {
    QV_MAIN_THREAD("testCooperativeLevel");
    Result r = OK;
    if (mLost) {
        // Example: after loseDevice(2) the results are LOST, LOST, then NOTRESET on every call
        // until a reset succeeds.
        if (mLostTestsLeft > 0) {
            --mLostTestsLeft;
            r = ERR_DEVICELOST;
        } else {
            r = ERR_DEVICENOTRESET;
        }
    }
    return finish("testCooperativeLevel", {}, r);
}

// Fills a fresh Caps with only the texture size limit, eight stages and, unless the plan has
// noShaders, vertex shader 1.1 with 96 constants and pixel shader 1.4.
Result RecordingDevice::getDeviceCaps(Caps* caps) {
    QV_MAIN_THREAD("getDeviceCaps");
    if (!caps) return finish("getDeviceCaps", {}, ERR_INVALIDCALL);
    *caps = Caps();
    caps->maxTextureWidth = caps->maxTextureHeight = mLog->plan.maxTextureSize;
    caps->maxSimultaneousTextures = 8;
    if (!mLog->plan.noShaders) {
        caps->vertexShaderVersion = vsVersion(1, 1);
        caps->maxVertexShaderConst = 96;
        caps->pixelShaderVersion = psVersion(1, 4);
    }
    return finish("getDeviceCaps", {}, OK);
}

// Checks run in order: open scene, live default-pool objects, extra surface references, loss still
// being reported, then the planned result. No state changes until all of them pass, so a failed
// reset leaves bindings and surfaces as they were.
Result RecordingDevice::reset(PresentParameters* params) {
    QV_MAIN_THREAD("reset");
    if (!params) return finish("reset", {}, ERR_INVALIDCALL);
    std::vector<uint64_t> args{params->backBufferWidth, params->backBufferHeight};
    if (mInScene) return refuse("reset", args, "reset inside a scene");
    size_t live = liveDefaultPoolObjects();
    if (live) return refuse("reset", args, std::to_string(live) + " default-pool object(s) still alive");
    // The device's own reference counts as one; any more means the application still holds the
    // surface, for example from getBackBuffer without a release.
    const uint32_t ownBack = 1;
    if (mBackBuffer->externalRefs() > ownBack || (mAutoDepth && mAutoDepth->externalRefs() > 1))
        return refuse("reset", args, "a back-buffer or depth surface reference is still held");
    // While testCooperativeLevel still has lost results to give, reset fails here before a planned
    // result is taken from the queue.
    if (mLost && mLostTestsLeft > 0) return finish("reset", args, ERR_DEVICELOST);
    // Planned results are taken front first, one per reset that gets this far; a planned OK lets
    // the reset go on, and an empty queue counts as OK.
    if (!mLog->plan.resetResults.empty()) {
        Result planned = mLog->plan.resetResults.front();
        mLog->plan.resetResults.erase(mLog->plan.resetResults.begin());
        if (planned != OK) return finish("reset", args, planned);
    }
    // mParams and mLost change only after every check has passed.
    mParams = *params;
    mLost = false;
    // New back buffer and depth surface of the new size; bindings dropped.
    for (ITexture*& t : mTextures) bind(t, static_cast<ITexture*>(nullptr));
    bind(mStream, static_cast<IVertexBuffer*>(nullptr));
    bind(mIndices, static_cast<IIndexBuffer*>(nullptr));
    bind(mRenderTarget, static_cast<ISurface*>(nullptr));
    bind(mDepthStencil, static_cast<ISurface*>(nullptr));
    // The device's reference to the old back buffer is given up only after the render-target slot
    // no longer names it; a new surface of the new size replaces it.
    mBackBuffer->externalRelease();
    const uint32_t fmt = params->backBufferFormat ? params->backBufferFormat : FMT_X8R8G8B8;
    mBackBuffer = new RecordingSurface(mLog, surfaceDesc(params->backBufferWidth, params->backBufferHeight, fmt,
                                                         USAGE_RENDERTARGET), false);
    bind(mRenderTarget, static_cast<ISurface*>(mBackBuffer));
    // The old automatic depth surface is always dropped, even when the new parameters ask for one
    // again.
    if (mAutoDepth) {
        mAutoDepth->externalRelease();
        mAutoDepth = nullptr;
    }
    if (params->enableAutoDepthStencil) {
        mAutoDepth = new RecordingSurface(mLog, surfaceDesc(params->backBufferWidth, params->backBufferHeight,
                                                            params->autoDepthStencilFormat, USAGE_DEPTHSTENCIL), false);
        bind(mDepthStencil, static_cast<ISurface*>(mAutoDepth));
    }
    setTargetViewport(mRenderTarget);
    // A reset returns every state to its default, as at creation.
    setDefaultStates(params->enableAutoDepthStencil, mRenderStates, mStageStates);
    // Transforms and shader selections go back to identity and none; created shaders and constant
    // values are kept.
    mTransforms.clear();
    mVertexShader = 0;
    mPixelShader = 0;
    return finish("reset", args, OK);
}

Result RecordingDevice::present() {
    QV_MAIN_THREAD("present");
    // Presenting inside a scene is logged as an error, but the present still counts and is
    // recorded.
    if (mInScene) mLog->error("present: inside a scene");
    ++mPresents;
    // Loss fires on the single present whose count, kept from creation and not reset, equals
    // lostAtPresent. For example, with lostAtPresent 3 the third present loses the device, and
    // every present returns ERR_DEVICELOST until a reset.
    if (!mLost && mLog->plan.lostAtPresent > 0 && mPresents == uint32_t(mLog->plan.lostAtPresent))
        loseDevice(mLog->plan.lostFrames);
    return finish("present", {}, mLost ? ERR_DEVICELOST : OK);
}

Result RecordingDevice::getBackBuffer(uint32_t index, ISurface** surface) {
    QV_MAIN_THREAD("getBackBuffer");
    // Only back buffer 0 exists.
    if (index != 0 || !surface) return finish("getBackBuffer", {index}, ERR_INVALIDCALL);
    // Each successful call adds an external reference, and reset counts it as held until it is
    // released.
    mBackBuffer->externalAddRef();
    *surface = mBackBuffer;
    return finish("getBackBuffer", {index}, OK);
}

Result RecordingDevice::getRenderTarget(ISurface** surface) {
    QV_MAIN_THREAD("getRenderTarget");
    if (!surface) return finish("getRenderTarget", {}, ERR_INVALIDCALL);
    *surface = mRenderTarget;
    // A null render target still returns OK, with *surface set to null.
    if (mRenderTarget) mRenderTarget->addRef();
    return finish("getRenderTarget", {}, OK);
}

Result RecordingDevice::getDepthStencilSurface(ISurface** surface) {
    QV_MAIN_THREAD("getDepthStencilSurface");
    if (!surface) return finish("getDepthStencilSurface", {}, ERR_INVALIDCALL);
    *surface = mDepthStencil;
    // *surface is written before this check, so with no depth surface the caller gets null along
    // with ERR_NOTAVAILABLE.
    if (!mDepthStencil) return finish("getDepthStencilSurface", {}, ERR_NOTAVAILABLE);
    mDepthStencil->addRef();
    return finish("getDepthStencilSurface", {}, OK);
}

// Any custom viewport is discarded and replaced by a default one sized to the target; a null
// target leaves the size from a default SurfaceDesc.
void RecordingDevice::setTargetViewport(ISurface* target) {
    SurfaceDesc d;
    if (target) target->getDesc(&d);
    mViewport = Viewport();
    mViewport.width = d.width;
    mViewport.height = d.height;
}

Result RecordingDevice::setRenderTarget(ISurface* renderTarget, ISurface* depthStencil) {
    QV_MAIN_THREAD("setRenderTarget");
    std::vector<uint64_t> args{uint64_t(reinterpret_cast<uintptr_t>(renderTarget)),
                               uint64_t(reinterpret_cast<uintptr_t>(depthStencil))};
    // A null render target keeps the current one, yet the depth-stencil binding below is still
    // replaced and may become null.
    if (renderTarget) {
        SurfaceDesc d;
        renderTarget->getDesc(&d);
        if (!(d.usage & USAGE_RENDERTARGET)) return refuse("setRenderTarget", args, "surface is not a render target");
        if (depthStencil) {
            SurfaceDesc z;
            depthStencil->getDesc(&z);
            if (!(z.usage & USAGE_DEPTHSTENCIL)) return refuse("setRenderTarget", args, "not a depth-stencil surface");
            // The depth surface must be at least as large in both sizes: a 512x512 depth surface
            // with a 640x480 target is refused because 512 < 640.
            if (z.width < d.width || z.height < d.height)
                return refuse("setRenderTarget", args, "depth-stencil surface smaller than the target");
        }
        bind(mRenderTarget, renderTarget);
    }
    bind(mDepthStencil, depthStencil);
    // Each successful call resets the viewport to the bound target's full size, overwriting an
    // earlier setViewport.
    setTargetViewport(mRenderTarget);
    return finish("setRenderTarget", std::move(args), OK);
}

Result RecordingDevice::setViewport(const Viewport* v) {
    QV_MAIN_THREAD("setViewport");
    if (!v) return finish("setViewport", {}, ERR_INVALIDCALL);
    // Stored as given; it is not checked against the target's size.
    mViewport = *v;
    return finish("setViewport", {v->x, v->y, v->width, v->height}, OK);
}

Result RecordingDevice::setScissorRect(const Rect* r) {
    QV_MAIN_THREAD("setScissorRect");
    if (!r) return finish("setScissorRect", {}, ERR_INVALIDCALL);
    // Edges are widened through int64_t, so negative edges are recorded sign-extended.
    std::vector<uint64_t> args{uint64_t(int64_t(r->left)), uint64_t(int64_t(r->top)), uint64_t(int64_t(r->right)),
                               uint64_t(int64_t(r->bottom))};
    // Equal edges give an empty rectangle and are accepted; only right < left or bottom < top is
    // refused.
    if (r->right < r->left || r->bottom < r->top) return refuse("setScissorRect", args, "an inverted rectangle");
    mScissor = *r;
    return finish("setScissorRect", std::move(args), OK);
}

Result RecordingDevice::getViewport(Viewport* v) {
    QV_MAIN_THREAD("getViewport");
    // Getters are not recorded.
    if (!v) return ERR_INVALIDCALL;
    *v = mViewport;
    return OK;
}

Result RecordingDevice::clear(uint32_t count, const void* rects, uint32_t flags, uint32_t color, float z,
                              uint32_t stencil) {
    QV_MAIN_THREAD("clear");
    (void)z;
    // The flags, colour and stencil, then the viewport cleared.
    std::vector<uint64_t> args{flags, color, stencil, mViewport.x, mViewport.y, mViewport.width, mViewport.height};
    // Only whole-viewport clears are accepted: any rectangle count or list fails.
    if (count || rects) return finish("clear", args, ERR_INVALIDCALL);
    // A colour-only clear needs no depth surface.
    if ((flags & (CLEAR_ZBUFFER | CLEAR_STENCIL)) && !mDepthStencil)
        return refuse("clear", args, "depth or stencil cleared without a depth-stencil surface");
    return finish("clear", std::move(args), OK);
}

Result RecordingDevice::beginScene() {
    QV_MAIN_THREAD("beginScene");
    // Scenes do not nest.
    if (mInScene) return refuse("beginScene", {}, "already inside a scene");
    mInScene = true;
    return finish("beginScene", {}, OK);
}

Result RecordingDevice::endScene() {
    QV_MAIN_THREAD("endScene");
    if (!mInScene) return refuse("endScene", {}, "no scene begun");
    mInScene = false;
    return finish("endScene", {}, OK);
}

Result RecordingDevice::setTransform(uint32_t state, const Matrix4* matrix) {
    QV_MAIN_THREAD("setTransform");
    if (!matrix) return finish("setTransform", {state}, ERR_INVALIDCALL);
    // Any state number is accepted; the matrix is copied into the map under that key.
    mTransforms[state] = *matrix;
    return finish("setTransform", {state}, OK);
}

Result RecordingDevice::setRenderState(uint32_t state, uint32_t value) {
    QV_MAIN_THREAD("setRenderState");
    // States at or past RS_COUNT fail without an error text, unlike refused calls.
    if (state >= RS_COUNT) return finish("setRenderState", {state, value}, ERR_INVALIDCALL);
    mRenderStates[state] = value;
    return finish("setRenderState", {state, value}, OK);
}

Result RecordingDevice::getRenderState(uint32_t state, uint32_t* value) {
    QV_MAIN_THREAD("getRenderState");
    if (state >= RS_COUNT || !value) return ERR_INVALIDCALL;
    *value = mRenderStates[state];
    return OK;
}

Result RecordingDevice::setTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    QV_MAIN_THREAD("setTextureStageState");
    if (stage >= MAX_STAGES || type >= TSS_COUNT)
        return finish("setTextureStageState", {stage, type, value}, ERR_INVALIDCALL);
    mStageStates[stage][type] = value;
    return finish("setTextureStageState", {stage, type, value}, OK);
}

Result RecordingDevice::setTexture(uint32_t stage, ITexture* texture) {
    QV_MAIN_THREAD("setTexture");
    std::vector<uint64_t> args{stage, uint64_t(reinterpret_cast<uintptr_t>(texture))};
    if (stage >= MAX_STAGES) return finish("setTexture", args, ERR_INVALIDCALL);
    // A null texture clears the stage.
    bind(mTextures[stage], texture);
    return finish("setTexture", std::move(args), OK);
}

Result RecordingDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                      uint32_t format, uint32_t pool, ITexture** texture) {
    QV_MAIN_THREAD("createTexture");
    std::vector<uint64_t> args{width, height, levels, usage, format, pool};
    if (!texture) return finish("createTexture", args, ERR_INVALIDCALL);
    *texture = nullptr;
    // Rejected before any fault is taken: zero or oversized sizes, render-target textures outside
    // the default pool, formats whose 1x1 level has no size, and depth formats. With
    // maxTextureSize 2048, a 4096x16 request fails here.
    if (width == 0 || height == 0 || width > mLog->plan.maxTextureSize || height > mLog->plan.maxTextureSize ||
        (usage & USAGE_RENDERTARGET && pool != POOL_DEFAULT) || levelSize(format, 1, 1) == 0 || isDepthFormat(format))
        return finish("createTexture", args, ERR_INVALIDCALL);
    // A planned creation fault turns a valid request into ERR_OUTOFVIDEOMEMORY; invalid requests
    // never reach takeFault.
    if (mLog->takeFault(mLog->plan.failCreate, "texture")) return finish("createTexture", args, ERR_OUTOFVIDEOMEMORY);
    *texture = new RecordingTexture(mLog, width, height, levels, usage, format, pool);
    // The new texture's address is added to the recorded arguments only on success.
    args.push_back(uint64_t(reinterpret_cast<uintptr_t>(*texture)));
    return finish("createTexture", std::move(args), OK);
}

Result RecordingDevice::createDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format,
                                                  uint32_t multiSample, ISurface** surface) {
    QV_MAIN_THREAD("createDepthStencilSurface");
    std::vector<uint64_t> args{width, height, format, multiSample};
    if (!surface) return finish("createDepthStencilSurface", args, ERR_INVALIDCALL);
    *surface = nullptr;
    // multiSample is recorded but not checked.
    if (width == 0 || height == 0 || !isDepthFormat(format)) return finish("createDepthStencilSurface", args, ERR_INVALIDCALL);
    if (mLog->takeFault(mLog->plan.failCreate, "depthstencil"))
        return finish("createDepthStencilSurface", args, ERR_OUTOFVIDEOMEMORY);
    *surface = new RecordingSurface(mLog, surfaceDesc(width, height, format, USAGE_DEPTHSTENCIL), true);
    return finish("createDepthStencilSurface", std::move(args), OK);
}

Result RecordingDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                           IVertexBuffer** buffer) {
    QV_MAIN_THREAD("createVertexBuffer");
    std::vector<uint64_t> args{length, usage, fvf, pool};
    // Usage and fvf are stored unchecked; only a zero length is refused.
    if (!buffer || length == 0) return finish("createVertexBuffer", args, ERR_INVALIDCALL);
    *buffer = nullptr;
    if (mLog->takeFault(mLog->plan.failCreate, "vertexbuffer"))
        return finish("createVertexBuffer", args, ERR_OUTOFVIDEOMEMORY);
    *buffer = new RecordingVertexBuffer(mLog, "vertexbuffer",
                                        bufferDesc(RTYPE_VERTEXBUFFER, length, usage, FMT_VERTEXDATA, fvf, pool));
    return finish("createVertexBuffer", std::move(args), OK);
}

Result RecordingDevice::createIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                          IIndexBuffer** buffer) {
    QV_MAIN_THREAD("createIndexBuffer");
    std::vector<uint64_t> args{length, usage, format, pool};
    // Only 16-bit and 32-bit index formats are taken.
    if (!buffer || length == 0 || (format != FMT_INDEX16 && format != FMT_INDEX32))
        return finish("createIndexBuffer", args, ERR_INVALIDCALL);
    *buffer = nullptr;
    if (mLog->takeFault(mLog->plan.failCreate, "indexbuffer"))
        return finish("createIndexBuffer", args, ERR_OUTOFVIDEOMEMORY);
    *buffer = new RecordingIndexBuffer(mLog, "indexbuffer", bufferDesc(RTYPE_INDEXBUFFER, length, usage, format, 0, pool));
    return finish("createIndexBuffer", std::move(args), OK);
}

Result RecordingDevice::setStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t stride) {
    QV_MAIN_THREAD("setStreamSource");
    std::vector<uint64_t> args{stream, uint64_t(reinterpret_cast<uintptr_t>(buffer)), stride};
    // Only stream 0 exists; the stride is stored without a check.
    if (stream != 0) return finish("setStreamSource", args, ERR_INVALIDCALL);
    bind(mStream, buffer);
    mStreamStride = stride;
    return finish("setStreamSource", std::move(args), OK);
}

Result RecordingDevice::setIndices(IIndexBuffer* buffer, uint32_t baseVertexIndex) {
    QV_MAIN_THREAD("setIndices");
    bind(mIndices, buffer);
    // baseVertexIndex is only recorded.
    return finish("setIndices", {uint64_t(reinterpret_cast<uintptr_t>(buffer)), baseVertexIndex}, OK);
}

// Draws need an open scene, a vertex stream and neither the stream nor the index buffer locked.
// The checks run in that order, and only the first failure is logged. A locked index buffer also
// blocks drawPrimitive.
bool RecordingDevice::checkDraw(const char* name) {
    if (!mInScene) {
        mLog->error(std::string(name) + ": drawing outside beginScene/endScene");
        return false;
    }
    if (!mStream) {
        mLog->error(std::string(name) + ": no vertex buffer set");
        return false;
    }
    if (isLocked(mStream) || isLocked(mIndices)) {
        mLog->error(std::string(name) + ": drawing from a locked buffer");
        return false;
    }
    return true;
}

Result RecordingDevice::drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
    QV_MAIN_THREAD("drawPrimitive");
    std::vector<uint64_t> args{type, startVertex, primitiveCount};
    if (!checkDraw("drawPrimitive")) return finish("drawPrimitive", args, ERR_INVALIDCALL);
    // Only accepted draws are counted; primitive types and counts are not checked.
    ++mDrawCalls;
    return finish("drawPrimitive", std::move(args), OK);
}

Result RecordingDevice::drawIndexedPrimitive(uint32_t type, uint32_t minIndex, uint32_t numVertices,
                                             uint32_t startIndex, uint32_t primitiveCount) {
    QV_MAIN_THREAD("drawIndexedPrimitive");
    std::vector<uint64_t> args{type, minIndex, numVertices, startIndex, primitiveCount};
    if (!checkDraw("drawIndexedPrimitive")) return finish("drawIndexedPrimitive", args, ERR_INVALIDCALL);
    // Only indexed draws need an index buffer.
    if (!mIndices) return refuse("drawIndexedPrimitive", args, "no index buffer set");
    ++mDrawCalls;
    return finish("drawIndexedPrimitive", std::move(args), OK);
}

Result RecordingDevice::createVertexShader(const uint32_t* declaration, const ShaderCode* code, uint32_t* handle,
                                           uint32_t usage) {
    QV_MAIN_THREAD("createVertexShader");
    std::vector<uint64_t> args{usage};
    if (!declaration || !code || !handle || code->pixel) return finish("createVertexShader", args, ERR_INVALIDCALL);
    // With noShaders or a planned fault, creation fails with ERR_INVALIDCALL rather than an
    // out-of-memory result.
    if (mLog->plan.noShaders || mLog->takeFault(mLog->plan.failCreate, "vertexshader"))
        return finish("createVertexShader", args, ERR_INVALIDCALL);
    *handle = (mNextShader++ << 1) | 1u;
    mVertexShaders.insert(*handle);
    args.push_back(*handle);
    return finish("createVertexShader", std::move(args), OK);
}

Result RecordingDevice::deleteVertexShader(uint32_t handle) {
    QV_MAIN_THREAD("deleteVertexShader");
    if (!mVertexShaders.erase(handle)) return finish("deleteVertexShader", {handle}, ERR_INVALIDCALL);
    // Deleting the selected shader also deselects it.
    if (mVertexShader == handle) mVertexShader = 0;
    return finish("deleteVertexShader", {handle}, OK);
}

Result RecordingDevice::setVertexShader(uint32_t handleOrFvf) {
    QV_MAIN_THREAD("setVertexShader");
    // An even value is stored as an FVF code without a check; an odd value must be a live vertex
    // shader handle.
    if ((handleOrFvf & 1u) && !mVertexShaders.count(handleOrFvf))
        return refuse("setVertexShader", {handleOrFvf}, "unknown vertex shader handle");
    mVertexShader = handleOrFvf;
    return finish("setVertexShader", {handleOrFvf}, OK);
}

Result RecordingDevice::setVertexShaderConstant(uint32_t reg, const void* data, uint32_t count) {
    QV_MAIN_THREAD("setVertexShaderConstant");
    // reg + count is summed in 64 bits, so a large count is compared without wrapping. Each
    // register is 16 bytes: reg 94 with count 2 copies 32 bytes into floats 376 to 383.
    if (!data || uint64_t(reg) + count > 96) return finish("setVertexShaderConstant", {reg, count}, ERR_INVALIDCALL);
    std::memcpy(&mVsConstants[reg * 4], data, count * 16);
    return finish("setVertexShaderConstant", {reg, count}, OK);
}

Result RecordingDevice::createPixelShader(const ShaderCode* code, uint32_t* handle) {
    QV_MAIN_THREAD("createPixelShader");
    if (!code || !handle || !code->pixel) return finish("createPixelShader", {}, ERR_INVALIDCALL);
    if (mLog->plan.noShaders || mLog->takeFault(mLog->plan.failCreate, "pixelshader"))
        return finish("createPixelShader", {}, ERR_INVALIDCALL);
    *handle = mNextShader++ << 1;
    mPixelShaders.insert(*handle);
    return finish("createPixelShader", {*handle}, OK);
}

Result RecordingDevice::deletePixelShader(uint32_t handle) {
    QV_MAIN_THREAD("deletePixelShader");
    if (!mPixelShaders.erase(handle)) return finish("deletePixelShader", {handle}, ERR_INVALIDCALL);
    if (mPixelShader == handle) mPixelShader = 0;
    return finish("deletePixelShader", {handle}, OK);
}

Result RecordingDevice::setPixelShader(uint32_t handle) {
    QV_MAIN_THREAD("setPixelShader");
    // Handle 0 deselects the pixel shader without a lookup.
    if (handle && !mPixelShaders.count(handle)) return refuse("setPixelShader", {handle}, "unknown pixel shader handle");
    mPixelShader = handle;
    return finish("setPixelShader", {handle}, OK);
}

Result RecordingDevice::setPixelShaderConstant(uint32_t reg, const void* data, uint32_t count) {
    QV_MAIN_THREAD("setPixelShaderConstant");
    // Same layout as the vertex constants, with 8 registers.
    if (!data || uint64_t(reg) + count > 8) return finish("setPixelShaderConstant", {reg, count}, ERR_INVALIDCALL);
    std::memcpy(&mPsConstants[reg * 4], data, count * 16);
    return finish("setPixelShaderConstant", {reg, count}, OK);
}

Result RecordingDevice::copyRenderTarget(ITexture* destination) {
    QV_MAIN_THREAD("copyRenderTarget");
    // The destination, then the viewport copied.
    std::vector<uint64_t> args{uint64_t(reinterpret_cast<uintptr_t>(destination)), mViewport.x, mViewport.y,
                               mViewport.width, mViewport.height};
    // Nothing is copied; only the checks and the record happen.
    if (!destination || !mRenderTarget) return finish("copyRenderTarget", args, ERR_INVALIDCALL);
    SurfaceDesc level, source;
    // Only level 0 of the destination is compared with the bound render target, for usage and for
    // exact width and height.
    if (failed(destination->getLevelDesc(0, &level)) || !(level.usage & USAGE_RENDERTARGET))
        return refuse("copyRenderTarget", args, "destination is not a render texture");
    mRenderTarget->getDesc(&source);
    if (level.width != source.width || level.height != source.height)
        return refuse("copyRenderTarget", args, "destination differs in size from the render target");
    return finish("copyRenderTarget", std::move(args), OK);
}

void RecordingDevice::setPixelsSkipped(bool skipped) {
    // Off the main thread this returns without recording anything; otherwise only the flag is
    // recorded.
    if (!mLog->onMainThread("setPixelsSkipped")) return;
    finish("setPixelsSkipped", {uint64_t(skipped)}, OK);
}

// Always ERR_NOTAVAILABLE, and the call is not recorded.
Result RecordingDevice::readBack(std::vector<uint8_t>*, uint32_t*, uint32_t*) { return ERR_NOTAVAILABLE; }

}  // namespace QV::Gfx
