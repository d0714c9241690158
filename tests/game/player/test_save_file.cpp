/*
 * Checks the save-file container from outside. writeSaveFileAt lays out a four-byte byte-sum
 * checksum of the payload, then a four-byte version word with the platform code in the high half
 * and the format in the low half, then the payload. readSaveFileAt and saveFilePayloadSizeAt must
 * agree with that layout. The tests write through the real functions into a throwaway folder. They
 * then inspect the bytes, plant damaged or odd files, or block temporary names, to pin down what
 * is refused, what the size query reports, and that a failed write leaves the previous file as it
 * was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "social/facebook_data_saver.h"
#include "game/player/save_test_util.h"
#include "player/save_file.h"
#include "support/temp_dir.h"

using savetest::fileBytes;
using savetest::hexBytes;
using savetest::putFile;

namespace {

TEST(SaveFile, ContainerOfAbcHasTheDocumentedHeader) {
    qvtest::TempDir dir;
    const std::string path = dir.file("abc.dat");
    ASSERT_EQ(writeSaveFileAt(path, "abc", 3, 0), 0);
    // 294 = 'a' + 'b' + 'c'; 65 = (0 << 16) | 65.
    EXPECT_EQ(fileBytes(path), hexBytes("26010000 41000000 616263"));
    // A sum over no bytes is zero, which is why an empty payload's file starts with four zero
    // bytes.
    EXPECT_EQ(byteSumChecksum(nullptr, 0), 0u);
    // Platform code 3 lands in the upper 16 bits while the low half stays 65, as it was for
    // platform 0.
    EXPECT_EQ(saveFileVersionWord(3), (3u << 16) | 65u);
}

TEST(SaveFile, EmptySocialDataFileIsTwelveBytes) {
    qvtest::TempDir dir;
    FacebookDataSaver saver(dir.path());
    saver.save();
    // The payload here is four zero bytes, so its byte sum, the first word, is still zero.
    EXPECT_EQ(fileBytes(dir.file("facebook_data.dat")), hexBytes("00000000 41000000 00000000"));
}

TEST(SaveFile, RoundTripAndShortOutput) {
    qvtest::TempDir dir;
    const std::string path = dir.file("data.dat");
    std::vector<uint8_t> payload(100);
    // i * 7 + 1 wraps within uint8_t, giving varied bytes, so a shifted or partial copy would
    // show.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7 + 1);
    ASSERT_EQ(writeSaveFileAt(path, payload.data(), 100, 2), 0);
    EXPECT_EQ(saveFilePayloadSizeAt(path), 100);

    std::vector<uint8_t> out(200, 0xEE);
    // The read returns the stored size, 100, not the buffer size, and leaves bytes past the
    // payload alone: out[100] keeps its 0xEE fill.
    EXPECT_EQ(readSaveFileAt(path, out.data(), 200, 2), 100);
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), out.begin()));
    EXPECT_EQ(out[100], 0xEE);

    std::vector<uint8_t> ten(10, 0);
    // A buffer smaller than the payload receives the first 10 bytes and the count 10, so a short
    // output truncates rather than fails.
    EXPECT_EQ(readSaveFileAt(path, ten.data(), 10, 2), 10);
    EXPECT_TRUE(std::equal(ten.begin(), ten.end(), payload.begin()));
    // No temporary file stays behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// Files the reader must refuse, and what the size query says about them.
TEST(SaveFile, RefusalTable) {
    // Each case is a whole file planted on disk, with the answer the size query must give for it.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // In these cases the size query reports the header's payload length whenever the 8-byte
        // header is present and the payload is within the limit, even where the read refuses;
        // otherwise -1.
        int expectedSize;
    };
    std::vector<uint8_t> good = buildSaveFileBytes("hello", 5, 1);
    std::vector<uint8_t> flipped = good;
    // Byte 10 is the third payload byte after the 8-byte header; one flipped bit breaks the
    // checksum.
    flipped[10] ^= 0x01;
    // A whole, consistent file stamped with platform 2, while the reads below ask for platform 1.
    std::vector<uint8_t> otherPlatform = buildSaveFileBytes("hello", 5, 2);
    std::vector<uint8_t> otherFormat = good;
    // Byte 4 is the low byte of the version word; the checksum covers only the payload, so it
    // still matches.
    otherFormat[4] = 66;
    // buildSaveFileBytes assembles bytes directly, so a file over the 65,536-byte limit can be
    // planted even though writeSaveFileAt refuses to write one.
    std::vector<uint8_t> tooLarge = buildSaveFileBytes(std::vector<uint8_t>(65537, 1).data(), 65537, 1);
    const std::vector<Case> cases = {
        {"one payload byte changed", flipped, 5},
        {"written with another platform code", otherPlatform, 5},
        {"other format in the low half", otherFormat, 5},
        {"empty payload (8-byte file)", hexBytes("00000000 41000100"), 0},
        {"5-byte file", hexBytes("0000000041"), -1},
        {"empty file", {}, -1},
        {"payload of 65,537 bytes", tooLarge, -1},
    };
    qvtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("case.dat");
        // putFile replaces the same file on each pass, so every case starts from its own bytes
        // only.
        putFile(path, c.bytes);
        uint8_t out[16];
        // Every case is refused by the reader, including the 8-byte file whose header is well
        // formed.
        EXPECT_EQ(readSaveFileAt(path, out, sizeof(out), 1), -1);
        EXPECT_EQ(saveFilePayloadSizeAt(path), c.expectedSize);
    }
    EXPECT_EQ(saveFilePayloadSizeAt(dir.file("missing.dat")), -1);
    EXPECT_EQ(readSaveFileAt(dir.file("missing.dat"), nullptr, 0, 1), -1);
}

TEST(SaveFile, PayloadLimitIsExactly65536) {
    qvtest::TempDir dir;
    const std::string path = dir.file("big.dat");
    std::vector<uint8_t> payload(65536, 0xAB);
    ASSERT_EQ(writeSaveFileAt(path, payload.data(), 65536, 0), 0);
    EXPECT_EQ(saveFilePayloadSizeAt(path), 65536);
    std::vector<uint8_t> out(65536);
    // With a stated size of 0 the whole payload is still copied, so out must already hold 65,536
    // bytes.
    EXPECT_EQ(readSaveFileAt(path, out.data(), 0, 0), 65536);
    EXPECT_EQ(out, payload);

    // One byte more is refused and the old file stays, with an error line.
    std::vector<uint8_t> larger(65537, 0xCD);
    testing::internal::CaptureStderr();
    // One byte over the limit makes the write return 1 and print an ERROR line naming the path and
    // the byte count.
    EXPECT_EQ(writeSaveFileAt(path, larger.data(), 65537, 0), 1);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR: Save file '" + path + "' not written: its payload of 65537 bytes is over the limit"),
              std::string::npos)
        << log;
    // The size query and read still see the earlier 65,536-byte file, so the refused write
    // replaced nothing.
    EXPECT_EQ(saveFilePayloadSizeAt(path), 65536);
    EXPECT_EQ(readSaveFileAt(path, out.data(), 0, 0), 65536);
    EXPECT_EQ(out, payload);
}

TEST(SaveFile, FailedWriteKeepsTheOldFile) {
    qvtest::TempDir dir;
    const std::string path = dir.file("keep.dat");
    ASSERT_EQ(writeSaveFileAt(path, "old", 3, 0), 0);
    const std::vector<uint8_t> before = fileBytes(path);
    // No temporary file can be made while folders hold every temporary name.
    for (int number = 0; number < kSaveTemporaryNames; ++number)
        std::filesystem::create_directory(saveTemporaryName(path, number));
    testing::internal::CaptureStderr();
    // With every temporary name, from path.tmp to path.tmp.7, taken by a folder, the write returns
    // 1 and says so.
    EXPECT_EQ(writeSaveFileAt(path, "new!", 4, 0), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("every temporary name from '" + path + ".tmp' to '" + path + ".tmp.7' is held by a folder"),
              std::string::npos)
        << log;
    // The old bytes are intact after the failed write.
    EXPECT_EQ(fileBytes(path), before);
    // A folder that does not exist cannot be written into either.
    EXPECT_EQ(writeSaveFileAt(dir.file("no/such/folder/x.dat"), "x", 1, 0), 1);
}

// Whatever holds the temporary file's name never blocks a save: a folder is
// left alone and the save goes beside it; a link, a FIFO or a stale file is
// replaced, and what a link points to stays as it was.
TEST(SaveFile, SomethingInTheTemporaryPlaceIsReplacedOrWrittenBeside) {
    struct Case {
        const char* what;
        std::function<void(const std::string& temporary, const std::string& outside)> put;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const std::string& t, const std::string&) { std::filesystem::create_directory(t); }},
        {"a folder holding a file",
         [](const std::string& t, const std::string&) {
             std::filesystem::create_directory(t);
             qvtest::writeFile(t + "/inside", "x");
         }},
        {"a link to a file", [](const std::string& t, const std::string& o) { std::filesystem::create_symlink(o, t); }},
        {"a dangling link",
         [](const std::string& t, const std::string& o) { std::filesystem::create_symlink(o + ".none", t); }},
        {"a FIFO", [](const std::string& t, const std::string&) { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); }},
        {"a stale file", [](const std::string& t, const std::string&) { qvtest::writeFile(t, "stale"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        const std::string path = dir.file("profile_0.dat");
        const std::string outside = dir.file("outside");
        qvtest::writeFile(outside, "not the game's");
        ASSERT_EQ(writeSaveFileAt(path, "old", 3, 0), 0);
        // Only temporary name number 0 is occupied; the save must cope with it.
        c.put(saveTemporaryName(path, 0), outside);
        // Two saves in a row show that the first leaves nothing behind that blocks the second.
        for (int save = 0; save < 2; ++save) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(writeSaveFileAt(path, "new!", 4, 0), 0);
            // Empty stderr: an occupied temporary name is handled without any warning.
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            char out[8] = {};
            EXPECT_EQ(readSaveFileAt(path, out, sizeof(out), 0), 4);
            EXPECT_EQ(std::string(out, 4), "new!");
        }
        // The link's target keeps its text, so the save replaced the link rather than writing
        // through it.
        EXPECT_EQ(qvtest::readFile(outside), "not the game's");
        // Both folder cases begin with "a folder", which selects the folder expectation below.
        const bool folder = std::string(c.what).rfind("a folder", 0) == 0;
        EXPECT_EQ(std::filesystem::is_directory(saveTemporaryName(path, 0)), folder);
        // symlink_status is used so that a dangling link left in place would still count as
        // existing.
        if (!folder) EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(saveTemporaryName(path, 0))));
        // Name 1 is free after both saves in every case, so no temporary file stays beside a
        // folder either.
        EXPECT_FALSE(std::filesystem::exists(saveTemporaryName(path, 1)));
    }
}

TEST(SaveFile, LongPathsWorkBothWays) {
    qvtest::TempDir dir;
    std::string folder = dir.path();
    // Longer than the 255 and 1,023 characters fixed buffers once allowed.
    for (int i = 0; i < 12; ++i) folder += "/" + std::string(100, char('a' + i));
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/profile_0.dat";
    // Twelve 100-character components plus their separators push the path past 1,100 characters.
    ASSERT_GT(path.size(), 1100u);
    ASSERT_EQ(writeSaveFileAt(path, "long", 4, 0), 0);
    char out[8] = {};
    EXPECT_EQ(readSaveFileAt(path, out, sizeof(out), 0), 4);
    EXPECT_EQ(std::string(out, 4), "long");
}

TEST(SaveFile, DefaultFolderIsUnderXdgDataHome) {
    qvtest::TempDir dir;
    // The old value is kept so the end of the test can restore it or unset the variable, leaving
    // the environment as it found it.
    const char* old = getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    // The folder ends with a slash, so file names are appended to it directly.
    EXPECT_EQ(userSaveFolder(), dir.path() + "/Varnel/Glimvale/");
    // The calls without At resolve the name under userSaveFolder(), as the existence check in dir
    // shows.
    EXPECT_EQ(writeSaveFile("x.dat", "x", 1), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Varnel/Glimvale/x.dat"));
    EXPECT_EQ(saveFilePayloadSize("x.dat"), 1);
    char c = 0;
    EXPECT_EQ(readSaveFile("x.dat", &c, 1), 1);
    EXPECT_EQ(c, 'x');
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST(SaveFile, SeekStreamMarksInvalidPositions) {
    std::istringstream in("0123456789");
    // -2 from End lands on index 8 of the ten characters.
    seekStream(in, -2, SeekOrigin::End);
    EXPECT_EQ(in.get(), '8');
    // After reading '8' the position is 9, so -3 from Current lands on 6.
    seekStream(in, -3, SeekOrigin::Current);
    EXPECT_EQ(in.get(), '6');
    // 11 is past the 10-character end, which marks the stream failed rather than clamping.
    seekStream(in, 11, SeekOrigin::Begin);
    EXPECT_TRUE(in.fail());
    seekStream(in, 0, SeekOrigin::Begin);  // a failed stream stays failed
    EXPECT_TRUE(in.fail());
    std::istringstream other("abc");
    // A negative offset from Begin fails in the same way.
    seekStream(other, -1, SeekOrigin::Begin);
    EXPECT_TRUE(other.fail());
}

}  // namespace
