// Text layout speed: a 60-word paragraph wrapped by both layouts, its bounds,
// and one run measured, with a font of 200 glyphs. The layouts work in a
// fixed line table and allocate nothing per call.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config_manager.h"
#include "fast_sprite.h"
#include "file_system.h"
#include "image_encode.h"
#include "log_system.h"
#include "sprite_manager.h"
#include "texture_manager.h"
#include "ui/ui_font.h"

namespace {

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A 200-glyph font over a scratch content folder, with the engine pieces it
// stands on; all of it, the folder too, goes with this.
class FontBench {
public:
    FontBench() {
        char pattern[] = "/tmp/qv_bench_font_XXXXXX";
        const char* root = mkdtemp(pattern);
        if (!root) std::abort();
        mRoot = root;
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mRoot);
        write("media/config.lua",
              "config = { platforms = { { name = 'pc', directories = { 'common' }, resolution = { 1280, 720 } } },\n"
              "  currentPlatform = 'pc', currentLanguage = 'en', defaultLanguage = 'en' }\n");
        write("media/filelist.lua", "directories = { common = { { '/lists/default.lua' } } }\n");
        write("media/lists/default.lua",
              "name = 'default'\nfilelist = { { name = 'f_fnt', filename = '/f.lua' }, "
              "{ name = 'f_image', filename = '/f.png' } }\n");
        std::string list = "Image = 'f_image'\nCharList = {\n  { 32, 0, 0, 4, 15 },\n";
        for (unsigned code = 33; code < 233; ++code) {
            list += "  { " + std::to_string(code) + ", 0, 0, " + std::to_string(6 + code % 5) + ", 15 },\n";
        }
        write("media/f.lua", list + "}\n");
        write("media/f.png", QV::encodePng(std::vector<uint8_t>(64 * 64 * 4, 255), 64, 64));
        QV::gContentDirectory = "./media/";
        mLog = std::make_unique<QV::LogSystem>();
        mFiles = std::make_unique<QV::FileSystem>();
        mConfig = std::make_unique<QV::ConfigManager>();
        mConfig->load();
        mFiles->reloadFileTable();
        mTextures = std::make_unique<QV::TextureManager>();
        mSprites = std::make_unique<QV::SpriteManager<QV::FastSprite>>();
        mFont = std::make_unique<QV::UIFont>("f_fnt", "default");
    }

    ~FontBench() {
        // Members go in reverse: the font before the managers it draws on.
        mFont.reset();
        mSprites.reset();
        mTextures.reset();
        mConfig.reset();
        mFiles.reset();
        mLog.reset();
        std::error_code ec;
        std::filesystem::current_path(mPrevious, ec);
        std::filesystem::remove_all(mRoot, ec);
    }

    FontBench(const FontBench&) = delete;
    FontBench& operator=(const FontBench&) = delete;

    QV::UIFont* font() { return mFont.get(); }

private:
    std::filesystem::path mRoot;
    std::filesystem::path mPrevious;
    std::unique_ptr<QV::LogSystem> mLog;
    std::unique_ptr<QV::FileSystem> mFiles;
    std::unique_ptr<QV::ConfigManager> mConfig;
    std::unique_ptr<QV::TextureManager> mTextures;
    std::unique_ptr<QV::SpriteManager<QV::FastSprite>> mSprites;
    std::unique_ptr<QV::UIFont> mFont;
};

std::u16string paragraph() {
    std::u16string text;
    const char16_t* words[] = {u"swap", u"two", u"neighbouring", u"chips", u"to", u"line", u"up", u"three",
                               u"of", u"a", u"colour;", u"longer", u"runs", u"leave", u"bonus", u"pieces"};
    for (int i = 0; i < 60; ++i) {
        text += words[i % 16];
        text += i % 20 == 19 ? u'\n' : u' ';
    }
    return text;
}

void BM_DrawLayout(benchmark::State& state) {
    FontBench bench;
    QV::UIFont* f = bench.font();
    const std::u16string text = paragraph();
    QV::UIFontLine lines[QV::UIFont::kMaxLines];
    for (auto _ : state) {
        benchmark::DoNotOptimize(f->layoutDrawLines(text.data(), text.size(), 300.0f, 0.2f, lines));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DrawLayout);

void BM_TextBounds(benchmark::State& state) {
    FontBench bench;
    QV::UIFont* f = bench.font();
    const std::u16string text = paragraph();
    QV::Rect bounds;
    for (auto _ : state) {
        f->textBounds(QV::Vector2<float>(10, 10), bounds, text, true, 1, 1, 0.2f, 0.5f, 300.0f, 400.0f);
        benchmark::DoNotOptimize(bounds);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextBounds);

void BM_MeasureRun(benchmark::State& state) {
    FontBench bench;
    QV::UIFont* f = bench.font();
    const std::u16string text = paragraph();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f->measureRun(text.data(), text.data() + text.size(), 0.2f));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MeasureRun);

}  // namespace

BENCHMARK_MAIN();
