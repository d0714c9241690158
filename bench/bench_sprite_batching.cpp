// Sprite throughput: N alpha-blended 32x32 quads from one 256x256 atlas at
// 1280x720 through the engine's batching on the OpenGL back end, one record
// per sprite as the engine's sprites hand them over, positions rewritten
// every frame. The same workload runs in LOVE (a SpriteBatch, script in
// sprite_batching_love/) when the `love` program is installed, and both
// report frames per second. Both draw the same atlas at the same places,
// frame by frame, into a shown window, their frames back to back.
//
// Both sides count finished frames: a software rasterizer queues whole
// frames behind the submitting thread, so each side waits for the queue to
// drain (a read-back) before its clock starts and again before it stops.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_main.h"
#include "color.h"
#include "render_rig.h"
#include "render_system.h"
#include "texture.h"
#include "vertex_format.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The sprites and their atlas on the shared rig.
class SpriteScene {
public:
    SpriteScene() : mRig("sprite batching", kWidth, kHeight) {
        if (mRig.ready()) makeAtlas();
    }

    ~SpriteScene() { mSprites.clear(); }

    bool ready() const { return mRig.ready(); }

    void setSpriteCount(int count) {
        const uint32_t stride = QV::VertexLayout::update();
        mSprites.clear();
        for (int i = 0; i < count; ++i) {
            auto sprite = std::make_unique<QV::RenderData>();
            uint8_t* bytes = sprite->allocateVertices(4);
            const int cell = i % 64;
            const float u0 = (cell % 8) / 8.0f, v0 = (cell / 8) / 8.0f;
            const float us[4] = {u0, u0 + 0.125f, u0 + 0.125f, u0};
            const float vs[4] = {v0, v0, v0 + 0.125f, v0 + 0.125f};
            const QV::Color color = QV::Color::fromBytes(255, 255, 255, 255);
            for (int k = 0; k < 4; ++k) {
                uint8_t* v = bytes + k * stride;
                const float uv[2] = {us[k], vs[k]};
                std::memcpy(v + QV::VertexLayout::diffuseOffset(), &color, sizeof(color));
                std::memcpy(v + QV::VertexLayout::texCoordOffset(0), uv, sizeof(uv));
            }
            sprite->addTexture(mAtlas);
            sprite->mBlendMode = 0;
            mSprites.push_back(std::move(sprite));
        }
    }

    void frame(int frameNumber) {
        const uint32_t stride = QV::VertexLayout::update();
        const uint32_t position = QV::VertexLayout::positionOffset();
        const size_t shift = static_cast<size_t>(frameNumber % 32);
        QV::RenderSystem* render = &mRig.render();
        render->beginFrame();
        for (size_t i = 0; i < mSprites.size(); ++i) {
            QV::RenderData* sprite = mSprites[i].get();
            // Wrapped after the shift, as LOVE's side does: every sprite whole
            // inside the window.
            const float x = static_cast<float>((i * 37 + shift) % 1248);
            const float y = static_cast<float>((i * 53) % 688);
            const float xs[4] = {x, x + 32, x + 32, x};
            const float ys[4] = {y, y, y + 32, y + 32};
            uint8_t* bytes = sprite->vertexData();
            for (int k = 0; k < 4; ++k) {
                const float xyz[3] = {xs[k], ys[k], 0.0f};
                std::memcpy(bytes + k * stride + position, xyz, sizeof(xyz));
            }
            render->draw(sprite);
        }
        render->endFrame();
        render->present();
    }

    uint32_t drawCalls() const { return mLastDrawCalls; }

    qvbench::RenderRig& rig() { return mRig; }

private:
    // 8 x 8 cells of 32 x 32, each its own colour at alpha 0.75: red, green
    // and blue the cell's steps of 2, 4 and 6, rounded to bytes as LOVE's
    // side rounds them, so both sides sample the same texels.
    void makeAtlas() {
        auto shade = [](int step, int steps) { return static_cast<uint8_t>((step * 255 + steps / 2) / steps); };
        std::vector<uint8_t> pixels(256 * 256 * 4);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const int cell = x / 32 + (y / 32) * 8;
                uint8_t* p = &pixels[(y * 256 + x) * 4];
                p[0] = shade(cell % 3, 2);
                p[1] = shade(cell % 5, 4);
                p[2] = shade(cell % 7, 6);
                p[3] = 191;
            }
        }
        mAtlas = mRig.makeTexture(256, 256, pixels);
    }

    qvbench::RenderRig mRig;
    QV::Texture* mAtlas = nullptr;
    std::vector<std::unique_ptr<QV::RenderData>> mSprites;
    uint32_t mLastDrawCalls = 0;
};

constexpr double kSeconds = 3.0;

void BM_EngineSprites(benchmark::State& state) {
    // A window of its own, gone with its scratch folder when the case ends.
    auto s = std::make_unique<SpriteScene>();
    if (!s->ready()) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    s->setSpriteCount(count);
    int frame = 0;
    qvbench::RenderRig::FrameRate rate;
    for (auto _ : state) rate = s->rig().countFrames([&] { s->frame(frame++); }, kSeconds);
    state.counters["fps"] = rate.fps;
    state.counters["cpu_ms_per_frame"] = rate.cpuMsPerFrame;
    state.counters["sprites"] = count;
}

// The same workload in LOVE 11.4, run as its own process.
void BM_LoveSpriteBatch(benchmark::State& state) {
    double fps = 0.0, cpuMs = 0.0;
    int live = 0;
    for (auto _ : state) {
        if (!qvbench::runLove("sprite_batching_love",
                              std::to_string(state.range(0)) + " " + std::to_string(static_cast<int>(kSeconds)), &fps,
                              &live, &cpuMs)) {
            qvbench::skipCase(state, "love is not installed (Debian package love)");
            return;
        }
    }
    if (fps <= 0.0) {
        state.SkipWithError("love printed no frame rate");
        return;
    }
    state.counters["fps"] = fps;
    state.counters["cpu_ms_per_frame"] = cpuMs;
    state.counters["sprites"] = static_cast<double>(state.range(0));
}
// Interleaved, so each pair meets the machine in about the same state.
BENCHMARK(BM_EngineSprites)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoveSpriteBatch)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineSprites)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoveSpriteBatch)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

QV_BENCHMARK_MAIN();
