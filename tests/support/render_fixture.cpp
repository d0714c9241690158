/*
 * Builds the surroundings a render test needs. RenderEngine writes a small content directory whose
 * config carries the workspace size, fit type, minimal aspect and zoom, brings up the file side
 * through MediaEngine, hooks a CapturedLog into the log's streams, and creates the notification
 * dispatcher (only when none exists yet), the video streamer and the texture manager. The test
 * then calls createRenderSystem, which attaches the window record sized from the settings.
 * Teardown releases these in a fixed order. makeQuads and makeQuad fill vertex records in whatever
 * layout VertexLayout currently reports.
 */
#include "support/render_fixture.h"

#include <cstring>

#include "color.h"
#include "engine_notification_dispatcher.h"
#include "render_system.h"
#include "support/media_fixture.h"
#include "support/temp_dir.h"
#include "texture_manager.h"
#include "vertex_format.h"
#include "video_surface_streamer.h"

namespace qvtest {

// Counts whole-line matches only, so has("x") is false for a line "x y"; countContaining is the
// substring form.
int CapturedLog::count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line ? 1 : 0;
    return n;
}

// A line counts once however often the text occurs in it; for example "a a" holds "a" and counts
// 1.
int CapturedLog::countContaining(const std::string& text) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

namespace {

// Same shape as configLua's text (one platform "pc", directory "common") so writeMedia's file list
// matches it; std::to_string prints floats with six decimals, so minimalAspect 1.5 is written as
// 1.500000.
std::string renderConfig(const RenderSettings& s) {
    return "config = {\n"
           "  platforms = { { name = \"pc\", directories = { \"common\" },\n"
           "                  resolution = { " + std::to_string(s.workspaceWidth) + ", " +
           std::to_string(s.workspaceHeight) + " },\n"
           "                  fullscreenFitType = " + std::to_string(s.fitType) + ",\n"
           "                  fullscreenMinimalAspect = " + std::to_string(s.minimalAspect) + ",\n"
           "                  workspaceZoom = " + std::to_string(s.zoom) + " } },\n"
           "  currentPlatform = \"pc\",\n"
           "  currentLanguage = \"en\",\n"
           "  defaultLanguage = \"en\",\n"
           "}\n";
}

}  // namespace

// Order matters: the media must be on disk before MediaEngine loads it, and the log it brings up
// must exist before the captured stream is appended to its streams.
RenderEngine::RenderEngine(const RenderSettings& settings) {
    mDir = std::make_unique<TempDir>();
    // One package, "default", with no resources: enough for the file table to build.
    writeMedia(mDir->path() + "/media", {{"default", {}}}, renderConfig(settings));
    mMedia = std::make_unique<MediaEngine>(mDir->path());
    // Not deleted by this class; per the destructor, the log that MediaEngine made disposes of it.
    mLog = new CapturedLog();
    QV::LogSystem::instance()->streams().push_back(mLog);
    // An existing dispatcher is reused and left alone; only one made here is destroyed with the
    // fixture.
    if (!QV::EngineNotificationDispatcher::instancePointer()) {
        mDispatcher = std::make_unique<QV::EngineNotificationDispatcher>();
    }
    mStreamer = std::make_unique<QV::VideoSurfaceStreamer>();
    mTextures = std::make_unique<QV::TextureManager>();
    mWindow.clientWidth = settings.windowWidth;
    mWindow.clientHeight = settings.windowHeight;
    // Brings the vertex layout up to date before any quad is built; the stride it returns is not
    // needed here.
    QV::VertexLayout::update();
}

RenderEngine::~RenderEngine() {
    mTextures.reset();  // before the device its textures live on
    // The render system goes after the textures but before the streamer and dispatcher it was set
    // up beside.
    mRender.reset();
    mStreamer.reset();
    mDispatcher.reset();
    mMedia.reset();  // the log it made deletes the captured stream
    // The temporary directory goes last, once nothing left reads from it.
    mDir.reset();
}

// Parses the log instead of asking the render system; for example the line "Creating render
// texture... (shadow)" yields "shadow", and a line with the prefix but no closing ')' is skipped.
std::vector<std::string> RenderEngine::renderTextureNames() const {
    const std::string prefix = "Creating render texture... (";
    std::vector<std::string> names;
    for (const std::string& line : mLog->lines) {
        if (line.compare(0, prefix.size(), prefix) == 0 && line.back() == ')')
            names.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
    }
    return names;
}

// Each call replaces any earlier render system, destroying it; the window record passed in is the
// fixture's own, whose client size came from the settings.
QV::RenderSystem* RenderEngine::createRenderSystem() {
    mRender = std::make_unique<QV::RenderSystem>(nullptr);
    mRender->setWindowRecord(&mWindow);
    return mRender.get();
}

// The caller owns the returned record. All quads share one rectangle; the corners go top-left,
// top-right, bottom-right, bottom-left with texture coordinates 0 to 1. Only position, diffuse
// colour and the first texture coordinate are written, so any other bytes of a vertex keep what
// allocateVertices left there. A count of 0 allocates no vertices.
QV::RenderData* makeQuads(int count, float x, float y, float w, float h, uint32_t argb) {
    auto* data = new QV::RenderData();
    // The stride follows the current layout; vertex i of quad q starts at (q * 4 + i) * stride, so
    // with a 24-byte stride quad 1's third vertex starts at byte 144.
    const uint32_t stride = QV::VertexLayout::update();
    uint8_t* bytes = data->allocateVertices(static_cast<uint32_t>(count) * 4);
    // The colour is copied byte for byte, in whatever in-memory form Color::fromWord produces.
    const QV::Color color = QV::Color::fromWord(argb);
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    for (int q = 0; q < count; ++q) {
        for (int i = 0; i < 4; ++i) {
            uint8_t* v = bytes + (static_cast<size_t>(q) * 4 + i) * stride;
            const float xyz[3] = {xs[i], ys[i], 0.0f};
            const float uv[2] = {us[i], vs[i]};
            std::memcpy(v + QV::VertexLayout::positionOffset(), xyz, sizeof(xyz));
            std::memcpy(v + QV::VertexLayout::diffuseOffset(), &color, sizeof(color));
            std::memcpy(v + QV::VertexLayout::texCoordOffset(0), uv, sizeof(uv));
        }
    }
    return data;
}

// Only the blend mode differs from makeQuads with a count of 1.
QV::RenderData* makeQuad(float x, float y, float w, float h, uint32_t argb, int blendMode) {
    QV::RenderData* data = makeQuads(1, x, y, w, h, argb);
    data->mBlendMode = blendMode;
    return data;
}

}  // namespace qvtest
