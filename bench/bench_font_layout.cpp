// Text layout speed: a 60-word paragraph wrapped by both layouts, its bounds,
// and one run measured, with a font of 200 glyphs. The layouts work in a
// fixed line table and allocate nothing per call.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_main.h"
#include "fast_sprite.h"
#include "image_encode.h"
#include "scratch_content.h"
#include "sprite_manager.h"
#include "texture_manager.h"
#include "ui/ui_font.h"

namespace {

// The glyph list: a space and 200 more, 6 to 10 pixels wide.
std::string charList() {
    std::string list = "Image = 'f_image'\nCharList = {\n  { 32, 0, 0, 4, 15 },\n";
    for (unsigned code = 33; code < 233; ++code) {
        list += "  { " + std::to_string(code) + ", 0, 0, " + std::to_string(6 + code % 5) + ", 15 },\n";
    }
    return list + "}\n";
}

// A 200-glyph font over a scratch content folder, with the engine pieces it
// stands on; all of it, the folder too, goes with this.
class FontBench {
public:
    FontBench()
        : mContent("qv_bench_font", 1280, 720,
                   {{"f.lua", charList()}, {"f.png", QV::encodePng(std::vector<uint8_t>(64 * 64 * 4, 255), 64, 64)}},
                   "{ name = 'f_fnt', filename = '/f.lua' }, { name = 'f_image', filename = '/f.png' },\n"),
          mTextures(std::make_unique<QV::TextureManager>()),
          mSprites(std::make_unique<QV::SpriteManager<QV::FastSprite>>()),
          mFont(std::make_unique<QV::UIFont>("f_fnt", "default")) {}

    FontBench(const FontBench&) = delete;
    FontBench& operator=(const FontBench&) = delete;

    QV::UIFont* font() { return mFont.get(); }

private:
    // Gone in reverse: the font before the managers it draws on, the folder last.
    qvbench::ScratchContent mContent;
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

QV_BENCHMARK_MAIN();
