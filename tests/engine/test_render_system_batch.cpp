/*
 * Tests batching and device state in the render system against a recording graphics driver. SetUp
 * installs the driver, builds an engine and its device, makes two uploaded 4x4 textures, opens a
 * frame and clears the recorded calls, so each test sees only the calls it causes itself. The
 * helpers build quad records bound to one texture and filter the recorded calls by name. The tests
 * cover the 4,000-vertex batch limit, records that are skipped, state changes that break a batch,
 * camera flushes, stencil and colour mask state, the fade overlay and the shader program calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config_manager.h"
#include "platform/gfx/recording_driver.h"
#include "render_system.h"
#include "support/render_fixture.h"
#include "texture.h"
#include "texture_manager.h"

namespace {

using QV::Gfx::RecordedCall;
using QV::Gfx::RecordingDevice;
using Quad = std::unique_ptr<QV::RenderData>;

class RenderBatch : public testing::Test {
protected:
    void SetUp() override {
        // The recording driver is installed before the engine creates its device, so
        // lastRecordingDriver() below returns the device this test drives.
        QV::Gfx::useRecordingDriver();
        engine = std::make_unique<qvtest::RenderEngine>();
        render = engine->createRenderSystem();
        ASSERT_TRUE(render->createDevice(nullptr));
        device = QV::Gfx::lastRecordingDriver()->lastDevice();
        atlas = texture();
        other = texture();
        // Only textures that exist at this update are uploaded; SkippedRecords depends on a
        // texture created later staying unuploaded.
        engine->textures().update();  // uploads both
        render->beginFrame();
        // Clearing after beginFrame drops the setup's calls from draws() and count().
        device->clearCalls();
    }
    void TearDown() override {
        engine.reset();
        // The engine is dropped before the factory is reset, and the reset undoes
        // useRecordingDriver for later tests.
        QV::Gfx::setDriverFactory(nullptr);
    }
    // A texture of the manager with a reference of the test's own.
    QV::Texture* texture() {
        QV::Texture* t = engine->textures().createEmptyTexture(4, 4, QV::TF_A8R8G8B8);
        t->incRefCount();
        return t;
    }
    // makeQuads gives 4 vertices per quad, so 1,000 one-quad draws fill 4,000 vertices; the opaque
    // white default can be replaced by an alpha of 0 to make a record invisible.
    Quad textured(int quads, QV::Texture* texture, uint32_t argb = 0xFFFFFFFF) {
        Quad q(qvtest::makeQuads(quads, 0, 0, 4, 4, argb));
        q->addTexture(texture);
        return q;
    }
    // Both draw kinds are collected, because line lists go through drawPrimitive rather than the
    // indexed call.
    std::vector<RecordedCall> draws() const {
        std::vector<RecordedCall> out;
        for (const auto& call : device->calls()) {
            if (call.name == "drawIndexedPrimitive" || call.name == "drawPrimitive") out.push_back(call);
        }
        return out;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& call : device->calls()) n += call.name == name ? 1 : 0;
        return n;
    }

    std::unique_ptr<qvtest::RenderEngine> engine;
    QV::RenderSystem* render = nullptr;
    RecordingDevice* device = nullptr;
    QV::Texture* atlas = nullptr;
    QV::Texture* other = nullptr;
};

TEST_F(RenderBatch, ThousandQuadsMakeOneDrawCall) {
    Quad quad = textured(1, atlas);
    // 1,000 draws of 4 vertices fill the buffer to exactly 4,000, which still fits, so nothing is
    // drawn yet.
    for (int i = 0; i < 1000; ++i) render->draw(quad.get());
    EXPECT_TRUE(draws().empty());
    EXPECT_EQ(render->getBatchVertexCount(), 4000u);
    render->draw(quad.get());  // the 1,001st flushes first
    ASSERT_EQ(draws().size(), 1u);
    // Arguments are primitive type, min index 0, 4,000 vertices, start index 0 and 2,000 triangles
    // (two per quad).
    EXPECT_EQ(draws()[0].args, (std::vector<uint64_t>{QV::Gfx::PT_TRIANGLELIST, 0, 4000, 0, 2000}));
    EXPECT_EQ(render->getDrawCalls(), 1u);
    EXPECT_EQ(render->getTrianglesDrawn(), 2000u);
    // After the flush, the 1,001st quad's 4 vertices begin the new batch.
    EXPECT_EQ(render->getBatchVertexCount(), 4u);
}

TEST_F(RenderBatch, RecordFillingTheBufferExactlyJoinsOneMoreFlushes) {
    // 3,996 + 4 = 4,000 fits, but 3,996 + 8 = 4,004 does not, so the second round flushes big
    // alone as 999 * 2 = 1,998 triangles.
    Quad big = textured(999, atlas);  // 3,996 vertices
    Quad one = textured(1, atlas);
    render->draw(big.get());
    render->draw(one.get());  // 4,000 exactly: joins
    EXPECT_TRUE(draws().empty());
    // This flush gives draws()[0]; draws()[1] comes from the flush forced by two.
    render->flush();
    render->draw(big.get());
    Quad two = textured(2, atlas);
    render->draw(two.get());  // 4,004: flushes first
    ASSERT_EQ(draws().size(), 2u);
    EXPECT_EQ(draws()[1].args[4], 2 * 999u);
}

TEST_F(RenderBatch, OversizedRecordIsDrawnInPiecesWithoutOverflow) {
    // 6,000 vertices exceed one buffer and are drawn as 4,000 vertices (2,000 triangles), then
    // 2,000 (1,000 triangles).
    Quad huge = textured(1500, atlas);  // 6,000 vertices
    render->draw(huge.get());
    render->flush();
    ASSERT_EQ(draws().size(), 2u);
    EXPECT_EQ(draws()[0].args[4], 2000u);
    EXPECT_EQ(draws()[1].args[4], 1000u);
    // The streamed front() is evaluated only when the expectation fails, that is, when errors() is
    // not empty.
    EXPECT_TRUE(device->errors().empty()) << device->errors().front();
}

TEST_F(RenderBatch, SkippedRecords) {
    // With statistics on, the invisible 4x4 quad adds 16 to the pixel area even though it adds no
    // vertices.
    render->setStatisticsEnabled(true);
    Quad invisible = textured(1, atlas, 0x00FFFFFF);
    render->draw(invisible.get());
    EXPECT_EQ(render->getBatchVertexCount(), 0u);
    EXPECT_FLOAT_EQ(render->getPixelArea(), 16.0f);  // still counted

    // The texture is created after SetUp's upload, so a record bound to it is skipped.
    QV::Texture* waiting = texture();  // not uploaded before the frame ends
    ASSERT_FALSE(waiting->isUploaded());
    Quad pending = textured(1, waiting);
    render->draw(pending.get());
    // A record with no vertices and a null pointer are both accepted and add nothing.
    QV::RenderData empty;
    render->draw(&empty);
    render->draw(nullptr);
    EXPECT_EQ(render->getBatchVertexCount(), 0u);
    render->flush();
    EXPECT_TRUE(draws().empty());
    // No setTexture call shows that none of the skipped records reached device state.
    EXPECT_EQ(count("setTexture"), 0);
}

// Six records give five draws: a and sameAgain share one batch, and then a new texture, blend mode
// 2, address mode 2 and primitive kind 1 each start a new batch.
TEST_F(RenderBatch, StateChangesBreakTheBatch) {
    Quad a = textured(1, atlas);
    Quad sameAgain = textured(1, atlas);
    Quad otherTexture = textured(1, other);
    Quad added = textured(1, other);
    added->mBlendMode = 2;
    Quad clamped = textured(1, other);
    clamped->mBlendMode = 2;
    clamped->mAddressMode = 2;
    Quad lines = textured(1, other);
    lines->mBlendMode = 2;
    lines->mAddressMode = 2;
    lines->mPrimitiveKind = 1;
    for (QV::RenderData* q : {a.get(), sameAgain.get(), otherTexture.get(), added.get(), clamped.get(), lines.get()})
        render->draw(q);
    render->flush();
    ASSERT_EQ(draws().size(), 5u);
    EXPECT_EQ(draws()[4].name, "drawPrimitive");
    // The last record's 4 vertices are drawn as a line list of 2 lines starting at vertex 0.
    EXPECT_EQ(draws()[4].args, (std::vector<uint64_t>{QV::Gfx::PT_LINELIST, 0, 2}));
    // The device keeps the last record's state: blend mode 2 gives a destination factor of ONE,
    // and address mode 2 clamps U and W.
    EXPECT_EQ(device->renderState(QV::Gfx::RS_DESTBLEND), QV::Gfx::BLEND_ONE);
    EXPECT_EQ(device->stageState(0, QV::Gfx::TSS_ADDRESSU), QV::Gfx::TADDRESS_CLAMP);
    EXPECT_EQ(device->stageState(0, QV::Gfx::TSS_ADDRESSW), QV::Gfx::TADDRESS_CLAMP);
}

TEST_F(RenderBatch, UntexturedRecordsNeverShareABatch) {
    // Records without a texture never join a batch, so these three draws give three calls, and
    // texture slot 0 ends up null.
    Quad plain(qvtest::makeQuad(0, 0, 4, 4, 0xFFFFFFFF));
    Quad textureThenPlain = textured(1, atlas);
    render->draw(textureThenPlain.get());
    render->draw(plain.get());
    render->draw(plain.get());
    render->flush();
    EXPECT_EQ(draws().size(), 3u);
    EXPECT_EQ(device->texture(0), nullptr);
}

TEST_F(RenderBatch, UnknownBlendModeBreaksBatchButKeepsDeviceBlend) {
    Quad alpha = textured(1, atlas);
    Quad odd = textured(1, atlas);
    // Mode 3 is not mapped: it still starts a new batch, but the destination blend stays at the
    // alpha record's INVSRCALPHA.
    odd->mBlendMode = 3;
    render->draw(alpha.get());
    render->draw(odd.get());
    render->flush();
    EXPECT_EQ(draws().size(), 2u);
    EXPECT_EQ(device->renderState(QV::Gfx::RS_DESTBLEND), QV::Gfx::BLEND_INVSRCALPHA);
}

TEST_F(RenderBatch, FirstRecordOfAFrameSetsItsOwnBlendMode) {
    // The last batch of a frame leaves "alpha" on the device while the
    // mirror is reset to "color": the next frame's "color" record must
    // still set its factor.
    Quad alpha = textured(1, atlas);
    render->draw(alpha.get());
    render->endFrame();
    render->beginFrame();
    Quad color = textured(1, atlas);
    color->mBlendMode = 1;
    // Clearing after beginFrame leaves only the calls made for the colour record.
    device->clearCalls();
    render->draw(color.get());
    render->flush();
    EXPECT_EQ(device->renderState(QV::Gfx::RS_DESTBLEND), QV::Gfx::BLEND_INVSRCCOLOR);
    ASSERT_EQ(draws().size(), 1u);
}

TEST_F(RenderBatch, EmptyFlushLeavesTheBufferAlone) {
    // With nothing pending, a flush records no call at all, not even a buffer lock.
    render->flush();
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(RenderBatch, CameraChangesFlush) {
    Quad quad = textured(1, atlas);
    QV::Camera plain;
    plain.x = 5;
    render->draw(quad.get());
    // Moving x away from the default flushes the first quad. Draws: one at this set, one at the
    // matrix set, and one at the second matrix set, three in all.
    render->setCamera(plain);
    render->draw(quad.get());
    render->setCamera(plain);  // unchanged: no flush
    QV::Camera matrix;
    matrix.useMatrix = 1;
    render->setCamera(matrix);
    render->draw(quad.get());
    render->setCamera(matrix);  // a matrix camera always counts as changed
    EXPECT_EQ(draws().size(), 3u);
}

TEST_F(RenderBatch, StencilAndColourMask) {
    Quad quad = textured(1, atlas);
    render->draw(quad.get());
    // The clear is recorded before the pending quad, which is drawn when the colour mask changes
    // below.
    render->clearStencil();  // no flush before it: the pending quad draws after
    render->setColorWriteMask(true, true, true, false);
    std::vector<std::string> order;
    for (const auto& call : device->calls()) {
        if (call.name == "clear" || call.name == "drawIndexedPrimitive") order.push_back(call.name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"clear", "drawIndexedPrimitive"}));
    // Mask 1,1,1,0 sets the red, green and blue bits (1 + 2 + 4) and leaves alpha (8) out, giving
    // 7.
    EXPECT_EQ(device->renderState(QV::Gfx::RS_COLORWRITEENABLE), 7u);
    const uint8_t* saved = render->getSavedColorWriteMask();
    EXPECT_EQ(std::vector<int>(saved, saved + 4), (std::vector<int>{1, 1, 1, 1}));
    const uint8_t* mask = render->getColorWriteMask();
    EXPECT_EQ(std::vector<int>(mask, mask + 4), (std::vector<int>{1, 1, 1, 0}));

    // Writing the stencil stores the current mask 1,1,1,0 as the saved one and turns colour writes
    // off.
    render->beginStencilWrite();
    EXPECT_EQ(device->renderState(QV::Gfx::RS_STENCILENABLE), 1u);
    EXPECT_EQ(device->renderState(QV::Gfx::RS_STENCILFUNC), QV::Gfx::CMP_ALWAYS);
    EXPECT_EQ(device->renderState(QV::Gfx::RS_STENCILPASS), QV::Gfx::STENCILOP_REPLACE);
    EXPECT_EQ(device->renderState(QV::Gfx::RS_COLORWRITEENABLE), 0u);
    EXPECT_EQ(std::vector<int>(saved, saved + 4), (std::vector<int>{1, 1, 1, 0}));
    // The stencil test then passes only where the stencil equals the reference value 1.
    render->beginStencilTest();
    EXPECT_EQ(device->renderState(QV::Gfx::RS_STENCILFUNC), QV::Gfx::CMP_EQUAL);
    EXPECT_EQ(device->renderState(QV::Gfx::RS_STENCILREF), 1u);
    render->endStencil();
    EXPECT_EQ(device->renderState(QV::Gfx::RS_STENCILENABLE), 0u);
}

TEST_F(RenderBatch, FadeOverlay) {
    struct Case {
        float fade;
        // Fade 1.0 draws no overlay; 0.0 and 0.5 each draw one.
        int draws;  // the fade overlay; the scene fills the window, so no composite
    };
    for (const Case c : {Case{1.0f, 0}, Case{0.0f, 1}, Case{0.5f, 1}}) {
        device->clearCalls();
        render->setFade(c.fade);
        render->endFrame();
        EXPECT_EQ(static_cast<int>(draws().size()), c.draws) << c.fade;
        render->beginFrame();
    }
}

TEST_F(RenderBatch, VertexShaderForUnknownFormatIsFatal) {
    // The format is changed in this process too, so it is set back to 21 afterwards for the later
    // tests.
    QV::ConfigManager::instance()->setVertexFormat(22);
    QV::VertexShader shader;
    EXPECT_EXIT(render->createVertexShader(&shader, "vs.1.1\nmov oPos, v0\n"), testing::ExitedWithCode(255),
                "Unknown vertex shader declaration!");
    QV::ConfigManager::instance()->setVertexFormat(21);
}

TEST_F(RenderBatch, ShaderProgramLifecycle) {
    QV::ShaderProgram program;
    // A shader that fails to assemble returns 1 and logs a line starting with the error prefix;
    // success returns 0.
    EXPECT_EQ(render->createPixelShader(&program, "ps.1.4\nbogus r0\n"), 1);
    EXPECT_TRUE(engine->log().lines.back().rfind("ERROR: Failed to create pixel shader: ", 0) == 0);
    ASSERT_EQ(render->createPixelShader(&program, QV::RenderSystem::kDistortionPixelShader), 0);
    ASSERT_EQ(render->createVertexShader(&program.mVertexShader, "vs.1.1\nmov oPos, v0\n"), 0);
    EXPECT_EQ(render->bindShaderProgram(&program), 0);
    EXPECT_EQ(device->vertexShader(), program.mVertexShader.mHandle);
    EXPECT_EQ(device->pixelShader(), program.mPixelShaderHandle);
    // Unbinding sets the pixel shader back to 0.
    EXPECT_EQ(render->unbindShaderProgram(), 0);
    EXPECT_EQ(device->pixelShader(), 0u);
    EXPECT_EQ(render->deleteShaderProgram(&program), 0);
    // A second delete and a delete of nullptr both return 1.
    EXPECT_EQ(render->deleteShaderProgram(&program), 1);  // nothing left to delete
    EXPECT_EQ(render->deleteShaderProgram(nullptr), 1);
}

}  // namespace
