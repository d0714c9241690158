/*
 * Tests the main mode save section. writeMainModeSection turns progress into bytes, and
 * readMainModeSection fills a progress that the episode data has already shaped. The helpers build
 * that shape, fill it with play, and serialize it. Progress is compared through its written bytes,
 * so only fields that the writer stores take part in the comparison. The tests cover the version
 * 13 round trip, the older unversioned, 11 and 12 forms, episode data whose shape changed,
 * rejected input that must leave the target untouched, and clamping of values no game writes.
 */
#include <gtest/gtest.h>

#include "animationeditor/vector_stream.h"
#include "player/main_mode_section.h"

namespace {

// Two episodes: parts of 3 and 2 levels, then one part of 1 level.
MainModeProgress shape() {
    // Only the first part is opened here; every other part keeps the default closed value of
    // MainModePartProgress.
    MainModeProgress p;
    p.episodes.resize(2);
    p.episodes[0].parts.resize(2);
    p.episodes[0].parts[0].levels.resize(3);
    p.episodes[0].parts[1].levels.resize(2);
    p.episodes[1].parts.resize(1);
    p.episodes[1].parts[0].levels.resize(1);
    p.episodes[0].parts[0].closed = false;
    return p;
}

MainModeProgress played() {
    MainModeProgress p = shape();
    p.hearts = 3;
    // Every byte of this value is different, so any byte that is dropped or moved in the 64-bit
    // field changes the serialized output.
    p.heartTime = 0x0102030405060708ll;
    p.hasProgress = true;
    p.extraMoves = 3;
    p.currentEpisode = 0;
    p.currentPart = 1;
    p.currentLevel = 1;
    for (auto& level : p.episodes[0].parts[0].levels) {
        level.completed = true;
        level.bestScore = 1500;
    }
    p.episodes[0].parts[1].closed = false;
    // The aggregate order is completed first, then bestScore, which is the order the writers below
    // use.
    p.episodes[0].parts[1].levels[0] = {true, 2200};
    return p;
}

std::vector<uint8_t> bytesOf(const MainModeProgress& p) {
    std::vector<uint8_t> bytes;
    AE::VectorStream s(&bytes);
    writeMainModeSection(s, p);
    return bytes;
}

// Equal bytes mean equal stored fields, and the writer also fixes the shape, so two progresses
// with different level counts never compare equal.
bool sameProgress(const MainModeProgress& a, const MainModeProgress& b) { return bytesOf(a) == bytesOf(b); }

TEST(MainModeSection, Version13RoundTrip) {
    const MainModeProgress p = played();
    // The 37-byte header is version 4, hearts 4, heartTime 8, hasProgress 1, extra moves 4,
    // current episode, part and level 4 each, and episode count 4.
    const std::vector<uint8_t> bytes = bytesOf(p);
    // 37 + 4 x 2 episodes + (1 + 4) x 3 parts + 5 x 6 levels.
    EXPECT_EQ(bytes.size(), 90u);
    EXPECT_EQ(mainModeSectionLength(p), bytes.size());
    // The version word comes first, and byte 0 being 13 shows its low byte is written first.
    EXPECT_EQ(bytes[0], 13);
    // The target must be shaped in advance, because the reader fills levels that already exist.
    MainModeProgress q = shape();
    ASSERT_EQ(readMainModeSection(bytes.data(), bytes.size(), q), MainModeSectionRead::Read);
    EXPECT_TRUE(sameProgress(p, q));
}

// Builds the older forms, which store no current episode and hold only the first episode. The
// version 11 form adds a leading version word and the part count, and the unversioned form has
// neither.
std::vector<uint8_t> olderForm(bool v11, int32_t hearts) {
    std::vector<uint8_t> bytes;
    AE::VectorStream s(&bytes);
    if (v11) AE::writeValue<uint32_t>(s, 11);
    AE::writeValue<int32_t>(s, hearts);
    AE::writeValue<int64_t>(s, 500);
    AE::writeValue<uint8_t>(s, 1);
    AE::writeValue<int32_t>(s, 2);   // extra moves
    AE::writeValue<int32_t>(s, 1);   // current part
    AE::writeValue<int32_t>(s, 0);   // current level
    // This is the first episode's part count, which only version 11 stores.
    if (v11) AE::writeValue<uint32_t>(s, 2);
    // The first episode's two parts: open with levels 1, 2, 3 done; open with nothing done.
    AE::writeValue<uint8_t>(s, 0);
    for (int i = 0; i < 3; ++i) {
        AE::writeValue<uint8_t>(s, 1);
        AE::writeValue<int32_t>(s, 100 * (i + 1));
    }
    AE::writeValue<uint8_t>(s, 0);
    for (int i = 0; i < 2; ++i) {
        AE::writeValue<uint8_t>(s, 0);
        AE::writeValue<int32_t>(s, 0);
    }
    return bytes;
}

TEST(MainModeSection, OlderFormsTable) {
    for (bool v11 : {true, false}) {
        SCOPED_TRACE(v11 ? "version 11" : "unversioned (before 11)");
        MainModeProgress p = shape();
        // Set to a value the bytes cannot hold, so the test shows the reader leaves it alone.
        p.currentEpisode = 1;
        std::vector<uint8_t> bytes = olderForm(v11, 3);
        ASSERT_EQ(readMainModeSection(bytes.data(), bytes.size(), p), MainModeSectionRead::Read);
        EXPECT_EQ(p.hearts, 3);
        EXPECT_EQ(p.heartTime, 500);
        EXPECT_TRUE(p.hasProgress);
        EXPECT_EQ(p.extraMoves, 2);
        EXPECT_EQ(p.currentEpisode, 1);  // not stored: keeps its value
        EXPECT_EQ(p.currentPart, 1);
        EXPECT_EQ(p.episodes[0].parts[0].levels[2].bestScore, 300);
        EXPECT_FALSE(p.episodes[0].parts[1].closed);
        EXPECT_TRUE(p.episodes[1].parts[0].closed);  // other episodes are not stored
    }
}

// The version 12 form: no level counts in the parts.
std::vector<uint8_t> version12(const MainModeProgress& p) {
    // This matches the version 13 layout except that parts carry no level count, so the reader
    // must take each part's level count from the shape.
    std::vector<uint8_t> bytes;
    AE::VectorStream s(&bytes);
    AE::writeValue<uint32_t>(s, 12);
    AE::writeValue<int32_t>(s, p.hearts);
    AE::writeValue<int64_t>(s, p.heartTime);
    AE::writeValue<uint8_t>(s, p.hasProgress ? 1 : 0);
    AE::writeValue<int32_t>(s, p.extraMoves);
    AE::writeValue<int32_t>(s, p.currentEpisode);
    AE::writeValue<int32_t>(s, p.currentPart);
    AE::writeValue<int32_t>(s, p.currentLevel);
    AE::writeValue<uint32_t>(s, static_cast<uint32_t>(p.episodes.size()));
    for (const MainModeEpisodeProgress& episode : p.episodes) {
        AE::writeValue<uint32_t>(s, static_cast<uint32_t>(episode.parts.size()));
        for (const MainModePartProgress& part : episode.parts) {
            AE::writeValue<uint8_t>(s, part.closed ? 1 : 0);
            for (const MainModeLevelProgress& level : part.levels) {
                AE::writeValue<uint8_t>(s, level.completed ? 1 : 0);
                AE::writeValue<int32_t>(s, level.bestScore);
            }
        }
    }
    return bytes;
}

// Levels added to or taken from the episode data keep the progress of the
// levels that stay; added ones start unplayed.
TEST(MainModeSection, ProgressSurvivesEpisodeDataThatChanged) {
    MainModeProgress grownLast = shape();  // levels added to the last part
    grownLast.episodes[1].parts[0].levels.resize(4);
    MainModeProgress grownFirst = shape();  // and to a part before it
    grownFirst.episodes[0].parts[1].levels.resize(5);
    MainModeProgress shrunk = shape();
    shrunk.episodes[0].parts[0].levels.resize(2);
    MainModeProgress morePartsAndEpisodes = shape();
    morePartsAndEpisodes.episodes[0].parts.resize(3);
    morePartsAndEpisodes.episodes[0].parts[2].levels.resize(2);
    morePartsAndEpisodes.episodes.resize(3);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        MainModeProgress shape;
    };
    const std::vector<Case> cases = {
        {"version 13, levels added at the end", bytesOf(played()), grownLast},
        {"version 13, levels added to an earlier part", bytesOf(played()), grownFirst},
        {"version 13, a level taken away", bytesOf(played()), shrunk},
        {"version 13, parts and episodes added", bytesOf(played()), morePartsAndEpisodes},
        {"version 12, levels added at the end", version12(played()), grownLast},
        {"version 12, same shape", version12(played()), shape()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainModeProgress p = c.shape;
        // Shape changes may log warnings. They are captured only to keep test output quiet, and
        // the text is thrown away.
        testing::internal::CaptureStderr();
        ASSERT_EQ(readMainModeSection(c.bytes.data(), c.bytes.size(), p), MainModeSectionRead::Read);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(p.hearts, 3);
        EXPECT_EQ(p.currentPart, 1);
        const auto& first = p.episodes[0].parts[0].levels;
        // The bound comes from the shape read into, so the shrunk case checks two levels and the
        // others check three.
        for (size_t l = 0; l < first.size(); ++l) EXPECT_EQ(first[l].bestScore, 1500) << l;
        EXPECT_FALSE(p.episodes[0].parts[1].closed);
        EXPECT_TRUE(p.episodes[0].parts[1].levels[0].completed);
        EXPECT_EQ(p.episodes[0].parts[1].levels[0].bestScore, 2200);
        // Level 1 was never completed in played(), and any level beyond the stored ones must start
        // unplayed, so every index from 1 up is expected incomplete.
        for (size_t l = 1; l < p.episodes[0].parts[1].levels.size(); ++l)
            EXPECT_FALSE(p.episodes[0].parts[1].levels[l].completed) << l;
        // The shape is the episode data's, whatever the file held.
        EXPECT_EQ(mainModeSectionLength(p), mainModeSectionLength(c.shape));
    }
}

TEST(MainModeSection, MismatchesKeepTheResetState) {
    const std::vector<uint8_t> good = bytesOf(played());
    // A version 12 section read against fewer levels than it was written for.
    MainModeProgress shorterShape = shape();
    // Without stored counts the reader walks 2 levels of part 1 from the shape, not the 2 written
    // for it. That puts the bytes out of step, and the read must be rejected.
    shorterShape.episodes[0].parts[1].levels.resize(1);
    const std::vector<uint8_t> old = version12(played());
    std::vector<uint8_t> countTooLarge = good;
    // The offset is 37 header bytes, then 4 for episode 0's part count, then 1 for part 0's closed
    // flag, which lands on the first byte of the level count. With 0xFF there, the count is at
    // least 255, far more levels than the 90-byte section holds.
    countTooLarge[37 + 4 + 1] = 0xFF;  // the first part's level count

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        MainModeProgress shape;
    };
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    std::vector<uint8_t> extra = good;
    extra.push_back(0);
    const std::vector<uint8_t> v11 = olderForm(true, 3);
    // Dropping 4 bytes removes the last level's best score, so the read runs out partway through a
    // level.
    const std::vector<uint8_t> v11Cut(v11.begin(), v11.end() - 4);
    const std::vector<Case> cases = {
        {"cut by one byte", cut, shape()},
        {"one byte too many", extra, shape()},
        {"version 12 written against longer episode data", old, shorterShape},
        {"a level count beyond the section", countTooLarge, shape()},
        {"empty", {}, shape()},
        {"version 11 cut short", v11Cut, shape()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainModeProgress p = c.shape;
        // The snapshot is compared after the failed read, so the reader must either not touch p or
        // put it back exactly.
        const MainModeProgress before = p;
        testing::internal::CaptureStderr();
        EXPECT_EQ(readMainModeSection(c.bytes.data(), c.bytes.size(), p), MainModeSectionRead::Mismatch);
        const std::string log = testing::internal::GetCapturedStderr();
        // Each rejected section must leave a line containing WARNING: on stderr.
        EXPECT_NE(log.find("WARNING:"), std::string::npos);
        EXPECT_TRUE(sameProgress(p, before));
    }
}

// Values no game writes come out as the nearest it does, and each is named.
TEST(MainModeSection, ImpossibleValuesAreClampedAndNamed) {
    // Hearts are clamped to 0..5, for example 9 becomes 5 and -3 becomes 0. Values already in
    // range add nothing to the impossible list.
    for (auto [stored, expected] : std::vector<std::pair<int32_t, int32_t>>{{9, 5}, {-3, 0}, {5, 5}, {0, 0}}) {
        SCOPED_TRACE(stored);
        MainModeProgress p = played();
        p.hearts = stored;
        std::vector<uint8_t> bytes = bytesOf(p);
        MainModeProgress q = shape();
        std::vector<std::string> impossible;
        ASSERT_EQ(readMainModeSection(bytes.data(), bytes.size(), q, &impossible), MainModeSectionRead::Read);
        EXPECT_EQ(q.hearts, expected);
        EXPECT_EQ(impossible.size(), stored == expected ? 0u : 1u);
    }
    MainModeProgress p = played();
    p.extraMoves = -4;
    p.episodes[0].parts[1].levels[0].bestScore = -7;
    std::vector<uint8_t> bytes = bytesOf(p);
    MainModeProgress q = shape();
    std::vector<std::string> impossible;
    ASSERT_EQ(readMainModeSection(bytes.data(), bytes.size(), q, &impossible), MainModeSectionRead::Read);
    EXPECT_EQ(q.extraMoves, 0);
    EXPECT_EQ(q.episodes[0].parts[1].levels[0].bestScore, 0);
    EXPECT_EQ(q.episodes[0].parts[0].levels[0].bestScore, 1500);
    // Each entry is a dotted path with episode, part and level indices, followed by the stored
    // value. Only the clamped fields appear, in the order they were read.
    EXPECT_EQ(impossible, (std::vector<std::string>{"MainMode.extra_moves -4",
                                                    "MainMode.episode.0.part.1.level.0.best_score -7"}));
    // More moves than a gift gives would be as many to turn into bonus chips at the level's end.
    p.extraMoves = 2147483647;
    bytes = bytesOf(p);
    impossible.clear();
    ASSERT_EQ(readMainModeSection(bytes.data(), bytes.size(), q, &impossible), MainModeSectionRead::Read);
    EXPECT_EQ(q.extraMoves, kGiftedMoves);
    EXPECT_EQ(impossible.front(), "MainMode.extra_moves 2147483647");
    // The older form's hearts word too.
    q = shape();
    // The unversioned form is also clamped. This call passes no impossible list, so that argument
    // can be left out.
    bytes = olderForm(false, 7);
    ASSERT_EQ(readMainModeSection(bytes.data(), bytes.size(), q), MainModeSectionRead::Read);
    EXPECT_EQ(q.hearts, 5);
}

}  // namespace
