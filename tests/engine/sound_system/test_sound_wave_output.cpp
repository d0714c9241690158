// The whole path on a real OpenAL Soft device: its wave-file driver records
// what the game's own sounds put out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/captured_run.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

// Format fields are taken from the fmt chunk and the sample bytes from the data chunk; the fields
// stay 0 when no fmt chunk is seen.
struct Wave {
    int channels = 0;
    int bits = 0;
    int rate = 0;
    std::string data;
};

// Reads four bytes at at, lowest first, so the bytes 0x22 0x56 0x00 0x00 give 22050; the caller
// must make sure at + 3 is inside s.
uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

// Checks the 12-byte RIFF/WAVE header, then walks the chunks. It succeeds only when a data chunk
// is reached after a fmt chunk has set a nonzero channel count.
bool parseWave(const std::string& file, Wave* wave) {
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) return false;
    size_t at = 12;
    while (at + 8 <= file.size()) {
        std::string id = file.substr(at, 4);
        uint32_t size = le32(file, at + 4);
        at += 8;
        // Within fmt, channels sit at offset 2, the sample rate at 4 and bits per sample at 14. A
        // fmt chunk shorter than 16 bytes in the file is skipped.
        if (id == "fmt " && at + 16 <= file.size()) {
            wave->channels = uint8_t(file[at + 2]) | uint8_t(file[at + 3]) << 8;
            wave->rate = static_cast<int>(le32(file, at + 4));
            wave->bits = uint8_t(file[at + 14]) | uint8_t(file[at + 15]) << 8;
        } else if (id == "data") {
            // The size may not be written back yet; the data runs to the end then.
            wave->data = file.substr(at, std::min<size_t>(size ? size : file.size(), file.size() - at));
            return wave->channels > 0;
        }
        // Chunks are padded to an even length, so a chunk of size 5 advances at by 6.
        at += size + (size & 1);
    }
    return false;
}

TEST(SoundWaveOutput, GameSoundsAreAudibleInTheRecording) {
    // The directory holding the helper programs; the test cannot run without it.
    const char* progs = std::getenv("QV_TEST_PROGS");
    ASSERT_NE(progs, nullptr);
    qvtest::TempDir dir;
    qvtest::ScopedChdir cd(dir.path());
    std::string wav = dir.file("out.wav");
    // The OpenAL config asks for stereo 16-bit output at 22050 Hz and points the wave driver at
    // out.wav in the temp directory.
    qvtest::writeFile(dir.file("alsoft.conf"),
                      "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 22050\n"
                      "[wave]\nfile = " + wav + "\n");
    qvtest::CapturedRunOptions options;
    // Limiting the drivers to wave keeps the output in the file rather than on a sound card.
    options.env = {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", dir.file("alsoft.conf")}};
    const qvtest::CapturedRun run = qvtest::runCaptured(
        std::string(progs) + "/sound_wave_prog",
        {QV_SOURCE_DIR "/media", "1.5", "game_level_ambient_sound_1_sound", "button_clicked_sound",
         "chip_destroy_sound", "combo5_sound", "tile_destroy_sound"},
        options);
    ASSERT_TRUE(run.exited) << run.out << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    Wave wave;
    ASSERT_TRUE(parseWave(qvtest::readFile(wav), &wave));
    EXPECT_EQ(wave.channels, 2);
    ASSERT_EQ(wave.bits, 16);
    EXPECT_EQ(wave.rate, 22050);
    // Counts 16-bit values across both channels, so 22050 * 2 is one second of stereo; 1.5 s would
    // be 66150.
    size_t samples = wave.data.size() / 2;
    // The recording keeps pace with the clock: about 1.5 s of it.
    EXPECT_GT(samples, 22050u * 2);
    // The cast relies on 16-bit samples, which the bits assertion above has already enforced.
    double level = qvtest::rmsLevel(reinterpret_cast<const int16_t*>(wave.data.data()), samples);
    EXPECT_GT(level, 0.02);
    // QV.log is read relative to the temp directory that ScopedChdir made current.
    std::string log = qvtest::readFile("QV.log");
    EXPECT_EQ(log.find("OpenAL Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Sound not found"), std::string::npos) << log;
}

}  // namespace
