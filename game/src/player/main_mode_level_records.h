#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace AE {
class DataStream;
}

// The main mode's progress keyed by level file, kept in its own profile
// section beside the "MainMode" one, which stores its records by position.
// When the episode data's level list changes, the records follow their
// levels, and those of levels no longer listed are kept until they come back.

struct LevelRecord {
    std::string file;
    bool completed = false;
    int32_t bestScore = 0;
};

struct LevelRecordPart {
    bool closed = true;
    std::vector<LevelRecord> levels;
};

struct MainModeLevelRecords {
    // Length and byte sum of the "MainMode" section saved together with these
    // records: a section written without them (by an older game) is told apart.
    uint32_t sectionSize = 0;
    uint32_t sectionSum = 0;
    // Episodes of parts, as the level list stood at the save.
    std::vector<std::vector<LevelRecordPart>> episodes;
    // Levels that list no longer held.
    std::vector<LevelRecord> kept;
};

extern const char* const kLevelRecordsSectionName;  // "MainModeLevels"
constexpr uint32_t kLevelRecordsVersion = 1;

void writeLevelRecords(AE::DataStream& stream, const MainModeLevelRecords& records);
// False when the bytes are cut short, of an unknown version or followed by more.
bool readLevelRecords(const uint8_t* bytes, size_t size, MainModeLevelRecords& records);

// The same files in the same parts of the same episodes.
bool sameLevelList(const MainModeLevelRecords& a, const MainModeLevelRecords& b);

// The current list's progress taken from the stored records by file: a level
// not stored starts unplayed; a part takes the closed flag of the stored part
// that held the first of its levels found there, and keeps its own when none is.
MainModeLevelRecords matchLevelsByFile(const MainModeLevelRecords& current, const MainModeLevelRecords& stored);

// What to save beside the current progress: the current list, where a level
// in a closed part keeps the record it was loaded with (closing cleared it,
// not play), and every stored level with progress the list no longer holds.
MainModeLevelRecords levelRecordsToSave(const MainModeLevelRecords& current, const MainModeLevelRecords& loaded);

// Stored levels with progress that the current list does not hold.
size_t levelsNotListed(const MainModeLevelRecords& current, const MainModeLevelRecords& stored);
