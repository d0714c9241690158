/*
 * Checks how Ogg Vorbis sounds become decoders and chunk tables, using tone streams built by the
 * test fixtures. A SoundResource splits a stream into 8192-frame chunks that the decoder must turn
 * back into PCM in any order. The static memory callbacks, which are handed the decoder itself as
 * their opaque pointer, are driven directly to pin down seek, tell, read and close at their edges.
 * The last two tests run in a temporary directory so each LogSystem writes a fresh QV.log, and
 * they read back the errors that damaged or unplayable data produce.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../../tools/ogg_vorbis_writer.h"
#include "log_system.h"
#include "sound_system/sound_decoder.h"
#include "sound_system/sound_resource.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

// Every chunk but the last holds 8192 frames, so the expected counts follow from the frame total:
// 20000 is 8192 + 8192 + 3616.
struct ChunkCase {
    uint32_t frames;
    std::vector<uint32_t> chunkFrames;
};

TEST(SoundDecoder, ChunkTableCoversTheStream) {
    // A zero-frame stream still opens but yields no chunks, and 8193 shows that one extra frame
    // adds a whole new chunk.
    const ChunkCase cases[] = {
        {0, {}},
        {1, {1}},
        {8192, {8192}},
        {8193, {8192, 1}},
        {20000, {8192, 8192, 3616}},
    };
    for (const ChunkCase& c : cases) {
        std::string ogg = qvtest::makeToneOgg(c.frames);
        QV::SoundResource resource{QV::SoundDescription()};
        resource.buildChunksFromData(ogg.data(), ogg.size(), "tone");
        ASSERT_TRUE(resource.decoder.isOpened()) << c.frames;
        EXPECT_EQ(resource.decoder.totalFrames(), c.frames);
        ASSERT_EQ(resource.chunks.size(), c.chunkFrames.size()) << c.frames;
        for (size_t i = 0; i < c.chunkFrames.size(); ++i) {
            // Chunks are contiguous from frame 0; for example chunk 2 starts at 16384.
            EXPECT_EQ(resource.chunks[i].firstFrame, 8192u * i);
            EXPECT_EQ(resource.chunks[i].frames, c.chunkFrames[i]);
            EXPECT_EQ(resource.chunks[i].owner, &resource);
            EXPECT_FALSE(resource.chunks[i].uploaded);
        }
    }
}

// Decoding chunk by chunk, in any order, gives the same PCM as one straight
// decode of the whole stream.
TEST(SoundDecoder, ChunksDecodeInAnyOrderToTheStraightStream) {
    for (int channels : {1, 2}) {
        std::string ogg = qvtest::makeToneOgg(20000, channels, 22050);
        QV::SoundResource resource{QV::SoundDescription()};
        resource.buildChunksFromData(ogg.data(), ogg.size(), "tone");
        ASSERT_EQ(resource.chunks.size(), 3u);
        // Two bytes per sample times the channel count, so a stereo frame is 4 bytes and the full
        // 20000-frame reference needs 80000 bytes.
        const int frameBytes = 2 * channels;

        std::vector<char> straight(20000 * frameBytes);
        {
            // A separate decoder on the same bytes gives the reference PCM, so the resource's own
            // decoder is not disturbed before the chunk reads.
            QV::SoundDecoder whole;
            ASSERT_TRUE(whole.openData(ogg.data(), ogg.size(), "tone"));
            EXPECT_EQ(whole.channels(), channels);
            EXPECT_EQ(whole.rate(), 22050);
            EXPECT_EQ(whole.decodeChunk(0, 20000, straight.data(), static_cast<int>(straight.size())),
                      static_cast<int>(straight.size()));
        }
        // The order 2, 0, 1 makes the resource's decoder seek backwards and then forwards between
        // chunks.
        for (int index : {2, 0, 1}) {
            const QV::SoundChunk& chunk = resource.chunks[index];
            // The assertion on the byte count needs kSoundChunkBytes to hold a whole stereo chunk,
            // 8192 x 4 bytes.
            char pcm[QV::kSoundChunkBytes];
            int bytes = resource.decoder.decodeChunk(chunk.firstFrame, chunk.frames, pcm, sizeof(pcm));
            ASSERT_EQ(bytes, static_cast<int>(chunk.frames) * frameBytes) << index;
            // The reference offset is firstFrame x frameBytes; for example, stereo chunk 2 begins
            // at 16384 x 4 = 65536.
            EXPECT_EQ(std::memcmp(pcm, straight.data() + chunk.firstFrame * frameBytes, bytes), 0) << index;
        }
        // The destination's capacity bounds what is written.
        char small[100];
        // 100 bytes is 25 stereo frames or 50 mono frames, and the result is 100 in both cases.
        EXPECT_EQ(resource.decoder.decodeChunk(0, 8192, small, sizeof(small)), 100);
    }
}

TEST(SoundDecoder, MemoryCallbacks) {
    QV::SoundDecoder decoder;
    const char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    decoder.openData(bytes, sizeof(bytes), "ten");  // not Ogg: closed, but the data is kept
    EXPECT_FALSE(decoder.isOpened());
    // The callbacks are static and take the decoder as the datasource pointer, following
    // vorbisfile's ov_callbacks.
    void* self = &decoder;

    // Each case starts from the position the previous one left. With 10 bytes, a seek of 2 from 3
    // lands at 5, and -6 from 5 would be -1, so it is refused.
    struct SeekCase {
        long long offset;
        int origin;
        int result;
        int position;
    } seeks[] = {
        {0, SEEK_END, 0, 9},     // the end counts from the last byte
        {1, SEEK_END, -1, 9},    // size itself is refused, position kept
        {3, SEEK_SET, 0, 3},
        {2, SEEK_CUR, 0, 5},
        {-6, SEEK_CUR, -1, 5},
        {-9, SEEK_END, 0, 0},
        {10, SEEK_SET, -1, 0},
        {1LL << 40, SEEK_SET, -1, 0},  // 64-bit offsets do not wrap
        {2, 7, -1, 0},
    };
    for (const SeekCase& c : seeks) {
        EXPECT_EQ(QV::SoundDecoder::seekCallback(self, c.offset, c.origin), c.result) << c.offset << " " << c.origin;
        EXPECT_EQ(QV::SoundDecoder::tellCallback(self), c.position);
    }

    char out[16] = {};
    ASSERT_EQ(QV::SoundDecoder::seekCallback(self, 3, SEEK_SET), 0);
    // Only whole items are read: from byte 3, seven bytes remain, so three 2-byte items are copied
    // (bytes 3 to 8) and the position moves to 9.
    EXPECT_EQ(QV::SoundDecoder::readCallback(out, 2, 10, self), 3u);  // 7 bytes left: 3 whole items
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[5], 8);
    EXPECT_EQ(decoder.position(), 9);
    EXPECT_EQ(QV::SoundDecoder::readCallback(out, 1, 5, self), 1u);
    EXPECT_EQ(QV::SoundDecoder::readCallback(out, 1, 5, self), 0u);  // at the end
    ASSERT_EQ(QV::SoundDecoder::seekCallback(self, 0, SEEK_SET), 0);
    // A zero item size, a null buffer, a null decoder and a size whose product with the count
    // overflows each read nothing and leave the position at 0.
    EXPECT_EQ(QV::SoundDecoder::readCallback(out, 0, 5, self), 0u);
    EXPECT_EQ(QV::SoundDecoder::readCallback(nullptr, 1, 5, self), 0u);
    EXPECT_EQ(QV::SoundDecoder::readCallback(out, 1, 5, nullptr), 0u);
    EXPECT_EQ(QV::SoundDecoder::readCallback(out, SIZE_MAX / 2, 4, self), 0u);  // no overflow
    EXPECT_EQ(decoder.position(), 0);
    EXPECT_EQ(QV::SoundDecoder::closeCallback(self), 0);
    EXPECT_EQ(QV::SoundDecoder::closeCallback(nullptr), -1);
    EXPECT_EQ(QV::SoundDecoder::tellCallback(nullptr), -1);
}

// Files the decoder can't play leave a resource with no chunks, and say why.
TEST(SoundDecoder, UnplayableDataGivesNoChunks) {
    qvtest::TempDir dir;
    // QV.log is written in the working directory, so the LogSystem is created only after changing
    // into the temporary one.
    qvtest::ScopedChdir cd(dir.path());
    QV::LogSystem log;
    std::string good = qvtest::makeToneOgg(10000);
    std::vector<float> six(6 * 1000, 0.1f);
    // A zero byte in the page of the comment and setup headers.
    const size_t headers = good.find("OggS", 4);
    ASSERT_NE(headers, std::string::npos);
    std::string zeroed = good;
    // One changed byte inside that page is enough to make its checksum fail.
    zeroed[headers + 100] = '\0';
    struct Case {
        const char* name;
        std::string bytes;
        std::string logged;
    } cases[] = {
        {"text", "not an ogg file at all",
         "ERROR: Sound 'text' does not play: vorbisfile refuses it (OV_ENOTVORBIS, no Vorbis stream found): it "
         "does not begin an Ogg stream"},
        {"empty", "",
         "ERROR: Sound 'empty' does not play: vorbisfile refuses it (OV_ENOTVORBIS, no Vorbis stream found): the file is "
         "empty"},
        {"truncated", good.substr(0, good.size() / 20),
         "ERROR: Sound 'truncated' does not play: vorbisfile refuses it (OV_ENOTVORBIS, no Vorbis stream found): it "
         "ends inside the Ogg page at byte " + std::to_string(headers) + ": the file is cut short"},
        {"zeroed", zeroed,
         "ERROR: Sound 'zeroed' does not play: vorbisfile refuses it (OV_EBADHEADER, a damaged Vorbis header): the Ogg "
         "page at byte " + std::to_string(headers) + " fails its checksum"},
        {"six", qvsound::encodeOggVorbis(six, 6, 22050),
         "ERROR: Sound 'six' does not play: it has 6 channels; only mono and stereo play"},
    };
    for (const Case& c : cases) {
        QV::SoundResource resource{QV::SoundDescription()};
        resource.buildChunksFromData(c.bytes.data(), c.bytes.size(), c.name);
        EXPECT_FALSE(resource.decoder.isOpened()) << c.name;
        // A refused stream leaves no chunks, and decodeChunk on the closed decoder yields 0 bytes.
        EXPECT_EQ(resource.chunkCount(), 0) << c.name;
        char pcm[64];
        EXPECT_EQ(resource.decoder.decodeChunk(0, 8, pcm, sizeof(pcm)), 0);
        // The log keeps growing across cases, so each message is looked for rather than compared
        // with the whole file.
        EXPECT_NE(qvtest::readFile("QV.log").find(c.logged), std::string::npos) << qvtest::readFile("QV.log");
    }
}

// Damage past the headers: the sound opens and plays what decodes, and the log says where it is damaged.
TEST(SoundDecoder, DamageInTheSoundItselfIsSaidOnce) {
    qvtest::TempDir dir;
    qvtest::ScopedChdir cd(dir.path());
    QV::LogSystem log;
    const std::string good = qvtest::makeToneOgg(30000);
    const size_t last = good.rfind("OggS");
    // This guarantees that the last page lies beyond the header page, so the damage falls in the
    // audio and the stream still opens.
    ASSERT_GT(last, good.find("OggS", 4));
    std::string zeroed = good;
    // A byte of the last page's body.
    const size_t body = last + (good.size() - last) / 2;
    // XOR with a nonzero mask always changes the byte, whereas writing zero could leave a byte
    // that was already zero unchanged.
    zeroed[body] = char(zeroed[body] ^ 0x5a);
    const struct {
        const char* name;
        std::string bytes;
        std::string logged;
    } cases[] = {
        {"good", good, ""},
        {"zeroed", zeroed, "ERROR: Sound 'zeroed' is damaged: the Ogg page at byte " + std::to_string(last) +
                               " fails its checksum; it plays what decodes"},
        {"cut", good.substr(0, body), "ERROR: Sound 'cut' is damaged: it ends inside the Ogg page at byte " +
                                               std::to_string(last) + ": the file is cut short; it plays what decodes"},
    };
    // Each registered twice, as a level's sound is on every level.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QV::SoundDecoder decoder;
        EXPECT_TRUE(decoder.openData(c.bytes.data(), c.bytes.size(), c.name));
        // Opening a second time under the same name must not log the damage again; the find/rfind
        // check on the name enforces this.
        EXPECT_TRUE(decoder.openData(c.bytes.data(), c.bytes.size(), c.name));
        const std::string text = qvtest::readFile("QV.log");
        if (c.logged.empty()) {
            // The undamaged stream must leave no line naming it at all.
            EXPECT_EQ(text.find(std::string("Sound '") + c.name + "'"), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find(c.logged), std::string::npos) << text;
            const std::string named = std::string("Sound '") + c.name + "'";
            EXPECT_EQ(text.find(named), text.rfind(named)) << text;
        }
    }
}

}  // namespace
