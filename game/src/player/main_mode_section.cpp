/*
 * Reads and writes the main mode's progress section in several layouts, always checked against the
 * shape of episodes, parts and levels that the caller's progress already holds.
 * writeMainModeSection writes the newest layout, which stores a level count for each part.
 * readMainModeSection chooses a reader from the leading word and fills a copy of the progress. It
 * copies the result back only when every byte was used as the shape asks. If a version-12 section
 * fails that check, readGrownVersion12 tries again on the assumption that levels were appended
 * since the save; after any read, out-of-range values are clamped and can be listed.
 */
#include "player/main_mode_section.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "animationeditor/vector_stream.h"
#include "player/checked_stream.h"
#include "player/player_data_log.h"

namespace {

// Parts stored with no level counts (versions up to 12): as many levels as
// levelCounts says, or as the shape has when it says nothing.
void readParts(CheckedStream& s, MainModeEpisodeProgress& episode, size_t count,
               const std::vector<size_t>* levelCounts = nullptr) {
    // Stored parts beyond the shape are not read, so their bytes stay in the stream and the
    // caller's end check refuses the section.
    for (size_t p = 0; p < count && p < episode.parts.size(); ++p) {
        MainModePartProgress& part = episode.parts[p];
        part.closed = AE::readValue<uint8_t>(s) != 0;
        // With levelCounts, a part may be read with fewer levels than the shape has; the shape's
        // extra levels keep the values the progress copy came with.
        const size_t levels = levelCounts ? (*levelCounts)[p] : part.levels.size();
        for (size_t l = 0; l < levels && l < part.levels.size(); ++l) {
            part.levels[l].completed = AE::readValue<uint8_t>(s) != 0;
            part.levels[l].bestScore = AE::readValue<int32_t>(s);
        }
    }
}

// Parts stored with their level counts (version 13): levels the shape lacks are
// read and dropped; levels it has beyond the stored ones stay as they are.
void readCountedParts(CheckedStream& s, MainModeEpisodeProgress* episode, uint32_t count) {
    for (uint32_t p = 0; p < count && !s.failed(); ++p) {
        // A part past the shape, or any part of an episode past it, gets null: its bytes are still
        // read to keep the stream aligned, but they go nowhere.
        MainModePartProgress* part = episode && p < episode->parts.size() ? &episode->parts[p] : nullptr;
        const bool closed = AE::readValue<uint8_t>(s) != 0;
        if (part) part->closed = closed;
        const uint32_t levels = AE::readValue<uint32_t>(s);
        // Each level takes 5 bytes (a flag and a 32-bit score), so a count larger than a fifth of
        // what is left cannot fit; failing here stops a damaged count from driving a loop of
        // billions of reads.
        if (levels > s.remaining() / 5) {
            s.fail();
            return;
        }
        for (uint32_t l = 0; l < levels; ++l) {
            MainModeLevelProgress level;
            level.completed = AE::readValue<uint8_t>(s) != 0;
            level.bestScore = AE::readValue<int32_t>(s);
            // Stored levels beyond the shape's part are dropped; shape levels beyond the stored
            // count keep what they had.
            if (part && l < part->levels.size()) part->levels[l] = level;
        }
    }
}

struct Header {
    uint32_t version = 0;
    size_t end = 0;  // bytes of the fixed fields
};

// Fills the fixed fields shared by every layout and returns the first word; readMainModeSection
// treats a word below 11 as the unversioned form, in which that word is the hearts count.
Header readHeader(CheckedStream& s, MainModeProgress& read) {
    Header h;
    h.version = AE::readValue<uint32_t>(s);
    if (h.version >= 11) {
        read.hearts = AE::readValue<int32_t>(s);
    } else {
        // The older form has no version word: the first word is the hearts count.
        read.hearts = static_cast<int32_t>(h.version);
    }
    read.heartTime = AE::readValue<int64_t>(s);
    read.hasProgress = AE::readValue<uint8_t>(s) != 0;
    read.extraMoves = AE::readValue<int32_t>(s);
    // Only version 12 and later store the current episode; older forms leave the value that the
    // progress copy already had.
    if (h.version >= 12) read.currentEpisode = AE::readValue<int32_t>(s);
    read.currentPart = AE::readValue<int32_t>(s);
    read.currentLevel = AE::readValue<int32_t>(s);
    return h;
}

// A version 12 section written before levels were added to the episode data
// is shorter than the shape asks. Levels are added at the end of the episodes,
// so the missing ones are taken from the last stored parts backwards; the
// levels played keep their progress and the new ones start unplayed.
bool readGrownVersion12(const uint8_t* bytes, size_t size, MainModeProgress& read) {
    CheckedStream s(bytes, size);
    readHeader(s, read);
    const uint32_t episodes = AE::readValue<uint32_t>(s);
    if (s.failed() || episodes == 0 || episodes > read.episodes.size()) return false;
    // The part counts sit between the episodes' level data, so walk them with
    // the shape's level counts first to learn how long the shape's data is.
    std::vector<std::vector<size_t>> counts(episodes);
    // For a version-12 header this position is 37: the eight header fields (4+4+8+1+4+4+4+4 bytes)
    // plus the 4-byte episode count.
    size_t wanted = s.position();
    for (uint32_t e = 0; e < episodes; ++e) {
        for (const MainModePartProgress& part : read.episodes[e].parts) counts[e].push_back(part.levels.size());
    }
    for (uint32_t e = 0; e < episodes; ++e) {
        // Version 12 stores a 4-byte part count for each episode, then for each part 1 closed byte
        // and 5 bytes per level, with no level counts.
        wanted += 4;
        for (size_t n : counts[e]) wanted += 1 + 5 * n;
    }
    // Only a section shorter than the shape by whole levels qualifies: if the shape needs 120
    // bytes and the section has 105, then 15/5 = 3 levels are missing; a section of equal or
    // greater length, or a gap of 7 bytes, is refused.
    if (wanted <= size || (wanted - size) % 5 != 0) return false;
    size_t missing = (wanted - size) / 5;
    // Missing levels are taken from the last part of the last episode, working backwards: with 3
    // missing and the last two parts holding 2 and 10 levels, the 10 becomes 7; a part emptied of
    // levels passes the rest to the part before it.
    for (uint32_t e = episodes; e-- > 0 && missing > 0;) {
        for (size_t p = counts[e].size(); p-- > 0 && missing > 0;) {
            const size_t take = std::min(missing, counts[e][p]);
            counts[e][p] -= take;
            missing -= take;
        }
    }
    // More missing levels than the stored episodes hold cannot be explained by appended levels.
    if (missing > 0) return false;
    for (uint32_t e = 0; e < episodes && !s.failed(); ++e) {
        const uint32_t parts = AE::readValue<uint32_t>(s);
        // The part counts must agree with the shape, because only levels are assumed to have been
        // added.
        if (parts != counts[e].size()) return false;
        readParts(s, read.episodes[e], parts, &counts[e]);
    }
    return !s.failed() && s.atEnd();
}

}  // namespace

void writeMainModeSection(AE::DataStream& s, const MainModeProgress& progress) {
    // The field order here must match readHeader and the version-13 branch of readMainModeSection.
    AE::writeValue<uint32_t>(s, kMainModeSectionVersion);
    AE::writeValue<int32_t>(s, progress.hearts);
    AE::writeValue<int64_t>(s, progress.heartTime);
    AE::writeValue<uint8_t>(s, progress.hasProgress ? 1 : 0);
    AE::writeValue<int32_t>(s, progress.extraMoves);
    AE::writeValue<int32_t>(s, progress.currentEpisode);
    AE::writeValue<int32_t>(s, progress.currentPart);
    AE::writeValue<int32_t>(s, progress.currentLevel);
    AE::writeValue<uint32_t>(s, static_cast<uint32_t>(progress.episodes.size()));
    for (const MainModeEpisodeProgress& episode : progress.episodes) {
        AE::writeValue<uint32_t>(s, static_cast<uint32_t>(episode.parts.size()));
        for (const MainModePartProgress& part : episode.parts) {
            AE::writeValue<uint8_t>(s, part.closed ? 1 : 0);
            AE::writeValue<uint32_t>(s, static_cast<uint32_t>(part.levels.size()));
            for (const MainModeLevelProgress& level : part.levels) {
                AE::writeValue<uint8_t>(s, level.completed ? 1 : 0);
                AE::writeValue<int32_t>(s, level.bestScore);
            }
        }
    }
}

size_t mainModeSectionLength(const MainModeProgress& shape) {
    // 37 bytes cover the version, hearts, heartTime (8), hasProgress (1), extraMoves, current
    // episode, part and level, and the episode count; each part then adds 1 closed byte, a 4-byte
    // level count and 5 bytes per level. One episode with parts of 3 and 4 levels takes 37 + 4 +
    // 20 + 25 = 86 bytes.
    size_t length = 37;
    for (const MainModeEpisodeProgress& episode : shape.episodes) {
        length += 4;
        for (const MainModePartProgress& part : episode.parts) length += 1 + 4 + 5 * part.levels.size();
    }
    return length;
}

MainModeSectionRead readMainModeSection(const uint8_t* bytes, size_t size, MainModeProgress& progress,
                                        std::vector<std::string>* impossible) {
    // Reading goes into a copy, so that on a mismatch the caller's progress stays exactly as it
    // was.
    MainModeProgress read = progress;
    CheckedStream s(bytes, size);
    const uint32_t v = readHeader(s, read).version;

    // Version 13 and later carry their own part and level counts; episodes past the shape are read
    // with a null target and discarded.
    if (v >= 13) {
        const uint32_t episodes = AE::readValue<uint32_t>(s);
        for (uint32_t e = 0; e < episodes && !s.failed(); ++e) {
            const uint32_t parts = AE::readValue<uint32_t>(s);
            readCountedParts(s, e < read.episodes.size() ? &read.episodes[e] : nullptr, parts);
        }
    } else if (v == 12) {
        const uint32_t episodes = AE::readValue<uint32_t>(s);
        // Version 12 has no level counts, so each part is read at the shape's level count; stored
        // episodes beyond the shape are left unread and fail the end check.
        for (uint32_t e = 0; e < episodes && e < read.episodes.size() && !s.failed(); ++e) {
            const uint32_t parts = AE::readValue<uint32_t>(s);
            readParts(s, read.episodes[e], parts);
        }
    } else if (!read.episodes.empty()) {
        const size_t parts = v == 11 ? AE::readValue<uint32_t>(s) : read.episodes[0].parts.size();
        readParts(s, read.episodes[0], parts);
    } else if (v == 11) {
        // With no episodes in the shape, the version-11 part count is still consumed so that the
        // read can reach the end.
        AE::readValue<uint32_t>(s);
    }

    if (s.failed() || !s.atEnd()) {
        MainModeProgress grown = progress;
        // The second attempt starts from a fresh copy of the progress, because the first attempt
        // may already have changed part of read.
        if (v == 12 && readGrownVersion12(bytes, size, grown)) {
            logPlayerData("WARNING: The MainMode section was written before levels were added; "
                          "its progress is kept and the new levels start unplayed");
            read = std::move(grown);
        } else {
            logPlayerData("WARNING: The MainMode section (" + std::to_string(size) +
                          " bytes) does not match the episode data; the mode keeps its reset state");
            return MainModeSectionRead::Mismatch;
        }
    }
    // Values within 0..high pass untouched; others are recorded when a list was given and moved to
    // the nearest bound, so a best score can only be raised from a negative value to 0.
    const auto clamp = [impossible](int32_t& value, int32_t high, const std::string& name) {
        if (value >= 0 && value <= high) return;
        if (impossible) impossible->push_back("MainMode." + name + " " + std::to_string(value));
        value = std::clamp(value, 0, high);
    };
    clamp(read.hearts, kMaxHearts, "hearts");
    clamp(read.extraMoves, kGiftedMoves, "extra_moves");
    for (size_t e = 0; e < read.episodes.size(); ++e)
        for (size_t p = 0; p < read.episodes[e].parts.size(); ++p)
            for (size_t l = 0; l < read.episodes[e].parts[p].levels.size(); ++l)
                clamp(read.episodes[e].parts[p].levels[l].bestScore, INT32_MAX,
                      "episode." + std::to_string(e) + ".part." + std::to_string(p) + ".level." + std::to_string(l) +
                          ".best_score");
    progress = std::move(read);
    return MainModeSectionRead::Read;
}

std::vector<uint8_t> readRestOfStream(AE::DataStream& stream) {
    std::vector<uint8_t> bytes;
    // Only these two stream kinds report how much is left; for any other stream the vector stays
    // empty and nothing is read.
    if (CheckedStream* checked = dynamic_cast<CheckedStream*>(&stream)) {
        bytes.resize(checked->remaining());
    } else if (AE::VectorStream* vector = dynamic_cast<AE::VectorStream*>(&stream)) {
        bytes.resize(size_t(vector->size()) - vector->position());
    }
    // Reading the bytes advances the stream to its end, so the section must be the last thing in
    // the stream.
    if (!bytes.empty()) stream.read(bytes.data(), static_cast<unsigned>(bytes.size()));
    return bytes;
}

MainModeSectionRead readMainModeSection(AE::DataStream& stream, MainModeProgress& progress) {
    const std::vector<uint8_t> bytes = readRestOfStream(stream);
    return readMainModeSection(bytes.data(), bytes.size(), progress);
}
