/*
 * Builds the episode tree from a Lua data script and answers questions about the progress kept in
 * it. readEpisodes walks the "episodes" array through EpisodeReader, which numbers the nodes and
 * reads each level's star thresholds from that level's own script. The caller owns the returned
 * tree and frees it with deleteEpisodes, whose deletes cascade through the Episode and EpisodePart
 * destructors. The lock, completion and position functions read or rewrite the completed, score
 * and closed flags. The friend functions filter and order plain maps of user ids to scores.
 */
#include "flow/episode.h"

#include <algorithm>
#include <set>

#include "file_system.h"
#include "format_string.h"
#include "log_system.h"
#include "lua_script2.h"

extern "C" {
#include <lua.h>
}

// A part owns its levels, as an episode owns its parts.
EpisodePart::~EpisodePart() {
    for (EpisodeLevel* level : mLevels) delete level;
    mLevels.clear();
}

Episode::~Episode() {
    for (EpisodePart* part : mParts) delete part;
    mParts.clear();
}

namespace {

// Calls visit once per table entry 1..n of the table on top, opened as the current table.
template <class F>
void forEachEntry(QV::LuaScript2& lua, F visit) {
    lua_State* L = lua.state();
    // The walk stops at the first index that holds no table, so a gap or a non-table entry ends
    // the list and later entries are not read.
    for (int i = 1;; ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        lua.openTopTable();
        visit();
        lua.closeTable();
        // Drops the entry that lua_rawgeti pushed for this index.
        lua_pop(L, 1);
    }
}

// The counters run over the whole read, not per part. With two parts of three levels, the second
// part's levels get ids 3, 4 and 5.
struct EpisodeReader {
    std::string suffix;
    int32_t nextLevel = 0;
    int32_t nextPart = 0;
    int32_t nextEpisode = 0;

    EpisodeLevel* readLevel(QV::LuaScript2& lua, const EpisodeLevel* previous) {
        EpisodeLevel* level = new EpisodeLevel();
        level->mId = nextLevel++;
        lua.getString("file", &level->mFile);
        lua.getString("back1", &level->mBack1);
        lua.getString("back2", &level->mBack2);
        lua.getString("movieScene", &level->mMovieScene);
        std::string title;
        // With no "title" the file name is used. A leading '#' marks a text id: "#intro" is kept
        // as "intro" with mTitleIsTextId set. An empty title stays empty.
        if (!lua.getString("title", &title)) {
            level->mTitle = level->mFile;
        } else if (!title.empty() && title[0] == '#') {
            level->mTitle = title.substr(1);
            level->mTitleIsTextId = true;
        } else {
            level->mTitle = title;
        }
        // Only levels of the same part inherit; the first level of each part keeps its own
        // backgrounds. The previous level already inherited, so one named background carries down
        // a run of levels that name none.
        if (previous) {
            if (level->mBack1.empty()) level->mBack1 = previous->mBack1;
            if (level->mBack2.empty()) level->mBack2 = previous->mBack2;
        }
        // For file "level1" and suffix "_hd" the script read is "level1_hd_lua".
        level->mStarThresholdsRead = readStarThresholds(level->mFile + suffix + "_lua", level->mStarThresholds);
        return level;
    }

    EpisodePart* readPart(QV::LuaScript2& lua) {
        EpisodePart* part = new EpisodePart();
        part->mId = nextPart++;
        // Every part starts closed; readEpisode opens only the first part of episode 0.
        part->mClosed = true;
        if (lua.openTable("levels")) {
            forEachEntry(lua, [&] {
                part->mLevels.push_back(readLevel(lua, part->mLevels.empty() ? nullptr : part->mLevels.back()));
            });
            lua.closeTable();
        }
        lua.getString("openMarker", &part->mOpenMarker);
        return part;
    }

    Episode* readEpisode(QV::LuaScript2& lua) {
        Episode* episode = new Episode();
        episode->mId = nextEpisode++;
        lua.getString("mapScene", &episode->mMapScene);
        if (lua.openTable("parts")) {
            forEachEntry(lua, [&] { episode->mParts.push_back(readPart(lua)); });
            lua.closeTable();
        }
        if (episode->mId == 0 && !episode->mParts.empty()) episode->mParts[0]->mClosed = false;
        return episode;
    }
};

}  // namespace

std::vector<std::string> levelFiles(const EpisodeList& episodes) {
    std::vector<std::string> files;
    for (const Episode* episode : episodes)
        for (const EpisodePart* part : episode->mParts)
            for (const EpisodeLevel* level : part->mLevels) files.push_back(level->mFile);
    return files;
}

std::string levelListedTwiceProblem(const std::vector<std::string>& files, const std::string& where) {
    std::set<std::string> listed;
    for (const std::string& file : files)
        if (!listed.insert(file).second)
            return "The level '" + file + "' is listed twice in " + where + "; each level may be listed once";
    return std::string();
}

EpisodeList readEpisodes(const std::string& script, const std::string& suffix, std::string* why) {
    EpisodeList episodes;
    auto refuse = [&](const std::string& reason) {
        const std::string text = "No episodes in " + QV::contentFileText(script) + ": " + reason;
        QV::logLine("ERROR: " + text);
        if (why) *why = text;
    };
    QV::LuaScript2 lua(QV::createLuaState());
    lua.limitWork(QV::kScriptWorkLimit);
    const QV::ScriptLoad loaded = lua.loadScriptChecked(script, "default");
    // The reasons are checked in order: a missing file, then load error text, then a read failure,
    // and otherwise the absent table.
    if (loaded != QV::ScriptLoad::Loaded || !lua.openTable("episodes")) {
        refuse(loaded == QV::ScriptLoad::Missing ? "missing"
               : !lua.loadError().empty()     ? lua.loadError()
               : lua.failed()                 ? lua.readError()
                                              : "no table \"episodes\"");
        return episodes;
    }
    EpisodeReader reader;
    reader.suffix = suffix;
    forEachEntry(lua, [&] { episodes.push_back(reader.readEpisode(lua)); });
    lua.closeTable();
    if (lua.failed()) {
        // A tree read only in part would give the profile's progress the wrong shape.
        refuse(lua.readError());
        // deleteEpisodes also clears the list, so the caller gets it empty.
        deleteEpisodes(episodes);
    } else if (episodes.empty()) {
        refuse("the table \"episodes\" is empty");
    }
    return episodes;
}

void deleteEpisodes(EpisodeList& episodes) {
    for (Episode* episode : episodes) delete episode;
    episodes.clear();
}

bool readStarThresholds(const std::string& levelScript, int32_t thresholds[3]) {
    // Filled first, so every return path leaves at least the defaults.
    for (int i = 0; i < 3; ++i) thresholds[i] = kDefaultStarThresholds[i];
    QV::LuaScript2 lua(QV::createLuaState());
    lua.limitWork(QV::kScriptWorkLimit);
    // Said once a run: the board meets the same fault of the script when the level is played.
    auto report = [&levelScript](const std::string& why) {
        QV::logLineOnce(levelScript + ": " + why,
                        "ERROR: Level script " + QV::contentFileText(levelScript) + " failed: " + why);
    };
    // A load that fails with no load error text returns false without a log line.
    if (!lua.loadScript(levelScript, "default")) {
        if (!lua.loadError().empty()) report(lua.loadError());
        return false;
    }
    if (lua.openTable("GameField")) {
        if (lua.openTable("stars")) {
            // Level data gives at most three; anything beyond is ignored.
            for (int i = 0; i < 3; ++i) {
                float value = 0.0f;
                // Reading stops at the first missing entry: stars {800} gives 800, 1000, 2000. The
                // conversion truncates, so 750.9 becomes 750.
                if (!lua.getFloatAt(i + 1, &value)) break;
                thresholds[i] = int32_t(value);
            }
            lua.closeTable();
        }
        lua.closeTable();
    }
    if (lua.failed()) {
        report(lua.readError());
        // Restored because the failure may come after some values were written.
        for (int i = 0; i < 3; ++i) thresholds[i] = kDefaultStarThresholds[i];
        return false;
    }
    return true;
}

void updateLocks(EpisodeList& episodes) {
    // previous runs across episode boundaries, so an episode's first part follows the previous
    // episode's last part. A part after an open part keeps its own closed flag; only the very
    // first part is opened here.
    const EpisodePart* previous = nullptr;
    for (Episode* episode : episodes) {
        for (EpisodePart* part : episode->mParts) {
            if (!previous) {
                part->mClosed = false;
            } else if (previous->mClosed) {
                part->mClosed = true;
                for (EpisodeLevel* level : part->mLevels) {
                    level->mCompleted = false;
                    level->mBestScore = 0;
                }
            }
            previous = part;
        }
    }
}

bool isPartComplete(const EpisodePart* part) {
    for (const EpisodeLevel* level : part->mLevels)
        if (!level->mCompleted) return false;
    return true;
}

bool isEpisodeComplete(const Episode* episode) {
    // A closed part counts as incomplete even when all its levels are completed. A part with no
    // levels counts as complete.
    for (const EpisodePart* part : episode->mParts)
        if (!isPartComplete(part) || part->mClosed) return false;
    return true;
}

void resetEpisode(Episode* episode) {
    for (EpisodePart* part : episode->mParts) {
        part->mClosed = true;
        for (EpisodeLevel* level : part->mLevels) {
            level->mCompleted = false;
            level->mBestScore = 0;
        }
    }
}

// Each complete episode moves the position one episode on, capped at the last. The first
// incomplete episode ends the walk. With three episodes, the first complete, the second's part 0
// complete and open, and 2 of its part 1's levels done, the result is episode 1, part 1, level 2.
// When every episode is complete, it points at the last level of the last part of the last
// episode.
ProgressPosition computeProgressPosition(const EpisodeList& episodes) {
    ProgressPosition at;
    const int32_t episodeCount = int32_t(episodes.size());
    for (const Episode* episode : episodes) {
        const int32_t partCount = int32_t(episode->mParts.size());
        if (isEpisodeComplete(episode)) {
            at.episode = std::min(at.episode + 1, episodeCount - 1);
            at.part = std::max(partCount - 1, 0);
            at.level = partCount > 0 ? std::max(int32_t(episode->mParts.back()->mLevels.size()) - 1, 0) : 0;
            continue;
        }
        at.part = 0;
        at.level = 0;
        for (const EpisodePart* part : episode->mParts) {
            if (isPartComplete(part) && !part->mClosed) {
                at.part = std::min(at.part + 1, partCount - 1);
                continue;
            }
            int32_t leading = 0;
            while (leading < int32_t(part->mLevels.size()) && part->mLevels[size_t(leading)]->mCompleted) ++leading;
            // A closed part whose levels are all completed gives its last level; a part with no
            // levels gives 0.
            at.level = std::max(std::min(leading, int32_t(part->mLevels.size()) - 1), 0);
            break;
        }
        break;
    }
    // The very first level of the tree counts as no progress.
    at.hasProgress = at.episode != 0 || at.part != 0 || at.level != 0;
    return at;
}

// Friends above 0 are taken in user id order and cut to 5, or to 4 when the player is in the map,
// before sorting. The cut therefore keeps the lowest ids. The player is then added, even at 0,
// unless their id is 0. The stable sort orders by progress, highest first, and keeps id order
// among ties.
std::vector<FriendProgress> buildFriendsProgressList(const FriendProgressMap& progress, uint64_t playerId) {
    size_t limit = 5;
    const auto own = progress.find(playerId);
    if (own != progress.end()) limit = 4;
    std::vector<FriendProgress> list;
    for (const auto& entry : progress)
        if (entry.second > 0 && entry.first != playerId) list.push_back({entry.first, entry.second});
    if (list.size() > limit) list.resize(limit);
    if (own != progress.end() && own->first != 0) list.push_back({own->first, own->second});
    std::stable_sort(list.begin(), list.end(),
                     [](const FriendProgress& a, const FriendProgress& b) { return a.progress > b.progress; });
    return list;
}

std::vector<uint64_t> buildFriendsWithoutProgressList(const FriendProgressMap& progress, uint64_t playerId) {
    std::vector<uint64_t> ids;
    for (const auto& entry : progress)
        if (entry.first != playerId && entry.second == 0) ids.push_back(entry.first);
    return ids;
}

std::vector<FriendProgress> friendScoresAtLevel(const FriendLevelScores& scores, int32_t levelId, uint64_t playerId) {
    std::vector<FriendProgress> list;
    for (const auto& [userId, levels] : scores) {
        const auto at = levels.find(levelId);
        if (userId != playerId && at != levels.end() && at->second > 0) list.push_back({userId, at->second});
    }
    return list;
}

bool findPassedFriend(const std::vector<FriendProgress>& scores, int32_t oldBest, int32_t score,
                      FriendProgress* passed) {
    // With scores 900, 600, 300, an old best of 500 and a score of 700, beaten is 600 and before
    // is 300, so 600 is passed. With an old best of 650, before is also 600, so no friend is
    // reported.
    const auto beaten = std::find_if(scores.begin(), scores.end(),
                                     [score](const FriendProgress& f) { return f.progress > 0 && f.progress < score; });
    const auto before = std::find_if(scores.begin(), scores.end(),
                                     [oldBest](const FriendProgress& f) { return f.progress < oldBest; });
    if (beaten == scores.end() || beaten == before) return false;
    *passed = *beaten;
    return true;
}
