/*
 * Writes the main mode's level records as one versioned section and reads them back, then
 * reconciles records stored under one level list with the game's current list. The layout is
 * episodes of parts of levels, followed by "kept" records of played levels that the list no longer
 * names. readLevelRecords is the exact mirror of writeLevelRecords, so a change to the order of
 * fields must be made in both. The matching functions key every record by its level file name,
 * never by position.
 */
#include "player/main_mode_level_records.h"

#include <map>
#include <set>

#include "animationeditor/vector_stream.h"
#include "player/checked_stream.h"

// Section name under which these records are filed.
const char* const kLevelRecordsSectionName = "MainModeLevels";

namespace {

// Bytes the smallest entry of each kind takes, to refuse counts the rest cannot hold.
constexpr size_t kMinEpisodeBytes = 4;
// A part's closed byte plus its 4-byte level count.
constexpr size_t kMinPartBytes = 5;
// The completed byte and the 4-byte score leave one byte for the file string.
constexpr size_t kMinLevelBytes = 6;

void writeLevel(AE::DataStream& s, const LevelRecord& level) {
    AE::writeCString(s, level.file);
    AE::writeValue<uint8_t>(s, level.completed ? 1 : 0);
    AE::writeValue<int32_t>(s, level.bestScore);
}

// Success is judged once at the end from the stream's failed flag, so a short read of any field
// refuses the level.
bool readLevel(CheckedStream& s, LevelRecord& level) {
    level.file = readCStringChecked(s);
    level.completed = AE::readValue<uint8_t>(s) != 0;
    level.bestScore = AE::readValue<int32_t>(s);
    return !s.failed();
}

// A count whose entries cannot fit in what is left fails the stream.
uint32_t readCount(CheckedStream& s, size_t minEntryBytes) {
    const uint32_t count = AE::readValue<uint32_t>(s);
    // Dividing the remaining bytes, rather than multiplying the count, cannot overflow. With 20
    // bytes left and levels of at least 6 bytes, 20 / 6 = 3, so a count of 4 fails the stream.
    if (s.failed() || count > s.remaining() / minEntryBytes) {
        s.fail();
        return 0;
    }
    return count;
}

// File to record, the list's first entry of a file first, then the kept ones.
std::map<std::string, LevelRecord> byFile(const MainModeLevelRecords& records) {
    // emplace keeps the first record of a file, so a file listed twice keeps its earlier entry,
    // and a kept record only fills a file the list lacks.
    std::map<std::string, LevelRecord> found;
    for (const auto& episode : records.episodes)
        for (const LevelRecordPart& part : episode)
            for (const LevelRecord& level : part.levels) found.emplace(level.file, level);
    for (const LevelRecord& level : records.kept) found.emplace(level.file, level);
    return found;
}

std::set<std::string> listedFiles(const MainModeLevelRecords& records) {
    std::set<std::string> files;
    for (const auto& episode : records.episodes)
        for (const LevelRecordPart& part : episode)
            for (const LevelRecord& level : part.levels) files.insert(level.file);
    return files;
}

// A level counts as played when it was completed or has a nonzero best score.
bool played(const LevelRecord& level) { return level.completed || level.bestScore != 0; }

}  // namespace

void writeLevelRecords(AE::DataStream& s, const MainModeLevelRecords& records) {
    // Field order: version, size, sum, episode count, then per episode its part count, per part
    // its closed byte, level count and levels, and finally the kept levels.
    AE::writeValue<uint32_t>(s, kLevelRecordsVersion);
    AE::writeValue<uint32_t>(s, records.sectionSize);
    AE::writeValue<uint32_t>(s, records.sectionSum);
    AE::writeValue<uint32_t>(s, static_cast<uint32_t>(records.episodes.size()));
    for (const auto& episode : records.episodes) {
        AE::writeValue<uint32_t>(s, static_cast<uint32_t>(episode.size()));
        for (const LevelRecordPart& part : episode) {
            AE::writeValue<uint8_t>(s, part.closed ? 1 : 0);
            AE::writeValue<uint32_t>(s, static_cast<uint32_t>(part.levels.size()));
            for (const LevelRecord& level : part.levels) writeLevel(s, level);
        }
    }
    AE::writeValue<uint32_t>(s, static_cast<uint32_t>(records.kept.size()));
    for (const LevelRecord& level : records.kept) writeLevel(s, level);
}

bool readLevelRecords(const uint8_t* bytes, size_t size, MainModeLevelRecords& out) {
    CheckedStream s(bytes, size);
    // Everything is read into a local copy, so out is left untouched whenever false is returned.
    MainModeLevelRecords records;
    if (AE::readValue<uint32_t>(s) != kLevelRecordsVersion) return false;
    records.sectionSize = AE::readValue<uint32_t>(s);
    records.sectionSum = AE::readValue<uint32_t>(s);
    const uint32_t episodes = readCount(s, kMinEpisodeBytes);
    for (uint32_t e = 0; e < episodes && !s.failed(); ++e) {
        std::vector<LevelRecordPart>& episode = records.episodes.emplace_back();
        const uint32_t parts = readCount(s, kMinPartBytes);
        for (uint32_t p = 0; p < parts && !s.failed(); ++p) {
            LevelRecordPart& part = episode.emplace_back();
            part.closed = AE::readValue<uint8_t>(s) != 0;
            const uint32_t levels = readCount(s, kMinLevelBytes);
            // The count is checked before emplace_back, so no extra entry is added once all levels
            // are read. A failed read leaves a partial entry, but the whole copy is then
            // discarded.
            for (uint32_t l = 0; l < levels && readLevel(s, part.levels.emplace_back()); ++l) {
            }
        }
    }
    // After an earlier failure readCount returns 0, so the kept loop does not run.
    const uint32_t kept = readCount(s, kMinLevelBytes);
    for (uint32_t k = 0; k < kept && readLevel(s, records.kept.emplace_back()); ++k) {
    }
    // Trailing bytes refuse the section just as a short read does.
    if (s.failed() || !s.atEnd()) return false;
    out = std::move(records);
    return true;
}

// Only the shape of the list and the file names are compared; closed flags and scores are ignored.
bool sameLevelList(const MainModeLevelRecords& a, const MainModeLevelRecords& b) {
    if (a.episodes.size() != b.episodes.size()) return false;
    for (size_t e = 0; e < a.episodes.size(); ++e) {
        if (a.episodes[e].size() != b.episodes[e].size()) return false;
        for (size_t p = 0; p < a.episodes[e].size(); ++p) {
            const auto& x = a.episodes[e][p].levels;
            const auto& y = b.episodes[e][p].levels;
            if (x.size() != y.size()) return false;
            for (size_t l = 0; l < x.size(); ++l)
                if (x[l].file != y[l].file) return false;
        }
    }
    return true;
}

MainModeLevelRecords matchLevelsByFile(const MainModeLevelRecords& current, const MainModeLevelRecords& stored) {
    const std::map<std::string, LevelRecord> records = byFile(stored);
    // The stored part of each listed file, for the parts' closed flags.
    std::map<std::string, bool> partClosed;
    for (const auto& episode : stored.episodes)
        for (const LevelRecordPart& part : episode)
            for (const LevelRecord& level : part.levels) partClosed.emplace(level.file, part.closed);

    // The result keeps the current layout. Stored records are moved onto it by file name, and
    // stored kept records are not carried over.
    MainModeLevelRecords matched = current;
    matched.kept.clear();
    for (auto& episode : matched.episodes) {
        for (LevelRecordPart& part : episode) {
            bool partFound = false;
            for (LevelRecord& level : part.levels) {
                const auto closed = partClosed.find(level.file);
                // A part takes the closed flag of the stored part holding its first level that the
                // stored list also names. When none of its levels are there, it keeps the current
                // flag.
                if (!partFound && closed != partClosed.end()) {
                    part.closed = closed->second;
                    partFound = true;
                }
                const auto record = records.find(level.file);
                level.completed = record != records.end() && record->second.completed;
                // A level with no stored record starts unplayed.
                level.bestScore = record != records.end() ? record->second.bestScore : 0;
            }
        }
    }
    return matched;
}

MainModeLevelRecords levelRecordsToSave(const MainModeLevelRecords& current, const MainModeLevelRecords& loaded) {
    const std::map<std::string, LevelRecord> records = byFile(loaded);
    MainModeLevelRecords saved = current;
    saved.kept.clear();
    for (auto& episode : saved.episodes) {
        for (LevelRecordPart& part : episode) {
            // Only closed parts take loaded records back, and only for levels the current records
            // leave unplayed. Levels in open parts keep their current values.
            if (!part.closed) continue;
            for (LevelRecord& level : part.levels) {
                const auto record = records.find(level.file);
                if (!played(level) && record != records.end() && played(record->second)) {
                    level.completed = record->second.completed;
                    level.bestScore = record->second.bestScore;
                }
            }
        }
    }
    // Starting from the files the current list already names keeps each file out of kept twice: a
    // played loaded "a" that the current list lacks is kept once.
    std::set<std::string> taken = listedFiles(current);
    // Only what was played is worth keeping: a level not found starts unplayed anyway.
    auto keep = [&](const LevelRecord& level) {
        if (played(level) && taken.insert(level.file).second) saved.kept.push_back(level);
    };
    for (const auto& episode : loaded.episodes)
        for (const LevelRecordPart& part : episode)
            for (const LevelRecord& level : part.levels) keep(level);
    for (const LevelRecord& level : loaded.kept) keep(level);
    return saved;
}

size_t levelsNotListed(const MainModeLevelRecords& current, const MainModeLevelRecords& stored) {
    const std::set<std::string> listed = listedFiles(current);
    std::set<std::string> missing;
    // The files of byFile are distinct, so each played stored file missing from the current list
    // counts once.
    for (const auto& [file, record] : byFile(stored))
        if (!listed.count(file) && played(record)) missing.insert(file);
    return missing.size();
}
