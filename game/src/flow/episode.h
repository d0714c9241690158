#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The main mode's fixed tree of episodes, parts and levels read from
// "main_mode_lua", with the player's progress kept in it.

struct EpisodeLevel {
    int32_t mId = 0;
    std::string mFile;
    bool mCompleted = false;
    std::string mTitle;
    bool mTitleIsTextId = false;
    std::string mBack1;
    std::string mBack2;
    std::string mMovieScene;
    int32_t mBestScore = 0;
    int32_t mStarThresholds[3] = {500, 1000, 2000};
    // False when the level's script did not load or failed: the thresholds are
    // then only the defaults, and its stars cannot be told.
    bool mStarThresholdsRead = true;
};

struct EpisodePart {
    EpisodePart() = default;
    EpisodePart(const EpisodePart&) = delete;
    EpisodePart& operator=(const EpisodePart&) = delete;
    ~EpisodePart();

    std::vector<EpisodeLevel*> mLevels;
    std::string mOpenMarker;
    bool mClosed = true;
    int32_t mId = 0;
};

struct Episode {
    Episode() = default;
    Episode(const Episode&) = delete;
    Episode& operator=(const Episode&) = delete;
    ~Episode();

    std::vector<EpisodePart*> mParts;
    std::string mMapScene;
    int32_t mId = 0;
};

using EpisodeList = std::vector<Episode*>;

// Thresholds for one, two and three stars when a level names none.
constexpr int32_t kDefaultStarThresholds[3] = {500, 1000, 2000};

// Reads the tree from a data script of package "default"; ids count from 0 in
// load order. Each level's thresholds come from its script, the file stem
// followed by the suffix and "_lua". A missing script or "episodes" table gives
// no episodes (one error line; why, when given, gets the line's text).
EpisodeList readEpisodes(const std::string& script, const std::string& suffix, std::string* why = nullptr);
void deleteEpisodes(EpisodeList& episodes);

// The level files in list order.
std::vector<std::string> levelFiles(const EpisodeList& episodes);
// A level's map stone and its saved progress are found by its file, so a list
// that names a file twice cannot be played: says so of the first such file and
// of `where` (the list's file), or gives empty when each is named once.
std::string levelListedTwiceProblem(const std::vector<std::string>& files, const std::string& where);

// The "stars" of the script's "GameField" table, completed from the defaults;
// false (the defaults) when the script is missing or failed.
bool readStarThresholds(const std::string& levelScript, int32_t thresholds[3]);

// Opens the very first part; a part after a closed part is closed with its levels cleared.
void updateLocks(EpisodeList& episodes);
bool isPartComplete(const EpisodePart* part);
bool isEpisodeComplete(const Episode* episode);
// Every level not completed with no score, every part closed.
void resetEpisode(Episode* episode);

// The first level not yet completed.
struct ProgressPosition {
    int32_t episode = 0;
    int32_t part = 0;
    int32_t level = 0;
    bool hasProgress = false;
};
ProgressPosition computeProgressPosition(const EpisodeList& episodes);

// The friends' lists for the list windows, from a map of user id to progress.
struct FriendProgress {
    uint64_t userId = 0;
    int32_t progress = 0;
};
using FriendProgressMap = std::map<uint64_t, int32_t>;
std::vector<FriendProgress> buildFriendsProgressList(const FriendProgressMap& progress, uint64_t playerId);
std::vector<uint64_t> buildFriendsWithoutProgressList(const FriendProgressMap& progress, uint64_t playerId);
// The friends' best scores on one level (above 0, the player left out), in user id order.
using FriendLevelScores = std::map<uint64_t, std::map<int32_t, int32_t>>;
std::vector<FriendProgress> friendScoresAtLevel(const FriendLevelScores& scores, int32_t levelId, uint64_t playerId);
// The friend a new score has just overtaken: the first one scoring above 0 and
// below `score`, unless that is also the first one below `oldBest` (passed before).
bool findPassedFriend(const std::vector<FriendProgress>& scores, int32_t oldBest, int32_t score,
                      FriendProgress* passed);
