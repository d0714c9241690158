// Paints the pictures of the game flow's screens into a content directory:
//   flow_art_gen <media directory>
// images/flow/: the cutscene panels (intro in three pictures, the end of the
// first part in one, the ends of the second and third parts in two each), the
// cutscene backdrop and caption ribbon, the map's gate, marker, arrows and
// silver coin (map_art_gen paints the maps themselves), the water surfaces of
// the map's and the main menu's lakes and the level backgrounds (meadow and lake);
// images/flow_ui/: the map's top panel with its currency icons and the round
// "+" button of the star shop (idle, hover and pressed one above the other).
// One light from the top left; shapes get a gradient, a darker outline, a
// highlight and a soft shadow. Drawn at twice the size and halved.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "chip_drawing.h"
#include "image_encode.h"

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba hex(uint32_t rgb, float a = 1.0f) {
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}

Rgba mix(const Rgba& x, const Rgba& y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba shade(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Rgba lighten(const Rgba& c, float k) { return mix(c, {1, 1, 1, c.a}, k); }

// Premultiplied-free float canvas at the supersampled size.
class Canvas {
public:
    Canvas(int w, int h) : mW(w * 2), mH(h * 2), mPixels(size_t(mW) * mH) {}
    int w() const { return mW; }
    int h() const { return mH; }
    const Rgba& pixel(int x, int y) const { return mPixels[size_t(y) * mW + x]; }

    void blend(int x, int y, const Rgba& c, float coverage = 1.0f) {
        if (x < 0 || y < 0 || x >= mW || y >= mH) return;
        const float a = c.a * coverage;
        if (a <= 0) return;
        Rgba& d = mPixels[size_t(y) * mW + x];
        const float outA = a + d.a * (1 - a);
        if (outA <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
    }

    // Paints every pixel where inside(x, y) holds (coordinates in final-size pixels).
    void fill(const std::function<bool(float, float)>& inside, const std::function<Rgba(float, float)>& colour) {
        for (int y = 0; y < mH; ++y)
            for (int x = 0; x < mW; ++x) {
                const float fx = (x + 0.5f) / 2, fy = (y + 0.5f) / 2;
                if (inside(fx, fy)) blend(x, y, colour(fx, fy));
            }
    }
    void fill(const std::function<bool(float, float)>& inside, const Rgba& colour) {
        fill(inside, [&](float, float) { return colour; });
    }

    // A soft shadow of a shape: several grown copies at falling opacity.
    void shadow(const std::function<bool(float, float)>& inside, float dx, float dy, float blur, float opacity = 0.35f) {
        const int steps = 4;
        for (int i = steps; i >= 1; --i) {
            const float grow = blur * float(i) / steps;
            const float a = opacity / steps;
            fill([&](float x, float y) {
                     for (int k = 0; k < 8; ++k) {
                         const float ang = float(k) * 0.785398f;
                         if (inside(x - dx + grow * std::cos(ang), y - dy + grow * std::sin(ang))) return true;
                     }
                     return inside(x - dx, y - dy);
                 },
                 Rgba{0, 0, 0, a});
        }
    }

    bool save(const std::string& path) const {
        const int w = mW / 2, h = mH / 2;
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int k = 0; k < 4; ++k) {
                    const Rgba& p = mPixels[size_t(y * 2 + k / 2) * mW + size_t(x * 2 + k % 2)];
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
                uint8_t* out = &rgba[(size_t(y) * w + x) * 4];
                out[0] = uint8_t(std::lround(std::clamp(a > 0 ? r / a : 0.0f, 0.0f, 1.0f) * 255));
                out[1] = uint8_t(std::lround(std::clamp(a > 0 ? g / a : 0.0f, 0.0f, 1.0f) * 255));
                out[2] = uint8_t(std::lround(std::clamp(a > 0 ? b / a : 0.0f, 0.0f, 1.0f) * 255));
                out[3] = uint8_t(std::lround(std::clamp(a / 4, 0.0f, 1.0f) * 255));
            }
        std::ofstream file(path, std::ios::binary);
        file << QV::encodePng(rgba, uint32_t(w), uint32_t(h));
        if (!file) std::fprintf(stderr, "flow_art_gen: cannot write %s\n", path.c_str());
        return bool(file);
    }

private:
    int mW, mH;
    std::vector<Rgba> mPixels;
};

using Shape = std::function<bool(float, float)>;

Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
Shape ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        const float u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1;
    };
}
Shape roundRect(float l, float t, float r, float b, float radius) {
    return [=](float x, float y) {
        if (x < l || x > r || y < t || y > b) return false;
        const float cx = std::clamp(x, l + radius, r - radius), cy = std::clamp(y, t + radius, b - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}
Shape polygon(std::vector<std::pair<float, float>> pts) {
    return [pts](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto& a = pts[i];
            const auto& b = pts[j];
            if ((a.second > y) != (b.second > y) &&
                x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
                in = !in;
        }
        return in;
    };
}
Shape grown(const Shape& s, float by) {
    return [=](float x, float y) {
        if (s(x, y)) return true;
        for (int k = 0; k < 8; ++k) {
            const float ang = float(k) * 0.785398f;
            if (s(x + by * std::cos(ang), y + by * std::sin(ang))) return true;
        }
        return false;
    };
}
Shape regular(float cx, float cy, float r, int n, float turn, float inner = 0) {
    std::vector<std::pair<float, float>> pts;
    const int count = inner > 0 ? n * 2 : n;
    for (int i = 0; i < count; ++i) {
        const float rr = (inner > 0 && i % 2) ? inner : r;
        const float a = turn + float(i) * 6.2831853f / float(count);
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return polygon(pts);
}

// A built shape: shadow, darker outline, vertical gradient, one highlight.
void solid(Canvas& c, const Shape& s, const Rgba& base, float top, float bottom, float outline = 2.0f,
           bool withShadow = true) {
    if (withShadow) c.shadow(s, 2.5f, 2.5f, 3.0f);
    if (outline > 0) c.fill(grown(s, outline), shade(base, 0.55f));
    c.fill(s, [&](float, float y) { return mix(lighten(base, 0.25f), shade(base, 0.85f), (y - top) / (bottom - top)); });
}

void highlight(Canvas& c, float cx, float cy, float rx, float ry, float opacity = 0.38f) {
    c.fill(ellipse(cx, cy, rx, ry), Rgba{1, 1, 1, opacity});
}

float hillHeight(float x, float base, float amp, float freq, float phase) {
    return base - amp * (0.6f * std::sin(x * freq + phase) + 0.4f * std::sin(x * freq * 2.3f + phase * 1.7f));
}

void sky(Canvas& c, float w, float h, const Rgba& top, const Rgba& bottom) {
    c.fill([](float, float) { return true; }, [&](float, float y) { return mix(top, bottom, y / h); });
    (void)w;
}

void hills(Canvas& c, float base, float amp, float freq, float phase, const Rgba& top, const Rgba& bottom, float h) {
    c.fill([=](float x, float y) { return y >= hillHeight(x, base, amp, freq, phase); },
           [=](float, float y) { return mix(top, bottom, (y - (base - amp)) / (h - (base - amp))); });
}

// One of the board's own chips (0 R, 1 G, 2 B, 3 M, 4 Y, 5 O), its cell
// `cell` pixels a side and centred at (cx, cy).
void chip(Canvas& c, int group, float cx, float cy, float cell) {
    const int size = int(std::lround(cell * 2));
    const std::vector<float> picture = chipart::chipPicture(group, size);
    const int x0 = int(std::lround(cx * 2 - size / 2.0f)), y0 = int(std::lround(cy * 2 - size / 2.0f));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float* p = &picture[(size_t(y) * size + x) * 4];
            c.blend(x0 + x, y0 + y, Rgba{p[0], p[1], p[2], 1.0f}, p[3]);
        }
}

void stars(Canvas& c, float w, float h, int count, unsigned seed) {
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float x = float((seed >> 8) % 10000) / 10000.0f * w;
        seed = seed * 1103515245u + 12345u;
        const float y = float((seed >> 8) % 10000) / 10000.0f * h;
        seed = seed * 1103515245u + 12345u;
        const float r = 0.6f + float((seed >> 8) % 100) / 100.0f * 1.2f;
        c.fill(circle(x, y, r), Rgba{1, 1, 0.9f, 0.85f});
    }
}

// The panel frame every cutscene picture carries: rounded corners, a wooden
// outline and a thin light inner edge; outside the frame stays clear.
void frame(Canvas& c, float w, float h, const std::function<void(Canvas&)>& paint) {
    Canvas inner{int(w), int(h)};
    paint(inner);
    const Shape panel = roundRect(6, 6, w - 6, h - 6, 18);
    const Shape picture = roundRect(14, 14, w - 14, h - 14, 12);
    c.fill(grown(panel, 2), hex(0x5E3B1A));
    c.fill(panel, [&](float, float y) { return mix(hex(0xB07A45), hex(0x8A5A2B), y / h); });
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            const float fx = (x + 0.5f) / 2, fy = (y + 0.5f) / 2;
            if (picture(fx, fy)) c.blend(x, y, inner.pixel(x, y));
        }
    c.fill([&](float x, float y) { return picture(x, y) && !roundRect(16, 16, w - 16, h - 16, 11)(x, y); },
           Rgba{1, 0.96f, 0.85f, 0.5f});
}

// A coin with a darker rim and an embossed star; silver or gold.
void coin(Canvas& c, float cx, float cy, float r, bool gold) {
    const Rgba base = gold ? hex(0xF2C230) : hex(0xC9CED6);
    solid(c, circle(cx, cy, r), base, cy - r, cy + r, 2.0f);
    c.fill(circle(cx, cy, r * 0.74f), [&](float, float y) {
        return mix(shade(base, 0.92f), lighten(base, 0.2f), (y - cy + r) / (2 * r));
    });
    c.fill(regular(cx + 0.6f, cy + 0.8f, r * 0.5f, 5, -1.5708f, r * 0.22f), shade(base, 0.62f));
    c.fill(regular(cx, cy, r * 0.5f, 5, -1.5708f, r * 0.22f), lighten(base, 0.35f));
    highlight(c, cx - r * 0.35f, cy - r * 0.45f, r * 0.35f, r * 0.18f, 0.45f);
}

// The gold five-point star of the star currency.
void starIcon(Canvas& c, float cx, float cy, float r) {
    solid(c, regular(cx, cy, r, 5, -1.5708f, r * 0.48f), hex(0xF5C518), cy - r, cy + r, 2.0f);
    highlight(c, cx - r * 0.25f, cy - r * 0.35f, r * 0.28f, r * 0.14f, 0.45f);
}

// A round tree standing at (x, y), its crown three overlapping circles.
void tree(Canvas& c, float x, float y, float s, const Rgba& leaves) {
    solid(c, roundRect(x - 4 * s, y - 30 * s, x + 4 * s, y + 4 * s, 2 * s), hex(0x6B4423), y - 30 * s, y + 4 * s, 1.5f);
    const Shape crown = [=](float px, float py) {
        return circle(x, y - 50 * s, 22 * s)(px, py) || circle(x - 16 * s, y - 34 * s, 17 * s)(px, py) ||
               circle(x + 16 * s, y - 34 * s, 17 * s)(px, py);
    };
    solid(c, crown, leaves, y - 72 * s, y - 18 * s, 2.0f);
    highlight(c, x - 8 * s, y - 60 * s, 9 * s, 5 * s, 0.25f);
}

// Warm stones winding up from (x, bottom) over `rise` pixels, swinging
// `swing` to the sides and shrinking with the distance.
void stonePath(Canvas& c, int count, float x, float bottom, float rise, float swing, float turns) {
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / float(count - 1);
        const float sy = bottom - t * rise, sx = x + swing * std::sin(t * turns) * (1 - 0.6f * t);
        const float r = 26 - 15 * t;
        solid(c, ellipse(sx, sy, r * 1.4f, r * 0.75f), hex(0xD9A56A), sy - r, sy + r, 1.5f);
        highlight(c, sx - r * 0.4f, sy - r * 0.3f, r * 0.5f, r * 0.2f, 0.3f);
    }
}

// The sun's disc, lighter at its top.
void sun(Canvas& c, float x, float y, float r, const Rgba& top, const Rgba& bottom) {
    c.fill(circle(x, y, r), [=](float, float py) { return mix(top, bottom, (py - (y - r)) / (2 * r)); });
}

// A soft cloud of three puffs catching the first light, centred at (x, y).
void cloud(Canvas& c, float x, float y) {
    const Shape puffs = [=](float px, float py) {
        return ellipse(x - 34, y, 44, 20)(px, py) || ellipse(x, y - 12, 44, 20)(px, py) || ellipse(x + 34, y, 44, 20)(px, py);
    };
    c.fill(puffs, [=](float, float py) { return mix(Rgba{1, 0.97f, 0.93f, 0.7f}, Rgba{0.95f, 0.8f, 0.78f, 0.6f}, (py - y + 32) / 52); });
}

// A soft glow of `rings` growing circles around (x, y).
void glow(Canvas& c, float x, float y, float step, int rings, const Rgba& colour) {
    for (int g = rings; g >= 1; --g) c.fill(circle(x, y, step * float(g)), colour);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: flow_art_gen <media directory>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/images/flow/";
    std::filesystem::create_directories(dir);
    bool ok = true;
    const float W = 960, H = 540;

    {   // The valley at dawn.
        Canvas c{int(W), int(H)};
        frame(c, W, H, [&](Canvas& p) {
            sky(p, W, H, hex(0x6A7FD0), hex(0xF6C28B));
            sun(p, 700, 300, 70, hex(0xFFF3C4), hex(0xFFC46B));
            p.fill(circle(700, 300, 110), Rgba{1, 0.9f, 0.6f, 0.18f});
            hills(p, 330, 40, 0.010f, 0.5f, hex(0x7E8FB8), hex(0x9AA6C4), H);
            hills(p, 390, 35, 0.014f, 2.0f, hex(0x6FA65A), hex(0x3E7A3A), H);
            for (int i = 0; i < 3; ++i) cloud(p, 170 + float(i) * 260, 90 + float(i % 2) * 50);
            hills(p, 470, 25, 0.02f, 4.0f, hex(0x4F8F3F), hex(0x2F5F2A), H);
            for (int i = 0; i < 5; ++i) {
                const float x = 120 + float(i) * 170;
                tree(p, x, hillHeight(x, 470, 25, 0.02f, 4.0f), 1, hex(0x2E7D3A));
            }
        });
        ok &= c.save(dir + "cutscene_intro_1.png");
    }
    {   // A shard of light falls into the spring at night.
        Canvas c{int(W), int(H)};
        frame(c, W, H, [&](Canvas& p) {
            sky(p, W, H, hex(0x141A3C), hex(0x3B3470));
            stars(p, W, 330, 90, 7);
            hills(p, 360, 30, 0.012f, 1.0f, hex(0x2A3358), hex(0x222A48), H);
            p.fill(ellipse(480, 450, 300, 60), [](float, float y) { return mix(hex(0x2E5C9A), hex(0x183863), (y - 390) / 120); });
            p.fill(ellipse(480, 450, 120, 22), Rgba{0.8f, 0.95f, 1.0f, 0.25f});
            // The falling trail and its glow.
            p.fill([](float x, float y) {
                       const float t = (y - 60) / 300;
                       return t >= 0 && t <= 1 && std::fabs(x - (330 + 150 * t)) < 2 + 10 * t;
                   },
                   [](float, float y) { return Rgba{1, 0.95f, 0.7f, 0.15f + 0.6f * (y - 60) / 300}; });
            glow(p, 480, 370, 16, 4, Rgba{1, 0.9f, 0.5f, 0.08f});
            chip(p, 4, 480, 368, 60);
        });
        ok &= c.save(dir + "cutscene_intro_2.png");
    }
    {   // The gems scattered along the stone path.
        Canvas c{int(W), int(H)};
        frame(c, W, H, [&](Canvas& p) {
            sky(p, W, H, hex(0x7EC3F0), hex(0xD9F0FF));
            hills(p, 250, 40, 0.009f, 3.0f, hex(0x8FA3C8), hex(0xA9B8D6), H);
            hills(p, 320, 30, 0.013f, 0.3f, hex(0x7DBB5F), hex(0x4F8F3F), H);
            stonePath(p, 11, 480, 520, 230, 220, 5.0f);
            // Red, green, blue, purple, yellow, orange.
            const float gx[6] = {250, 690, 330, 180, 610, 790}, gy[6] = {430, 380, 330, 360, 300, 450};
            for (int k = 0; k < 6; ++k) chip(p, k, gx[k], gy[k], 54);
        });
        ok &= c.save(dir + "cutscene_intro_3.png");
    }
    {   // Lanterns over the village bridge: the first part is done.
        Canvas c{int(W), int(H)};
        frame(c, W, H, [&](Canvas& p) {
            sky(p, W, H, hex(0x3A2E6B), hex(0xF29E6B));
            hills(p, 330, 35, 0.011f, 2.5f, hex(0x5A4E7A), hex(0x6C5A84), H);
            p.fill([](float, float y) { return y > 405; }, [](float, float y) { return mix(hex(0x4A6FA8), hex(0x223F6E), (y - 405) / 135); });
            // The far bank's house, behind the bridge.
            solid(p, roundRect(760, 300, 850, 362, 4), hex(0xC89B6B), 300, 362);
            solid(p, polygon({{750, 302}, {805, 262}, {860, 302}}), hex(0xB0413E), 262, 302);
            p.fill(roundRect(793, 320, 816, 343, 3), hex(0xFFD86B));
            // The bridge's arch and deck.
            const Shape arch = [](float x, float y) {
                const float u = (x - 480) / 260;
                return std::fabs(u) <= 1 && y >= 380 - 60 * (1 - u * u) && y <= 400 - 60 * (1 - u * u) + 10;
            };
            solid(p, arch, hex(0xA0704A), 320, 410, 2.0f);
            for (int i = 0; i < 6; ++i) {
                const float x = 290 + float(i) * 76.0f, u = (x - 480) / 260, y = 360 - 60 * (1 - u * u);
                p.fill([=](float px, float py) { return std::fabs(px - x) < 1.5f && py > y - 40 && py < y + 22; }, hex(0x5E3B1A));
                // Its light in the water.
                p.fill(ellipse(x, 440 + float(i % 3) * 14, 10, 3), Rgba{1, 0.85f, 0.5f, 0.35f});
                glow(p, x, y - 48, 7, 3, Rgba{1, 0.8f, 0.4f, 0.12f});
                solid(p, ellipse(x, y - 48, 9, 12), hex(0xF4A23A), y - 60, y - 36, 1.5f, false);
            }
        });
        ok &= c.save(dir + "cutscene_part1_end.png");
    }
    {   // The lake's gems shine again over the water at dusk.
        Canvas c{int(W), int(H)};
        frame(c, W, H, [&](Canvas& p) {
            sky(p, W, H, hex(0x26406E), hex(0xF0B27A));
            stars(p, W, 150, 30, 11);
            hills(p, 310, 30, 0.010f, 1.2f, hex(0x5A6C92), hex(0x6E7FA0), H);
            hills(p, 350, 14, 0.016f, 3.5f, hex(0x3F5E6E), hex(0x35505E), H);
            const float shore = 370;
            p.fill([=](float, float y) { return y > shore; }, [=](float, float y) { return mix(hex(0x4A7FB0), hex(0x1E3F6B), (y - shore) / (H - shore)); });
            // Gold streaks of the last light on the water.
            for (int i = 0; i < 6; ++i)
                p.fill(ellipse(300 + float(i % 3) * 170, shore + 18 + float(i) * 24, 60 - float(i) * 5, 2.5f), Rgba{1, 0.85f, 0.6f, 0.25f});
            // The six gems in an arc over the lake, each with its light in the water.
            const Rgba tint[6] = {hex(0xE5383B), hex(0x3FB950), hex(0x2F81F7), hex(0xBC4FD9), hex(0xF2CC0F), hex(0xF0883E)};
            const int order[6] = {0, 5, 4, 1, 2, 3};
            for (int k = 0; k < 6; ++k) {
                const float u = (float(k) - 2.5f) / 2.5f;
                const float x = 480 + u * 260, y = 190 + 70 * u * u;
                const Rgba light = tint[order[k]];
                glow(p, x, y, 14, 4, Rgba{light.r, light.g, light.b, 0.07f});
                glow(p, x, y, 14, 3, Rgba{1, 0.95f, 0.8f, 0.06f});
                p.fill(ellipse(x, shore + 30 + (310 - y) * 0.35f, 26, 5), Rgba{light.r, light.g, light.b, 0.45f});
                p.fill(ellipse(x, shore + 30 + (310 - y) * 0.35f, 12, 2), Rgba{1, 1, 0.9f, 0.5f});
                chip(p, order[k], x, y, 56);
            }
            // A jetty on the near bank and a boat with its lantern.
            for (int i = 0; i < 4; ++i) {
                const float x = 40 + float(i) * 70;
                solid(p, roundRect(x - 5, 432, x + 5, 500, 2), hex(0x5E3B1A), 432, 500, 1.5f);
            }
            solid(p, roundRect(14, 420, 280, 438, 3), hex(0xA0704A), 420, 438, 2.0f);
            solid(p, polygon({{690, 430}, {860, 430}, {835, 462}, {712, 462}}), hex(0x8A5A2B), 430, 462, 2.0f);
            p.fill(ellipse(775, 468, 95, 5), Rgba{0, 0, 0, 0.18f});
            p.fill([](float x, float y) { return std::fabs(x - 820) < 1.8f && y > 360 && y < 432; }, hex(0x5E3B1A));
            glow(p, 820, 362, 8, 3, Rgba{1, 0.8f, 0.4f, 0.14f});
            solid(p, ellipse(820, 362, 9, 12), hex(0xF4A23A), 350, 374, 1.5f, false);
            p.fill(ellipse(820, 492, 10, 3), Rgba{1, 0.85f, 0.5f, 0.35f});
        });
        ok &= c.save(dir + "cutscene_part2_end_1.png");
    }
    {   // The stone path goes on between autumn trees into the glade.
        Canvas c{int(W), int(H)};
        frame(c, W, H, [&](Canvas& p) {
            sky(p, W, H, hex(0xE9A877), hex(0xFCE6C8));
            sun(p, 250, 150, 48, hex(0xFFF6D8), hex(0xFFD58A));
            p.fill(circle(250, 150, 80), Rgba{1, 0.95f, 0.8f, 0.2f});
            hills(p, 260, 30, 0.009f, 0.7f, hex(0xA894B4), hex(0xD2C2D0), H);
            hills(p, 330, 22, 0.012f, 2.1f, hex(0xD0AD5C), hex(0xA3823A), H);
            const Rgba autumn[5] = {hex(0xD9772B), hex(0xB8452C), hex(0xE8B24A), hex(0xC9602A), hex(0xA8452E)};
            // The far wood the path runs into, then the path, then the near trees.
            for (int i = 0; i < 9; ++i) {
                const float x = 60 + float(i) * 105;
                tree(p, x, hillHeight(x, 330, 22, 0.012f, 2.1f) + 16, 0.65f, mix(autumn[i % 5], hex(0xD2C2D0), 0.3f));
            }
            stonePath(p, 9, 470, 525, 180, 110, 3.5f);
            unsigned seed = 5;
            for (int i = 0; i < 70; ++i) {
                seed = seed * 1103515245u + 12345u;
                const float x = 20 + float((seed >> 8) % 920);
                seed = seed * 1103515245u + 12345u;
                const float y = 380 + float((seed >> 8) % 150);
                p.fill(ellipse(x, y, 5, 2.4f), shade(autumn[i % 5], 0.95f));
            }
            const float nx[4] = {110, 250, 720, 860}, ny[4] = {520, 440, 450, 525}, ns[4] = {2.2f, 1.5f, 1.5f, 2.2f};
            for (int i = 0; i < 4; ++i) tree(p, nx[i], ny[i], ns[i], autumn[(i * 2 + 1) % 5]);
            // A signpost pointing on along the path.
            solid(p, roundRect(596, 378, 604, 456, 2), hex(0x6B4423), 378, 456, 1.5f);
            solid(p, polygon({{560, 384}, {640, 384}, {660, 398}, {640, 412}, {560, 412}}), hex(0xA0703F), 384, 412, 2.0f);
            starIcon(p, 596, 398, 9);
        });
        ok &= c.save(dir + "cutscene_part2_end_2.png");
    }
    {   // Every gem is home in the old spring of the glade, at night.
        Canvas c{int(W), int(H)};
        frame(c, W, H, [&](Canvas& p) {
            sky(p, W, H, hex(0x141A3C), hex(0x3B3470));
            stars(p, W, 330, 90, 23);
            hills(p, 350, 26, 0.012f, 0.4f, hex(0x2A3358), hex(0x222A48), H);
            for (int i = 0; i < 4; ++i) {
                const float x = 60 + float(i % 2) * 120 + float(i / 2) * 720;
                tree(p, x, 470 + float((i + 1) % 2) * 40, 1.8f - float(i % 2) * 0.4f, hex(0x6A3A3A));
            }
            // The pool with its stone rim, lit from within.
            for (int i = 0; i < 18; ++i) {
                const float a = float(i) * 6.2831853f / 18;
                const float x = 480 + 250 * std::cos(a), y = 450 + 62 * std::sin(a);
                solid(p, ellipse(x, y, 22, 13), hex(0x9A9488), y - 13, y + 13, 1.5f);
                highlight(p, x - 7, y - 5, 8, 3, 0.3f);
            }
            p.fill(ellipse(480, 450, 232, 50), [](float, float y) { return mix(hex(0x9FE6F0), hex(0x3A8FB0), (y - 400) / 100); });
            p.fill(ellipse(480, 445, 150, 26), Rgba{1, 0.97f, 0.8f, 0.4f});
            // The light rising from the spring.
            p.fill([](float x, float y) { return y > 40 && y < 450 && std::fabs(x - 480) < 70 - (450 - y) * 0.08f; },
                   [](float x, float y) {
                       const float side = 1 - std::fabs(x - 480) / 70;
                       return Rgba{1, 0.95f, 0.75f, 0.3f * side * (y - 40) / 410};
                   });
            // The star that fell, whole again, and the five gems around it.
            glow(p, 480, 230, 18, 5, Rgba{1, 0.9f, 0.5f, 0.07f});
            chip(p, 4, 480, 230, 74);
            const int ring[5] = {0, 5, 1, 2, 3};
            for (int k = 0; k < 5; ++k) {
                const float a = -1.5708f + float(k + 1) * 6.2831853f / 6;
                const float x = 480 + 190 * std::cos(a), y = 236 + 95 * std::sin(a);
                glow(p, x, y, 12, 3, Rgba{1, 0.95f, 0.8f, 0.07f});
                chip(p, ring[k], x, y, 52);
            }
        });
        ok &= c.save(dir + "cutscene_part3_end_1.png");
    }
    {   // Morning over the valley, the path running on over the far hills.
        Canvas c{int(W), int(H)};
        frame(c, W, H, [&](Canvas& p) {
            sky(p, W, H, hex(0x6A7FD0), hex(0xF6C28B));
            sun(p, 480, 282, 64, hex(0xFFF3C4), hex(0xFFC46B));
            glow(p, 480, 282, 30, 4, Rgba{1, 0.9f, 0.6f, 0.07f});
            for (int i = 0; i < 3; ++i) cloud(p, 150 + float(i) * 330, 80 + float(i % 2) * 46);
            hills(p, 320, 30, 0.010f, 3.2f, hex(0x7E8FB8), hex(0x9AA6C4), H);
            hills(p, 380, 20, 0.013f, 1.0f, hex(0x6FA65A), hex(0x3E7A3A), H);
            stonePath(p, 10, 470, 525, 150, 120, 3.0f);
            // The village of the first part on the left, autumn trees on the right.
            solid(p, roundRect(96, 400, 196, 466, 4), hex(0xC89B6B), 400, 466);
            solid(p, polygon({{84, 402}, {146, 356}, {208, 402}}), hex(0xB0413E), 356, 402);
            p.fill(roundRect(134, 420, 158, 444, 3), hex(0xFFD86B));
            tree(p, 60, 500, 1.4f, hex(0x2E7D3A));
            tree(p, 250, 470, 1.1f, hex(0x3E8A3E));
            tree(p, 770, 505, 1.2f, hex(0xD9772B));
            tree(p, 880, 515, 1.7f, hex(0xB8452C));
            // The six gems travelling on from the path's end along the crest.
            for (int k = 0; k < 6; ++k) {
                const float x = 735 - float(k) * 44, size = 26 + float(k) * 1.5f;
                chip(p, k, x, hillHeight(x, 380, 20, 0.013f, 1.0f) - size * 0.45f, size);
            }
        });
        ok &= c.save(dir + "cutscene_part3_end_2.png");
    }
    {   // The dark backdrop behind the cutscene panels (stretched).
        Canvas c(64, 64);
        c.fill([](float, float) { return true; }, [](float x, float y) {
            const float d = std::hypot(x - 32, y - 32) / 45;
            return mix(hex(0x3A2E55), hex(0x140F22), d);
        });
        ok &= c.save(dir + "cutscene_back.png");
    }
    {   // The caption ribbon: its highlight a thin line along the top edge, so
        // the caption has the clear red below it (y 20 to 70) to itself.
        Canvas c(1000, 84);
        const Shape ribbon = roundRect(8, 8, 988, 72, 28);
        solid(c, ribbon, hex(0xC0392B), 8, 72, 2.0f);
        highlight(c, 330, 15, 290, 3.0f, 0.22f);
        ok &= c.save(dir + "caption_ribbon.png");
    }
    const std::string uiDir = std::string(argv[1]) + "/images/flow_ui/";
    std::filesystem::create_directories(uiDir);
    {   // The gate between parts: two posts, a barred gate and a sign holding the star count.
        const float w = 200, h = 170;
        Canvas c{int(w), int(h)};
        for (float x : {28.0f, 172.0f}) {
            solid(c, roundRect(x - 10, 40, x + 10, 160, 4), hex(0x7A4E2A), 40, 160, 2.0f);
            solid(c, circle(x, 38, 13), hex(0x8E5F34), 25, 51, 2.0f);
        }
        for (float y : {78.0f, 122.0f}) solid(c, roundRect(36, y - 7, 164, y + 7, 3), hex(0xA0703F), y - 7, y + 7, 2.0f);
        solid(c, polygon({{40, 128}, {52, 128}, {160, 72}, {148, 72}}), hex(0x946537), 72, 128, 1.5f);
        solid(c, roundRect(58, 4, 142, 56, 9), hex(0xF4E1BE), 4, 56, 2.5f);
        starIcon(c, 80, 30, 15);
        ok &= c.save(dir + "map_blocker.png");
    }
    {   // The player's marker: a red pin with a light ring around a star, and its shadow.
        const float w = 72, h = 96;
        Canvas c{int(w), int(h)};
        c.fill(ellipse(36, 88, 18, 5), Rgba{0, 0, 0, 0.3f});
        const Shape pin = [](float x, float y) {
            return circle(36, 32, 26)(x, y) || polygon({{14, 44}, {58, 44}, {36, 86}})(x, y);
        };
        solid(c, pin, hex(0xD64541), 6, 86, 2.5f);
        c.fill(circle(36, 32, 17), hex(0xFFF6E5));
        starIcon(c, 36, 33, 12);
        highlight(c, 26, 18, 8, 4, 0.45f);
        ok &= c.save(dir + "map_player.png");
    }
    {   // The silver that flies to its counter.
        Canvas c{48, 48};
        coin(c, 24, 24, 19, false);
        ok &= c.save(dir + "map_award_silver.png");
    }
    {   // The episode arrows: a green round button with a white arrow, up (next) then down (previous).
        const float s = 84;
        Canvas c{int(s), int(s * 2)};
        for (int k = 0; k < 2; ++k) {
            const float cx = s / 2, cy = float(k) * s + s / 2, r = 34;
            solid(c, circle(cx, cy, r), hex(0x43A047), cy - r, cy + r, 2.5f);
            highlight(c, cx - 9, cy - 16, 13, 6, 0.4f);
            const float d = k == 0 ? -1.0f : 1.0f;
            c.fill(polygon({{cx - 18, cy - 2 * d}, {cx, cy + 18 * d}, {cx + 18, cy - 2 * d}}), Rgba{1, 1, 1, 1});
            c.fill(roundRect(cx - 6, cy + std::min(-2 * d, -16 * d), cx + 6, cy + std::max(-2 * d, -16 * d), 2), Rgba{1, 1, 1, 1});
        }
        ok &= c.save(dir + "map_arrows.png");
    }
    {   // Hearts: the panel slot (a heart, the count and the countdown) and the heart window's big heart.
        const auto heart = [](Canvas& c, float cx, float cy, float r) {
            const Shape shape = [=](float x, float y) {
                const float u = (x - cx) / r, v = (cy - y) / r;
                const float q = u * u + v * v - 1;
                return q * q * q - u * u * v * v * v <= 0;
            };
            solid(c, shape, hex(0xE0414F), cy - r, cy + r, 2.0f);
            highlight(c, cx - r * 0.45f, cy - r * 0.55f, r * 0.3f, r * 0.16f, 0.45f);
        };
        {
            const float w = 250, h = 80;
            Canvas c{int(w), int(h)};
            const Shape panel = roundRect(6, 6, w - 8, h - 10, 14);
            c.shadow(panel, 2.5f, 3.0f, 4.0f);
            c.fill(grown(panel, 3), hex(0x8A5A2B));
            c.fill(panel, [&](float, float y) { return mix(hex(0xFFF6E5), hex(0xF4E1BE), (y - 6) / (h - 16)); });
            for (const auto& [x0, x1] : {std::pair<float, float>{70, 118}, std::pair<float, float>{126, 232}}) {
                const Shape well = roundRect(x0, 20, x1, h - 24, 10);
                c.fill(grown(well, 1.5f), Rgba{0.54f, 0.35f, 0.17f, 0.55f});
                c.fill(well, [&](float, float y) { return mix(hex(0xE2C79B), hex(0xEED9B4), (y - 20) / (h - 44)); });
            }
            heart(c, 40, 37, 22);
            // A small clock heads the countdown's well: the time (or "Full") reads as the next heart's.
            solid(c, circle(142, 37, 10), hex(0xFFF6E5), 27, 47, 1.5f);
            c.fill(circle(142, 37, 1.6f), hex(0x8A5A2B));
            c.fill(roundRect(141.2f, 30, 142.8f, 37.5f, 0.8f), hex(0x8A5A2B));
            c.fill(polygon({{141.5f, 36}, {147.5f, 39.5f}, {146.8f, 40.8f}, {141, 37.5f}}), hex(0x8A5A2B));
            ok &= c.save(uiDir + "map_hearts.png");
        }
        {
            Canvas c{140, 140};
            heart(c, 70, 76, 52);
            ok &= c.save(uiDir + "heart_big.png");
        }
        {   // The mail button: an envelope on a round light button.
            Canvas c{56, 56};
            solid(c, circle(27, 27, 24), hex(0x3D7CC9), 3, 51, 2.0f);
            c.fill(roundRect(12, 17, 42, 38, 3), hex(0xFFF6E5));
            c.fill(polygon({{12, 18}, {42, 18}, {27, 30}}), hex(0xE2C79B));
            highlight(c, 20, 12, 8, 3, 0.35f);
            ok &= c.save(uiDir + "map_mail.png");
        }
    }
    // Water surfaces for the water meshes: ripples of light on blue, soft at the edges.
    const auto water = [&](const std::string& name, int w, int h, unsigned seed) {
        Canvas c{w, h};
        c.fill([](float, float) { return true; }, [&](float x, float y) {
            const float ex = std::min(x, float(w) - x) / (float(w) * 0.12f), ey = std::min(y, float(h) - y) / (float(h) * 0.3f);
            const float edge = std::clamp(std::min(ex, ey), 0.0f, 1.0f);
            return Rgba{0.25f + 0.1f * (1 - y / float(h)), 0.55f + 0.1f * (1 - y / float(h)), 0.85f, 0.8f * edge};
        });
        for (int i = 0; i < 26; ++i) {
            seed = seed * 1103515245u + 12345u;
            const float x = float((seed >> 8) % 1000) / 1000.0f * float(w);
            seed = seed * 1103515245u + 12345u;
            const float y = float(h) * (0.2f + 0.6f * float((seed >> 8) % 1000) / 1000.0f);
            const float len = 10 + float(i % 5) * 6;
            c.fill(ellipse(x, y, len, 1.6f), Rgba{1, 1, 1, 0.35f});
        }
        ok &= c.save(dir + name);
    };
    water("map_lake.png", 400, 110, 11);
    {   // The main menu's pond: the water the mesh moves (menu_lake.png) and, in
        // front of it, the still shore (menu_lake_shore.png), one size and place.
        // The water reaches 6 px under the shore's opaque 11 px and its ripples stay
        // 14 px inside the shoreline, past the mesh's 4 px swell.
        const float w = 520, h = 120, cx = 260, cy = 58, rx = 228, ry = 36;
        // Distance to the shoreline in pixels (negative on the water): a slightly
        // wavy, round-ended ellipse, measured through the gradient of its implicit form.
        const auto shoreline = [=](float x, float y) {
            const auto f = [=](float px, float py) {
                const float u = (px - cx) / rx, v = (py - cy) / ry, t = std::atan2(v, u);
                const float round = std::pow(std::pow(std::fabs(u), 2.4f) + std::pow(std::fabs(v), 2.4f), 1 / 2.4f);
                return round - (1 + 0.02f * std::sin(3 * t + 1.0f) + 0.015f * std::sin(5 * t + 2.0f));
            };
            const float e = 0.5f, gx = (f(x + e, y) - f(x - e, y)) / (2 * e), gy = (f(x, y + e) - f(x, y - e)) / (2 * e);
            return f(x, y) / std::max(std::hypot(gx, gy), 1e-4f);
        };
        Canvas water{int(w), int(h)};
        water.fill([&](float x, float y) { return shoreline(x, y) < 6; }, [&](float x, float y) {
            Rgba deep = mix(hex(0x4A92D6), hex(0x23599C), (y - (cy - ry)) / (2 * ry));
            // The sky's light on the far water, up left where the light comes from.
            const float glow = std::hypot((x - (cx - 70)) / 150, (y - (cy - 14)) / 16);
            return mix(deep, hex(0xBFE3FF), 0.35f * std::clamp(1 - glow, 0.0f, 1.0f));
        });
        unsigned seed = 5;
        std::vector<std::pair<float, float>> ripples;
        for (int placed = 0, tries = 0; placed < 14 && tries < 400; ++tries) {
            // Each streak within one of the mesh's 20 columns, which the swell
            // tilts as a whole instead of bending the streak.
            seed = seed * 1103515245u + 12345u;
            const float x = (float((seed >> 8) % 20) + 0.5f) * (w / 20);
            seed = seed * 1103515245u + 12345u;
            const float y = cy - ry + float((seed >> 8) % 1000) / 1000.0f * 2 * ry;
            const float half = 7 + float(placed % 3) * 2;
            if (shoreline(x - half, y) > -14 || shoreline(x + half, y) > -14 || shoreline(x, y) > -14) continue;
            if (std::any_of(ripples.begin(), ripples.end(), [&](const std::pair<float, float>& r) {
                    return std::fabs(r.first - x) < 30 && std::fabs(r.second - y) < 9;
                }))
                continue;
            ripples.push_back({x, y});
            // A long, flat streak of light, thinning towards its ends.
            water.fill([=](float px, float py) {
                           const float t = (px - x) / half;
                           if (std::fabs(t) > 1) return false;
                           const float arc = y + 0.5f * t * t;
                           return std::fabs(py - arc) < 0.8f * (1 - t * t) + 0.15f;
                       },
                       Rgba{1, 1, 1, 0.38f});
            ++placed;
        }
        ok &= water.save(dir + "menu_lake.png");

        Canvas shore{int(w), int(h)};
        shore.fill([&](float x, float y) { return shoreline(x, y) > -7; }, [&](float x, float y) {
            const float d = shoreline(x, y);
            if (d < 0) {
                // The bank's shade on the water, deeper under the far bank.
                const float k = (d + 7) / 7;
                return Rgba{0.05f, 0.12f, 0.2f, (0.12f + 0.2f * (y < cy ? 1.0f : 0.3f)) * k};
            }
            if (d < 2.5f) return hex(0x4E3B26);  // the wet edge
            // Warm earth, lit from the top left, then the grass it grows into.
            const Rgba earth = mix(hex(0xD2AE78), hex(0xA57A48), std::clamp((y - (cy - ry)) / (2 * ry) + (x - cx) / (4 * rx), 0.0f, 1.0f));
            if (d < 11) return earth;
            // A soft outer edge sunk into whatever ground lies under it.
            const float a = std::clamp(1 - (d - 11) / 3, 0.0f, 1.0f), dark = 0.22f * std::clamp(1 - (d - 11) / 6, 0.0f, 1.0f);
            const float alpha = a + dark * (1 - a);
            return Rgba{earth.r * a / alpha, earth.g * a / alpha, earth.b * a / alpha, alpha};
        });
        // Pebbles along the near bank and a tuft of reeds at the right end.
        const float pebbles[][3] = {{120, 99, 5}, {136, 101, 3.5f}, {300, 101, 4.5f}, {318, 99, 3}, {60, 80, 4}};
        for (const auto& p : pebbles) {
            solid(shore, ellipse(p[0], p[1], p[2] * 1.4f, p[2]), hex(0xB9B3A8), p[1] - p[2], p[1] + p[2], 1.0f, false);
            highlight(shore, p[0] - p[2] * 0.4f, p[1] - p[2] * 0.4f, p[2] * 0.5f, p[2] * 0.25f, 0.4f);
        }
        for (int i = 0; i < 6; ++i) {
            const float bx = 470 + float(i) * 5, lean = float(i - 3) * 2.5f, top = 38 + float((i * 7) % 5) * 3;
            shore.fill([=](float px, float py) {
                           if (py < top || py > 66) return false;
                           const float t = (66 - py) / (66 - top);
                           return std::fabs(px - (bx + lean * t * t)) < 1.6f * (1 - t) + 0.5f;
                       },
                       [=](float, float py) { return mix(hex(0x6FAE4A), hex(0x2F6A2E), (py - top) / (66 - top)); });
        }
        ok &= shore.save(dir + "menu_lake_shore.png");
    }

    // The level backgrounds, at half the design size (the scenes draw them twice as large):
    // a meadow in the morning, the lake of the second part and the autumn glade of the
    // second episode, each with a soft vignette.
    auto vignette = [](Canvas& p, float w, float h) {
        p.fill([](float, float) { return true; }, [=](float x, float y) {
            const float e = std::hypot((x - w / 2) / (w * 0.62f), (y - h / 2) / (h * 0.62f));
            return Rgba{0.05f, 0.04f, 0.12f, std::clamp((e - 0.55f) * 0.9f, 0.0f, 0.45f)};
        });
    };
    auto trees = [](Canvas& p, float base, float amp, float freq, float phase, int count, float first, float step, float size) {
        for (int i = 0; i < count; ++i) {
            const float x = first + float(i) * step, y = hillHeight(x, base, amp, freq, phase) + 4;
            solid(p, roundRect(x - 0.15f * size, y - 1.2f * size, x + 0.15f * size, y + 0.1f * size, 2), hex(0x6B4423),
                  y - 1.2f * size, y, 1.5f);
            const Shape crown = [=](float px, float py) {
                return circle(x, y - 2.0f * size, 0.9f * size)(px, py) || circle(x - 0.65f * size, y - 1.4f * size, 0.7f * size)(px, py) ||
                       circle(x + 0.65f * size, y - 1.4f * size, 0.7f * size)(px, py);
            };
            solid(p, crown, hex(0x3E8E45), y - 2.9f * size, y - 0.7f * size, 2.0f);
            highlight(p, x - 0.35f * size, y - 2.35f * size, 0.35f * size, 0.2f * size, 0.25f);
        }
    };
    {
        const float w = 863, h = 485;
        Canvas c{int(w), int(h)};
        sky(c, w, h, hex(0x7EC3F0), hex(0xE6F4FF));
        c.fill(circle(140, 90, 46), [](float, float y) { return mix(hex(0xFFF8D6), hex(0xFFE08A), (y - 44) / 92); });
        c.fill(circle(140, 90, 80), Rgba{1, 0.95f, 0.7f, 0.2f});
        for (int i = 0; i < 4; ++i) {
            const float x = 260 + float(i) * 190, y = 70 + float(i % 2) * 40;
            const Shape cloud = [=](float px, float py) {
                return ellipse(x - 30, y, 38, 16)(px, py) || ellipse(x, y - 10, 40, 18)(px, py) || ellipse(x + 30, y, 38, 16)(px, py);
            };
            c.fill(cloud, [=](float, float py) { return mix(Rgba{1, 1, 1, 0.85f}, Rgba{0.86f, 0.92f, 1.0f, 0.75f}, (py - y + 28) / 46); });
        }
        hills(c, 250, 36, 0.008f, 1.3f, hex(0x8FA3C8), hex(0xA9B8D6), h);
        hills(c, 310, 30, 0.012f, 2.6f, hex(0x86C46A), hex(0x5A9A48), h);
        trees(c, 310, 30, 0.012f, 2.6f, 5, 60, 190, 14);
        hills(c, 380, 22, 0.017f, 0.4f, hex(0x6DB552), hex(0x3E7A3A), h);
        // Warm stones of the path winding up between the hills.
        for (int i = 0; i < 9; ++i) {
            const float t = float(i) / 8, x = 430 + 160 * std::sin(t * 3.1f) * (1 - t), y = 480 - t * 120;
            solid(c, ellipse(x, y, 22 - 12 * t, 9 - 5 * t), hex(0xE8C9A0), y - 9, y + 9, 1.5f);
        }
        for (int i = 0; i < 40; ++i) {  // small flowers in the near grass
            const float x = float((i * 397) % 863), y = 400 + float((i * 151) % 80);
            c.fill(circle(x, y, 2.2f), i % 3 == 0 ? hex(0xFFF3C4) : i % 3 == 1 ? hex(0xF2A0C0) : hex(0xFFFFFF));
        }
        vignette(c, w, h);
        ok &= c.save(dir + "level_back_meadow.png");
    }
    {
        const float w = 863, h = 485;
        Canvas c{int(w), int(h)};
        sky(c, w, h, hex(0x6FA3DE), hex(0xF4D9B8));
        c.fill(circle(700, 120, 40), [](float, float y) { return mix(hex(0xFFF3C4), hex(0xFFC46B), (y - 80) / 80); });
        hills(c, 230, 40, 0.007f, 0.2f, hex(0x7E8FB8), hex(0x9AA6C4), h);
        hills(c, 275, 26, 0.011f, 1.9f, hex(0x6FA65A), hex(0x4F8F3F), h);
        trees(c, 275, 26, 0.011f, 1.9f, 4, 90, 230, 12);
        // The lake: a band of water with light ripples, the far shore mirrored faintly.
        c.fill([](float, float y) { return y >= 300; }, [&](float, float y) { return mix(hex(0x4D8FCC), hex(0x1F4E86), (y - 300) / (h - 300)); });
        for (int i = 0; i < 26; ++i) {
            const float x = float((i * 331) % 863), y = 315 + float((i * 97) % 150), len = 18 + float(i % 5) * 8;
            c.fill(ellipse(x, y, len, 1.6f), Rgba{0.85f, 0.95f, 1.0f, 0.35f});
        }
        c.fill(ellipse(700, 330, 50, 6), Rgba{1, 0.9f, 0.6f, 0.35f});
        hills(c, 445, 14, 0.02f, 3.3f, hex(0x6DB552), hex(0x3E7A3A), h);
        vignette(c, w, h);
        ok &= c.save(dir + "level_back_lake.png");
    }
    {   // The autumn glade of the second episode: a clearing ringed by russet and golden trees.
        const float w = 863, h = 485;
        Canvas c{int(w), int(h)};
        sky(c, w, h, hex(0x8DB6E0), hex(0xF6E3C4));
        c.fill(circle(180, 110, 42), [](float, float y) { return mix(hex(0xFFF1C8), hex(0xFFCF7A), (y - 68) / 84); });
        hills(c, 240, 34, 0.009f, 0.7f, hex(0x9A8FB2), hex(0xB3A9C6), h);
        hills(c, 300, 28, 0.013f, 2.2f, hex(0xB9A24E), hex(0x8C7A34), h);
        // Autumn crowns: russet, amber and gold, each lit from the top left.
        const unsigned leaves[] = {0xC8642A, 0xE0A030, 0xB5452A, 0xD98A2B, 0xE8B840};
        for (int i = 0; i < 7; ++i) {
            const float x = 40 + float(i) * 130, size = 13 + float(i % 3) * 2;
            const float y = hillHeight(x, 300, 28, 0.013f, 2.2f) + 4;
            solid(c, roundRect(x - 0.15f * size, y - 1.2f * size, x + 0.15f * size, y + 0.1f * size, 2), hex(0x5E3B20),
                  y - 1.2f * size, y, 1.5f);
            const Shape crown = [=](float px, float py) {
                return circle(x, y - 2.0f * size, 0.9f * size)(px, py) || circle(x - 0.65f * size, y - 1.4f * size, 0.7f * size)(px, py) ||
                       circle(x + 0.65f * size, y - 1.4f * size, 0.7f * size)(px, py);
            };
            solid(c, crown, hex(leaves[i % 5]), y - 2.9f * size, y - 0.7f * size, 2.0f);
            highlight(c, x - 0.35f * size, y - 2.35f * size, 0.35f * size, 0.2f * size, 0.25f);
        }
        hills(c, 385, 20, 0.016f, 1.1f, hex(0x9DB04A), hex(0x6B7F32), h);
        for (int i = 0; i < 60; ++i) {  // fallen leaves in the near grass
            const float x = float((i * 373) % 863), y = 395 + float((i * 149) % 85);
            c.fill(ellipse(x, y, 3.2f, 1.8f), hex(leaves[i % 5]));
        }
        vignette(c, w, h);
        ok &= c.save(dir + "level_back_glade.png");
    }

    {   // The map's top panel: three currency slots, each an icon and a well for its number.
        const float w = 560, h = 80;
        Canvas c{int(w), int(h)};
        const Shape panel = roundRect(6, 6, w - 8, h - 10, 14);
        c.shadow(panel, 2.5f, 3.0f, 4.0f);
        c.fill(grown(panel, 3), hex(0x8A5A2B));
        c.fill(panel, [&](float, float y) { return mix(hex(0xFFF6E5), hex(0xF4E1BE), (y - 6) / (h - 16)); });
        c.fill([&](float x, float y) { return panel(x, y) && !roundRect(9, 9, w - 11, h - 13, 12)(x, y); },
               Rgba{1, 1, 1, 0.55f});
        for (int i = 0; i < 3; ++i) {
            const float x = 18 + float(i) * 178;
            const Shape well = roundRect(x + 34, 20, x + 140, h - 24, 10);
            c.fill(grown(well, 1.5f), Rgba{0.54f, 0.35f, 0.17f, 0.55f});
            c.fill(well, [&](float, float y) { return mix(hex(0xE2C79B), hex(0xEED9B4), (y - 20) / (h - 44)); });
            if (i == 2) starIcon(c, x + 24, 36, 21);
            else coin(c, x + 24, 36, 19, i == 1);
        }
        ok &= c.save(uiDir + "map_top_panel.png");
    }
    {   // The round "+" of the star shop: idle, hover (lighter), pressed (darker, 2 px lower).
        const float s = 56;
        Canvas c{int(s), int(s * 3)};
        for (int k = 0; k < 3; ++k) {
            const float top = float(k) * s, dy = k == 2 ? 2.0f : 0.0f;
            const float cx = s / 2 - 1, cy = top + s / 2 - 1 + dy, r = 21;
            const Rgba base = k == 1 ? lighten(hex(0x43A047), 0.08f) : k == 2 ? shade(hex(0x2E7D32), 0.9f) : hex(0x43A047);
            solid(c, circle(cx, cy, r), base, cy - r, cy + r, 2.0f, k != 2);
            highlight(c, cx - 6, cy - 10, 10, 5, 0.4f);
            c.fill(roundRect(cx - 11, cy - 3.5f, cx + 11, cy + 3.5f, 2), Rgba{1, 1, 1, 1});
            c.fill(roundRect(cx - 3.5f, cy - 11, cx + 3.5f, cy + 11, 2), Rgba{1, 1, 1, 1});
        }
        ok &= c.save(uiDir + "map_plus.png");
    }
    return ok ? 0 : 1;
}
