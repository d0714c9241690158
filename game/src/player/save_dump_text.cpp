/*
 * Turns one save file into plain "name = value" lines for inspection. dumpSaveFile checks the
 * container through inspectSaveFile, then picks a decoder by the file's base name: the social data
 * file, the last_profile id file, or a section table. Sections of that table go to dumpProfile,
 * dumpMainMode, dumpLevelRecords or dumpTutorial, and any other section is shown as hex. Every
 * decoder appends to one Lines buffer, whose text becomes the caller's output.
 * readEpisodeShapeFromLua runs a Lua level list to get the episode shape that dumpMainMode needs
 * to decode the MainMode tree; without it the tree is printed as raw bytes.
 */
#include "player/save_dump_text.h"

extern "C" {
#include <lua.h>
}

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "flow/episode.h"
#include "lua_script2.h"
#include "player/checked_stream.h"
#include "player/main_mode_level_records.h"
#include "social/facebook_data_saver.h"
#include "player/player_profile.h"
#include "player/profile_sections.h"
#include "player/save_file.h"
#include "tutorial/tutorial_progress.h"

namespace {

// Builds the dump as text, one "name = value\n" line per add, in call order; nothing is sorted or
// merged, so a name added twice appears twice.
class Lines {
public:
    // Formats the value with operator<<, so integers print in decimal and strings as they are;
    // callers cast uint8_t fields to int, since operator<< would print them as characters.
    template <typename T>
    void add(const std::string& name, const T& value) {
        std::ostringstream line;
        line << name << " = " << value << "\n";
        mText += line.str();
    }
    // Six significant digits keep stored volumes readable: 0.8f, held as 0.800000011920929, prints
    // as 0.8.
    void addFloat(const std::string& name, float value) {
        char text[64];
        std::snprintf(text, sizeof(text), "%.6g", double(value));
        add(name, std::string(text));
    }
    std::string& text() { return mText; }

private:
    std::string mText;
};

// Lowercase hex, two digits per byte and no separators: {0x1f, 0xa0} gives "1fa0". An empty vector
// gives "-", so a line never has an empty value.
std::string hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text.empty() ? "-" : text;
}

// Only '/' separates folders: "a/b/c" gives "c", and a name without a slash is returned whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Wraps text in double quotes and escapes '"' and '\' with a backslash, and every byte outside
// printable ASCII as \xHH, so keys holding spaces or newlines stay on one line: a"b followed by a
// newline becomes "a\"b\x0a".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 32 || u >= 127) {
            char esc[8];
            std::snprintf(esc, sizeof(esc), "\\x%02x", u);
            out += esc;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

// Reads the first int32 on a stream of its own because PlayerProfile::read consumes the same bytes
// from the start. The version is printed even when the read fails, and nothing else is then, since
// the profile may be only partly filled.
void dumpProfile(Lines& out, const std::vector<uint8_t>& bytes) {
    CheckedStream version(bytes.data(), bytes.size());
    const int32_t v = AE::readValue<int32_t>(version);
    PlayerProfile p;
    CheckedStream stream(bytes.data(), bytes.size());
    const bool ok = p.read(stream);
    out.add("profile.version", v);
    out.add("profile.read_ok", ok ? 1 : 0);
    if (!ok) return;
    out.add("profile.profile_id", formatProfileId(p.mProfileId));
    out.add("profile.full_screen", int(p.mFullScreen));
    out.add("profile.custom_cursor", int(p.mCustomCursor));
    out.addFloat("profile.music_volume", p.mMusicVolume);
    out.addFloat("profile.sound_volume", p.mSoundVolume);
    out.add("profile.gold", p.mGold);
    out.add("profile.silver", p.mSilver);
    out.add("profile.stars_base", p.mStarsBase);
    out.add("profile.stars", p.getStars());
    for (int i = 0; i < kPassiveBoosterKinds; ++i) {
        out.add("profile.passive_booster." + std::to_string(i), int(p.mPassiveBoosters[i]));
    }
    for (int i = 0; i < kBoosterKinds; ++i) {
        out.add("profile.booster_count." + std::to_string(i), p.mBoosterCounts[i]);
    }
    out.add("profile.booster_unlock_notice", int(p.mBoosterUnlockNotice));
    // Lists are joined with commas, and "-" marks an empty list.
    std::string list;
    for (size_t i = 0; i < p.mUnlockedBoosters.size(); ++i) {
        list += (i ? "," : "") + std::to_string(p.mUnlockedBoosters[i]);
    }
    out.add("profile.unlocked_boosters", list.empty() ? "-" : list);
    list.clear();
    for (size_t i = 0; i < p.mUnlockedPassiveBoosters.size(); ++i) {
        list += (i ? "," : "") + std::to_string(p.mUnlockedPassiveBoosters[i]);
    }
    out.add("profile.unlocked_passive_boosters", list.empty() ? "-" : list);
    out.add("profile.star_grants", p.mStarGrants.size());
    for (size_t i = 0; i < p.mStarGrants.size(); ++i) {
        out.add("profile.star_grant." + std::to_string(i) + ".amount", p.mStarGrants[i].amount);
        out.add("profile.star_grant." + std::to_string(i) + ".time", p.mStarGrants[i].time);
    }
    out.add("profile.id_known", int(p.mIdKnown));
    out.add("profile.creation_time", p.mCreationTime);
    out.add("profile.day_stamp", p.mDayStamp);
    out.add("profile.day_index", p.mDayIndex);
    out.add("profile.launch_counter", p.mLaunchCounter);
    out.add("profile.passive_unlock_notice", int(p.mPassiveUnlockNotice));
    for (int i = 0; i < kPassiveBoosterKinds; ++i) {
        const std::string key = "profile.passive_purchase." + std::to_string(i);
        out.add(key + ".purchases", p.mPassivePurchases[i].purchases);
        out.add(key + ".time", p.mPassivePurchases[i].time);
    }
    for (int i = 0; i < kBoosterKinds; ++i) {
        const std::string key = "profile.booster_purchase." + std::to_string(i);
        out.add(key + ".purchases", p.mBoosterPurchases[i].purchases);
        out.add(key + ".time", p.mBoosterPurchases[i].time);
    }
    out.add("profile.gold_purchase_counter", p.mGoldPurchaseCounter);
    out.add("profile.bought_offers", p.mBoughtOffers.size());
    // Both key and value are quoted, since offer names are free text and could otherwise break the
    // line format.
    for (const auto& [key, value] : p.mBoughtOffers) {
        out.add("profile.bought_offer." + quoted(key), quoted(value));
    }
    out.add("profile.reserved_stamp", p.mReservedStamp);
}

// The first word tells the two layouts apart: 11 or above is a version word, and anything lower is
// the hearts count of the older, unversioned layout.
void dumpMainMode(Lines& out, const std::vector<uint8_t>& bytes, const SaveDumpOptions& options) {
    CheckedStream s(bytes.data(), bytes.size());
    const uint32_t v = AE::readValue<uint32_t>(s);
    out.add("MainMode.version", v >= 11 ? std::to_string(v) : std::string("none (older form)"));
    if (options.haveEpisodeShape) {
        // The shape is copied so each dump fills a fresh tree sized by the Lua level list; any
        // result other than Read prints read_ok 0 and nothing more.
        MainModeProgress progress = options.episodeShape;
        if (readMainModeSection(bytes.data(), bytes.size(), progress) != MainModeSectionRead::Read) {
            out.add("MainMode.read_ok", 0);
            return;
        }
        out.add("MainMode.read_ok", 1);
        out.add("MainMode.hearts", progress.hearts);
        out.add("MainMode.heart_time", progress.heartTime);
        out.add("MainMode.has_progress", progress.hasProgress ? 1 : 0);
        out.add("MainMode.extra_moves", progress.extraMoves);
        out.add("MainMode.current_episode", progress.currentEpisode);
        out.add("MainMode.current_part", progress.currentPart);
        out.add("MainMode.current_level", progress.currentLevel);
        out.add("MainMode.episodes", progress.episodes.size());
        for (size_t e = 0; e < progress.episodes.size(); ++e) {
            const std::string ek = "MainMode.episode." + std::to_string(e);
            out.add(ek + ".parts", progress.episodes[e].parts.size());
            for (size_t p = 0; p < progress.episodes[e].parts.size(); ++p) {
                const MainModePartProgress& part = progress.episodes[e].parts[p];
                const std::string pk = ek + ".part." + std::to_string(p);
                out.add(pk + ".closed", part.closed ? 1 : 0);
                for (size_t l = 0; l < part.levels.size(); ++l) {
                    const std::string lk = pk + ".level." + std::to_string(l);
                    out.add(lk + ".completed", part.levels[l].completed ? 1 : 0);
                    out.add(lk + ".best_score", part.levels[l].bestScore);
                }
            }
        }
        return;
    }
    // Without the episode data only the fixed fields can be told apart.
    CheckedStream f(bytes.data(), bytes.size());
    // A fresh stream re-reads from the start. From version 11 on, the version word is skipped
    // before the hearts; in the older layout the first word already is the hearts (hearts = v) and
    // the next line reads past it. Example: an old save starting with the word 5 prints hearts 5.
    if (v >= 11) AE::readValue<uint32_t>(f);
    const int32_t hearts = v >= 11 ? AE::readValue<int32_t>(f) : static_cast<int32_t>(v);
    if (v < 11) AE::readValue<uint32_t>(f);
    const int64_t heartTime = AE::readValue<int64_t>(f);
    const uint8_t hasProgress = AE::readValue<uint8_t>(f);
    const int32_t extraMoves = AE::readValue<int32_t>(f);
    // The current episode exists only from version 12; earlier saves read 0 here and the field is
    // not printed for them.
    const int32_t episode = v >= 12 ? AE::readValue<int32_t>(f) : 0;
    const int32_t part = AE::readValue<int32_t>(f);
    const int32_t level = AE::readValue<int32_t>(f);
    // A section too short for the fixed fields is caught here, after all of them are read, and no
    // value is printed then.
    if (f.failed()) {
        out.add("MainMode.read_ok", 0);
        return;
    }
    out.add("MainMode.hearts", hearts);
    out.add("MainMode.heart_time", heartTime);
    out.add("MainMode.has_progress", int(hasProgress));
    out.add("MainMode.extra_moves", extraMoves);
    if (v >= 12) out.add("MainMode.current_episode", episode);
    out.add("MainMode.current_part", part);
    out.add("MainMode.current_level", level);
    // Whatever follows the fixed fields is the episode tree, shown as hex because its shape is
    // unknown here.
    std::vector<uint8_t> tree(bytes.begin() + long(f.position()), bytes.end());
    out.add("MainMode.tree_bytes", hex(tree));
}

void dumpLevelRecords(Lines& out, const std::vector<uint8_t>& bytes) {
    const std::string key = kLevelRecordsSectionName;
    MainModeLevelRecords records;
    if (!readLevelRecords(bytes.data(), bytes.size(), records)) {
        out.add(key + ".read_ok", 0);
        return;
    }
    out.add(key + ".read_ok", 1);
    out.add(key + ".section_size", records.sectionSize);
    out.add(key + ".section_sum", records.sectionSum);
    // Each level is named by its quoted file; place says where it sits, either "e.p.l" indices in
    // the episode tree or "kept" for records held outside it.
    auto level = [&](const LevelRecord& record, const std::string& place) {
        const std::string lk = key + ".level." + quoted(record.file);
        out.add(lk + ".place", place);
        out.add(lk + ".completed", record.completed ? 1 : 0);
        out.add(lk + ".best_score", record.bestScore);
    };
    for (size_t e = 0; e < records.episodes.size(); ++e) {
        for (size_t p = 0; p < records.episodes[e].size(); ++p) {
            const LevelRecordPart& part = records.episodes[e][p];
            out.add(key + ".episode." + std::to_string(e) + ".part." + std::to_string(p) + ".closed",
                    part.closed ? 1 : 0);
            for (size_t l = 0; l < part.levels.size(); ++l)
                level(part.levels[l], std::to_string(e) + "." + std::to_string(p) + "." + std::to_string(l));
        }
    }
    for (const LevelRecord& record : records.kept) level(record, "kept");
}

// On a decode failure the decoder's message is printed, quoted. Otherwise each sequence shows its
// index when the record yields one, and its raw payload as hex when it does not.
void dumpTutorial(Lines& out, const std::vector<uint8_t>& bytes) {
    std::vector<TutorialProgressRecord> records;
    std::string error;
    if (!decodeTutorialProgress(bytes.data(), bytes.size(), &records, &error)) {
        out.add("tutorial.read_ok", 0);
        out.add("tutorial.error", quoted(error));
        return;
    }
    out.add("tutorial.sequences", records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string key = "tutorial." + std::to_string(i);
        out.add(key + ".name", quoted(records[i].name));
        int32_t index = 0;
        if (records[i].index(&index)) {
            out.add(key + ".index", index);
        } else {
            out.add(key + ".payload", hex(records[i].payload));
        }
    }
}

// Pushes the value under `name` of the table at `index` (not relative to the
// top), read raw: no metamethod of the file runs outside its bounded run,
// where an error would end the program.
void pushRawField(lua_State* L, int index, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, index);
}

// The text (or number) under `name` of the table on top; empty when none.
std::string rawStringField(lua_State* L, const char* name) {
    pushRawField(L, lua_gettop(L), name);
    std::string text;
    if (lua_isstring(L, -1)) {
        size_t length = 0;
        const char* chars = lua_tolstring(L, -1, &length);
        text.assign(chars, length);
    }
    lua_pop(L, 1);
    return text;
}

// Calls visit with each table entry 1..n of the table on top pushed, up to the first that is no table.
template <class F>
void forEachListEntry(lua_State* L, F visit) {
    // The list's stack slot is fixed before the loop, so visit may push and pop freely as long as
    // it leaves the stack as it found it; each entry is popped after visit.
    const int list = lua_gettop(L);
    for (int i = 1;; ++i) {
        lua_rawgeti(L, list, i);
        // A gap or a non-table value ends the walk: tables at 1, 2 and 4 yield only 1 and 2.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        visit();
        lua_pop(L, 1);
    }
}

}  // namespace

// shape is emptied first so a failure never leaves an earlier shape behind. When createLuaState
// gives null, false is returned without setting error.
bool readEpisodeShapeFromLua(const std::string& path, MainModeProgress& shape, std::string* error) {
    shape.episodes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    // The whole file is read into memory and run as text; the '@' prefix on the chunk name makes
    // Lua report the path as a file name in its messages.
    text << in.rdbuf();
    lua_State* L = QV::createLuaState();
    if (!L) return false;
    // Bounded as the game's run of it is: a runaway file is refused, not followed.
    if (!QV::runScriptText(L, text.str(), "@" + path, error)) {
        lua_close(L);
        return false;
    }
    pushRawField(L, LUA_GLOBALSINDEX, "episodes");
    if (!lua_istable(L, -1)) {
        if (error) *error = "no table \"episodes\"";
        lua_close(L);
        return false;
    }
    // Entries 1..n up to the first that is no table, as the game walks them:
    // named keys beside a list are no part of it.
    std::vector<std::string> files;
    // Each episode and part is appended even when its "parts" or "levels" value is missing, so
    // indices follow list order. Each level adds an empty record and pushes its file name in the
    // same order.
    forEachListEntry(L, [&] {
        MainModeEpisodeProgress episode;
        pushRawField(L, lua_gettop(L), "parts");
        if (lua_istable(L, -1)) {
            forEachListEntry(L, [&] {
                MainModePartProgress part;
                pushRawField(L, lua_gettop(L), "levels");
                if (lua_istable(L, -1)) {
                    forEachListEntry(L, [&] {
                        part.levels.emplace_back();
                        files.push_back(rawStringField(L, "file"));
                    });
                }
                // Pops the "levels" value pushed above, table or not, as the pop after the inner
                // walk does for "parts".
                lua_pop(L, 1);
                episode.parts.push_back(std::move(part));
            });
        }
        lua_pop(L, 1);
        shape.episodes.push_back(std::move(episode));
    });
    // The state is closed before the duplicate check, which needs only the collected file names.
    lua_close(L);
    // The game refuses such a list, so its saves have no shape from it.
    const std::string problem = levelListedTwiceProblem(files, "'" + path + "'");
    if (!problem.empty()) {
        shape.episodes.clear();
        if (error) *error = problem;
        return false;
    }
    return true;
}

// Each early exit still puts the lines so far into text and returns 1. A negative platform code
// means no version check: 0 is passed to inspectSaveFile and version_ok is not printed, so a
// BadVersion status does not count against intact.
int dumpSaveFile(const std::string& path, const SaveDumpOptions& options, std::string& text) {
    Lines out;
    out.add("file", path);
    SaveFileInfo info = inspectSaveFile(path, options.platformCode >= 0 ? options.platformCode : 0);
    if (info.status == SaveFileStatus::Missing || info.status == SaveFileStatus::ReadError) {
        out.add("status", saveFileStatusText(info.status));
        text = out.text();
        return 1;
    }
    out.add("file_size", info.fileSize);
    if (info.fileSize < kSaveFileHeaderSize) {
        out.add("status", "shorter than the 8-byte header");
        text = out.text();
        return 1;
    }
    out.add("checksum", info.storedChecksum);
    // A TooLarge file was read only as far as its header, so no checksum was computed and 0 is
    // printed instead of comparing.
    out.add("checksum_ok", info.status == SaveFileStatus::TooLarge ? 0 : (info.checksumOk() ? 1 : 0));
    out.add("version_word", info.versionWord);
    out.add("platform_code", info.platformCode());
    out.add("format", info.format());
    out.add("payload_size", info.fileSize - kSaveFileHeaderSize);
    // intact needs a checksum match, a format equal to kSaveFileFormat and a non-empty payload;
    // the platform half of the version word is judged only when a platform code was given.
    bool intact = info.status != SaveFileStatus::TooLarge && info.checksumOk() &&
                  info.format() == kSaveFileFormat && !info.payload.empty();
    if (options.platformCode >= 0) {
        out.add("version_ok", info.status == SaveFileStatus::Ok ? 1 : 0);
        intact = intact && info.status == SaveFileStatus::Ok;
    }
    out.add("status", intact ? "ok" : "damaged");
    // A TooLarge file has no payload to decode, so the dump ends after the header lines.
    if (info.status == SaveFileStatus::TooLarge) {
        text = out.text();
        return 1;
    }

    const std::string name = baseName(path);
    const std::vector<uint8_t>& payload = info.payload;
    // The decoder is chosen by file name alone, not by content.
    if (name == kFacebookDataFileName) {
        CheckedStream s(payload.data(), payload.size());
        // A count, then four uint32 words per entry. An entry is printed only when all four were
        // read, and read_ok needs the stream to end just after the last one, so trailing bytes
        // count as damage.
        const uint32_t count = AE::readValue<uint32_t>(s);
        out.add("facebook.entries", count);
        for (uint32_t i = 0; i < count && !s.failed(); ++i) {
            std::string words;
            for (int w = 0; w < 4; ++w) {
                const uint32_t word = AE::readValue<uint32_t>(s);
                words += (w ? " " : "") + std::to_string(word);
            }
            if (!s.failed()) out.add("facebook.entry." + std::to_string(i), words);
        }
        out.add("facebook.read_ok", (!s.failed() && s.atEnd()) ? 1 : 0);
    } else if (name.rfind("last_profile", 0) == 0) {
        if (payload.size() == 8) {
            uint64_t id = 0;
            // Little-endian: payload[0] becomes the lowest byte, so bytes 01 00 00 00 00 00 00 00
            // give id 1.
            for (int i = 7; i >= 0; --i) id = id << 8 | payload[size_t(i)];
            out.add("last_profile.profile_id", formatProfileId(id));
        } else {
            out.add("last_profile.read_ok", 0);
            out.add("payload", hex(payload));
        }
    } else {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> sections;
        // A payload that is no section table is shown whole as hex.
        if (!listSectionTable(payload.data(), payload.size(), sections)) {
            out.add("sections", "none (not a section table)");
            out.add("payload", hex(payload));
        } else {
            out.add("sections", sections.size());
            for (size_t i = 0; i < sections.size(); ++i) {
                out.add("section." + std::to_string(i),
                        quoted(sections[i].first) + " " + std::to_string(sections[i].second.size()));
            }
            // The list above gives the sections in stored order with their sizes; the dumps below
            // go through this map, keyed by name.
            SectionMap map;
            for (auto& [sectionName, bytes] : sections) map[sectionName] = bytes;
            for (const auto& [sectionName, bytes] : map) {
                if (sectionName == "profile") {
                    dumpProfile(out, bytes);
                } else if (sectionName == "MainMode") {
                    dumpMainMode(out, bytes, options);
                } else if (sectionName == kLevelRecordsSectionName) {
                    dumpLevelRecords(out, bytes);
                } else if (sectionName == "tutorial") {
                    dumpTutorial(out, bytes);
                } else {
                    // A section with no decoder here is shown as hex under its own name.
                    out.add(sectionName + ".bytes", hex(bytes));
                }
            }
        }
    }
    text = out.text();
    // The result reflects only the container: a section that failed to decode is reported in the
    // text but leaves the result unchanged.
    return intact ? 0 : 1;
}
