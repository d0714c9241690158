/*
 * Checks how an episode tree is read from a main-mode script and how its progress and friend rules
 * behave. EpisodeContent writes that script and the level scripts into a temporary media folder
 * and starts a media engine on it. readEpisodes then builds the tree, which Tree owns and frees,
 * and the tests compare its ids, titles, backgrounds and star thresholds with the data. shape
 * builds bare trees for the lock and progress rules that updateLocks, computeProgressPosition and
 * resetEpisode apply. The friend tests check how progress lists are cut, ordered and searched for
 * a passed friend, and one test reads the shipped flow scripts through their file list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>

#include "flow/episode.h"
#include "support/media_fixture.h"
#include "support/sprite_fixture.h"
#include "support/temp_dir.h"

namespace {

// Content over package "default": "main_mode_lua" and the given level scripts (stem -> text).
class EpisodeContent {
public:
    // Each level script is written under media/levels and listed as '<stem>_lua'. The main-mode
    // script is listed as 'main_mode_lua', the name the tests pass to readEpisodes.
    EpisodeContent(const std::string& mainMode, const std::map<std::string, std::string>& levels) {
        const std::string media = mDir.file("media");
        std::map<std::string, std::string> names;
        qvtest::writeFile(media + "/main_mode.lua", mainMode);
        names["main_mode_lua"] = "/main_mode.lua";
        for (const auto& level : levels) {
            qvtest::writeFile(media + "/levels/" + level.first + ".lua", level.second);
            names[level.first + "_lua"] = "/levels/" + level.first + ".lua";
        }
        qvtest::writeMedia(media, {{"default", names}});
        // The engine is made last, once every script and the media list for package "default" are
        // written.
        mEngine = std::make_unique<qvtest::MediaEngine>(mDir.path());
    }

private:
    // Declared before mEngine, so the folder outlives the engine, since members are destroyed in
    // reverse order.
    qvtest::TempDir mDir;
    std::unique_ptr<qvtest::MediaEngine> mEngine;
};

// Owns a tree from readEpisodes or shape and frees it with deleteEpisodes when the test's scope
// ends. level() indexes episode, part and level without checks.
struct Tree {
    explicit Tree(EpisodeList e) : episodes(std::move(e)) {}
    ~Tree() { deleteEpisodes(episodes); }
    EpisodeLevel* level(size_t e, size_t p, size_t l) { return episodes[e]->mParts[p]->mLevels[l]; }
    EpisodeList episodes;
};

// Part and level ids run on across episodes, so episode 1's only part gets id 2 and its level
// 'six' gets id 5, after the five levels of episode 0. Within a part, a level without back1 or
// back2 takes the previous level's value ('three' keeps b1 but sets f3); part 1 starts with none.
const char kTwoEpisodes[] = R"(
episodes = {
  { mapScene = "map_a_xml", parts = {
      { openMarker = "open_a", levels = {
          { file = "one", back1 = "b1", back2 = "f1" },
          { file = "two", title = "#LEVEL_TWO" },
          { file = "three", title = "Plain", back2 = "f3", movieScene = "movie_xml" } } },
      { levels = { { file = "four" }, { file = "five", back1 = "b5" } } } } },
  { parts = { { levels = { { file = "six" } } } } },
}
)";

TEST(Episodes, TreeIdsTitlesAndInheritedBackgroundsFollowTheData) {
    // Level 'five' has no script, so it gets the default thresholds {500, 1000, 2000}; the 1500.9
    // in 'four' is cut to 1500.
    EpisodeContent content(kTwoEpisodes, {{"one", "GameField = { stars = {100} }"},
                                          {"two", "GameField = { stars = {10, 20, 30, 40} }"},
                                          {"three", "GameField = { }"},
                                          {"four", "GameField = { stars = {1500.9, 3000} }"}});
    Tree t(readEpisodes("main_mode_lua", ""));
    ASSERT_EQ(t.episodes.size(), 2u);
    ASSERT_EQ(t.episodes[0]->mParts.size(), 2u);
    EXPECT_EQ(t.episodes[0]->mMapScene, "map_a_xml");
    EXPECT_EQ(t.episodes[1]->mMapScene, "");
    EXPECT_EQ(t.episodes[1]->mId, 1);
    EXPECT_EQ(t.episodes[0]->mParts[0]->mOpenMarker, "open_a");
    EXPECT_FALSE(t.episodes[0]->mParts[0]->mClosed);
    EXPECT_TRUE(t.episodes[0]->mParts[1]->mClosed);
    EXPECT_TRUE(t.episodes[1]->mParts[0]->mClosed);
    EXPECT_EQ(t.episodes[1]->mParts[0]->mId, 2);
    EXPECT_EQ(t.level(1, 0, 0)->mId, 5);

    struct Want {
        size_t p, l;
        const char* title;
        bool textId;
        const char* back1;
        const char* back2;
        int32_t stars[3];
    };
    const Want wants[] = {
        {0, 0, "one", false, "b1", "f1", {100, 1000, 2000}},     // missing entries from the defaults
        {0, 1, "LEVEL_TWO", true, "b1", "f1", {10, 20, 30}},     // beyond three is ignored
        {0, 2, "Plain", false, "b1", "f3", {500, 1000, 2000}},   // no "stars"
        {1, 0, "four", false, "", "", {1500, 3000, 2000}},       // no inheritance across parts
        {1, 1, "five", false, "b5", "", {500, 1000, 2000}},      // no script at all
    };
    for (const Want& w : wants) {
        const EpisodeLevel* level = t.level(0, w.p, w.l);
        EXPECT_EQ(level->mTitle, w.title) << level->mFile;
        EXPECT_EQ(level->mTitleIsTextId, w.textId) << level->mFile;
        EXPECT_EQ(level->mBack1, w.back1) << level->mFile;
        EXPECT_EQ(level->mBack2, w.back2) << level->mFile;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(level->mStarThresholds[i], w.stars[i]) << level->mFile << " " << i;
        EXPECT_FALSE(level->mCompleted);
    }
    EXPECT_EQ(t.level(0, 0, 2)->mMovieScene, "movie_xml");
}

TEST(Episodes, ThresholdsComeFromTheScriptNamedWithTheSuffix) {
    EpisodeContent content("episodes = { { parts = { { levels = { { file = \"one\" } } } } } }",
                           {{"one_hard", "GameField = { stars = {100} }"}, {"one", "GameField = { stars = {7} }"}});
    // With the suffix '_hard' the thresholds come from 'one_hard' (100), not from 'one' (7), while
    // the two missing entries still take the defaults 1000 and 2000.
    Tree t(readEpisodes("main_mode_lua", "_hard"));
    const int32_t* stars = t.level(0, 0, 0)->mStarThresholds;
    EXPECT_EQ(stars[0], 100);
    EXPECT_EQ(stars[1], 1000);
    EXPECT_EQ(stars[2], 2000);
}

TEST(Episodes, MissingDataGivesNoEpisodes) {
    // A script with no episodes table and a name with no script behind it both yield an empty
    // list.
    EpisodeContent content("nothing = 1", {});
    Tree t(readEpisodes("main_mode_lua", ""));
    EXPECT_TRUE(t.episodes.empty());
    Tree missing(readEpisodes("absent_lua", ""));
    EXPECT_TRUE(missing.episodes.empty());
}

// A tree of the given shape without content: parts[e][p] = level count.
EpisodeList shape(const std::vector<std::vector<int>>& parts) {
    // Ids count on across episodes as readEpisodes numbers them: shape({{3, 2}, {2}}) gives parts
    // 0 to 2 and levels 0 to 6. updateLocks then decides which parts are closed.
    EpisodeList episodes;
    int32_t level = 0, part = 0;
    for (size_t e = 0; e < parts.size(); ++e) {
        Episode* episode = new Episode();
        episode->mId = int32_t(e);
        for (int count : parts[e]) {
            EpisodePart* p = new EpisodePart();
            p->mId = part++;
            for (int l = 0; l < count; ++l) {
                EpisodeLevel* lv = new EpisodeLevel();
                lv->mId = level++;
                p->mLevels.push_back(lv);
            }
            episode->mParts.push_back(p);
        }
        episodes.push_back(episode);
    }
    updateLocks(episodes);
    return episodes;
}

// Marks the first `levels` levels of that part completed and leaves the rest as they are.
void complete(EpisodeList& episodes, size_t e, size_t p, size_t levels) {
    for (size_t l = 0; l < levels; ++l) episodes[e]->mParts[p]->mLevels[l]->mCompleted = true;
}

TEST(Episodes, ProgressPositionIsTheFirstLevelNotCompleted) {
    struct Case {
        const char* name;
        std::function<void(EpisodeList&)> play;
        int32_t e, p, l;
        bool progress;
    };
    // The tree is episode 0 with parts of 3 and 2 levels, plus episode 1 with one part of 2. A
    // completed part moves the position into the next part even while that part is closed. With
    // everything done, the position stays on the last level (1, 0, 1). Only the leading run of
    // completed levels counts, so a gap before level 1 leaves the position at the start with no
    // progress.
    const Case cases[] = {
        {"fresh", [](EpisodeList&) {}, 0, 0, 0, false},
        {"first level", [](EpisodeList& t) { complete(t, 0, 0, 1); }, 0, 0, 1, true},
        {"part complete, next closed", [](EpisodeList& t) { complete(t, 0, 0, 3); }, 0, 1, 0, true},
        {"part complete, next open",
         [](EpisodeList& t) {
             complete(t, 0, 0, 3);
             t[0]->mParts[1]->mClosed = false;
             complete(t, 0, 1, 1);
         },
         0, 1, 1, true},
        {"episode complete",
         [](EpisodeList& t) {
             complete(t, 0, 0, 3);
             t[0]->mParts[1]->mClosed = false;
             complete(t, 0, 1, 2);
         },
         1, 0, 0, true},
        {"everything complete",
         [](EpisodeList& t) {
             for (size_t e = 0; e < 2; ++e)
                 for (size_t p = 0; p < t[e]->mParts.size(); ++p) {
                     t[e]->mParts[p]->mClosed = false;
                     complete(t, e, p, t[e]->mParts[p]->mLevels.size());
                 }
         },
         1, 0, 1, true},
        {"a gap keeps the leading run",
         [](EpisodeList& t) {
             t[0]->mParts[0]->mLevels[1]->mCompleted = true;
         },
         0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh tree, so no case sees another's completions.
        Tree t(shape({{3, 2}, {2}}));
        c.play(t.episodes);
        const ProgressPosition at = computeProgressPosition(t.episodes);
        EXPECT_EQ(at.episode, c.e) << c.name;
        EXPECT_EQ(at.part, c.p) << c.name;
        EXPECT_EQ(at.level, c.l) << c.name;
        EXPECT_EQ(at.hasProgress, c.progress) << c.name;
    }
}

TEST(Episodes, ClosingAPartClosesAndClearsEveryLaterPart) {
    Tree t(shape({{2, 2}, {2}}));
    for (size_t e = 0; e < 2; ++e)
        for (EpisodePart* p : t.episodes[e]->mParts) {
            p->mClosed = false;
            for (EpisodeLevel* l : p->mLevels) {
                l->mCompleted = true;
                l->mBestScore = 900;
            }
        }
    t.episodes[0]->mParts[0]->mClosed = true;  // even the first part: it is opened again
    t.episodes[0]->mParts[1]->mClosed = true;
    // updateLocks opens the first part of the first episode again and keeps its levels. The closed
    // part keeps its completed levels, and every part after it is closed with its levels cleared,
    // its best score back to 0.
    updateLocks(t.episodes);
    EXPECT_FALSE(t.episodes[0]->mParts[0]->mClosed);
    EXPECT_TRUE(t.level(0, 0, 1)->mCompleted);
    EXPECT_EQ(t.level(0, 0, 1)->mBestScore, 900);
    // The closed part keeps its levels; the part after it is cleared.
    EXPECT_TRUE(t.level(0, 1, 0)->mCompleted);
    EXPECT_TRUE(t.episodes[1]->mParts[0]->mClosed);
    EXPECT_FALSE(t.level(1, 0, 0)->mCompleted);
    EXPECT_EQ(t.level(1, 0, 1)->mBestScore, 0);
    // A closed part still counts as complete by its levels, yet the episode holding it does not.
    // resetEpisode closes the first part as well and clears its levels.
    EXPECT_FALSE(isEpisodeComplete(t.episodes[0]));
    EXPECT_TRUE(isPartComplete(t.episodes[0]->mParts[1]));
    resetEpisode(t.episodes[0]);
    EXPECT_TRUE(t.episodes[0]->mParts[0]->mClosed);
    EXPECT_FALSE(t.level(0, 0, 0)->mCompleted);
}

TEST(Episodes, FriendsListsKeepAtMostFiveWithThePlayerLastBeforeSorting) {
    const FriendProgressMap many = {{1, 3}, {2, 0}, {3, 9}, {4, 1}, {5, 4}, {6, 4}, {7, 8}, {8, 2}, {42, 5}};
    std::vector<FriendProgress> list = buildFriendsProgressList(many, 42);
    ASSERT_EQ(list.size(), 5u);
    // Ids 1, 3, 4, 5 (the first four with progress) and the player, sorted by value, ties in order.
    const uint64_t ids[] = {3, 42, 5, 1, 4};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(list[i].userId, ids[i]) << i;
    // An own id absent from the map still caps the list at five, all of them friends.
    EXPECT_EQ(buildFriendsProgressList(many, 99).size(), 5u);
    EXPECT_EQ(buildFriendsProgressList({{0, 7}, {1, 2}}, 0).size(), 1u);  // an own id of 0 is left out
    EXPECT_TRUE(buildFriendsProgressList({}, 0).empty());
    // Only friends at 0 are listed as without progress; the player is never listed, even at 0.
    EXPECT_EQ(buildFriendsWithoutProgressList(many, 42), std::vector<uint64_t>{2});
    EXPECT_EQ(buildFriendsWithoutProgressList({{42, 0}, {7, 0}}, 42), std::vector<uint64_t>{7});
}

TEST(Episodes, ShippedEpisodesHaveTheirPartsWithThresholdsFromTheirLevels) {
    const std::string media = QV_SOURCE_DIR "/media";
    const std::string list = qvtest::readFile(media + "/filelists/flow.lua");
    // Each match gives a script's name (ending in _lua) and its path under media. The files are
    // loaded into a SpriteWorld before the episodes are read.
    const std::regex entry("name = \"([^\"]+_lua)\", filename = \"([^\"]+)\"");
    std::vector<qvtest::SpriteMediaFile> files;
    for (std::sregex_iterator it(list.begin(), list.end(), entry), end; it != end; ++it)
        files.push_back({(*it)[1], (*it)[2], qvtest::readFile(media + std::string((*it)[2]))});
    qvtest::SpriteWorld world(files);
    Tree t(readEpisodes("main_mode_lua", ""));
    ASSERT_EQ(t.episodes.size(), 2u);
    ASSERT_EQ(t.episodes[0]->mParts.size(), 2u);
    ASSERT_EQ(t.episodes[1]->mParts.size(), 1u);
    EXPECT_EQ(t.episodes[1]->mMapScene, "map_episode_2_xml");
    // Each part's last level, and no other, plays that part's cutscene after its first win.
    const std::vector<std::string> endings{"cutscene_part_1_xml", "cutscene_part_2_xml", "cutscene_part_3_xml"};
    size_t ending = 0;
    for (const Episode* episode : t.episodes)
        for (EpisodePart* part : episode->mParts) {
            ASSERT_FALSE(part->mLevels.empty());
            for (EpisodeLevel* level : part->mLevels) {
                EXPECT_FALSE(level->mBack1.empty()) << level->mFile;
                EXPECT_LT(level->mStarThresholds[0], level->mStarThresholds[1]) << level->mFile;
                EXPECT_LT(level->mStarThresholds[1], level->mStarThresholds[2]) << level->mFile;
                // A first threshold unlike the default shows that the level's own script supplied
                // it, not the fallback.
                EXPECT_NE(level->mStarThresholds[0], kDefaultStarThresholds[0]) << level->mFile;
                if (level != part->mLevels.back()) EXPECT_EQ(level->mMovieScene, "") << level->mFile;
            }
            ASSERT_LT(ending, endings.size());
            EXPECT_EQ(part->mLevels.back()->mMovieScene, endings[ending++]) << part->mLevels.back()->mFile;
        }
    EXPECT_EQ(ending, endings.size());
    EXPECT_EQ(t.episodes[0]->mParts[1]->mLevels.back()->mFile, "meadow_10");
    EXPECT_EQ(t.episodes[1]->mParts[0]->mLevels.back()->mFile, "glade_4");
}

}  // namespace

// The scores on one level leave out the player and friends without one there;
// the friend passed is the first one a new score beats, unless the old best had
// already beaten that one.
TEST(Episodes, APassedFriendIsTheFirstOneTheNewScoreBeatsAndTheOldBestDidNot) {
    // Scores are kept per user, by level. At level 0, friend 5's score of 0 and the player 42 are
    // dropped, leaving friend 1 at 700, then friend 3 at 500.
    const FriendLevelScores scores = {{1, {{0, 700}, {1, 900}}}, {3, {{0, 500}}}, {5, {{0, 0}}}, {42, {{0, 9000}}}};
    const std::vector<FriendProgress> atFirst = friendScoresAtLevel(scores, 0, 42);
    ASSERT_EQ(atFirst.size(), 2u);
    EXPECT_EQ(atFirst[0].userId, 1u);
    EXPECT_EQ(atFirst[1].progress, 500);
    EXPECT_TRUE(friendScoresAtLevel(scores, 7, 42).empty());
    struct Case {
        int32_t oldBest, score;
        bool passed;
        uint64_t friendId;
    } cases[] = {
        {0, 1000, true, 1},   // beats both: the first in id order
        {0, 600, true, 3},    // beats only Friend3
        {0, 400, false, 0},   // beats nobody
        {800, 1000, false, 0},  // Friend1 was passed before
        {600, 800, true, 1},  // the old best had passed Friend3 only
        {1000, 1200, false, 0},
    };
    // Take the case 600 to 800: the old best already beat friend 3's 500 but not friend 1's 700,
    // which 800 beats, so friend 1 is the one passed. From an old best of 800, both friends were
    // already beaten, so no one is passed.
    for (const Case& c : cases) {
        FriendProgress passed;
        EXPECT_EQ(findPassedFriend(atFirst, c.oldBest, c.score, &passed), c.passed) << c.oldBest << " " << c.score;
        if (c.passed) EXPECT_EQ(passed.userId, c.friendId) << c.oldBest << " " << c.score;
    }
}
