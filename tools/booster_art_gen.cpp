// Writes the boosters' pictures:
//   booster_art_gen <media directory>
// boosters/booster_icons.png (comet, lightning, arrow and detonator emblems on
// gold-rimmed discs, 96 x 96 each), boosters/booster_panel.png (the panel
// behind the four buttons, upright 124 x 476 and lying 476 x 124),
// boosters/booster_parts.png (a slot's well, the glow of a low limit, the
// lock, the stock badge, the plus badge, the price tag and its silver coin) and boosters/booster_effects.png
// (light rays, the arrow that flies to a chip, the detonator's mark).
// One light from the top left, soft shadows down-right, 4 x 4 supersampling.
static constexpr const char* kPictureTool = "booster_art_gen";
#include "picture_shading.h"

#include <utility>

namespace {

using Point = std::pair<double, double>;

bool insidePolygon(double x, double y, const std::vector<Point>& p) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double xi = p[i].first, yi = p[i].second, xj = p[j].first, yj = p[j].second;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

double segmentDistance(double x, double y, Point a, Point b) {
    const double vx = b.first - a.first, vy = b.second - a.second;
    const double t = std::clamp(((x - a.first) * vx + (y - a.second) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(x - a.first - vx * t, y - a.second - vy * t);
}

double polygonEdgeDistance(double x, double y, const std::vector<Point>& p) {
    double d = 1e9;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) d = std::min(d, segmentDistance(x, y, p[j], p[i]));
    return d;
}

// A filled polygon with a darker outline and a soft shadow down-right.
Rgba polygonShape(double x, double y, const std::vector<Point>& p, Rgba top, Rgba bottom, Rgba outline,
                  double outlineWidth, double minY, double maxY, Rgba under) {
    if (insidePolygon(x - 2, y - 2, p)) under = over(Rgba{0, 0, 0, 0.3}, under);
    if (!insidePolygon(x, y, p)) return under;
    const double t = std::clamp((y - minY) / (maxY - minY), 0.0, 1.0);
    if (polygonEdgeDistance(x, y, p) < outlineWidth) return over(outline, under);
    return over(mix(top, bottom, t), under);
}

struct Kind {
    uint32_t light, dark;
};
const Kind kKinds[4] = {{0x9C72E8, 0x3B1C78}, {0x5B9BFF, 0x1D4AA6}, {0x62D071, 0x23783A}, {0xF0585A, 0x951519}};

// A 96 x 96 disc of the kind's colour with a gold rim, a shine and its emblem.
Rgba iconDisc(double x, double y, int kind, Rgba emblem(double, double, Rgba)) {
    const double cx = 47.5, cy = 47.5, r = 43;
    Rgba out;
    out = over(Rgba{0, 0, 0, 0.35 * smooth(3.0, -3.0, std::hypot(x - cx - 3, y - cy - 3) - r)}, out);
    const double d = std::hypot(x - cx, y - cy);
    if (d > r) return out;
    if (d > r - 5) {
        const double t = std::clamp((y - (cy - r)) / (2 * r), 0.0, 1.0);
        Rgba rim = mix(hex(0xFFE37A), hex(0xB8860B), t);
        if (d > r - 1.2 || d < r - 4.2) rim = hex(0x7A5206);
        return over(rim, out);
    }
    // A radial gradient lit from the top left.
    const double lit = std::clamp(std::hypot(x - (cx - 16), y - (cy - 18)) / (2 * r), 0.0, 1.0);
    Rgba body = mix(hex(kKinds[kind].light), hex(kKinds[kind].dark), lit);
    body = emblem(x, y, body);
    const double shine = smooth(1.0, 0.7, std::hypot((x - (cx - 10)) / 28.0, (y - (cy - 22)) / 13.0));
    return over(over(Rgba{1, 1, 1, 0.32 * shine}, body), out);
}

// A comet diving to the lower left: a bright head and a tapering tail.
Rgba cometEmblem(double x, double y, Rgba under) {
    const Point head{35, 61}, tailEnd{76, 20};
    const double hx = head.first, hy = head.second;
    // Tail: distance to the axis, width shrinking toward its end.
    const double vx = tailEnd.first - hx, vy = tailEnd.second - hy;
    const double len = std::hypot(vx, vy);
    const double t = ((x - hx) * vx + (y - hy) * vy) / (len * len);
    const double across = std::fabs((x - hx) * vy - (y - hy) * vx) / len;
    const double width = 17 * (1 - t * 0.85);
    Rgba out = under;
    // Shadow of head and tail.
    const double sx = x - 2.5, sy = y - 2.5;
    const double st = ((sx - hx) * vx + (sy - hy) * vy) / (len * len);
    const double sa = std::fabs((sx - hx) * vy - (sy - hy) * vx) / len;
    if ((st > 0 && st < 1 && sa < 17 * (1 - st * 0.85)) || std::hypot(sx - hx, sy - hy) < 16)
        out = over(Rgba{0, 0, 0, 0.25}, out);
    if (t > 0 && t < 1 && across < width) {
        const double fade = 1 - t;
        // Flame colours: white along the axis, yellow, then orange at the rim.
        const double k = std::clamp(across / std::max(width, 0.1), 0.0, 1.0);
        const Rgba tail = k < 0.4 ? mix(hex(0xFFFFFF), hex(0xFFE066), k / 0.4) : mix(hex(0xFFE066), hex(0xFF7A1A), (k - 0.4) / 0.6);
        out = over(Rgba{tail.r, tail.g, tail.b, std::min(1.0, 1.25 * fade) * smooth(width, width * 0.7, across)}, out);
    }
    // Speed streaks beside the tail.
    for (double offset : {-17.0, 17.0}) {
        const double a = (x - hx) * vy - (y - hy) * vx;
        if (std::fabs(a / len - offset) < 1.6 && t > 0.25 && t < 0.8) out = over(Rgba{1, 1, 1, 0.55}, out);
    }
    const double dh = std::hypot(x - hx, y - hy);
    if (dh < 16) {
        const double k = std::clamp(std::hypot(x - (hx - 5), y - (hy - 5)) / 20.0, 0.0, 1.0);
        Rgba core = mix(hex(0xFFFFFF), hex(0xFFB02E), k);
        if (dh > 14.4) core = hex(0xA8460C);
        out = over(core, out);
    }
    return out;
}

// A yellow lightning bolt.
Rgba boltEmblem(double x, double y, Rgba under) {
    static const std::vector<Point> bolt = {{58, 12}, {30, 52}, {45, 52}, {35, 85}, {68, 40}, {52, 40}, {64, 12}};
    return polygonShape(x, y, bolt, hex(0xFFF3A0), hex(0xF2B807), hex(0x8A5A06), 2.2, 12, 85, under);
}

// An arrow flying up to the right: steel head, wooden shaft, white feathers.
Rgba arrowEmblem(double x, double y, Rgba under) {
    const Point tail{24, 72}, tip{72, 24};
    Rgba out = under;
    const double shaft = segmentDistance(x, y, {28, 68}, {62, 34});
    if (segmentDistance(x - 2, y - 2, {28, 68}, {62, 34}) < 3.2) out = over(Rgba{0, 0, 0, 0.25}, out);
    if (shaft < 3.2) out = over(shaft > 2.2 ? hex(0x5A3A16) : hex(0xC98E4E), out);
    static const std::vector<Point> head = {{74, 22}, {68, 46}, {61, 39}, {54, 32}, {50, 28}};
    out = polygonShape(x, y, head, hex(0xFFFFFF), hex(0xA9B4BE), hex(0x4A5560), 1.6, 22, 46, out);
    static const std::vector<Point> featherA = {{22, 74}, {18, 56}, {28, 60}, {36, 60}};
    static const std::vector<Point> featherB = {{22, 74}, {40, 78}, {36, 68}, {36, 60}};
    out = polygonShape(x, y, featherA, hex(0xFFFFFF), hex(0xE4E8EC), hex(0x8A949E), 1.4, 56, 74, out);
    out = polygonShape(x, y, featherB, hex(0xFFFFFF), hex(0xD8DEE4), hex(0x8A949E), 1.4, 60, 78, out);
    (void)tail, (void)tip;
    return out;
}

// A detonator: a plunger box with a T handle and a spark.
Rgba detonatorEmblem(double x, double y, Rgba under) {
    Rgba out = under;
    Raised box{26, 50, 70, 80, 5, hex(0x5A5F66), hex(0x2E3136), hex(0x16181B)};
    box.shadowOffset = 2.5;
    box.shadowAlpha = 0.3;
    box.highlight = 0.2;
    out = over(shade(box, x, y), out);
    // A yellow warning band across the box.
    if (x > 28 && x < 68 && y > 60 && y < 67) {
        const bool stripe = std::fmod(x - y + 200, 8.0) < 4.0;
        out = over(stripe ? hex(0xF2CC0F) : hex(0x1E1F22), out);
    }
    Raised rod{45, 30, 51, 52, 2, hex(0xDADFE4), hex(0x8A949E), hex(0x4A5560)};
    rod.shadowOffset = 2;
    rod.shadowAlpha = 0.25;
    rod.highlight = 0.0;
    out = over(shade(rod, x, y), out);
    Raised bar{33, 24, 63, 32, 3, hex(0xFFDC73), hex(0xC98A10), hex(0x6E4A06)};
    bar.shadowOffset = 2;
    bar.shadowAlpha = 0.3;
    bar.highlight = 0.25;
    out = over(shade(bar, x, y), out);
    // A spark off the box's top right corner.
    const double sx = x - 72, sy = y - 44;
    const double a = std::atan2(sy, sx), rr = std::hypot(sx, sy);
    const double tips = 4.0 + 5.0 * std::pow(std::fabs(std::cos(4 * a + 0.4)), 3.0);
    if (rr < tips + 1.2 && rr >= tips) out = over(hex(0xC0241E), out);
    if (rr < tips) out = over(mix(hex(0xFFFFFF), hex(0xFFD23F), rr / tips), out);
    return out;
}

Rgba icons(double x, double y) {
    const int kind = std::clamp(int(x / 96), 0, 3);
    const double lx = x - kind * 96;
    switch (kind) {
        case 0: return iconDisc(lx, y, 0, cometEmblem);
        case 1: return iconDisc(lx, y, 1, boltEmblem);
        case 2: return iconDisc(lx, y, 2, arrowEmblem);
        default: return iconDisc(lx, y, 3, detonatorEmblem);
    }
}

// The panel behind the buttons: a cream panel with an inner line.
Rgba panelBody(double x, double y, double w, double h) {
    Raised body{4, 4, w - 6, h - 6, 16, hex(0xFFF6E5), hex(0xF2DDB6), hex(0x8A5A2B)};
    body.outlineWidth = 3;
    body.highlight = 0.0;
    Rgba out = shade(body, x, y);
    const double inner = roundedBox(x, y, 14, 14, w - 16, h - 16, 10);
    if (std::fabs(inner) < 0.8) out = over(hex(0xC9A36B, 0.8), out);
    return out;
}

// 476 x 600: the upright panel on the left (124 x 476), the lying one below
// it on the right... laid side by side: upright at (0, 0), lying at (0, 476).
Rgba panel(double x, double y) {
    if (y < 476) return x < 124 ? panelBody(x, y, 124, 476) : Rgba{};
    return panelBody(x, y - 476, 476, 124);
}

// A slot's well: a sunken dark disc, lit along its lower right edge.
Rgba well(double x, double y) {
    const double cx = 51.5, cy = 51.5, r = 49;
    const double d = std::hypot(x - cx, y - cy);
    if (d > r + 1.5) return {};
    if (d > r - 2) {
        const double lit = std::clamp(((x - cx) + (y - cy)) / (2 * r) + 0.5, 0.0, 1.0);
        return over(mix(hex(0x6B4A26), hex(0xFFF3D9), lit), Rgba{});
    }
    Rgba body = mix(hex(0x1E2046), hex(0x3A3D78), std::clamp((y - (cy - r)) / (2 * r), 0.0, 1.0));
    // Inner shadow along the top left rim.
    const double shadow = smooth(r - 12, r - 2, d) * std::clamp(-((x - cx) + (y - cy)) / (1.4 * r) + 0.3, 0.0, 1.0);
    return over(Rgba{0, 0, 0, 0.55 * shadow}, body);
}

// A soft golden ring, drawn added over a button when the limit runs low.
Rgba glowRing(double x, double y) {
    const double d = std::hypot(x - 63.5, y - 63.5);
    const double a = std::exp(-std::pow((d - 50) / 8.0, 2));
    return Rgba{1.0, 0.86, 0.35, std::clamp(a, 0.0, 1.0)};
}

// A padlock.
Rgba lock(double x, double y) {
    Rgba out;
    const double sx = x - 28, sy = y - 24;
    const double ring = std::hypot(sx, sy);
    const bool shackle = sy < 2 && std::fabs(ring - 12) < 3.5;
    const bool legs = sy >= 2 && sy < 8 && std::fabs(std::fabs(sx) - 12) < 3.5;
    if (shackle || legs) {
        const bool edge = shackle ? std::fabs(ring - 12) > 2.5 : std::fabs(std::fabs(sx) - 12) > 2.5;
        out = over(edge ? hex(0x4A5560) : mix(hex(0xE6EBF0), hex(0x8A949E), std::clamp((y - 10) / 20.0, 0.0, 1.0)), out);
    }
    Raised body{11, 28, 45, 52, 6, hex(0xFFD96B), hex(0xC98A10), hex(0x6E4A06)};
    body.shadowOffset = 2.5;
    body.highlight = 0.3;
    out = over(shade(body, x, y), out);
    const double kx = x - 28, ky = y - 38;
    if (std::hypot(kx, ky) < 3.6 || (ky > 0 && ky < 8 && std::fabs(kx) < 1.6 + ky * 0.15)) out = over(hex(0x3A2604), out);
    return out;
}

// A round green badge with a white ring; the stock is written over it.
Rgba badge(double x, double y, bool plus) {
    Raised disc{4, 4, 44, 44, 20, hex(0x6CC870), hex(0x2E7D32), hex(0xFFFFFF)};
    disc.outlineWidth = 3;
    disc.shadowOffset = 2;
    disc.shadowBlur = 2;
    disc.highlight = 0.3;
    Rgba out = shade(disc, x, y);
    if (plus) {
        const double u = std::fabs(x - 24), v = std::fabs(y - 24);
        const bool arm = (u < 3.2 && v < 11) || (v < 3.2 && u < 11);
        if (arm) out = over(hex(0xFFFFFF), out);
        else if ((u < 4.4 && v < 12.2) || (v < 4.4 && u < 12.2)) out = over(hex(0x1B5E20, 0.6), out);
    }
    return out;
}

// 78 x 30: the price tag of a booster the player has none of, a cream label
// with a brown rim; the price is written over its right part.
Rgba priceTag(double x, double y) {
    Raised tag{2, 2, 74, 26, 12, hex(0xFFF6E5), hex(0xF0D9AE), hex(0x8A5A2B)};
    tag.shadowOffset = 2;
    tag.shadowBlur = 2;
    tag.highlight = 0.3;
    return shade(tag, x, y);
}

// 28 x 28: a silver coin with a darker rim and an embossed star.
Rgba silverCoin(double x, double y) {
    const double cx = 13.5, cy = 13.5, r = 12;
    const double dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
    Rgba out{0, 0, 0, 0.3 * smooth(1.5, -1.0, std::hypot(dx - 1.5, dy - 1.5) - r)};
    if (d > r) return out;
    if (d > r - 1.6) return over(hex(0x5E6770), out);
    Rgba face = mix(hex(0xF4F6F8), hex(0xA9B2BC), std::clamp((dy + r) / (2 * r), 0.0, 1.0));
    if (std::fabs(d - r * 0.74) < 0.7) face = mix(face, hex(0x6E7780), 0.5);
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, k = i % 2 ? 0.22 : 0.5;
        star.emplace_back(cx + r * k * std::cos(a), cy + r * k * std::sin(a));
    }
    if (insidePolygon(x - 0.7, y - 0.8, star)) face = mix(face, hex(0x5E6770), 0.55);
    if (insidePolygon(x, y, star)) face = mix(hex(0xFFFFFF), hex(0xD5DBE1), std::clamp((dy + r * 0.5) / r, 0.0, 1.0));
    const double shine = smooth(1.0, 0.5, std::hypot((dx + r * 0.35) / (r * 0.4), (dy + r * 0.45) / (r * 0.2)));
    return over(over(Rgba{1, 1, 1, 0.45 * shine}, face), out);
}

// 512 x 128: well (104) at 0, glow ring (128) at 128, lock (56) at 256,
// stock badge (48) at 320, plus badge (48) at 384; below the badges the price
// tag (78 x 30) at (320, 64) and its coin (28) at (400, 64).
Rgba parts(double x, double y) {
    if (x < 128) return x < 104 && y < 104 ? well(x, y) : Rgba{};
    if (x < 256) return glowRing(x - 128, y);
    if (x < 320) return y < 56 && x < 312 ? lock(x - 256, y) : Rgba{};
    if (y >= 64) {
        if (x < 398 && y < 94) return priceTag(x - 320, y - 64);
        if (x >= 400 && x < 428 && y < 92) return silverCoin(x - 400, y - 64);
        return {};
    }
    if (x < 384) return y < 48 && x < 368 ? badge(x - 320, y, false) : Rgba{};
    if (x < 448) return y < 48 && x < 432 ? badge(x - 384, y, true) : Rgba{};
    return {};
}

// Twelve soft rays around the centre, fading outward (drawn added).
Rgba rays(double x, double y) {
    const double dx = x - 127.5, dy = y - 127.5;
    const double r = std::hypot(dx, dy) / 128.0;
    if (r > 1) return {};
    const double a = std::atan2(dy, dx);
    const double beam = std::pow(std::fabs(std::cos(6 * a)), 4.0) * (0.65 + 0.35 * std::cos(6 * a));
    const double fall = std::pow(1 - r, 1.2);
    const double core = std::exp(-r * r * 18);
    return Rgba{1.0, 0.95, 0.78, std::clamp(beam * fall * 1.1 + core * 0.9, 0.0, 1.0)};
}

// 160 x 40: an arrow pointing right.
Rgba flyingArrow(double x, double y) {
    Rgba out;
    if (std::fabs(y - 22.5) < 3.2 && x > 26 && x < 132) out = over(Rgba{0, 0, 0, 0.25}, out);
    if (std::fabs(y - 20) < 3.0 && x > 24 && x < 130) out = over(std::fabs(y - 20) > 2.0 ? hex(0x5A3A16) : hex(0xC98E4E), out);
    static const std::vector<Point> head = {{156, 20}, {124, 8}, {130, 20}, {124, 32}};
    out = polygonShape(x, y, head, hex(0xFFFFFF), hex(0xA9B4BE), hex(0x4A5560), 1.6, 8, 32, out);
    static const std::vector<Point> featherTop = {{4, 6}, {40, 18}, {30, 20}, {10, 20}};
    static const std::vector<Point> featherBottom = {{4, 34}, {40, 22}, {30, 20}, {10, 20}};
    out = polygonShape(x, y, featherTop, hex(0x8BE39A), hex(0x2E8B45), hex(0x1B5E20), 1.4, 6, 20, out);
    out = polygonShape(x, y, featherBottom, hex(0x6CC870), hex(0x23783A), hex(0x1B5E20), 1.4, 20, 34, out);
    return out;
}

// 96 x 96: the detonator's red mark, a ring with four ticks and a dot.
Rgba reticle(double x, double y) {
    const double dx = x - 47.5, dy = y - 47.5;
    const double d = std::hypot(dx, dy);
    Rgba out;
    const bool ring = std::fabs(d - 34) < 4;
    const bool tick = (std::fabs(dx) < 2.5 && d > 22 && d < 46) || (std::fabs(dy) < 2.5 && d > 22 && d < 46);
    const bool dot = d < 5;
    const bool inner = ring || tick || dot;
    const bool edge = std::fabs(d - 34) < 5.5 || (std::fabs(dx) < 4 && d > 20.5 && d < 47.5) ||
                      (std::fabs(dy) < 4 && d > 20.5 && d < 47.5) || d < 6.5;
    if (edge && !inner) out = over(hex(0xFFFFFF, 0.9), out);
    if (inner) out = over(mix(hex(0xFF6A5E), hex(0xC0241E), std::clamp((dy + 40) / 80.0, 0.0, 1.0)), out);
    return out;
}

// 512 x 256: rays (256) at 0, the arrow (160 x 40) at (256, 0), the mark (96) at (256, 64).
Rgba effects(double x, double y) {
    if (x < 256) return rays(x, y);
    if (y < 40) return x < 416 ? flyingArrow(x - 256, y) : Rgba{};
    if (y >= 64 && y < 160 && x < 352) return reticle(x - 256, y - 64);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <media directory>\n", kPictureTool);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/boosters/";
    bool ok = writePicture(dir + "booster_icons.png", 384, 96, icons);
    ok &= writePicture(dir + "booster_panel.png", 476, 600, panel);
    ok &= writePicture(dir + "booster_parts.png", 512, 128, parts);
    ok &= writePicture(dir + "booster_effects.png", 512, 256, effects);
    return ok ? 0 : 1;
}
