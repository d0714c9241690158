// Paints the episode maps into a content directory:
//   map_art_gen <media directory>
// images/flow/map_episode_1.png (1280 x 1440) and map_episode_2.png
// (1280 x 1080): a sky, far hills in a hazy blue, near hills and the ground
// running into one another without a seam, a path of warm stones winding up
// through the places where the map scenes put the level buttons, and trees of
// several kinds, bushes, rocks, flowers and grass along it;
// images/flow/map_vignette.png: the soft darkening of the screen's edges that
// the map's camera carries (drawn four times as large);
// images/flow/map_award_gold.png: the gold coin that flies to its counter;
// images/flow/map_award_glow.png: the flash of a counter's icon when an award lands.
// One light from the top left. Drawn at twice the size and halved.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

Rgba shade(const Rgba& c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }
Rgba lighten(const Rgba& c, float k) { return mix(c, {1, 1, 1, c.a}, k); }

float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Deterministic noise, so every run paints the same pictures.
float hash2(int x, int y, unsigned seed) {
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF);
}

float valueNoise(float x, float y, unsigned seed) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = x - float(ix), fy = y - float(iy);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hash2(ix, iy, seed), b = hash2(ix + 1, iy, seed);
    const float c = hash2(ix, iy + 1, seed), d = hash2(ix + 1, iy + 1, seed);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Three octaves, 0..1, features about `size` pixels wide.
float fbm(float x, float y, float size, unsigned seed) {
    return 0.55f * valueNoise(x / size, y / size, seed) + 0.3f * valueNoise(x / size * 2.1f, y / size * 2.1f, seed + 7) +
           0.15f * valueNoise(x / size * 4.3f, y / size * 4.3f, seed + 13);
}

class Random {
public:
    explicit Random(unsigned seed) : mSeed(seed) {}
    float next() {
        mSeed = mSeed * 1103515245u + 12345u;
        return float((mSeed >> 8) % 100000) / 100000.0f;
    }
    float range(float low, float high) { return low + (high - low) * next(); }
    int below(int n) { return std::min(int(next() * float(n)), n - 1); }

private:
    unsigned mSeed;
};

struct Box {
    float l, t, r, b;
    Box grown(float by) const { return {l - by, t - by, r + by, b + by}; }
    Box moved(float dx, float dy) const { return {l + dx, t + dy, r + dx, b + dy}; }
};

constexpr int kScale = 2;

// Straight-alpha float canvas at twice the final size.
class Canvas {
public:
    Canvas(int w, int h) : mW(w * kScale), mH(h * kScale), mPixels(size_t(mW) * mH) {}
    float width() const { return float(mW / kScale); }
    float height() const { return float(mH / kScale); }

    // Lays colour(x, y) over each pixel of the box weighted by coverage(x, y)
    // in 0..1; both take final-size coordinates.
    template <class Coverage, class Colour>
    void paint(const Box& box, Coverage coverage, Colour colour) {
        const int x0 = std::max(0, int(std::floor(box.l * kScale))), x1 = std::min(mW, int(std::ceil(box.r * kScale)));
        const int y0 = std::max(0, int(std::floor(box.t * kScale))), y1 = std::min(mH, int(std::ceil(box.b * kScale)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float fx = (float(x) + 0.5f) / kScale, fy = (float(y) + 0.5f) / kScale;
                const float cover = coverage(fx, fy);
                if (cover <= 0.0f) continue;
                blend(x, y, colour(fx, fy), std::min(cover, 1.0f));
            }
    }
    Box all() const { return {0, 0, width(), height()}; }

    bool save(const std::string& path) const {
        const int w = mW / kScale, h = mH / kScale;
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int k = 0; k < kScale * kScale; ++k) {
                    const Rgba& p = mPixels[size_t(y * kScale + k / kScale) * mW + size_t(x * kScale + k % kScale)];
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
                uint8_t* out = &rgba[(size_t(y) * w + x) * 4];
                out[0] = uint8_t(std::lround(std::clamp(a > 0 ? r / a : 0.0f, 0.0f, 1.0f) * 255));
                out[1] = uint8_t(std::lround(std::clamp(a > 0 ? g / a : 0.0f, 0.0f, 1.0f) * 255));
                out[2] = uint8_t(std::lround(std::clamp(a > 0 ? b / a : 0.0f, 0.0f, 1.0f) * 255));
                out[3] = uint8_t(std::lround(std::clamp(a / float(kScale * kScale), 0.0f, 1.0f) * 255));
            }
        std::ofstream file(path, std::ios::binary);
        file << QV::encodePng(rgba, uint32_t(w), uint32_t(h));
        if (!file) std::fprintf(stderr, "map_art_gen: cannot write %s\n", path.c_str());
        return bool(file);
    }

private:
    void blend(int x, int y, const Rgba& c, float coverage) {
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

    int mW, mH;
    std::vector<Rgba> mPixels;
};

// A shape: a signed distance (negative inside, in pixels) and the box that holds it.
struct Shape {
    std::function<float(float, float)> distance;
    Box box;
    float operator()(float x, float y) const { return distance(x, y); }
};

// Anti-aliased coverage of a distance at the canvas's sample size.
float edge(float d) { return std::clamp(0.5f - d * float(kScale), 0.0f, 1.0f); }

Shape circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

// An ellipse turned by `angle` radians (a close approximation of the distance).
Shape ellipse(float cx, float cy, float rx, float ry, float angle = 0.0f) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float reach = std::max(rx, ry);
    return {[=](float x, float y) {
                const float px = (x - cx) * c + (y - cy) * s, py = -(x - cx) * s + (y - cy) * c;
                const float k0 = std::hypot(px / rx, py / ry), k1 = std::hypot(px / (rx * rx), py / (ry * ry));
                return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
            },
            {cx - reach, cy - reach, cx + reach, cy + reach}};
}

// A segment with round ends, `r` thick on each side.
Shape capsule(float ax, float ay, float bx, float by, float r) {
    return {[=](float x, float y) {
                const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
                const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
                return std::hypot(wx - ex * t, wy - ey * t) - r;
            },
            {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r}};
}

// A polygon, its corners rounded by `round`.
Shape polygon(const std::vector<std::pair<float, float>>& pts, float round = 0.0f) {
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& [x, y] : pts) box = {std::min(box.l, x), std::min(box.t, y), std::max(box.r, x), std::max(box.b, y)};
    return {[=](float x, float y) {
                float d = 1e18f, sign = 1.0f;
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const float ex = pts[j].first - pts[i].first, ey = pts[j].second - pts[i].second;
                    const float wx = x - pts[i].first, wy = y - pts[i].second;
                    const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
                    d = std::min(d, (wx - ex * t) * (wx - ex * t) + (wy - ey * t) * (wy - ey * t));
                    const bool c1 = y >= pts[i].second, c2 = y < pts[j].second, c3 = ex * wy > ey * wx;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
                }
                return sign * std::sqrt(d) - round;
            },
            box.grown(round)};
}

Shape unite(const std::vector<Shape>& parts) {
    Box box = parts.front().box;
    for (const Shape& p : parts)
        box = {std::min(box.l, p.box.l), std::min(box.t, p.box.t), std::max(box.r, p.box.r), std::max(box.b, p.box.b)};
    return {[parts](float x, float y) {
                float d = 1e9f;
                for (const Shape& p : parts) d = std::min(d, p(x, y));
                return d;
            },
            box};
}

void fillShape(Canvas& c, const Shape& s, const Rgba& colour) {
    c.paint(s.box.grown(1), [&](float x, float y) { return edge(s(x, y)); }, [&](float, float) { return colour; });
}

// A soft shadow cast down and to the right.
void castShadow(Canvas& c, const Shape& s, float dx, float dy, float blur, float opacity) {
    c.paint(s.box.moved(dx, dy).grown(blur + 1), [&](float x, float y) { return opacity * smooth(blur, -blur, s(x - dx, y - dy)); },
            [](float, float) { return Rgba{0.05f, 0.08f, 0.02f, 1}; });
}

// A built shape: a darker rim of its hue, a body lighter at the top, shaded
// on its lower right where it turns from the light, and one highlight.
struct Look {
    Rgba base;
    float rim = 2.0f;
    float shadow = 0.35f;        // opacity of the cast shadow, 0 for none
    float highlight = 0.35f;
    float turn = 0.2f;           // how far the lower right darkens
};

void built(Canvas& c, const Shape& s, const Look& look) {
    const float w = s.box.r - s.box.l, h = s.box.b - s.box.t;
    if (look.shadow > 0) castShadow(c, s, 2.5f, 2.5f, 2.5f, look.shadow);
    if (look.rim > 0) fillShape(c, s, shade(look.base, 0.58f));
    const float o = std::max(1.5f, std::min(w, h) * 0.16f);
    c.paint(s.box, [&](float x, float y) { return edge(s(x, y) + look.rim); },
            [&](float x, float y) {
                Rgba body = mix(lighten(look.base, 0.22f), shade(look.base, 0.86f), (y - s.box.t) / std::max(h, 1.0f));
                const float away = smooth(-o * 0.2f, o * 0.9f, s(x + o, y + o));
                return shade(body, 1.0f - look.turn * away);
            });
    if (look.highlight > 0) {
        const Shape spot = ellipse(s.box.l + w * 0.36f, s.box.t + h * 0.27f, w * 0.2f, h * 0.11f);
        c.paint(spot.box.grown(2), [&](float x, float y) { return look.highlight * smooth(1.2f, -1.2f, spot(x, y)) * edge(s(x, y) + look.rim); },
                [](float, float) { return Rgba{1, 1, 0.95f, 1}; });
    }
}

// ---- the ground ----

// A ridge line: base height with two waves.
struct Ridge {
    float base, amp, freq, phase;
    float at(float x) const { return base - amp * (0.6f * std::sin(x * freq + phase) + 0.4f * std::sin(x * freq * 2.3f + phase * 1.7f)); }
};

// A smooth curve through the points (Catmull-Rom), sampled about every 2 px.
std::vector<std::pair<float, float>> spline(const std::vector<std::pair<float, float>>& pts) {
    std::vector<std::pair<float, float>> out;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const auto& p0 = pts[i == 0 ? 0 : i - 1];
        const auto& p1 = pts[i];
        const auto& p2 = pts[i + 1];
        const auto& p3 = pts[std::min(i + 2, pts.size() - 1)];
        const float len = std::hypot(p2.first - p1.first, p2.second - p1.second);
        const int steps = std::max(2, int(len / 2));
        for (int k = 0; k < steps; ++k) {
            const float t = float(k) / float(steps), t2 = t * t, t3 = t2 * t;
            const auto f = [&](float a, float b, float c, float d) {
                return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({f(p0.first, p1.first, p2.first, p3.first), f(p0.second, p1.second, p2.second, p3.second)});
        }
    }
    out.push_back(pts.back());
    return out;
}

float distanceToLine(const std::vector<std::pair<float, float>>& line, float x, float y) {
    float best = 1e9f;
    for (const auto& [px, py] : line) best = std::min(best, (px - x) * (px - x) + (py - y) * (py - y));
    return std::sqrt(best);
}

// The distance of every pixel near the path to its middle line, measured once.
class PathField {
public:
    PathField(const Canvas& c, const std::vector<std::pair<float, float>>& line, float reach)
        : mW(int(c.width())), mH(int(c.height())), mD(size_t(mW) * mH, 1e9f) {
        for (const auto& [px, py] : line) {
            const int x0 = std::max(0, int(px - reach)), x1 = std::min(mW - 1, int(px + reach));
            const int y0 = std::max(0, int(py - reach)), y1 = std::min(mH - 1, int(py + reach));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    float& d = mD[size_t(y) * mW + x];
                    d = std::min(d, std::hypot(float(x) + 0.5f - px, float(y) + 0.5f - py));
                }
        }
    }
    // Bilinear between the measured pixels.
    float at(float x, float y) const {
        const float fx = std::clamp(x - 0.5f, 0.0f, float(mW - 1)), fy = std::clamp(y - 0.5f, 0.0f, float(mH - 1));
        const int ix = std::min(int(fx), mW - 2), iy = std::min(int(fy), mH - 2);
        const float tx = fx - float(ix), ty = fy - float(iy);
        const auto v = [&](int xx, int yy) { return mD[size_t(yy) * mW + xx]; };
        return (v(ix, iy) * (1 - tx) + v(ix + 1, iy) * tx) * (1 - ty) + (v(ix, iy + 1) * (1 - tx) + v(ix + 1, iy + 1) * tx) * ty;
    }

private:
    int mW, mH;
    std::vector<float> mD;
};

struct Palette {
    Rgba skyTop, skyBottom, farTop, farBottom, nearTop, groundTop, groundA, groundB;
    Rgba track;                  // the worn earth under the stones
    std::vector<Rgba> stones;    // warm stone tints
};

// Sky, far hills, near hills and the ground. The near hills run into the
// ground through their own colour, and folds of the ground are shaded softly,
// so no layer ends in a hard line.
void landscape(Canvas& c, const Palette& p, const Ridge& far, const Ridge& near, const std::vector<Ridge>& folds,
               unsigned seed) {
    const float W = c.width(), H = c.height();
    const float skyEnd = far.base + far.amp + 60;
    c.paint(c.all(), [](float, float) { return 1.0f; }, [&](float, float y) { return mix(p.skyTop, p.skyBottom, y / skyEnd); });
    // The sun's glow at the top left, where the light comes from.
    c.paint({0, 0, 520, 420}, [](float x, float y) { return 0.45f * smooth(400, 0, std::hypot(x - 90, y - 30)); },
            [](float, float) { return Rgba{1, 0.97f, 0.82f, 1}; });
    // Soft clouds.
    Random rnd(seed);
    for (int i = 0; i < 5; ++i) {
        const float cx = 160 + float(i) * 250 + rnd.range(-60, 60), cy = 40 + rnd.range(0, 70), s = rnd.range(0.7f, 1.2f);
        const Shape cloud = unite({ellipse(cx - 40 * s, cy + 6 * s, 46 * s, 18 * s), ellipse(cx, cy - 6 * s, 44 * s, 24 * s),
                                   ellipse(cx + 42 * s, cy + 6 * s, 40 * s, 16 * s)});
        c.paint(cloud.box.grown(8), [&](float x, float y) { return 0.75f * smooth(6, -6, cloud(x, y)); },
                [&](float, float y) { return mix(Rgba{1, 1, 1, 1}, lighten(p.skyBottom, 0.2f), (y - cy + 20 * s) / (40 * s)); });
    }
    // Far hills in a hazy, desaturated blue, lighter towards their feet.
    c.paint(c.all(), [&](float x, float y) { return edge(far.at(x) - y); },
            [&](float x, float y) {
                const float t = (y - far.at(x)) / (near.base - far.at(x) + 40);
                return mix(p.farTop, p.farBottom, t);
            });
    // A lit rim along the far ridge.
    c.paint(c.all(), [&](float x, float y) { return 0.25f * smooth(4, 0, std::fabs(y - far.at(x) - 2)); },
            [](float, float) { return Rgba{1, 1, 1, 1}; });
    // Near hills and the ground as one fill: the hills' green turns into the ground's.
    c.paint(c.all(), [&](float x, float y) { return edge(near.at(x) - y); },
            [&](float x, float y) {
                const float t = smooth(near.at(x), near.at(x) + 170, y);
                const float n = fbm(x, y, 160, seed + 3);
                const Rgba ground = mix(p.groundA, p.groundB, smooth(0.3f, 0.75f, n));
                Rgba out = mix(p.nearTop, ground, t);
                // Haze where the hills meet the far distance.
                out = mix(out, p.farBottom, 0.35f * (1 - smooth(near.at(x), near.at(x) + 60, y)));
                return out;
            });
    c.paint(c.all(), [&](float x, float y) { return 0.3f * smooth(5, 0, std::fabs(y - near.at(x) - 2)); },
            [](float, float) { return Rgba{1, 1, 0.9f, 1}; });
    // Folds of the ground: a lit crest, a soft shadow below it that fades out.
    for (const Ridge& fold : folds) {
        c.paint(c.all(), [&](float x, float y) {
                    const float d = y - fold.at(x);
                    return d < 0 ? 0.0f : 0.16f * smooth(0, 14, d) * smooth(110, 20, d);
                },
                [](float, float) { return Rgba{0.08f, 0.2f, 0.05f, 1}; });
        c.paint(c.all(), [&](float x, float y) {
                    const float d = fold.at(x) - y;
                    return d < -2 ? 0.0f : 0.12f * smooth(-2, 6, d) * smooth(50, 4, d);
                },
                [](float, float) { return Rgba{1, 1, 0.85f, 1}; });
    }
    // Sunlit patches and darker hollows, large and soft, so the ground looks painted.
    c.paint({0, near.base - near.amp, W, H}, [&](float x, float y) {
                const float n = fbm(x + 500, y, 90, seed + 21);
                return smooth(near.at(x), near.at(x) + 80, y) * 0.18f * std::fabs(n - 0.5f) * 2;
            },
            [&](float x, float y) {
                return fbm(x + 500, y, 90, seed + 21) > 0.5f ? Rgba{1, 1, 0.8f, 1} : Rgba{0.05f, 0.15f, 0.05f, 1};
            });
}

// The worn track of the path and its stepping stones. Stones are left out
// where a level button or a gate stands (`keepClear`).
void path(Canvas& c, const std::vector<std::pair<float, float>>& line, const Palette& p,
          const std::vector<std::pair<float, float>>& landings, const std::vector<std::pair<float, float>>& keepClear,
          float topFade, unsigned seed) {
    const PathField field(c, line, 40);
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& [x, y] : line) box = {std::min(box.l, x), std::min(box.t, y), std::max(box.r, x), std::max(box.b, y)};
    box = box.grown(42);
    // Beaten grass along the way, wider and narrower as it goes.
    c.paint(box, [&](float x, float y) {
                const float width = 17 + 7 * valueNoise(x / 70, y / 70, seed);
                return 0.5f * smooth(width + 8, width - 6, field.at(x, y)) * smooth(topFade - 40, topFade + 60, y);
            },
            [&](float x, float y) { return mix(p.track, shade(p.track, 0.9f), valueNoise(x / 9, y / 9, seed + 5)); });
    // Round clearings where the level buttons stand.
    for (const auto& [lx, ly] : landings) {
        const Shape landing = ellipse(lx, ly + 4, 70, 38);
        c.paint(landing.box.grown(16), [&](float x, float y) { return 0.55f * smooth(14, -10, landing(x, y)); },
                [&](float, float) { return p.track; });
    }
    // Stepping stones at even steps along the way, alternately either side of its middle.
    Random rnd(seed + 1);
    float walked = 0, next = 14;
    int side = 1;
    for (size_t i = 1; i < line.size(); ++i) {
        walked += std::hypot(line[i].first - line[i - 1].first, line[i].second - line[i - 1].second);
        if (walked < next) continue;
        next = walked + rnd.range(24, 30);
        const float x0 = line[i].first, y0 = line[i].second;
        const float tx = line[i].first - line[i - 1].first, ty = line[i].second - line[i - 1].second;
        const float tl = std::max(std::hypot(tx, ty), 0.001f);
        side = -side;
        const float off = float(side) * rnd.range(3, 7);
        const float x = x0 - ty / tl * off, y = y0 + tx / tl * off;
        bool clear = y > topFade;
        for (const auto& [kx, ky] : keepClear) clear = clear && std::hypot(x - kx, (y - ky) * 1.4f) > 66;
        if (!clear) continue;
        const float size = (y < 600 ? 0.78f + 0.22f * y / 600 : 1.0f) * rnd.range(0.85f, 1.15f);
        const float angle = std::atan2(ty, tx) + rnd.range(-0.35f, 0.35f);
        Look look{shade(p.stones[size_t(rnd.below(int(p.stones.size())))], rnd.range(0.92f, 1.06f))};
        look.rim = 1.4f;
        look.shadow = 0.3f;
        look.highlight = 0.3f;
        const Shape stone = ellipse(x, y, 12.5f * size, 7.5f * size, angle);
        built(c, stone, look);
    }
}

// ---- what grows and lies on the map ----

struct Prop {
    float x, y;  // foot
    std::function<void(Canvas&)> paint;
};

void groundShadow(Canvas& c, float x, float y, float rx, float ry, float opacity = 0.28f) {
    const Shape s = ellipse(x + rx * 0.25f, y, rx, ry);
    c.paint(s.box.grown(6), [&](float px, float py) { return opacity * smooth(5, -5, s(px, py)); },
            [](float, float) { return Rgba{0.05f, 0.1f, 0.02f, 1}; });
}

void trunk(Canvas& c, float x, float y, float height, float width, const Rgba& bark) {
    Look look{bark};
    look.rim = 1.2f;
    look.shadow = 0;
    look.highlight = 0;
    built(c, capsule(x, y - height, x, y - 2, width), look);
}

// A broad-leaved tree: a crown of four to six balls.
void roundTree(Canvas& c, float x, float y, float s, const Rgba& leaves, unsigned seed, const Rgba* fruit = nullptr) {
    Random rnd(seed);
    groundShadow(c, x + 4 * s, y, 30 * s, 9 * s);
    trunk(c, x, y, 34 * s, 4.5f * s, hex(0x6B4423));
    std::vector<Shape> balls{circle(x, y - 56 * s, 23 * s)};
    const int count = 3 + rnd.below(3);
    for (int i = 0; i < count; ++i) {
        const float a = -2.6f + 2.0f * float(i) / float(count - 1) + rnd.range(-0.2f, 0.2f);
        balls.push_back(circle(x + std::cos(a) * 20 * s * 1.1f, y - 52 * s + std::sin(a) * -14 * s + 12 * s, rnd.range(14, 18) * s));
    }
    const Shape crown = unite(balls);
    Look look{leaves};
    look.turn = 0.28f;
    look.highlight = 0.22f;
    built(c, crown, look);
    // Clumps of leaves in the crown's shade.
    for (int i = 0; i < 4; ++i) {
        const float cx = x + rnd.range(-14, 16) * s, cy = y - rnd.range(36, 62) * s;
        const Shape clump = circle(cx, cy, rnd.range(6, 9) * s);
        c.paint(clump.box.grown(2), [&](float px, float py) { return 0.25f * edge(clump(px, py)) * edge(crown(px, py) + 2); },
                [&](float, float) { return shade(leaves, 0.72f); });
    }
    if (fruit)
        for (int i = 0; i < 6; ++i) {
            const float fx = x + rnd.range(-20, 20) * s, fy = y - rnd.range(40, 70) * s;
            if (crown(fx, fy) < -3 * s) fillShape(c, circle(fx, fy, 2.6f * s), *fruit);
        }
}

// A fir: three tiers, their right halves in shade.
void firTree(Canvas& c, float x, float y, float s, const Rgba& needles) {
    groundShadow(c, x + 3 * s, y, 20 * s, 7 * s);
    trunk(c, x, y, 16 * s, 3.5f * s, hex(0x5E3B1A));
    for (int tier = 0; tier < 3; ++tier) {
        const float top = y - 86 * s + float(tier) * 20 * s, bottom = y - 30 * s + float(tier) * 14 * s;
        const float half = (16 + float(tier) * 7) * s;
        const Shape t = polygon({{x, top}, {x + half, bottom}, {x - half, bottom}}, 2.0f * s);
        Look look{shade(needles, 1.0f + 0.05f * float(tier))};
        look.shadow = tier == 2 ? 0.3f : 0.0f;
        look.highlight = 0;
        look.turn = 0.1f;
        built(c, t, look);
        c.paint(t.box, [&](float px, float py) { return px > x ? 0.22f * edge(t(px, py) + 2) : 0.0f; },
                [](float, float) { return Rgba{0.02f, 0.08f, 0.04f, 1}; });
    }
}

// A tall, narrow poplar.
void poplar(Canvas& c, float x, float y, float s, const Rgba& leaves) {
    groundShadow(c, x + 3 * s, y, 16 * s, 6 * s);
    trunk(c, x, y, 18 * s, 3.5f * s, hex(0x6B4423));
    Look look{leaves};
    look.turn = 0.3f;
    look.highlight = 0.25f;
    built(c, ellipse(x, y - 56 * s, 15 * s, 40 * s), look);
}

void bush(Canvas& c, float x, float y, float s, const Rgba& leaves, unsigned seed, const Rgba* flowers) {
    Random rnd(seed);
    groundShadow(c, x + 3 * s, y, 24 * s, 6 * s);
    std::vector<Shape> parts;
    const int count = 3 + rnd.below(2);
    for (int i = 0; i < count; ++i)
        parts.push_back(circle(x + (float(i) - float(count - 1) / 2) * 13 * s, y - 10 * s - (i % 2) * 6 * s, rnd.range(10, 13) * s));
    const Shape shape = unite(parts);
    Look look{leaves};
    look.turn = 0.25f;
    look.highlight = 0.2f;
    built(c, shape, look);
    if (flowers)
        for (int i = 0; i < 7; ++i) {
            const float fx = x + rnd.range(-22, 22) * s, fy = y - rnd.range(6, 24) * s;
            if (shape(fx, fy) < -2 * s) fillShape(c, circle(fx, fy, 2.2f * s), *flowers);
        }
}

void rock(Canvas& c, float x, float y, float s, const Rgba& stone, unsigned seed, bool moss) {
    Random rnd(seed);
    std::vector<std::pair<float, float>> pts;
    const int n = 7;
    for (int i = 0; i < n; ++i) {
        const float a = 3.14159f + 3.14159f * float(i) / float(n - 1);
        const float r = rnd.range(0.8f, 1.1f);
        pts.push_back({x + std::cos(a) * 18 * s * r, y - 2 * s + std::sin(a) * 15 * s * r});
    }
    const Shape shape = polygon(pts, 3 * s);
    groundShadow(c, x + 4 * s, y + 1, 20 * s, 5 * s, 0.3f);
    Look look{stone};
    look.turn = 0.3f;
    look.highlight = 0.3f;
    look.shadow = 0;
    built(c, shape, look);
    if (moss) {
        const Shape top = ellipse(x - 3 * s, y - 14 * s, 12 * s, 5 * s);
        c.paint(top.box.grown(2), [&](float px, float py) { return 0.8f * edge(top(px, py)) * edge(shape(px, py) + 2); },
                [](float, float) { return hex(0x6E9E45); });
    }
}

void flowers(Canvas& c, float x, float y, float s, const std::vector<Rgba>& colours, unsigned seed) {
    Random rnd(seed);
    const int count = 5 + rnd.below(5);
    const Rgba petals = colours[size_t(rnd.below(int(colours.size())))];
    for (int i = 0; i < count; ++i) {
        const float fx = x + rnd.range(-18, 18) * s, fy = y + rnd.range(-9, 9) * s, r = rnd.range(1.8f, 2.6f) * s;
        c.paint({fx - 2, fy - 8 * s, fx + 2, fy}, [&](float px, float py) { return edge(capsule(fx, fy - 6 * s, fx, fy + 2 * s, 0.6f)(px, py)); },
                [](float, float) { return hex(0x3F7F35); });
        for (int k = 0; k < 5; ++k) {
            const float a = float(k) * 1.2566f;
            fillShape(c, circle(fx + std::cos(a) * r, fy - 6 * s + std::sin(a) * r, r * 0.75f), petals);
        }
        fillShape(c, circle(fx, fy - 6 * s, r * 0.55f), hex(0xF5C518));
    }
}

void grassTuft(Canvas& c, float x, float y, float s, const Rgba& blade) {
    for (int k = -2; k <= 2; ++k) {
        const float tipX = x + float(k) * 3.5f * s, tipY = y - (9 - std::abs(k) * 2) * s;
        const Shape b = capsule(x + float(k) * s, y, tipX, tipY, 0.9f * s);
        c.paint(b.box.grown(1), [&](float px, float py) { return edge(b(px, py)); },
                [&](float, float py) { return mix(lighten(blade, 0.25f), blade, (py - tipY) / (y - tipY + 0.01f)); });
    }
}

// A clump of reed leaves with a cattail or two.
void reed(Canvas& c, float x, float y, float s, unsigned seed) {
    Random rnd(seed);
    const int leaves = 4 + rnd.below(3);
    for (int k = 0; k < leaves; ++k) {
        const float lean = rnd.range(-0.5f, 0.5f), height = rnd.range(18, 30) * s;
        const float tipX = x + lean * height * 0.6f + float(k - leaves / 2) * 2 * s, tipY = y - height;
        const Shape leaf = capsule(x + float(k - leaves / 2) * 1.5f * s, y, tipX, tipY, 1.3f * s);
        c.paint(leaf.box.grown(1), [&](float px, float py) { return edge(leaf(px, py)); },
                [&](float, float py) { return mix(hex(0x8DBF5A), hex(0x3F7A35), (py - tipY) / (y - tipY + 0.01f)); });
    }
    for (int k = 0; k < 1 + rnd.below(2); ++k) {
        const float hx = x + rnd.range(-4, 4) * s, top = y - rnd.range(30, 38) * s;
        fillShape(c, capsule(hx, y, hx + 1, top, 0.8f * s), hex(0x4F7F3A));
        Look look{hex(0x7A4E2A)};
        look.rim = 0.8f;
        look.shadow = 0;
        look.highlight = 0.25f;
        built(c, capsule(hx + 0.8f, top + 3 * s, hx + 1, top + 10 * s, 2.4f * s), look);
    }
}

void house(Canvas& c, float x, float y, float s, const Rgba& wall, const Rgba& roof) {
    groundShadow(c, x + 6 * s, y, 30 * s, 7 * s, 0.3f);
    built(c, polygon({{x - 20 * s, y - 28 * s}, {x + 20 * s, y - 28 * s}, {x + 20 * s, y}, {x - 20 * s, y}}, 1.5f), Look{wall});
    Look roofLook{roof};
    roofLook.turn = 0.3f;
    built(c, polygon({{x - 27 * s, y - 26 * s}, {x, y - 50 * s}, {x + 27 * s, y - 26 * s}}, 1.5f), roofLook);
    built(c, polygon({{x + 8 * s, y - 46 * s}, {x + 14 * s, y - 46 * s}, {x + 14 * s, y - 36 * s}, {x + 8 * s, y - 40 * s}}, 1.0f),
          Look{hex(0x8A5A44)});
    fillShape(c, polygon({{x - 6 * s, y - 20 * s}, {x + 6 * s, y - 20 * s}, {x + 6 * s, y - 9 * s}, {x - 6 * s, y - 9 * s}}, 1.5f),
              hex(0xFFD86B));
    for (int g = 3; g >= 1; --g) fillShape(c, circle(x, y - 14 * s, 5.0f * float(g) * s), Rgba{1, 0.85f, 0.4f, 0.06f});
}

// Places things where nothing else stands: off the path, the buttons and the water.
class Placer {
public:
    Placer(std::vector<std::pair<float, float>> line, std::vector<std::pair<float, float>> buttons,
           std::function<bool(float, float)> blocked)
        : mLine(std::move(line)), mButtons(std::move(buttons)), mBlocked(std::move(blocked)) {}

    bool free(float x, float y, float room) const {
        if (mBlocked(x, y)) return false;
        if (distanceToLine(mLine, x, y) < 34 + room) return false;
        for (const auto& [bx, by] : mButtons)
            if (std::hypot(x - bx, (y - by) * 1.3f) < 70 + room) return false;
        for (const auto& [tx, ty, tr] : mTaken)
            if (std::hypot(x - tx, (y - ty) * 1.6f) < tr + room) return false;
        return true;
    }
    void take(float x, float y, float room) { mTaken.push_back({x, y, room}); }

    // Up to `count` places in the box, each `room` clear of what is taken.
    template <class Each>
    void scatter(Random& rnd, int count, const Box& box, float room, Each each, int tries = 60) {
        for (int i = 0; i < count; ++i)
            for (int t = 0; t < tries; ++t) {
                const float x = rnd.range(box.l, box.r), y = rnd.range(box.t, box.b);
                if (!free(x, y, room)) continue;
                take(x, y, room);
                each(x, y);
                break;
            }
    }

private:
    std::vector<std::pair<float, float>> mLine;
    std::vector<std::pair<float, float>> mButtons;
    std::function<bool(float, float)> mBlocked;
    struct Taken {
        float x, y, r;
    };
    std::vector<Taken> mTaken;
};

void paintProps(Canvas& c, std::vector<Prop>& props) {
    std::stable_sort(props.begin(), props.end(), [](const Prop& a, const Prop& b) { return a.y < b.y; });
    for (const Prop& p : props) p.paint(c);
}

// Perspective: things near the far hills are smaller.
float depthScale(float y, float horizon) { return 0.5f + 0.5f * smooth(horizon, horizon + 520, y); }

// ---- the maps ----

using Points = std::vector<std::pair<float, float>>;

// World y + offset = picture y; the map scenes place the pictures so.
Points toPicture(const Points& world, float offset) {
    Points out;
    for (const auto& [x, y] : world) out.push_back({x, y + offset});
    return out;
}

bool firstEpisode(const std::string& dir) {
    const float W = 1280, H = 1440, offset = 720;
    Canvas c{int(W), int(H)};
    // The level buttons' places (scene "map_episode_1": "#meadow_1" to "#meadow_10"),
    // the gates ("#blocker:1", "#blocker:2") and the village ("#episodeEnd"), in world units.
    // The path doubles back in three rows (1-3 by the lake, 4-7 over the stream, 8-10 on the
    // upland), with nothing between the rows: wherever the camera stops (centred on a stone, at
    // a scroll limit or at the village after the last level, on a wide screen or an upright one),
    // each stone, its marker, a gate's sign and the friends beside a stone stand whole on the
    // screen, clear of the top panels. The eighth stone stands high enough that a wheel turn
    // from the ninth toward the foot leaves its stars wholly above the screen, however slow the frames.
    const Points levels = toPicture({{170, 478}, {410, 462}, {630, 480}, {900, 250}, {645, 235}, {395, 275}, {150, 240},
                                     {210, -215}, {440, -245}, {860, -205}},
                                    offset);
    const Points gates = toPicture({{1130, 379}, {1080, -245}}, offset);
    const auto village = std::make_pair(660.0f, 250.0f);
    Points way{{70, 1470}};
    for (size_t i = 0; i < 3; ++i) way.push_back(levels[i]);
    way.push_back(gates[0]);
    for (size_t i = 3; i < levels.size(); ++i) way.push_back(levels[i]);
    way.push_back(gates[1]);
    way.push_back({950, 340});
    way.push_back(village);
    const Points line = spline(way);

    Palette p;
    p.skyTop = hex(0x7FC1EE);
    p.skyBottom = hex(0xE3F4FF);
    p.farTop = hex(0x93A4C8);
    p.farBottom = hex(0xBFCBE0);
    p.nearTop = hex(0x9CCB72);
    p.groundTop = hex(0x86C067);
    p.groundA = hex(0x74B95A);
    p.groundB = hex(0x5EA34A);
    p.track = hex(0xD8C08A);
    p.stones = {hex(0xD9A56A), hex(0xE3B77F), hex(0xCC9463), hex(0xDDB48A), hex(0xC98F5E)};
    const Ridge far{175, 30, 0.008f, 1.2f}, near{245, 32, 0.011f, 2.6f};
    landscape(c, p, far, near, {{340, 14, 0.014f, 0.9f}, {760, 20, 0.009f, 2.2f}, {1320, 16, 0.012f, 4.1f}}, 17);

    // The stream between the parts, with sandy banks and a plank bridge where the path crosses.
    // It runs between the first two rows, through the first gate.
    const auto streamY = [](float x) { return 1095 + 20 * std::sin(x * 0.006f) + 6 * std::sin(x * 0.021f); };
    c.paint({0, 1030, W, 1160}, [&](float x, float y) { return 0.55f * smooth(30, 14, std::fabs(y - streamY(x) - 2)); },
            [](float, float) { return hex(0xCDBB86); });
    c.paint({0, 1030, W, 1160}, [&](float x, float y) { return edge(std::fabs(y - streamY(x)) - 15); },
            [&](float x, float y) { return mix(hex(0x6FB2E4), hex(0x2C5E8F), (y - streamY(x) + 15) / 30); });
    c.paint({0, 1030, W, 1160}, [&](float x, float y) { return 0.4f * smooth(2.5f, 0.5f, std::fabs(y - streamY(x) + 8)); },
            [](float, float) { return Rgba{1, 1, 1, 1}; });
    {
        const float bx = gates[0].first, by = streamY(bx);
        castShadow(c, polygon({{bx - 40, by - 24}, {bx + 40, by - 24}, {bx + 40, by + 24}, {bx - 40, by + 24}}, 2), 3, 4, 3, 0.35f);
        for (int k = 0; k < 6; ++k) {
            const float x = bx - 37 + float(k) * 14.8f;
            Look plank{hex(k % 2 ? 0xA8773F : 0xB5834A)};
            plank.rim = 1.2f;
            plank.shadow = 0;
            plank.highlight = 0.15f;
            built(c, polygon({{x - 6.5f, by - 24}, {x + 6.5f, by - 23}, {x + 6.5f, by + 24}, {x - 6.5f, by + 23}}, 1.5f), plank);
        }
        for (float side : {-1.0f, 1.0f})
            built(c, capsule(bx - 44, by + side * 25, bx + 44, by + side * 25, 3), Look{hex(0x7A4E2A)});
    }
    // The lake's bed (the moving water lies over it), its shore and reeds.
    const Shape lake = ellipse(1000, 1285, 215, 80);
    c.paint(lake.box.grown(40), [&](float x, float y) { return 0.6f * smooth(26, 4, lake(x, y)); }, [](float, float) { return hex(0xD4C48F); });
    c.paint(lake.box.grown(4), [&](float x, float y) { return edge(lake(x, y)); },
            [](float, float y) { return mix(hex(0x3C78AE), hex(0x244E7E), (y - 1205) / 160); });

    const Points buttons = [&] {
        Points b = levels;
        b.insert(b.end(), gates.begin(), gates.end());
        return b;
    }();
    path(c, line, p, levels, buttons, near.base - near.amp + 30, 41);

    // What grows along the way.
    std::vector<Prop> props;
    Placer placer(line, buttons, [&](float x, float y) {
        if (y < near.at(x) + 14 || y > H + 10) return true;
        if (lake(x, y) < 40) return true;
        if (std::fabs(y - streamY(x)) < 34) return true;
        return std::fabs(x - village.first) < 170 && std::fabs(y - village.second + 20) < 70;  // the village
    });
    const std::vector<Rgba> meadowGreens{hex(0x2E7D3A), hex(0x3E8E45), hex(0x5A9A35), hex(0x2F6F4A), hex(0x4C8F2E)};
    const std::vector<Rgba> blossoms{hex(0xFFF3C4), hex(0xF2A0C0), hex(0xFFFFFF), hex(0xB9A0F2), hex(0xFFD34D)};
    Random rnd(5);
    const float horizon = near.base;
    unsigned seed = 100;
    // Village houses at the end of the path.
    const struct {
        float x, y, s;
        uint32_t wall, roof;
    } houses[] = {{560, 232, 0.95f, 0xE3C9A0, 0xB0413E}, {620, 212, 0.85f, 0xEAD5B0, 0x8C5A3C},
                  {710, 226, 1.0f, 0xE0C49A, 0xB0413E}, {775, 248, 0.8f, 0xEAD5B0, 0x5E6E8C}, {645, 262, 0.9f, 0xE3C9A0, 0xA0522D}};
    for (const auto& h : houses)
        props.push_back({h.x, h.y, [=](Canvas& cv) { house(cv, h.x, h.y, h.s, hex(h.wall), hex(h.roof)); }});
    // Trees: broad-leaved in the meadow, firs and poplars more often on the upland.
    placer.scatter(rnd, 40, {20, horizon, W - 20, H + 20}, 26, [&](float x, float y) {
        const float s = depthScale(y, horizon) * rnd.range(0.75f, 1.3f);
        const bool upland = y < 1100;
        const int kind = rnd.below(10);
        const Rgba green = shade(meadowGreens[size_t(rnd.below(int(meadowGreens.size())))], rnd.range(0.9f, 1.1f));
        const unsigned own = ++seed;
        if (kind < (upland ? 3 : 6)) {
            const bool apples = rnd.below(5) == 0;
            props.push_back({x, y, [=](Canvas& cv) {
                                 const Rgba red = hex(0xD8323A);
                                 roundTree(cv, x, y, s, green, own, apples ? &red : nullptr);
                             }});
        } else if (kind < 8) {
            props.push_back({x, y, [=](Canvas& cv) { firTree(cv, x, y, s, shade(hex(0x2B6A45), float(0.9 + 0.1 * (own % 3)))); }});
        } else {
            props.push_back({x, y, [=](Canvas& cv) { poplar(cv, x, y, s, green); }});
        }
    });
    placer.scatter(rnd, 26, {20, horizon + 20, W - 20, H}, 18, [&](float x, float y) {
        const float s = depthScale(y, horizon) * rnd.range(0.7f, 1.1f);
        const Rgba green = shade(meadowGreens[size_t(rnd.below(int(meadowGreens.size())))], rnd.range(1.0f, 1.2f));
        const bool blooming = rnd.below(3) == 0;
        const Rgba bloom = blossoms[size_t(rnd.below(int(blossoms.size())))];
        const unsigned own = ++seed;
        props.push_back({x, y, [=](Canvas& cv) { bush(cv, x, y, s, green, own, blooming ? &bloom : nullptr); }});
    });
    placer.scatter(rnd, 16, {20, horizon + 40, W - 20, H}, 14, [&](float x, float y) {
        const float s = depthScale(y, horizon) * rnd.range(0.6f, 1.2f);
        const bool moss = rnd.below(3) == 0;
        const Rgba stone = shade(hex(0xA8A397), rnd.range(0.9f, 1.1f));
        const unsigned own = ++seed;
        props.push_back({x, y, [=](Canvas& cv) { rock(cv, x, y, s, stone, own, moss); }});
    });
    placer.scatter(rnd, 34, {20, horizon + 60, W - 20, H}, 8, [&](float x, float y) {
        const float s = depthScale(y, horizon);
        const unsigned own = ++seed;
        props.push_back({x, y, [=](Canvas& cv) { flowers(cv, x, y, s, blossoms, own); }});
    });
    for (int i = 0; i < 150; ++i) {
        const float x = rnd.range(0, W), y = rnd.range(horizon + 30, H);
        if (!placer.free(x, y, -20)) continue;
        const float s = depthScale(y, horizon) * rnd.range(0.8f, 1.2f);
        const Rgba blade = shade(hex(0x4F9A3E), rnd.range(0.85f, 1.1f));
        props.push_back({x, y, [=](Canvas& cv) { grassTuft(cv, x, y, s, blade); }});
    }
    // Reeds along the lake's far shore and rocks at its side.
    for (int i = 0; i < 14; ++i) {
        const float a = 3.5f + 2.4f * float(i) / 13 + rnd.range(-0.05f, 0.05f);
        const float x = 1000 + std::cos(a) * 212, y = 1285 + std::sin(a) * 78 - 2;
        if (y > 1230) continue;
        const float s = rnd.range(0.8f, 1.1f);
        const unsigned own = ++seed;
        props.push_back({x, y, [=](Canvas& cv) { reed(cv, x, y, s, own); }});
    }
    props.push_back({790, 1300, [](Canvas& cv) { rock(cv, 790, 1300, 0.9f, hex(0xA39E92), 7, true); }});
    props.push_back({1215, 1262, [](Canvas& cv) { rock(cv, 1215, 1262, 0.7f, hex(0xB0AA9E), 8, false); }});
    // Small trees along the near hills' ridge, far away.
    for (int i = 0; i < 16; ++i) {
        const float x = 30 + float(i) * 80 + rnd.range(-25, 25), y = near.at(x) + rnd.range(8, 30);
        if (std::fabs(x - village.first) < 170) continue;
        const float s = rnd.range(0.38f, 0.5f);
        const Rgba green = mix(meadowGreens[size_t(i) % meadowGreens.size()], p.farBottom, 0.25f);
        const unsigned own = ++seed;
        props.push_back({x, y, [=](Canvas& cv) {
                             if (own % 3 == 0) firTree(cv, x, y, s, mix(hex(0x2B6A45), hex(0xBFCBE0), 0.25f));
                             else roundTree(cv, x, y, s, green, own);
                         }});
    }
    paintProps(c, props);
    return c.save(dir + "map_episode_1.png");
}

bool secondEpisode(const std::string& dir) {
    const float W = 1280, H = 1080, offset = 360;
    Canvas c{int(W), int(H)};
    // Scene "map_episode_2": the gate "#blocker:0" at the path's foot, "#glade_1"
    // to "#glade_4" along it, and "#episodeEnd" where it climbs on into the wood.
    // The top stone stands low enough that, with the camera at the path's foot,
    // the marker on it stays clear of the top panel (which covers the first 88 rows).
    const Points levels = toPicture({{470, 560}, {650, 440}, {890, 340}, {740, 240}}, offset);
    const Points gates = toPicture({{230, 615}}, offset);
    const Points way = toPicture({{90, 760}, {230, 615}, {470, 560}, {650, 440}, {890, 340}, {740, 240}, {900, 60}, {780, -70},
                                  {860, -150}},
                                 offset);
    const Points line = spline(way);

    Palette p;
    p.skyTop = hex(0xE9A877);
    p.skyBottom = hex(0xFCE6C8);
    p.farTop = hex(0xA894B4);
    p.farBottom = hex(0xD2C2D0);
    p.nearTop = hex(0xD0AD5C);
    p.groundTop = hex(0xC7A04E);
    p.groundA = hex(0xC09A4A);
    p.groundB = hex(0xA3823A);
    p.track = hex(0xE0C896);
    p.stones = {hex(0xD9A56A), hex(0xE6BE8A), hex(0xC98F5E), hex(0xD8AE82), hex(0xBF8A5A)};
    const Ridge far{150, 28, 0.009f, 0.7f}, near{225, 30, 0.012f, 2.1f};
    landscape(c, p, far, near, {{330, 14, 0.013f, 1.4f}, {720, 18, 0.010f, 3.0f}}, 29);

    // A still pool in the wood, with its sandy rim and a glint.
    const Shape pool = ellipse(700, 1010, 130, 40);
    c.paint(pool.box.grown(30), [&](float x, float y) { return 0.55f * smooth(20, 3, pool(x, y)); }, [](float, float) { return hex(0xD9C596); });
    built(c, pool, Look{hex(0x3A6E8F), 2.5f, 0.0f, 0.0f, 0.1f});
    c.paint(pool.box, [&](float x, float y) { return 0.3f * smooth(2, -2, ellipse(660, 998, 55, 5)(x, y)); },
            [](float, float) { return Rgba{1, 0.92f, 0.75f, 1}; });

    Points buttons = levels;
    buttons.insert(buttons.end(), gates.begin(), gates.end());
    path(c, line, p, levels, buttons, near.base - near.amp + 40, 53);

    std::vector<Prop> props;
    Placer placer(line, buttons, [&](float x, float y) { return y < near.at(x) + 14 || y > H + 10 || pool(x, y) < 36; });
    const std::vector<Rgba> autumn{hex(0xD9772B), hex(0xB8452C), hex(0xE8B24A), hex(0xC9602A), hex(0xA8452E)};
    Random rnd(9);
    const float horizon = near.base;
    unsigned seed = 300;
    placer.scatter(rnd, 32, {20, horizon, W - 20, H + 20}, 26, [&](float x, float y) {
        const float s = depthScale(y, horizon) * rnd.range(0.75f, 1.3f);
        const int kind = rnd.below(10);
        const Rgba leaves = shade(autumn[size_t(rnd.below(int(autumn.size())))], rnd.range(0.9f, 1.08f));
        const unsigned own = ++seed;
        if (kind < 6) props.push_back({x, y, [=](Canvas& cv) { roundTree(cv, x, y, s, leaves, own); }});
        else if (kind < 8) props.push_back({x, y, [=](Canvas& cv) { firTree(cv, x, y, s, hex(0x2F5E3F)); }});
        else props.push_back({x, y, [=](Canvas& cv) { poplar(cv, x, y, s, shade(hex(0xE8B24A), 0.95f)); }});
    });
    placer.scatter(rnd, 20, {20, horizon + 20, W - 20, H}, 18, [&](float x, float y) {
        const float s = depthScale(y, horizon) * rnd.range(0.7f, 1.1f);
        const Rgba leaves = shade(autumn[size_t(rnd.below(int(autumn.size())))], rnd.range(0.8f, 0.95f));
        const bool berries = rnd.below(2) == 0;
        const unsigned own = ++seed;
        props.push_back({x, y, [=](Canvas& cv) {
                             const Rgba red = hex(0xC0262E);
                             bush(cv, x, y, s, leaves, own, berries ? &red : nullptr);
                         }});
    });
    placer.scatter(rnd, 14, {20, horizon + 40, W - 20, H}, 14, [&](float x, float y) {
        const float s = depthScale(y, horizon) * rnd.range(0.6f, 1.2f);
        const bool moss = rnd.below(3) == 0;
        const unsigned own = ++seed;
        props.push_back({x, y, [=](Canvas& cv) { rock(cv, x, y, s, hex(0xA39A8C), own, moss); }});
    });
    // Mushrooms in small rings.
    placer.scatter(rnd, 12, {20, horizon + 60, W - 20, H}, 8, [&](float x, float y) {
        const float s = depthScale(y, horizon);
        const unsigned own = ++seed;
        props.push_back({x, y, [=](Canvas& cv) {
                             Random r(own);
                             for (int k = 0; k < 3; ++k) {
                                 const float mx = x + r.range(-12, 12) * s, my = y + r.range(-4, 4) * s, ms = r.range(0.7f, 1.1f) * s;
                                 built(cv, capsule(mx, my, mx, my - 7 * ms, 2.2f * ms), Look{hex(0xF2E6CC), 1.0f, 0.25f, 0.0f, 0.2f});
                                 built(cv, ellipse(mx, my - 8 * ms, 7 * ms, 4.5f * ms), Look{hex(0xC8372D), 1.2f, 0.0f, 0.35f, 0.25f});
                                 fillShape(cv, circle(mx - 2 * ms, my - 9.5f * ms, 1.1f * ms), hex(0xFFF6E5));
                                 fillShape(cv, circle(mx + 2.5f * ms, my - 8.5f * ms, 0.9f * ms), hex(0xFFF6E5));
                             }
                         }});
    });
    // Fallen leaves everywhere but on the water.
    for (int i = 0; i < 260; ++i) {
        const float x = rnd.range(0, W), y = rnd.range(horizon + 20, H);
        if (pool(x, y) < 4) continue;
        const Rgba leaf = autumn[size_t(rnd.below(int(autumn.size())))];
        const float a = rnd.range(0, 3.14f), s = depthScale(y, horizon);
        props.push_back({x, y - 2000, [=](Canvas& cv) {  // under everything else
                             built(cv, ellipse(x, y, 4.5f * s, 2.2f * s, a), Look{leaf, 0.8f, 0.2f, 0.0f, 0.15f});
                         }});
    }
    for (int i = 0; i < 90; ++i) {
        const float x = rnd.range(0, W), y = rnd.range(horizon + 30, H);
        if (!placer.free(x, y, -20) || pool(x, y) < 10) continue;
        const float s = depthScale(y, horizon) * rnd.range(0.8f, 1.2f);
        props.push_back({x, y, [=](Canvas& cv) { grassTuft(cv, x, y, s, hex(0x8A8A3A)); }});
    }
    for (int i = 0; i < 16; ++i) {
        const float x = 30 + float(i) * 80 + rnd.range(-25, 25), y = near.at(x) + rnd.range(8, 30);
        const float s = rnd.range(0.38f, 0.5f);
        const Rgba leaves = mix(autumn[size_t(i) % autumn.size()], p.farBottom, 0.3f);
        const unsigned own = ++seed;
        props.push_back({x, y, [=](Canvas& cv) {
                             if (own % 3 == 0) firTree(cv, x, y, s, mix(hex(0x2F5E3F), hex(0xD2C2D0), 0.3f));
                             else roundTree(cv, x, y, s, leaves, own);
                         }});
    }
    paintProps(c, props);
    return c.save(dir + "map_episode_2.png");
}

// The screen's soft vignette: clear in the middle, a quiet dark towards the corners.
bool vignette(const std::string& dir) {
    const float w = 320, h = 180;
    Canvas c{int(w), int(h)};
    c.paint(c.all(), [](float, float) { return 1.0f; }, [&](float x, float y) {
        const float e = std::hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2));
        return Rgba{0.04f, 0.07f, 0.1f, 0.42f * smooth(0.62f, 1.42f, e)};
    });
    return c.save(dir + "map_vignette.png");
}

// A coin with a darker rim and an embossed star, as the top panel's gold.
bool goldCoin(const std::string& dir) {
    Canvas c{48, 48};
    const float cx = 24, cy = 24, r = 19;
    const Rgba base = hex(0xF2C230);
    built(c, circle(cx, cy, r), Look{base, 2.0f, 0.35f, 0.0f, 0.15f});
    const Shape inner = circle(cx, cy, r * 0.74f);
    c.paint(inner.box.grown(1), [&](float x, float y) { return edge(inner(x, y)); },
            [&](float, float y) { return mix(shade(base, 0.92f), lighten(base, 0.2f), (y - cy + r) / (2 * r)); });
    std::vector<std::pair<float, float>> star;
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5708f + float(i) * 0.6283f, rr = i % 2 ? r * 0.22f : r * 0.5f;
        star.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    fillShape(c, {polygon(star).distance, polygon(star).box.moved(0.6f, 0.8f)}, shade(base, 0.62f));
    fillShape(c, polygon(star), lighten(base, 0.35f));
    const Shape spot = ellipse(cx - r * 0.35f, cy - r * 0.45f, r * 0.35f, r * 0.18f);
    c.paint(spot.box.grown(1), [&](float x, float y) { return 0.45f * edge(spot(x, y)); }, [](float, float) { return Rgba{1, 1, 1, 1}; });
    return c.save(dir + "map_award_gold.png");
}

// The flash over a counter's icon when an award lands: a golden burst of
// eight rays around a bright core, strong enough to show on the cream panel.
bool glow(const std::string& dir) {
    Canvas c{80, 80};
    c.paint(c.all(), [](float x, float y) {
                const float d = std::hypot(x - 40, y - 40), a = std::atan2(y - 40, x - 40);
                const float rays = std::pow(std::fabs(std::cos(a * 4)), 10.0f) * smooth(39, 12, d);
                return std::max(smooth(30, 14, d), rays);
            },
            [](float x, float y) {
                return mix(Rgba{1, 0.98f, 0.85f, 1}, hex(0xFFB000), smooth(8, 18, std::hypot(x - 40, y - 40)));
            });
    return c.save(dir + "map_award_glow.png");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: map_art_gen <media directory>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/images/flow/";
    std::filesystem::create_directories(dir);
    bool ok = firstEpisode(dir);
    ok &= secondEpisode(dir);
    ok &= vignette(dir);
    ok &= goldCoin(dir);
    ok &= glow(dir);
    return ok ? 0 : 1;
}
