// Synthesizes the game's sound effects and its music loops (the menu's, the
// map's and two for the levels, at the same loudness) and
// writes them as Ogg Vorbis files.
//
//   sound_gen [output directory]     (default: media/sounds)
//
// Everything is computed from fixed formulas and a fixed noise seed, so a run
// gives the same files every time.

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ogg_vorbis_writer.h"

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

using Samples = std::vector<float>;

struct Noise {
    uint32_t state = 0x1234567u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

size_t frames(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Attack then exponential decay, 1.0 at the peak.
double envelope(double t, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Fades the first and last milliseconds so no effect starts or ends on a click.
void softenEdges(Samples& s, int channels, double seconds = 0.004) {
    size_t n = s.size() / channels;
    size_t edge = std::min(frames(seconds), n / 2);
    for (size_t i = 0; i < edge; ++i) {
        float g = static_cast<float>(i) / edge;
        for (int c = 0; c < channels; ++c) {
            s[i * channels + c] *= g;
            s[(n - 1 - i) * channels + c] *= g;
        }
    }
}

void normalize(Samples& s, float peak) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::fabs(v));
    if (top > 0.0f)
        for (float& v : s) v *= peak / top;
}

// A mono effect from a per-sample formula over time in seconds.
Samples effect(double seconds, const std::function<double(double)>& voice, float peak = 0.8f) {
    Samples s(frames(seconds));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(voice(static_cast<double>(i) / kRate));
    normalize(s, peak);
    softenEdges(s, 1);
    return s;
}

// A bell-like tone: a few inharmonic partials that die away at their own speed.
double bell(double t, double f) {
    return std::sin(kTau * f * t) * std::exp(-t * 6.0) + 0.5 * std::sin(kTau * f * 2.76 * t) * std::exp(-t * 10.0) +
           0.25 * std::sin(kTau * f * 5.4 * t) * std::exp(-t * 16.0);
}

double noteFrequency(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A woody tick: three damped wood-block resonances struck by a short noise burst.
Samples buttonClick() {
    Noise noise;
    return effect(0.07, [&](double t) {
        double body = std::sin(kTau * 820.0 * t) * std::exp(-t * 90.0) +
                      0.6 * std::sin(kTau * 1960.0 * t) * std::exp(-t * 140.0) +
                      0.3 * std::sin(kTau * 3150.0 * t) * std::exp(-t * 200.0);
        double strike = t < 0.002 ? noise.next() * (1.0 - t / 0.002) : 0.0;
        return body * std::min(1.0, t / 0.0008) + 0.5 * strike;
    }, 0.6f);
}

Samples wrongClick() {
    return effect(0.32, [](double t) {
        double beep = t < 0.13 ? 1.0 : (t > 0.17 ? 1.0 : 0.0);
        double f = t < 0.15 ? 180.0 : 150.0;
        double square = std::sin(kTau * f * t) > 0 ? 1.0 : -1.0;
        return beep * square * 0.5 * std::exp(-std::fmod(t, 0.16) * 8.0);
    }, 0.5f);
}

Samples clickMiss() {
    return effect(0.12, [](double t) { return envelope(t, 0.002, 0.03) * std::sin(kTau * (120.0 - 200.0 * t) * t); },
                  0.6f);
}

// A plucked string: harmonics that fade the faster the higher they are.
double pluck(double t, double f) {
    double out = 0.0;
    for (int h = 1; h <= 6; ++h) out += std::sin(kTau * f * h * t) * std::exp(-t * (4.0 + 5.0 * h)) / std::pow(h, 1.5);
    return out * std::min(1.0, t / 0.003);
}

// A soft pluck that bends a little upwards.
Samples chipDestroy() {
    return effect(0.3, [](double t) { return pluck(t, 660.0 * (1.0 + 0.04 * std::min(t / 0.05, 1.0))); }, 0.7f);
}

Samples tileDestroy() {
    Noise noise;
    double low = 0.0;
    return effect(0.3, [&](double t) {
        // Crackle: noise through a one-pole low-pass that closes over time.
        double k = 0.6 - 1.5 * t;
        low += (noise.next() - low) * (k > 0.05 ? k : 0.05);
        return envelope(t, 0.003, 0.08) * low;
    }, 0.7f);
}

Samples combo(int level) {
    // Two quick plucks a fifth apart, a step of the major pentatonic higher for each longer cascade.
    const int pentatonic[5] = {0, 2, 4, 7, 9};
    const int step = level - 3;
    const int root = 3 + 12 * (step / 5) + pentatonic[step % 5];
    return effect(0.45, [root](double t) {
        double out = pluck(t, noteFrequency(root));
        if (t >= 0.06) out += 0.8 * pluck(t - 0.06, noteFrequency(root + 7));
        return out;
    });
}

// The wave: a whoosh, noise through a band-pass sweeping upwards.
Samples bonusLine() {
    Noise noise;
    double low = 0.0, band = 0.0;
    return effect(0.45, [&](double t) {
        // A state-variable filter whose centre rises from 400 Hz to 3 kHz.
        const double centre = 400.0 * std::pow(7.5, t / 0.45);
        const double f = 2.0 * std::sin(kTau * 0.5 * centre / kRate);
        const double high = noise.next() - low - 0.7 * band;
        band += f * high;
        low += f * band;
        return band * envelope(t, 0.15, 0.09);
    });
}

// The bomb: a thump, a falling low sine with a short burst of dark noise.
Samples bonusBomb() {
    Noise noise;
    double low = 0.0;
    return effect(0.55, [&](double t) {
        const double f = 42.0 + 60.0 * std::exp(-t * 18.0);
        low += (noise.next() - low) * 0.05;
        return std::sin(kTau * f * t) * envelope(t, 0.002, 0.12) + 2.5 * low * envelope(t, 0.001, 0.03);
    });
}

// The colour destroyer: a shimmer, a quick rising chord of high bells trembling.
Samples bonusColor() {
    return effect(0.9, [](double t) {
        double out = 0.0;
        const int chord[5] = {15, 19, 22, 27, 31};
        for (int n = 0; n < 5; ++n) {
            const double start = 0.04 * n;
            if (t >= start) out += bell(t - start, noteFrequency(chord[n]));
        }
        return out * (0.65 + 0.35 * std::sin(kTau * 14.0 * t)) * envelope(t, 0.01, 0.35);
    });
}

Samples cometBonus() {
    Noise noise;
    double low = 0.0;
    return effect(0.65, [&](double t) {
        double k = 0.02 + 0.5 * t;
        low += (noise.next() - low) * k;
        return low * std::sin(kTau * 0.75 * t) * 2.0;
    });
}

Samples lightBonus() {
    return effect(0.7, [](double t) {
        double shimmer = 0.6 + 0.4 * std::sin(kTau * 12.0 * t);
        return shimmer * envelope(t, 0.03, 0.25) *
               (std::sin(kTau * 1318.5 * t) + std::sin(kTau * 1975.5 * t) + 0.5 * std::sin(kTau * 2637.0 * t));
    });
}

Samples fusion() {
    return effect(0.5, [](double t) {
        double f = 200.0 * std::pow(6.0, t / 0.5);
        return envelope(t, 0.05, 0.2) * (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2.0 * f * t));
    });
}

Samples starFlight() {
    return effect(0.9, [](double t) {
        double out = 0.0;
        for (int n = 0; n < 5; ++n) {
            double start = 0.1 * n;
            if (t >= start) out += bell(t - start, noteFrequency(27 - 3 * n)) * (1.0 - 0.12 * n);
        }
        return out;
    });
}

// The level is won: a major arpeggio up to the octave, then the chord rings.
Samples levelWin() {
    return effect(1.5, [](double t) {
        const int notes[4] = {3, 7, 10, 15};  // C, E, G, C
        double out = 0.0;
        for (int n = 0; n < 4; ++n) {
            const double start = 0.12 * n;
            if (t >= start) out += bell(t - start, noteFrequency(notes[n])) + 0.6 * pluck(t - start, noteFrequency(notes[n]));
        }
        return out;
    });
}

// The level is lost: a soft tone falling a minor third.
Samples levelFail() {
    return effect(1.2, [](double t) {
        auto tone = [](double local, double f, double length) {
            if (local < 0.0 || local > length) return 0.0;
            const double vibrato = 1.0 + 0.004 * std::sin(kTau * 5.0 * local);
            const double fade = std::min(1.0, local / 0.03) * std::min(1.0, (length - local) / 0.25);
            return fade * (std::sin(kTau * f * vibrato * local) + 0.3 * std::sin(kTau * 2.0 * f * vibrato * local));
        };
        return tone(t, noteFrequency(-2), 0.38) + tone(t - 0.4, noteFrequency(-5), 0.78);  // G4 to E4
    });
}

// ---- music ----

// A hash of a sample index to -1..1, so a loop's noise does not depend on the order notes are written in.
double hashNoise(uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<double>(n >> 8) / 8388608.0 - 1.0;
}

// A slow pad note: two slightly detuned sines and an octave, swelling in and out over its length.
double padNote(double t, double f, double length) {
    const double swell = std::min(1.0, t / 0.6) * std::min(1.0, std::max(0.0, (length - t) / 0.8));
    return swell * (std::sin(kTau * f * t) + 0.7 * std::sin(kTau * f * 1.004 * t) + 0.2 * std::sin(kTau * 2.0 * f * t));
}

double bassNote(double t, double f) {
    return (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2.0 * f * t)) * envelope(t, 0.01, 0.35);
}

double kick(double t) { return std::sin(kTau * (50.0 * t + 2.2 * (1.0 - std::exp(-t * 25.0)))) * envelope(t, 0.002, 0.09); }

// Noise by sample index, its first difference for a hiss; `n` counts samples from the hit.
double shaker(double t, uint32_t n, uint32_t seed) {
    return (hashNoise(n + seed) - hashNoise(n + seed + 1)) * envelope(t, 0.004, 0.018);
}

double snap(double t, uint32_t n, uint32_t seed) {
    return (0.6 * std::sin(kTau * 1750.0 * t) + hashNoise(n + seed)) * envelope(t, 0.001, 0.03);
}

// A loop of bars, one chord a bar, in eighth notes. A pattern has a letter per
// eighth of the bar: '.' rests, anything else plays; the arpeggio's digits
// pick the chord note, and the bass's '5' plays the fifth instead of the root.
struct Tune {
    double bpm;
    std::vector<std::vector<int>> chords;  // semitones from A4
    std::string arpeggio, bass, kick, snap, shaker;
    double padLevel, pluckLevel, bellLevel, bassLevel, drumLevel;
};

// Every note is written at its time in the loop and wraps round the end, so
// the loop is one period of music that has been playing for ever: its end
// runs into its start with no seam.
Samples musicLoop(const Tune& tune) {
    const double eighth = 30.0 / tune.bpm;
    const double bar = 8 * eighth;
    const size_t length = frames(bar * tune.chords.size());
    Samples s(length, 0.0f);
    auto add = [&](double start, double seconds, const std::function<double(double, uint32_t)>& voice) {
        const size_t first = frames(start);
        const size_t count = frames(seconds);
        for (size_t i = 0; i < count; ++i)
            s[(first + i) % length] += static_cast<float>(voice(static_cast<double>(i) / kRate, static_cast<uint32_t>(i)));
    };
    auto hit = [](const std::string& pattern, size_t step) { return step < pattern.size() && pattern[step] != '.'; };
    for (size_t b = 0; b < tune.chords.size(); ++b) {
        const std::vector<int>& chord = tune.chords[b];
        const double at = b * bar;
        for (int note : chord) {
            const double f = noteFrequency(note - 12);
            add(at, bar + 0.8, [&](double t, uint32_t) { return tune.padLevel * padNote(t, f, bar + 0.8); });
        }
        for (size_t step = 0; step < 8; ++step) {
            const double when = at + step * eighth;
            const uint32_t seed = static_cast<uint32_t>(b * 8 + step) * 7919u;
            if (step < tune.arpeggio.size() && tune.arpeggio[step] >= '0' && tune.arpeggio[step] <= '9') {
                const double f = noteFrequency(chord[(tune.arpeggio[step] - '0') % chord.size()]);
                const double accent = step % 2 ? 0.75 : 1.0;
                add(when, 1.2, [&](double t, uint32_t) {
                    return accent * (tune.pluckLevel * pluck(t, f) + tune.bellLevel * bell(t, f));
                });
            }
            if (hit(tune.bass, step)) {
                const double f = noteFrequency(chord[0] - 24 + (tune.bass[step] == '5' ? 7 : 0));
                add(when, 1.0, [&](double t, uint32_t) { return tune.bassLevel * bassNote(t, f); });
            }
            if (hit(tune.kick, step)) add(when, 0.5, [&](double t, uint32_t) { return 0.6 * tune.drumLevel * kick(t); });
            if (hit(tune.snap, step))
                add(when, 0.2, [&](double t, uint32_t n) { return 0.35 * tune.drumLevel * snap(t, n, seed); });
            if (hit(tune.shaker, step)) {
                const double accent = step % 2 ? 0.5 : 0.3;
                add(when, 0.1, [&](double t, uint32_t n) { return accent * tune.drumLevel * shaker(t, n, seed); });
            }
        }
    }
    return s;
}

// Integrated loudness (ITU-R BS.1770: K-weighting, 400 ms blocks overlapping by
// 75%, gated at -70 LUFS and 10 LU below) of a mono signal played as a loop.
double loudness(const Samples& s) {
    // The two K-weighting stages for this sample rate, from their analogue forms.
    double k = std::tan(kTau * 0.5 * 1681.974450955533 / kRate);
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double q = 0.7071752369554196, a0 = 1.0 + k / q + k * k;
    const double shelfB[3] = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0};
    const double shelfA[3] = {1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    k = std::tan(kTau * 0.5 * 38.13547087602444 / kRate);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    const double highB[3] = {1.0, -2.0, 1.0};
    const double highA[3] = {1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    // Filtered twice round the loop; the second round is the steady state.
    std::vector<double> power(s.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < s.size(); ++i) {
            const double x = s[i];
            const double y = shelfB[0] * x + shelfB[1] * x1 + shelfB[2] * x2 - shelfA[1] * y1 - shelfA[2] * y2;
            x2 = x1, x1 = x;
            const double z = highB[0] * y + highB[1] * y1 + highB[2] * y2 - highA[1] * z1 - highA[2] * z2;
            y2 = y1, y1 = y;
            z2 = z1, z1 = z;
            power[i] = z * z;
        }
    }
    const size_t block = frames(0.4), hop = block / 4;
    std::vector<double> blocks;
    for (size_t start = 0; start < s.size(); start += hop) {
        double sum = 0.0;
        for (size_t i = 0; i < block; ++i) sum += power[(start + i) % s.size()];
        blocks.push_back(sum / block);
    }
    auto gatedMean = [&](double gate) {
        double sum = 0.0;
        size_t count = 0;
        for (double z : blocks)
            if (-0.691 + 10.0 * std::log10(z + 1e-30) > gate) sum += z, ++count;
        return count ? sum / count : 1e-30;
    };
    const double relative = -0.691 + 10.0 * std::log10(gatedMean(-70.0)) - 10.0;
    return -0.691 + 10.0 * std::log10(gatedMean(relative));
}

constexpr double kMusicLoudness = -16.0;

// Scales a music loop to the game's music loudness; the few peaks above 0.6
// are rounded off below 0.95 (a soft knee, so drum hits do not crackle).
Samples mastered(Samples s) {
    for (int pass = 0; pass < 3; ++pass) {
        const double gain = std::pow(10.0, (kMusicLoudness - loudness(s)) / 20.0);
        for (float& v : s) {
            const double x = std::fabs(v * gain);
            const double shaped = x < 0.6 ? x : 0.6 + 0.35 * std::tanh((x - 0.6) / 0.35);
            v = static_cast<float>(v < 0 ? -shaped : shaped);
        }
    }
    return s;
}

bool writeSound(const std::string& directory, const std::string& file, const Samples& samples, int channels,
                float quality = 0.3f) {
    std::string bytes = qvsound::encodeOggVorbis(samples, channels, kRate, quality);
    std::string path = directory + "/" + file;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        std::fprintf(stderr, "sound_gen: cannot write %s\n", path.c_str());
        if (out) std::fclose(out);
        return false;
    }
    std::fclose(out);
    std::printf("%s %zu frames, %zu bytes\n", path.c_str(), samples.size() / channels, bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string directory = argc > 1 ? argv[1] : "media/sounds";
    mkdir(directory.c_str(), 0755);
    struct Effect {
        const char* file;
        Samples samples;
    };
    std::vector<Effect> effects = {
        {"button_clicked.ogg", buttonClick()},   {"wrong_click.ogg", wrongClick()},
        {"click_miss.ogg", clickMiss()},         {"chip_destroy.ogg", chipDestroy()},
        {"tile_destroy.ogg", tileDestroy()},     {"bonus_line.ogg", bonusLine()},
        {"bonus_bomb.ogg", bonusBomb()},         {"bonus_color.ogg", bonusColor()},
        {"comet_bonus.ogg", cometBonus()},       {"light_bonus.ogg", lightBonus()},
        {"fusion_chip_effect.ogg", fusion()},    {"flight_silver_star.ogg", starFlight()},
        {"level_win.ogg", levelWin()},           {"level_fail.ogg", levelFail()},
    };
    bool ok = true;
    for (const Effect& e : effects) ok = writeSound(directory, e.file, e.samples, 1) && ok;
    for (int level = 3; level <= 11; ++level)
        ok = writeSound(directory, "combo" + std::to_string(level) + ".ogg", combo(level), 1) && ok;
    // Calm loops for the menu (C major, 72 beats a minute) and the map (F major, 84);
    // light grooves for the levels (A minor at 100, D minor at 108).
    const Tune menu = {72, {{3, 7, 10, 14}, {0, 3, 7, 10}, {-4, 0, 3, 7}, {3, 7, 10, 14}, {-7, -4, 0, 3}, {-2, 2, 5, 8}},
                       "0.2.1.3.", "x.......", "", "", "", 0.22, 0.0, 0.55, 0.35, 0.0};
    const Tune map = {84, {{-4, 0, 3, 7}, {-7, -4, 0, 3}, {1, 5, 8, 12}, {3, 7, 10, 14}, {-4, 0, 3, 7}, {1, 5, 8, 10}},
                      "0.12.3.1", "x...x...", "", "", "", 0.2, 0.55, 0.2, 0.45, 0.0};
    const Tune level1 = {100, {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}, {-7, -4, 0}, {-5, -1, 2}},
                         ".0.1.2.1", "x..5x.5.", "x...x...", "..x...x.", "xxxxxxxx", 0.14, 0.6, 0.0, 0.45, 0.5};
    const Tune level2 = {108, {{-7, -4, 0}, {-2, 2, 5}, {-4, 0, 3}, {3, 7, 10}, {-7, -4, 0}, {-2, 2, 5}, {1, 5, 8}, {3, 7, 10}},
                         "0.1.20.1", "x.5.x.55", "x..x..x.", "..x...x.", ".x.x.x.x", 0.14, 0.45, 0.25, 0.45, 0.5};
    struct Music {
        const char* file;
        const Tune& tune;
    };
    for (const Music& m : {Music{"menu_music.ogg", menu}, Music{"map_music.ogg", map}, Music{"ambient_1.ogg", level1},
                           Music{"ambient_2.ogg", level2}}) {
        Samples loop = mastered(musicLoop(m.tune));
        float peak = 0.0f;
        for (float v : loop) peak = std::max(peak, std::fabs(v));
        if (peak > 0.98f) {
            std::fprintf(stderr, "sound_gen: %s peaks at %.2f at %.1f LUFS\n", m.file, peak, kMusicLoudness);
            ok = false;
        }
        ok = writeSound(directory, m.file, loop, 1, 0.0f) && ok;
    }
    return ok ? 0 : 1;
}
