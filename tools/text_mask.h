// Text drawn by FreeType as a coverage mask, so the picture tools can
// outline, shadow and shade it like any shape.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct TextMask {
    int w = 0, h = 0;
    std::vector<float> cover;
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
        return cover[size_t(y) * w + x];
    }
};

// One line of text, pixelHeight high, with a margin of a quarter of that
// before it and its baseline at 1.1 times that from the top.
inline TextMask renderText(FT_Face face, const std::string& text, int pixelHeight) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight));
    int width = 0;
    for (char c : text) {
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_DEFAULT) == 0) width += int(face->glyph->advance.x >> 6);
    }
    TextMask mask;
    mask.w = width + pixelHeight / 2;
    mask.h = pixelHeight * 3 / 2;
    mask.cover.assign(size_t(mask.w) * mask.h, 0.0f);
    int pen = pixelHeight / 4;
    const int baseline = pixelHeight * 11 / 10;
    for (char c : text) {
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x) {
                const int px = pen + face->glyph->bitmap_left + int(x);
                const int py = baseline - face->glyph->bitmap_top + int(y);
                if (px >= 0 && py >= 0 && px < mask.w && py < mask.h)
                    mask.cover[size_t(py) * mask.w + px] =
                        std::max(mask.cover[size_t(py) * mask.w + px], bm.buffer[y * bm.pitch + x] / 255.0f);
            }
        pen += int(face->glyph->advance.x >> 6);
    }
    return mask;
}

// The mask grown by r pixels (for outlines and shadows).
inline TextMask grow(const TextMask& m, int r) {
    TextMask out = m;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0.0f;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const float d = std::sqrt(float(dx * dx + dy * dy));
                    if (d > r + 0.5f) continue;
                    best = std::max(best, m.at(x + dx, y + dy) * std::clamp(r + 0.5f - d, 0.0f, 1.0f));
                }
            out.cover[size_t(y) * m.w + x] = best;
        }
    return out;
}

}  // namespace
