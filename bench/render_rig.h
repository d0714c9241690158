#pragma once

// The engine pieces the renderer stands on, over a scratch content folder,
// with a shown window of the given size on the machine's OpenGL: what the
// drawing benchmarks share. Shown, as LOVE shows its own, so both put
// their frames on the screen, and without waiting for the display (swap
// interval 0), as LOVE's side is told with vsync = 0.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "engine_notification_dispatcher.h"
#include "platform/gfx/gfx_types.h"
#include "platform/window.h"
#include "render_system.h"
#include "scratch_content.h"
#include "texture.h"
#include "texture_manager.h"
#include "video_surface_streamer.h"

namespace qvbench {

class RenderRig {
public:
    RenderRig(const char* title, int width, int height) : mContent("qv_bench_render", width, height) {
        mDispatcher = std::make_unique<QV::EngineNotificationDispatcher>();
        mStreamer = std::make_unique<QV::VideoSurfaceStreamer>();
        mTextures = std::make_unique<QV::TextureManager>();

        QV::Platform::WindowDesc desc;
        desc.title = title;
        desc.width = width;
        desc.height = height;
        mWindow.reset(QV::Platform::Window::create(desc));
        if (!mWindow) return;
        mRecord.clientWidth = width;
        mRecord.clientHeight = height;
        mRecord.windowHandle = mWindow->nativeHandle();
        mRender = std::make_unique<QV::RenderSystem>(nullptr);
        mRender->setWindowRecord(&mRecord);
        mRender->createDevice(mWindow->nativeHandle());
        // Frames back to back, as LOVE's side asks with vsync = 0: the engine's
        // default interval would cap this side alone on a display that waits.
        mRender->getDeviceRecord()->presentParameters.presentationInterval = QV::Gfx::PRESENT_INTERVAL_IMMEDIATE;
        mRender->reset();
    }

    ~RenderRig() {
        mTextures.reset();
        mRender.reset();
        mWindow.reset();
        mStreamer.reset();
        mDispatcher.reset();
    }

    RenderRig(const RenderRig&) = delete;
    RenderRig& operator=(const RenderRig&) = delete;

    bool ready() const { return mRender && mRender->getDevice(); }
    QV::RenderSystem& render() { return *mRender; }

    // A texture of the manager holding these pixels (red, green, blue, alpha
    // bytes), uploaded.
    QV::Texture* makeTexture(int width, int height, const std::vector<uint8_t>& pixels) {
        QV::Texture* texture =
            mTextures->createEmptyTexture(uint32_t(width), uint32_t(height), QV::TF_A8R8G8B8);
        texture->incRefCount();
        mTextures->update();
        texture->updatePixels(pixels.data(), 2, uint32_t(width), uint32_t(height));
        return texture;
    }

    // Waits until every queued frame is on the back buffer: a software
    // rasterizer queues whole frames behind the submitting thread.
    void finish() {
        std::vector<uint8_t> pixels;
        uint32_t w = 0, h = 0;
        mRender->getDevice()->readBack(&pixels, &w, &h);
    }

    // Processor time of the whole process (rasterizer threads included).
    static double processSeconds() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }

    struct FrameRate {
        double fps = 0.0;
        double cpuMsPerFrame = 0.0;  // less sensitive to other load than fps
    };
    // Ten frames to warm up, then exactly `frames` frames, timed finished:
    // for a scene that moves, both sides of a comparison then draw the same
    // pictures, however fast each is.
    FrameRate timeFrames(const std::function<void()>& frame, int frames) {
        return measure(frame, [frames](int drawn, double) { return drawn < frames; });
    }

    // Ten frames to warm up, then frames for `seconds`, counted finished.
    FrameRate countFrames(const std::function<void()>& frame, double seconds) {
        return measure(frame, [seconds](int drawn, double elapsed) { return drawn == 0 || elapsed < seconds; });
    }

private:
    // Ten frames to warm up, then frames while `more(drawn, seconds so far)`,
    // the clock read after the rasterizer has finished each end.
    FrameRate measure(const std::function<void()>& frame, const std::function<bool(int, double)>& more) {
        for (int i = 0; i < 10; ++i) frame();
        finish();
        using Clock = std::chrono::steady_clock;
        const double cpuStart = processSeconds();
        const Clock::time_point start = Clock::now();
        int frames = 0;
        while (more(frames, std::chrono::duration<double>(Clock::now() - start).count())) {
            frame();
            ++frames;
        }
        finish();
        FrameRate rate;
        rate.fps = frames / std::chrono::duration<double>(Clock::now() - start).count();
        rate.cpuMsPerFrame = (processSeconds() - cpuStart) * 1000.0 / std::max(frames, 1);
        return rate;
    }

    ScratchContent mContent;  // first made, last gone
    std::unique_ptr<QV::EngineNotificationDispatcher> mDispatcher;
    std::unique_ptr<QV::VideoSurfaceStreamer> mStreamer;
    std::unique_ptr<QV::Platform::Window> mWindow;
    ApplicationWindow mRecord;
    std::unique_ptr<QV::RenderSystem> mRender;
    std::unique_ptr<QV::TextureManager> mTextures;
};

// Runs a LOVE script folder (beside this file) with its arguments; the
// frame rate, live count and processor time a frame it prints as
// "fps <value> [count <n> [cpu_ms <ms>]]", fps 0 when it printed none.
// False when LOVE is not installed.
inline bool runLove(const std::string& folder, const std::string& arguments, double* fps, int* live,
                    double* cpuMs = nullptr) {
    *fps = 0.0;
    double cpu = 0.0;
    if (std::system("command -v love > /dev/null 2>&1") != 0) return false;
    const std::string script = std::string(QV_BENCH_DIR "/") + folder;
    FILE* pipe = popen(("love '" + script + "' " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return true;
    char line[256];
    while (std::fgets(line, sizeof(line), pipe)) std::sscanf(line, "fps %lf count %d cpu_ms %lf", fps, live, &cpu);
    pclose(pipe);
    if (cpuMs) *cpuMs = cpu;
    return true;
}

}  // namespace qvbench
