// The music loops the sound generator made run from their end into their start
// as smoothly as anywhere else: the step across the seam is no bigger than the
// steps around it, so a looped loop does not click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound_system/sound_decoder.h"
#include "support/temp_dir.h"

namespace {

std::vector<int16_t> decodeAll(const std::string& path) {
    const std::string bytes = qvtest::readFile(path);
    QV::SoundDecoder decoder;
    std::vector<int16_t> pcm;
    if (!decoder.openData(bytes.data(), bytes.size(), path) || decoder.channels() != 1) return pcm;
    pcm.resize(decoder.totalFrames());
    const int bytesWritten = decoder.decodeChunk(0, decoder.totalFrames(), pcm.data(), int(pcm.size() * 2));
    pcm.resize(size_t(std::max(bytesWritten, 0)) / 2);
    return pcm;
}

TEST(SoundGen, MusicLoopsRunIntoTheirStartWithoutAJump) {
    for (const char* file : {"menu_music.ogg", "map_music.ogg", "ambient_1.ogg", "ambient_2.ogg"}) {
        const std::vector<int16_t> pcm = decodeAll(std::string(QV_SOURCE_DIR "/media/sounds/") + file);
        ASSERT_GT(pcm.size(), 22050u * 10) << file << ": a mono loop of ten seconds or more";
        ASSERT_LT(pcm.size(), 22050u * 40) << file;
        // The largest step among the last and first 32 samples.
        int around = 0;
        for (size_t i = 0; i + 1 < 32; ++i) {
            around = std::max(around, std::abs(pcm[i + 1] - pcm[i]));
            around = std::max(around, std::abs(pcm[pcm.size() - 1 - i] - pcm[pcm.size() - 2 - i]));
        }
        EXPECT_LE(std::abs(pcm.front() - pcm.back()), around * 3 / 2 + 64) << file;
    }
}

}  // namespace
