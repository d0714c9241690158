// The board's chips as board_art_gen draws them, for every tool that shows a
// chip (the board's sheet, the menu's backdrop, the start-up title, the
// cutscene panels, the colour and bomb passive boosters' icons), so one set of
// chip pictures is used everywhere.
//
// Shapes are signed distance functions in cell units: (-0.5, -0.5) is a
// picture's top-left corner, (0.5, 0.5) its bottom-right. One light from the
// top left: lighter tops, a bevel lit on its top-left side, a specular
// ellipse up left and a soft shadow down right.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace chipart {
// ---------------------------------------------------------------- colour math

struct Col {
    float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied), 0..1
};

inline Col hex(uint32_t rgb, float a = 1.0f) {
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}
inline Col mix(const Col& x, const Col& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Col scaled(const Col& c, float k) {
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}
inline Col withAlpha(Col c, float a) {
    c.a = a;
    return c;
}
inline constexpr Col kWhite{1, 1, 1, 1};
inline constexpr Col kBlack{0, 0, 0, 1};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

inline Col hsv(float h, float s, float v) {
    h = std::fmod(h, 1.0f) * 6.0f;
    const int i = int(h);
    const float f = h - float(i), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

// ---------------------------------------------------------------- canvases

// A premultiplied RGBA float picture.
struct Canvas {
    int w, h;
    std::vector<float> px;
    Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height * 4, 0.0f) {}
    // Source-over of a straight colour with a coverage.
    void blend(int x, int y, const Col& c, float coverage) {
        const float a = clamp01(c.a * coverage);
        if (a <= 0) return;
        float* p = &px[(size_t(y) * w + x) * 4];
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }
    void add(int x, int y, const Col& c, float coverage) {
        const float a = clamp01(c.a * coverage);
        float* p = &px[(size_t(y) * w + x) * 4];
        p[0] = std::min(p[0] + c.r * a, 1.0f);
        p[1] = std::min(p[1] + c.g * a, 1.0f);
        p[2] = std::min(p[2] + c.b * a, 1.0f);
        p[3] = std::min(p[3] + a * 0.5f, 1.0f);
    }
};

// Every pixel centre of a canvas in cell units: (-0.5, -0.5) top-left to
// (0.5, 0.5) bottom-right for a square canvas.
template <class F>
inline void eachPixel(Canvas& c, F f) {
    const float s = 1.0f / float(c.w);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) f(x, y, (float(x) + 0.5f) * s - 0.5f, (float(y) + 0.5f) * s - 0.5f * float(c.h) / float(c.w));
}

// ---------------------------------------------------------------- shapes

struct V2 {
    float x, y;
};
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float len(V2 a) { return std::sqrt(dot(a, a)); }
inline V2 rot(V2 p, float deg) {
    const float a = deg * float(M_PI) / 180.0f, c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

using Sdf = std::function<float(V2)>;

inline float sdCircle(V2 p, float r) { return len(p) - r; }
inline float sdBox(V2 p, V2 b) {
    const V2 d{std::fabs(p.x) - b.x, std::fabs(p.y) - b.y};
    const V2 o{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return len(o) + std::min(std::max(d.x, d.y), 0.0f);
}
// Five-point star, one point up (y grows downwards).
inline float sdStar5(V2 p, float r, float rf) {
    p.y = -p.y;
    const V2 k1{0.809016994f, -0.587785252f}, k2{-k1.x, k1.y};
    p.x = std::fabs(p.x);
    p = p - k1 * (2.0f * std::max(dot(k1, p), 0.0f));
    p = p - k2 * (2.0f * std::max(dot(k2, p), 0.0f));
    p.x = std::fabs(p.x);
    p.y -= r;
    const V2 ba = V2{-k1.y, k1.x} * rf - V2{0, 1};
    const float h = std::clamp(dot(p, ba) / dot(ba, ba), 0.0f, r);
    const V2 q = p - ba * h;
    return len(q) * ((p.y * ba.x - p.x * ba.y) < 0 ? -1.0f : 1.0f);
}
inline float sdHexagon(V2 p, float r) {
    const float kx = -0.866025404f, ky = 0.5f, kz = 0.577350269f;
    p = {std::fabs(p.x), std::fabs(p.y)};
    const float m = 2.0f * std::min(kx * p.x + ky * p.y, 0.0f);
    p = {p.x - m * kx, p.y - m * ky};
    p = {p.x - std::clamp(p.x, -kz * r, kz * r), p.y - r};
    return len(p) * (p.y < 0 ? -1.0f : 1.0f);
}
inline float sdRhombus(V2 p, V2 b) {
    p = {std::fabs(p.x), std::fabs(p.y)};
    const V2 q = b - p * 2.0f;
    const float h = std::clamp((q.x * b.x - q.y * b.y) / dot(b, b), -1.0f, 1.0f);
    const float d = len(p - V2{b.x * 0.5f * (1 - h), b.y * 0.5f * (1 + h)});
    return d * ((p.x * b.y + p.y * b.x - b.x * b.y) < 0 ? -1.0f : 1.0f);
}
inline float sdVesica(V2 p, float r, float d) {
    p = {std::fabs(p.x), std::fabs(p.y)};
    const float b = std::sqrt(r * r - d * d);
    return ((p.y - b) * d > p.x * b) ? len(p - V2{0, b}) : len(p - V2{-d, 0}) - r;
}
inline float sdSegment(V2 p, V2 a, V2 b) {
    const V2 pa = p - a, ba = b - a;
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return len(pa - ba * h);
}
inline float sdTriangle(V2 p, V2 p0, V2 p1, V2 p2) {
    const V2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    const V2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    auto edge = [](V2 v, V2 e) { return v - e * std::clamp(dot(v, e) / dot(e, e), 0.0f, 1.0f); };
    const V2 pq0 = edge(v0, e0), pq1 = edge(v1, e1), pq2 = edge(v2, e2);
    const float s = (e0.x * e2.y - e0.y * e2.x) < 0 ? -1.0f : 1.0f;
    const float d = std::min({dot(pq0, pq0), dot(pq1, pq1), dot(pq2, pq2)});
    const float c = std::min({s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x),
                              s * (v2.x * e2.y - v2.y * e2.x)});
    return -std::sqrt(d) * (c < 0 ? -1.0f : 1.0f);
}

// The six colours in group order: R, G, B, M, Y, O.
struct ChipColour {
    const char* suffix;
    uint32_t base;
};
inline constexpr ChipColour kColours[6] = {{"_R", 0xE5383B}, {"_G", 0x3FB950}, {"_B", 0x2F81F7},
                                {"_M", 0xBC4FD9}, {"_Y", 0xF2CC0F}, {"_O", 0xF0883E}};

// Each colour's own silhouette, so the board reads without colour vision.
inline Sdf silhouette(int group, float scale = 1.0f) {
    switch (group) {
        case 0: return [=](V2 p) { return sdCircle(p * (1 / scale), 0.37f) * scale; };
        case 1:
            return [=](V2 p) {
                return (sdVesica(rot(p * (1 / scale), 45.0f), 0.42f, 0.2f) - 0.04f) * scale;
            };
        case 2:
            return [=](V2 p) {
                p = p * (1 / scale);
                const float box = sdBox(p, {0.33f, 0.33f});
                const float cut = (std::fabs(p.x) + std::fabs(p.y) - 0.5f) * 0.70710678f;
                return (std::max(box, cut) - 0.02f) * scale;
            };
        case 3: return [=](V2 p) { return (sdHexagon(rot(p * (1 / scale), 90.0f), 0.34f) - 0.02f) * scale; };
        case 4:
            return [=](V2 p) {
                return (sdStar5(p * (1 / scale) - V2{0, -0.03f}, 0.44f, 0.5f) - 0.03f) * scale;
            };
        default: return [=](V2 p) { return (sdRhombus(p * (1 / scale), {0.4f, 0.45f}) - 0.025f) * scale; };
    }
}

inline V2 gradient(const Sdf& f, V2 p) {
    const float e = 0.002f;
    V2 g{f({p.x + e, p.y}) - f({p.x - e, p.y}), f({p.x, p.y + e}) - f({p.x, p.y - e})};
    const float l = len(g);
    return l > 0 ? g * (1 / l) : V2{0, 0};
}

inline constexpr V2 kToLight{-0.70710678f, -0.70710678f};

struct BodyStyle {
    Col base;
    Col rim;              // outline colour
    float rimWidth = 0.032f;
    bool facet = true;    // a lighter inner table, as on a cut gem
    float shadow = 0.35f;
    float bevel = 0.09f;
};

// A raised, lit body: shadow, bevelled fill with a vertical gradient, outline,
// inner facet and one specular ellipse.
inline void drawBody(Canvas& c, const Sdf& f, const BodyStyle& s) {
    const float aa = 1.0f / float(c.w);
    eachPixel(c, [&](int x, int y, float u, float v) {
        const V2 p{u, v};
        const float ds = f(p - V2{0.035f, 0.04f});
        c.blend(x, y, kBlack, s.shadow * (1 - smooth(-0.035f, 0.045f, ds)));
        const float d = f(p);
        const float cover = clamp01(0.5f - d / aa);
        if (cover <= 0) return;
        Col col = scaled(s.base, 1.22f - 0.42f * (v + 0.5f));
        const V2 g = gradient(f, p);
        const float bev = 1 - smooth(0.0f, s.bevel, -d);
        col = scaled(col, 1.0f + 0.42f * bev * dot(g, kToLight));
        if (s.facet) {
            const float inner = f(p * (1 / 0.58f)) * 0.58f;
            const float in = clamp01(0.5f - inner / aa);
            const Col table = scaled(s.base, 1.3f - 0.3f * (v + 0.5f));
            col = mix(col, table, in * 0.55f);
            const float line = clamp01(1 - std::fabs(inner) / (aa * 1.2f));
            col = mix(col, mix(s.base, kWhite, 0.55f), line * 0.45f);
        }
        const float rim = smooth(s.rimWidth - aa, s.rimWidth + aa, -d);
        col = mix(s.rim, col, rim);
        const V2 q = rot(p - V2{-0.12f, -0.15f}, 35.0f);
        const float e = (q.x * q.x) / (0.13f * 0.13f) + (q.y * q.y) / (0.06f * 0.06f);
        col = mix(col, kWhite, 0.42f * (1 - smooth(0.45f, 1.0f, e)) * rim);
        col.a = 1;
        c.blend(x, y, col, cover);
    });
}

inline BodyStyle chipStyle(int group) {
    BodyStyle s;
    s.base = hex(kColours[group].base);
    s.rim = scaled(s.base, 0.5f);
    return s;
}
// A flat shape painted with an outline and an optional glow, for marks.
inline void drawMark(Canvas& c, const Sdf& f, const Col& fill, const Col& outline, float outlineWidth, float glow = 0) {
    const float aa = 1.0f / float(c.w);
    eachPixel(c, [&](int x, int y, float u, float v) {
        const float d = f({u, v});
        if (glow > 0) c.blend(x, y, withAlpha(kWhite, 0.35f), 1 - smooth(0.0f, glow, d));
        const float outer = clamp01(0.5f - (d - outlineWidth) / aa);
        if (outer <= 0) return;
        const float inner = clamp01(0.5f - d / aa);
        Col col = mix(outline, scaled(fill, 1.1f - 0.25f * (v + 0.5f)), inner);
        col.a = 1;
        c.blend(x, y, col, outer);
    });
}

inline const Col kGold = hex(0xF4C542);

// The bomb's mark: a dark core of the chip's colour in a ring of gold fuse
// dashes, a spark at the top right.
inline void bombMark(Canvas& c, const Col& base) {
    const float aa = 1.0f / float(c.w);
    eachPixel(c, [&](int x, int y, float u, float v) {
        const V2 p{u, v};
        const float r = len(p);
        const float ring = std::fabs(r - 0.225f) - 0.02f;
        const float ang = std::atan2(p.y, p.x);
        const float dash = std::sin(ang * 8.0f);
        if (ring < aa && dash > -0.2f) {
            const Col gold = mix(kGold, kWhite, 0.3f * (1 - (v + 0.5f)));
            c.blend(x, y, gold, clamp01(0.5f - ring / aa) * smooth(-0.2f, 0.1f, dash));
        }
        // The core has its own small highlight.
        const float core = r - 0.15f;
        if (core < aa) {
            Col col = mix(scaled(base, 0.22f), scaled(base, 0.45f), clamp01(-(p.x + p.y) * 2.5f));
            const float hl = len(p - V2{-0.05f, -0.06f}) / 0.05f;
            col = mix(col, kWhite, 0.55f * (1 - smooth(0.3f, 1.0f, hl)));
            const float edge = smooth(0.0f, 0.02f, -core);
            col = mix(scaled(base, 0.12f), col, edge);
            col.a = 1;
            c.blend(x, y, col, clamp01(0.5f - core / aa));
        }
    });
    drawMark(c, [](V2 p) { return sdStar5(rot(p - V2{0.2f, -0.2f}, 10), 0.07f, 0.4f); }, hex(0xFFF3B0),
             hex(0xF08C00), 0.012f, 0.06f);
}

// The bomb of a group: its plain chip with the bomb's mark; `shadow` is the
// strength of its drop shadow.
inline void bombChip(Canvas& c, int group, float shadow = 0.35f) {
    BodyStyle s = chipStyle(group);
    s.shadow = shadow;
    drawBody(c, silhouette(group), s);
    bombMark(c, s.base);
}

// The colour destroyer: a swirled hue wheel on a shaded sphere with a dark
// rim; `shadow` is the strength of its drop shadow.
inline void colourDestroyer(Canvas& c, float shadow = 0.35f) {
    const float aa = 1.0f / float(c.w);
    eachPixel(c, [&](int x, int y, float u, float v) {
        const V2 p{u, v};
        c.blend(x, y, kBlack, shadow * (1 - smooth(-0.03f, 0.05f, len(p - V2{0.035f, 0.04f}) - 0.39f)));
        const float d = len(p) - 0.39f;
        const float cover = clamp01(0.5f - d / aa);
        if (cover <= 0) return;
        const float r = len(p) / 0.39f;
        const float hue = std::atan2(p.y, p.x) / (2 * float(M_PI)) + 0.5f + r * 0.35f;
        Col col = hsv(hue, 0.75f, 1.0f);
        const float z = std::sqrt(std::max(0.0f, 1 - r * r));
        const float lambert = clamp01(0.35f + 0.75f * (-p.x * 0.55f - p.y * 0.55f + z * 0.62f) / 0.39f * 0.39f);
        col = scaled(col, 0.45f + 0.75f * lambert);
        const float rim = smooth(0.03f - aa, 0.03f + aa, -d);
        col = mix(hex(0x3B2A63), col, rim);
        const float hl = len(rot(p - V2{-0.12f, -0.14f}, 35) * 1.0f) / 0.1f;
        col = mix(col, kWhite, 0.6f * (1 - smooth(0.2f, 1.0f, hl)) * rim);
        col.a = 1;
        c.blend(x, y, col, cover);
    });
}

// A cell's picture as `draw` paints it, size x size of straight RGBA floats,
// row by row: drawn at twice the size and box-filtered down, as on the board's
// sheet.
inline std::vector<float> cellPicture(int size, const std::function<void(Canvas&)>& draw) {
    Canvas c(size * 2, size * 2);
    draw(c);
    std::vector<float> out(size_t(size) * size * 4, 0.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float s[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const float* p = &c.px[(size_t(y * 2 + k / 2) * c.w + (x * 2 + k % 2)) * 4];
                for (int i = 0; i < 4; ++i) s[i] += p[i] * 0.25f;
            }
            float* o = &out[(size_t(y) * size + x) * 4];
            for (int i = 0; i < 3; ++i) o[i] = s[3] > 0 ? clamp01(s[i] / s[3]) : 0.0f;
            o[3] = clamp01(s[3]);
        }
    return out;
}

// One plain chip of a group (R G B M Y O), as cellPicture draws it.
inline std::vector<float> chipPicture(int group, int size) {
    return cellPicture(size, [group](Canvas& c) { drawBody(c, silhouette(group), chipStyle(group)); });
}

}  // namespace chipart
