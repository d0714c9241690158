#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "camera.h"
#include "color.h"
#include "d3dx_math.h"
#include "platform/gfx/gfx_device.h"
#include "render_batch.h"
#include "render_data.h"
#include "shader_program.h"
#include "singleton.h"
#include "vector2.h"

class Application;
struct ApplicationWindow;

namespace QV {

class Texture;

// A render target of the render system, rebuilt by every reset: the texture
// manager's render texture, or, where no texture manager runs (tools), a
// device texture of its own.
struct RenderTexture {
    Texture* managed = nullptr;
    Gfx::ITexture* own = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    Gfx::ITexture* handle() const;
};

// The device and the device objects that are not textures.
struct RenderDeviceDX8 {
    Gfx::IDriver* direct3D = nullptr;
    Gfx::IDevice* device = nullptr;
    Gfx::PresentParameters presentParameters;
    Matrix4 viewProjection;
    uint8_t deviceLost = 0;
    Gfx::IVertexBuffer* vertexBuffer = nullptr;
    Gfx::IIndexBuffer* indexBuffer = nullptr;
    RenderTexture sceneTexture;
    Gfx::ISurface* savedBackBuffer = nullptr;
    Gfx::ISurface* savedDepthSurface = nullptr;
    Gfx::ISurface* depthStencilSurface = nullptr;
    uint32_t vertexUsage = 0;
};

// Fixed render-target slots of the render system. Nothing draws through them:
// render textures serve as targets.
class RenderTargetBase {
public:
    virtual ~RenderTargetBase() = default;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    void* mSurface = nullptr;
};
class RenderTargetDX8 : public RenderTargetBase {};
class RenderTarget : public RenderTargetDX8 {};

// What is independent of the device: batch state, statistics, camera, fade,
// colour mask, distortion bookkeeping.
class RenderSystemBase {
public:
    explicit RenderSystemBase(Application* application);
    virtual ~RenderSystemBase();

    RenderSystemBase(const RenderSystemBase&) = delete;
    RenderSystemBase& operator=(const RenderSystemBase&) = delete;

    // The batch mirrors: no texture, quads, blend 1, address 0. The device
    // keeps what it had, so the mirror is marked unknown until the next
    // record sets every state again.
    void resetBatchState();
    // Frees the textures and vertices of the two scratch records (shut-down).
    void releaseRenderData();

    float getFade() const { return mFade; }
    void setFade(float fade) { mFade = fade; }
    bool getStatisticsEnabled() const { return mStatisticsEnabled != 0; }
    void setStatisticsEnabled(bool enabled) { mStatisticsEnabled = enabled ? 1 : 0; }
    uint32_t getTrianglesDrawn() const { return mTrianglesDrawn; }
    uint32_t getDrawCalls() const { return mDrawCalls; }
    float getPixelArea() const { return mPixelArea; }
    bool isPixelShaderSupported() const { return mPixelShader14 != 0; }
    bool isVertexShaderSupported() const { return mVertexShader11 != 0; }
    bool isDistortionEnabled() const { return mDistortionEnabled != 0; }
    const uint8_t* getColorWriteMask() const { return mColorWriteMask; }
    const uint8_t* getSavedColorWriteMask() const { return mSavedColorWriteMask; }
    const Camera& getCamera() const { return mCamera; }
    Color getClearColor() const { return mClearColor; }
    void setClearColor(const Color& color) { mClearColor = color; }
    uint32_t getBatchVertexCount() const { return mBatchVertexCount; }
    uint32_t getBatchPrimitiveCount() const { return mBatchPrimitiveCount; }
    const RenderData& getBatchState() const { return mBatchState; }
    RenderDeviceDX8* getDeviceRecord() const { return mDevice; }

    // The window record whose client size the frame fits to: the
    // application's unless another was set (tools and tests without an
    // application).
    ApplicationWindow* windowRecord() const;
    void setWindowRecord(ApplicationWindow* window) { mWindowRecord = window; }

protected:
    RenderDeviceDX8* mDevice = nullptr;
    Application* mApplication = nullptr;
    RenderData mBatchState;
    RenderData mScratchData;
    uint8_t* mLockedVertices = nullptr;
    uint32_t mBatchPrimitiveCount = 0;
    uint32_t mTrianglesDrawn = 0;
    uint32_t mDrawCalls = 0;
    Camera mCamera;
    float mFade = 1.0f;
    RenderData* mFadeQuad = nullptr;
    uint8_t mPixelShader14 = 0;
    uint8_t mVertexShader11 = 0;
    uint8_t mColorWriteMask[4] = {1, 1, 1, 1};
    uint8_t mSavedColorWriteMask[4] = {1, 1, 1, 1};
    uint32_t mBatchVertexCount = 0;
    uint8_t mDistortionCleared = 0;
    uint8_t mDistortionEnabled = 1;
    RenderTexture mDistortionTexture;
    float mPixelArea = 0.0f;
    uint8_t mStatisticsEnabled = 0;
    Color mClearColor;

    // Guards beyond the device's own model: a frame opened by beginFrame
    // (false while the device is lost), and whether the batch mirror matches
    // the device.
    bool mFrameOpen = false;
    bool mBatchStateKnown = false;
    ApplicationWindow* mWindowRecord = nullptr;
};

// Adds the device: creation, capabilities, shader programs.
class RenderSystemDX8 : public RenderSystemBase {
public:
    explicit RenderSystemDX8(Application* application);
    ~RenderSystemDX8() override;

    // Creates the device on the window, logs the capabilities and builds the
    // device resources. False when no device could be made.
    bool createDevice(void* windowHandle);
    void logCaps();

    int createPixelShader(ShaderProgramDX8* program, const char* text);
    int createVertexShader(VertexShaderDX8* shader, const char* text);
    int deletePixelShader(ShaderProgramDX8* program);
    int deleteVertexShader(VertexShaderDX8* shader);
    int deleteShaderProgram(ShaderProgram* program);
    int bindShaderProgram(ShaderProgram* program);
    int unbindShaderProgram();

    // Sends the open batch to the device.
    void flush();

    Gfx::IDevice* getDevice() const { return mDevice->device; }
    uint32_t getVertexUsage() const { return mDevice->vertexUsage; }

protected:
    // Before a program of its own goes on the device.
    virtual void beforeProgramBinding() {}

    void* mWindowHandle = nullptr;
};

// The engine's renderer.
class RenderSystem : public RenderSystemDX8, public Singleton<RenderSystem> {
public:
    explicit RenderSystem(Application* application);
    ~RenderSystem() override;

    // Frame.
    void beginFrame();
    void endFrame();
    // Shows the back buffer: 0, or the device-lost code.
    long present();
    void reset();
    bool isDeviceLost() const { return mDevice->deviceLost != 0; }
    void setDeviceLost(bool lost) { mDevice->deviceLost = lost ? 1 : 0; }
    bool isFrameOpen() const { return mFrameOpen; }
    // The next frame is drawn for no one to see (a scripted run that looks
    // only at its screenshots): every draw reaches the device as usual, but
    // no pixel of the frame's own picture (the back buffer, the scene
    // texture) is filled. What later frames build on is: the distortion
    // texture; the picture of the static layers is kept only from a frame
    // that is seen.
    void setNextFrameUnseen(bool unseen) { mNextFrameUnseen = unseen; }
    // Whether the last frame begun was one of those (a measured run must not be).
    bool isFrameUnseen() const { return mFrameUnseen; }
    // The open frame draws straight into the back buffer: its scene fills the
    // window one to one, so it needs no scene texture and no composite; only
    // what distortion moves is redrawn through the scene texture.
    bool isSceneInBackBuffer() const { return mSceneInBackBuffer; }

    // View.
    void setViewProjection(int32_t width, int32_t height);
    void setCamera(const Camera& camera);
    const Matrix4& getShaderViewProjection() const { return mShaderViewProjection; }

    // Window fit.
    void getWorkspaceFit(Vector2<float>& fitSize, Vector2<float>& fitOffset, float& fitScale) const;
    Vector2<int> screenToWorkspace(int32_t x, int32_t y) const;
    Vector2<int> getWorkspaceSize() const;
    Vector2<int> getWindowSize() const;

    // Batching.
    void draw(const RenderData* data);
    void setBlendMode(int32_t blendMode);
    void setAddressMode(int32_t addressMode);

    // Shaders and the distortion pass.
    int createYuvPixelShader(ShaderProgramDX8* program);
    int createYuvVertexShader(VertexShaderDX8* shader);
    ShaderProgram* getDistortionProgram() const { return mDistortionProgram; }
    // Assembles the distortion program from its text; 0 on success.
    int createDistortionProgram(const char* pixelShaderText);
    // Begins drawing into the distortion target. The composite at the end of
    // the frame redraws only the rectangle those draws cover, and reads the
    // scene around it.
    void beginDistortion();
    void endDistortion();
    void bindDistortionProgram();
    void unbindDistortionProgram();
    // In an open frame: makes the distortion pass's render textures and has
    // the driver ready its programs, the composite's and those of the draws
    // `drawSamples` makes into the distortion target, without changing the
    // picture (they touch one pixel, put back). A loading screen calls it so
    // that the first distorted frame of play pays for none of it. False when
    // it should be called again in a later frame: the samples drew nothing
    // (a texture still loading), or no frame is open, or this one already
    // drew distortion.
    bool prepareDistortion(const std::function<void()>& drawSamples);
    // The distortion texels this frame's distortion draws cover so far
    // (empty when none); the distortion texture is half the window's size.
    const Gfx::Rect& getDistortionBounds() const { return mDistortionBounds; }
    // The window pixels the composite redraws for them, in a frame drawn
    // straight into the back buffer.
    Gfx::Rect getDistortionScissor() const;

    // The layers at the bottom of a frame that rarely change (a level's
    // backdrop, the board's backing and cells): the draws between these calls are kept
    // as a picture of the frame, and a later frame whose draws there are the
    // same copies that picture instead. Anything that cannot be kept (not the
    // frame's first draws, a render texture's pixels, a program, a stencil,
    // distortion) makes the frame draw them as usual.
    void beginStaticLayers();
    void endStaticLayers();
    // The frame copied the kept picture.
    bool staticLayersCopied() const { return mStaticCopied; }

    // Stencil and colour mask.
    void beginStencilWrite();
    void beginStencilTest();
    void endStencil();
    void clearStencil();
    void setColorWriteMask(bool red, bool green, bool blue, bool alpha);

    const RenderTexture& getSceneTexture() const { return mDevice->sceneTexture; }
    const RenderTexture& getDistortionTexture() const { return mDistortionTexture; }

    // The distortion pixel shader the application assembles at device start.
    static const char* const kDistortionPixelShader;

protected:
    void beforeProgramBinding() override { stopStaticCapture(); }

private:
    struct StaticRecord {
        Texture* texture = nullptr;
        uint64_t textureStamp = 0;
        int32_t blendMode = 0;
        int32_t primitiveKind = 0;
        int32_t addressMode = 0;
        uint32_t vertexCount = 0;
        uint32_t stride = 0;
        bool hasTextures = false;
        Camera camera;
    };
    // Sets the back buffer or the scene texture as the target, whose pixels
    // an unseen frame skips.
    void setFrameTarget(Gfx::ISurface* color, Gfx::ISurface* depth);
    // Tells the device on a change only.
    void skipPixels(bool skipped);
    // The clear colour as the device takes it, always opaque.
    uint32_t deviceClearColor() const;
    void captureStatic(const RenderData& data, uint32_t count, uint32_t stride);
    // Sends the captured draws on as usual and keeps no picture this frame.
    void stopStaticCapture();
    // This frame's captured draws, into the current target.
    void drawStaticRecords();
    // This frame's captured draws are the kept ones.
    bool staticRecordsMatch() const;
    // `unbind`: first send the batch and take the texture off the stages,
    // unless the caller already has.
    void releaseStaticTexture(bool unbind = true);
    void releaseStaticLayers(bool unbind = true);
    void releaseDeviceObjects();
    // 0 x 0: screen-sized.
    void createRenderTexture(RenderTexture& target, uint32_t width = 0, uint32_t height = 0);
    void createRenderTextures();
    void createOwnRenderTexture(RenderTexture& target, uint32_t width, uint32_t height);
    void destroyRenderTexture(RenderTexture& target);
    void createFadeQuad();
    void attachDepthStencil();
    // The frame drawn so far in the back buffer goes on in the scene texture.
    void moveSceneIntoTexture();
    void buildIndexBuffer();
    void setFixedStates();
    // Draws a quad of a device texture at a window rectangle, outside the
    // batch mirror (the scene composite).
    void drawDeviceQuad(Gfx::ITexture* texture, const Vector2<float>& position, const Vector2<float>& size);
    bool windowSizeChanged() const;
    // The fit puts the workspace on the window one to one, and the scene
    // texture has the back buffer's size.
    bool sceneFillsWindow() const;
    void appendToBatch(const RenderData& data, const uint8_t* vertices, uint32_t count, uint32_t stride);
    // Grows the distortion bounds by vertices about to be drawn into the
    // distortion target.
    void addDistortionBounds(const uint8_t* vertices, uint32_t count, uint32_t stride);
    void setDistortionTarget();
    void setSceneTarget();
    // Puts the distortion texture back to its neutral colour where earlier
    // frames drew.
    void clearDistortionTexture();
    // Redraws through the distortion program the part of the back buffer the
    // distortion bounds cover.
    void compositeDistortionRect(const Vector2<float>& fitOffset, const Vector2<float>& fitSize);

    Matrix4 mShaderViewProjection;
    Matrix4 mShaderIdentity;
    RenderTarget mRenderTargets[8];
    ShaderProgram* mDistortionProgram = nullptr;
    bool mSceneInBackBuffer = false;
    // This frame drew a stencil: the depth-stencil buffer stays for the next.
    bool mStencilUsed = false;
    // Frames until the heap is trimmed after the buffer was given back.
    static constexpr int kTrimAfterFrames = 3;
    int mTrimCountdown = 0;
    bool mInDistortion = false;
    Gfx::Rect mDistortionBounds;
    // Where the distortion texture may hold other than its neutral colour.
    Gfx::Rect mDistortionDirty;
    // The static layers: this frame's draws and those of the kept picture.
    bool mCapturingStatic = false;
    bool mStaticKeepable = false;
    bool mStaticUsed = false;
    bool mStaticCopied = false;
    bool mNextFrameUnseen = false, mFrameUnseen = false, mPixelsSkipped = false;
    bool mStaticValid = false;  // the texture holds the kept draws
    RenderData mReplayData;
    std::vector<StaticRecord> mStaticRecords, mKeptRecords;
    std::vector<uint8_t> mStaticVertices, mKeptVertices;
    uint32_t mKeptClearColor = 0;
    RenderTexture mStaticTexture;
};

}  // namespace QV
