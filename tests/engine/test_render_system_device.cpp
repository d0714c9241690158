#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_notification_dispatcher.h"
#include "platform/gfx/recording_driver.h"
#include "render_system.h"
#include "texture_manager.h"
#include "support/render_fixture.h"

namespace {

using QV::Gfx::FaultPlan;
using QV::Gfx::RecordingDevice;

int textureNumber(const std::string& name) {
    const std::string prefix = "rendertexture";
    if (name.compare(0, prefix.size(), prefix) != 0) return -1;
    return std::stoi(name.substr(prefix.size()));
}

class CountingListener : public QV::NotificationListener {
public:
    void onNotification(QV::Notification* n) override {
        if (n->code == QV::kNotificationDeviceReset) ++resets;
    }
    int resets = 0;
};

class RenderDevice : public testing::Test {
protected:
    void start(const FaultPlan& plan = FaultPlan(), const qvtest::RenderSettings& settings = {}) {
        QV::Gfx::useRecordingDriver(plan);
        engine = std::make_unique<qvtest::RenderEngine>(settings);
        QV::EngineNotificationDispatcher::instance()->addListener(&listener);
        render = engine->createRenderSystem();
        ASSERT_TRUE(render->createDevice(nullptr));
        device = QV::Gfx::lastRecordingDriver()->lastDevice();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        if (engine) QV::EngineNotificationDispatcher::instance()->removeListener(&listener);
        engine.reset();
        QV::Gfx::setDriverFactory(nullptr);
    }
    int countCalls(const std::string& name) const {
        int n = 0;
        for (const auto& call : device->calls()) n += call.name == name ? 1 : 0;
        return n;
    }
    // One frame as the game draws it: a quad, then present.
    void frame() {
        render->beginFrame();
        std::unique_ptr<QV::RenderData> quad(qvtest::makeQuad(0, 0, 8, 8, 0xFFFFFFFF));
        render->draw(quad.get());
        render->endFrame();
        if (render->present() != 0) render->setDeviceLost(true);
    }

    std::unique_ptr<qvtest::RenderEngine> engine;
    QV::RenderSystem* render = nullptr;
    RecordingDevice* device = nullptr;
    CountingListener listener;
};

TEST_F(RenderDevice, VertexProcessingFallbacks) {
    struct Case {
        bool refuseHardware, refuseMixed;
        uint32_t flags, usage;
        int errorLines;
    };
    const Case cases[] = {
        {false, false, QV::Gfx::CREATE_HARDWARE_VERTEXPROCESSING, 0, 0},
        {true, false, QV::Gfx::CREATE_MIXED_VERTEXPROCESSING, 0, 1},
        {true, true, QV::Gfx::CREATE_SOFTWARE_VERTEXPROCESSING, 16, 2},
    };
    const std::string hardwareLine =
        "ERROR: Failed to create d3d device with D3DCREATE_HARDWARE_VERTEXPROCESSING, trying "
        "D3DCREATE_MIXED_VERTEXPROCESSING";
    const std::string mixedLine =
        "ERROR: Failed to create d3d device with D3DCREATE_MIXED_VERTEXPROCESSING, trying "
        "D3DCREATE_SOFTWARE_VERTEXPROCESSING";
    for (const Case& c : cases) {
        FaultPlan plan;
        plan.refuseHardwareVertexProcessing = c.refuseHardware;
        plan.refuseMixedVertexProcessing = c.refuseMixed;
        start(plan);
        EXPECT_EQ(device->behaviorFlags(), c.flags);
        EXPECT_EQ(render->getVertexUsage(), c.usage);
        EXPECT_EQ(engine->log().count(hardwareLine) + engine->log().count(mixedLine), c.errorLines);
        EXPECT_TRUE(engine->log().has("Resetting done."));
        EXPECT_TRUE(device->errors().empty()) << device->errors().front();
        TearDown();
    }
}

TEST_F(RenderDevice, CapabilitiesAreLogged) {
    start();
    const std::vector<std::string> expected = {"Device Capabilities...", "  Pixel Shader 1.4: SUPPORTED",
                                               "  Vertex Shader 1.1: SUPPORTED", "  MaxTextureWidth: 4096",
                                               "  MaxTextureHeight: 4096"};
    auto& lines = engine->log().lines;
    auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
    EXPECT_NE(at, lines.end());
    EXPECT_TRUE(render->isPixelShaderSupported());
    EXPECT_TRUE(render->isVertexShaderSupported());
}

TEST_F(RenderDevice, NoShaderSupportMeansNoDistortion) {
    FaultPlan plan;
    plan.noShaders = true;
    start(plan);
    EXPECT_TRUE(engine->log().has("WARNING! Pixel Shader 1.4 is not supported"));
    EXPECT_TRUE(engine->log().has("WARNING! Vertex Shader 1.1 is not supported"));
    EXPECT_TRUE(engine->log().has("  Pixel Shader 1.4: NOT SUPPORTED"));
    EXPECT_EQ(render->createDistortionProgram(QV::RenderSystem::kDistortionPixelShader), 1);
    EXPECT_EQ(render->getDistortionProgram()->mUsable, 0);

    device->clearCalls();
    render->beginFrame();
    render->beginDistortion();  // does nothing: draws stay in the scene
    std::unique_ptr<QV::RenderData> quad(qvtest::makeQuad(0, 0, 8, 8, 0xFF808080));
    render->draw(quad.get());
    render->endDistortion();
    render->endFrame();
    for (const auto& call : device->calls()) {
        EXPECT_NE(call.name, "setPixelShader") << "composite must not use a shader";
        if (call.name == "clear") {
            EXPECT_NE(call.args[1], 0x007F7FFFu);
        }
    }
    EXPECT_EQ(countCalls("setRenderTarget"), 1);  // the scene fills the window: the back buffer only
}

// A scene that fills the window is drawn straight into the back buffer, in
// distorted frames too; the scene texture serves only distortion: the frame
// copies the picture around what its distortion covers into it and redraws
// only what is covered, through the program, with the scissor.
TEST_F(RenderDevice, DistortionRedrawsOnlyWhatItCovers) {
    qvtest::RenderSettings settings;
    settings.workspaceWidth = settings.windowWidth = 400;
    settings.workspaceHeight = settings.windowHeight = 300;
    start(FaultPlan(), settings);
    ASSERT_EQ(render->createDistortionProgram(QV::RenderSystem::kDistortionPixelShader), 0);
    std::unique_ptr<QV::RenderData> quad(qvtest::makeQuad(0, 0, 8, 8, 0xFF808080));
    std::unique_ptr<QV::RenderData> bend(qvtest::makeQuad(100, 120, 40, 20, 0xFF808080));
    auto sceneTextureReads = [&] {
        const uintptr_t scene = reinterpret_cast<uintptr_t>(render->getSceneTexture().handle());
        if (!scene) return 0;  // not made yet: nothing reads it
        int n = 0;
        for (const auto& call : device->calls()) n += call.name == "setTexture" && call.args[1] == scene ? 1 : 0;
        return n;
    };
    auto lastCall = [&](const std::string& name) {
        QV::Gfx::RecordedCall found;
        for (const auto& call : device->calls())
            if (call.name == name) found = call;
        return found.args;
    };
    auto distortionClears = [&] {
        std::vector<std::vector<uint64_t>> clears;
        for (const auto& call : device->calls())
            if (call.name == "clear" && call.args[1] == 0x007F7FFFu) clears.push_back(call.args);
        return clears;
    };
    auto drawFrame = [&](bool distorted) {
        device->clearCalls();
        render->beginFrame();
        render->draw(quad.get());
        if (distorted) {
            render->beginDistortion();
            render->draw(bend.get());
            render->endDistortion();
            render->draw(quad.get());
        }
        render->endFrame();
        EXPECT_TRUE(device->errors().empty());
    };
    drawFrame(false);
    EXPECT_EQ(countCalls("setRenderTarget"), 1);  // the back buffer only
    EXPECT_EQ(countCalls("copyRenderTarget"), 0);
    EXPECT_EQ(render->getSceneTexture().handle(), nullptr);

    drawFrame(true);
    // Back buffer, distortion target, back buffer again.
    EXPECT_EQ(countCalls("setRenderTarget"), 3);
    EXPECT_EQ(sceneTextureReads(), 1);
    // The bend's texels of the half-sized distortion texture (half a pixel
    // up and left, as every draw) and one beyond each edge; redrawn are
    // their pixels and one more.
    const QV::Gfx::Rect bounds = render->getDistortionBounds();
    EXPECT_EQ(std::vector<int>({bounds.left, bounds.top, bounds.right, bounds.bottom}),
              std::vector<int>({48, 58, 71, 71}));
    EXPECT_EQ(lastCall("setScissorRect"), (std::vector<uint64_t>{95, 115, 143, 143}));
    EXPECT_EQ(render->getDistortionProgram()->mUsable, 1);
    // The copy reaches as far as the program moves a sample: 7.54% of the
    // width and height, two pixels more.
    const std::vector<uint64_t> copy = lastCall("copyRenderTarget");
    ASSERT_EQ(copy.size(), 5u);
    EXPECT_EQ(std::vector<uint64_t>(copy.begin() + 1, copy.end()), (std::vector<uint64_t>{62, 90, 114, 78}));
    // A new distortion texture is cleared whole (the viewport follows the
    // flags, colour and stencil).
    std::vector<std::vector<uint64_t>> clears = distortionClears();
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(std::vector<uint64_t>(clears[0].begin() + 3, clears[0].end()), (std::vector<uint64_t>{0, 0, 200, 150}));

    drawFrame(true);  // only what the last frame drew is cleared
    clears = distortionClears();
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(std::vector<uint64_t>(clears[0].begin() + 3, clears[0].end()), (std::vector<uint64_t>{48, 58, 23, 13}));

    drawFrame(false);  // no distortion: nothing of it, not even a clear
    EXPECT_EQ(countCalls("setRenderTarget"), 1);
    EXPECT_EQ(countCalls("copyRenderTarget"), 0);
    EXPECT_EQ(sceneTextureReads(), 0);
    EXPECT_TRUE(distortionClears().empty());

    // A window the workspace does not fill one to one always composites.
    engine->window().clientWidth = 380;
    drawFrame(false);
    EXPECT_EQ(countCalls("setRenderTarget"), 2);
    EXPECT_EQ(sceneTextureReads(), 1);
}

// Readied under a loading screen: the render textures are made and the
// programs used on one pixel, then put back, so play's first distorted
// frame makes nothing.
TEST_F(RenderDevice, PreparedDistortionLeavesNothingForPlay) {
    start();
    ASSERT_EQ(render->createDistortionProgram(QV::RenderSystem::kDistortionPixelShader), 0);
    std::unique_ptr<QV::RenderData> sample(qvtest::makeQuad(10, 10, 8, 8, 0xFF808080));
    EXPECT_FALSE(render->prepareDistortion(nullptr));  // no open frame
    render->beginFrame();
    device->clearCalls();
    EXPECT_TRUE(render->prepareDistortion([&] { render->draw(sample.get()); }));
    EXPECT_NE(render->getSceneTexture().handle(), nullptr);
    EXPECT_NE(render->getDistortionTexture().handle(), nullptr);
    EXPECT_EQ(countCalls("drawIndexedPrimitive"), 2);  // the sample, the composite
    EXPECT_EQ(countCalls("setPixelShader"), 2);
    for (const auto& call : device->calls()) {
        if (call.name == "setScissorRect") EXPECT_EQ(call.args, (std::vector<uint64_t>{0, 0, 1, 1}));
        if (call.name == "copyRenderTarget") EXPECT_EQ(call.args[3] * call.args[4], 1u);
    }
    EXPECT_EQ(device->renderState(QV::Gfx::RS_SCISSORTESTENABLE), 0u);
    EXPECT_TRUE(QV::Gfx::isEmptyRect(render->getDistortionBounds()));
    render->endFrame();
    EXPECT_TRUE(device->errors().empty());

    // A sample whose texture is still loading draws nothing: ask again later.
    render->beginFrame();
    EXPECT_FALSE(render->prepareDistortion([] {}));
    render->endFrame();

    const std::vector<std::string> before = engine->renderTextureNames();
    device->clearCalls();
    render->beginFrame();
    render->beginDistortion();
    render->draw(sample.get());
    render->endDistortion();
    render->endFrame();
    EXPECT_EQ(engine->renderTextureNames(), before);
    EXPECT_EQ(countCalls("createTexture"), 0);
    EXPECT_TRUE(device->errors().empty());
}

TEST_F(RenderDevice, DistortionProgramAssemblesAndComposites) {
    start();
    ASSERT_EQ(render->createDistortionProgram(QV::RenderSystem::kDistortionPixelShader), 0);
    EXPECT_EQ(render->getDistortionProgram()->mUsable, 1);
    device->clearCalls();
    render->beginFrame();
    render->beginDistortion();
    render->beginDistortion();  // cleared once per frame
    std::unique_ptr<QV::RenderData> quad(qvtest::makeQuad(0, 0, 8, 8, 0xFF808080));
    render->draw(quad.get());
    render->endDistortion();
    render->endFrame();
    int distortionClears = 0;
    for (const auto& call : device->calls()) {
        if (call.name == "clear" && call.args[1] == 0x007F7FFFu) ++distortionClears;
    }
    EXPECT_EQ(distortionClears, 1);
    EXPECT_EQ(countCalls("setPixelShader"), 2);  // bound for the composite, then unbound
    EXPECT_TRUE(device->errors().empty());
}

TEST_F(RenderDevice, AllThreeRefusedIsFatal) {
    FaultPlan plan;
    plan.refuseHardwareVertexProcessing = plan.refuseMixedVertexProcessing = true;
    plan.refuseSoftwareVertexProcessing = true;
    EXPECT_EXIT(start(plan), testing::ExitedWithCode(255), "ERROR! Failed to create DirectX device.");
}

TEST_F(RenderDevice, FailuresDuringCreationAndResetAreFatal) {
    struct Case {
        const char* name;
        FaultPlan plan;
        const char* text;
    };
    std::vector<Case> cases(6);
    cases[0] = {"display mode", {}, "Failed to get adapter display mode"};
    cases[0].plan.failDisplayMode = true;
    cases[1] = {"vertex buffer", {}, "Failed to create DirectX Vertex Buffer"};
    cases[1].plan.failCreate["vertexbuffer"] = 1;
    cases[2] = {"index buffer", {}, "Failed to create DirectX Index Buffer"};
    cases[2].plan.failCreate["indexbuffer"] = 1;
    cases[3] = {"index lock", {}, "Failed to lock DirectX Index Buffer"};
    cases[3].plan.failLock["indexbuffer"] = 1;
    cases[4] = {"reset", {}, "Failed to reset DX8 device."};
    cases[4].plan.resetResults = {QV::Gfx::ERR_INVALIDCALL};
    cases[5] = {"render texture", {}, "Failed to create render texture"};
    cases[5].plan.failCreate["texture"] = 1;
    // A window the workspace does not fill draws the first frame into the scene texture.
    qvtest::RenderSettings settings;
    settings.windowWidth = 48;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                start(c.plan, settings);
                frame();
            },
            testing::ExitedWithCode(255), c.text);
    }
}

TEST_F(RenderDevice, ResetBuildsBuffersAndRenderTextures) {
    qvtest::RenderSettings settings;
    settings.workspaceWidth = 64;
    settings.workspaceHeight = 32;
    settings.windowWidth = 48;
    settings.windowHeight = 40;
    start(FaultPlan(), settings);
    EXPECT_TRUE(engine->renderTextureNames().empty());  // made by the first frame drawn into them
    frame();
    // Names count over the process: two consecutive numbers per reset.
    const std::vector<std::string> names = engine->renderTextureNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(textureNumber(names[1]), textureNumber(names[0]) + 1);
    EXPECT_EQ(engine->textures().findTexture("default", names[0]), render->getSceneTexture().managed);
    EXPECT_EQ(engine->textures().findTexture("default", names[1]), render->getDistortionTexture().managed);
    // Render textures take min(workspace, window) per axis.
    EXPECT_EQ(render->getSceneTexture().width, 48u);
    EXPECT_EQ(render->getSceneTexture().height, 32u);
    // The distortion texture has half of that, rounded up.
    EXPECT_EQ(render->getDistortionTexture().width, 24u);
    EXPECT_EQ(render->getDistortionTexture().height, 16u);

    QV::RenderDeviceDX8* record = render->getDeviceRecord();
    const std::vector<uint8_t>* indexBytes = QV::Gfx::recordedBytes(record->indexBuffer);
    ASSERT_NE(indexBytes, nullptr);
    ASSERT_EQ(indexBytes->size(), 12000u);
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(indexBytes->data());
    const std::vector<uint16_t> last(indices + 6 * 999, indices + 6 * 1000);
    EXPECT_EQ(last, (std::vector<uint16_t>{3996, 3997, 3998, 3998, 3999, 3996}));
    const std::vector<uint8_t>* vertexBytes = QV::Gfx::recordedBytes(record->vertexBuffer);
    ASSERT_NE(vertexBytes, nullptr);
    EXPECT_EQ(vertexBytes->size(), 24u * 4000u);
    EXPECT_EQ(record->depthStencilSurface, nullptr);  // made by the first stencil drawn into the scene
    EXPECT_EQ(device->renderState(QV::Gfx::RS_ALPHAREF), 1u);
    EXPECT_EQ(device->renderState(QV::Gfx::RS_DESTBLEND), QV::Gfx::BLEND_INVSRCALPHA);
    EXPECT_EQ(listener.resets, 1);
}

// A program that ends while the static layers are kept as a picture (in a
// level) leaves nothing of the device behind: the picture goes with the renderer.
TEST_F(RenderDevice, KeptStaticPictureGoesWithTheRenderer) {
    start();
    const std::shared_ptr<QV::Gfx::RecordingLog> log = QV::Gfx::lastRecordingDriver()->log();
    bool copied = false;
    for (int n = 0; n < 4 && !copied; ++n) {
        render->beginFrame();
        render->beginStaticLayers();
        std::unique_ptr<QV::RenderData> quad(qvtest::makeQuad(0, 0, 8, 8, 0xFFFFFFFF));
        render->draw(quad.get());
        render->endStaticLayers();
        copied = render->staticLayersCopied();
        render->endFrame();
        render->present();
    }
    ASSERT_TRUE(copied);
    QV::EngineNotificationDispatcher::instance()->removeListener(&listener);
    engine.reset();
    EXPECT_TRUE(log->liveDefaultPool.empty()) << log->liveDefaultPool.size() << " default-pool object(s) left";
}

TEST_F(RenderDevice, LostDeviceSequence) {
    FaultPlan plan;
    plan.lostAtPresent = 1;
    plan.lostFrames = 2;
    // A window the workspace does not fill: every frame draws into the scene texture.
    qvtest::RenderSettings settings;
    settings.windowWidth = 48;
    start(plan, settings);
    frame();  // presents, goes lost
    EXPECT_TRUE(render->isDeviceLost());
    device->clearCalls();
    const int resetsBefore = listener.resets;
    const std::vector<std::string> before = engine->renderTextureNames();

    frame();
    frame();  // two frames still lost: nothing drawn
    EXPECT_EQ(engine->log().count("DEVICE LOST!"), 2);
    EXPECT_EQ(countCalls("beginScene"), 0);
    EXPECT_EQ(countCalls("drawIndexedPrimitive"), 0);
    EXPECT_EQ(countCalls("reset"), 0);

    frame();  // resettable: one reset, then the frame draws
    EXPECT_EQ(engine->log().count("DEVICE LOST!"), 3);
    EXPECT_EQ(countCalls("reset"), 1);
    EXPECT_EQ(listener.resets - resetsBefore, 1);
    EXPECT_FALSE(render->isDeviceLost());
    EXPECT_EQ(countCalls("beginScene"), 1);
    EXPECT_EQ(countCalls("drawIndexedPrimitive"), 2);  // the quad, then the scene composited
    // New render textures under new names; the old ones left the tables.
    const std::vector<std::string> after = engine->renderTextureNames();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(textureNumber(after[2]), textureNumber(before[0]) + 2);
    EXPECT_EQ(engine->textures().findTexture("default", after[2]), render->getSceneTexture().managed);
    EXPECT_EQ(engine->textures().findTexture("default", before[0]), nullptr);
    EXPECT_EQ(engine->textures().findTexture("default", before[1]), nullptr);

    frame();
    EXPECT_EQ(engine->log().count("DEVICE LOST!"), 3);
    EXPECT_TRUE(device->errors().empty()) << device->errors().front();
}

TEST_F(RenderDevice, DeviceThatWorksAgainIsNoLongerReportedLost) {
    start();
    render->setDeviceLost(true);  // a caller's report, but the device answers OK
    frame();
    frame();
    EXPECT_EQ(engine->log().count("DEVICE LOST!"), 1);
    EXPECT_FALSE(render->isDeviceLost());
    EXPECT_EQ(countCalls("beginScene"), 2);
}

TEST_F(RenderDevice, ResizedWindowResetsToNewBackBuffer) {
    start();
    frame();
    engine->window().clientWidth = 100;
    engine->window().clientHeight = 50;
    device->clearCalls();
    frame();
    EXPECT_EQ(countCalls("reset"), 1);
    EXPECT_EQ(device->presentParameters().backBufferWidth, 100u);
    EXPECT_EQ(device->presentParameters().backBufferHeight, 50u);
    render->beginFrame();
    render->clearStencil();
    render->endFrame();
    QV::Gfx::SurfaceDesc depth;
    render->getDeviceRecord()->depthStencilSurface->getDesc(&depth);
    EXPECT_EQ(depth.width, 64u);  // the workspace size stays
    EXPECT_TRUE(device->errors().empty()) << device->errors().front();
}

// The scene texture's depth and stencil buffer is made by the first stencil
// drawn into that texture, at the workspace size, and the draws that follow
// keep the viewport they had; the window has none, so a scene drawn into the
// back buffer moves into the texture at its first stencil.
TEST_F(RenderDevice, SceneDepthStencilComesWithItsFirstStencil) {
    struct Case {
        const char* name;
        int windowWidth;
        bool made;
    };
    const Case cases[] = {{"scene in the back buffer", 64, true}, {"scene in its texture", 48, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::RenderSettings settings;
        settings.windowWidth = c.windowWidth;
        start(FaultPlan(), settings);
        frame();
        QV::RenderDeviceDX8* record = render->getDeviceRecord();
        EXPECT_EQ(record->depthStencilSurface, nullptr);
        render->beginFrame();
        QV::Gfx::Viewport before, after;
        device->getViewport(&before);
        render->clearStencil();
        render->beginStencilWrite();
        device->getViewport(&after);
        EXPECT_EQ(after.width, before.width);
        EXPECT_EQ(after.height, before.height);
        render->endStencil();
        render->endFrame();
        EXPECT_TRUE(device->errors().empty()) << device->errors().front();
        EXPECT_EQ(record->depthStencilSurface != nullptr, c.made);
        if (c.made && record->depthStencilSurface) {
            QV::Gfx::SurfaceDesc depth;
            record->depthStencilSurface->getDesc(&depth);
            EXPECT_EQ(depth.width, 64u);
            EXPECT_EQ(depth.height, 32u);
            EXPECT_EQ(depth.format, QV::Gfx::FMT_D24S8);
        }
        TearDown();
    }
}

// Dragging a window edge sends many size changes between two frames: the
// device is reset once, when the next frame begins, at the last size, with
// one reset notification; frames without a change reset nothing.
TEST_F(RenderDevice, ADraggedEdgeResetsOncePerFrameAtTheLastSize) {
    start();
    frame();
    const int before = listener.resets;
    device->clearCalls();
    for (int w = 70; w <= 120; w += 10) {
        engine->window().clientWidth = w;
        engine->window().clientHeight = w / 2;
    }
    frame();
    frame();
    EXPECT_EQ(countCalls("reset"), 1);
    EXPECT_EQ(listener.resets - before, 1);
    EXPECT_EQ(device->presentParameters().backBufferWidth, 120u);
    EXPECT_EQ(device->presentParameters().backBufferHeight, 60u);
}

}  // namespace
