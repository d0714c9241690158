/*
 * Helpers for save tests that move file contents to and from byte vectors, turn spaced hex text
 * into bytes, and build or read profile files. Writing serializes the profile and main-mode
 * progress into the "profile" and "MainMode" sections, packs the section table into one payload
 * and writes it with a platform code. Reading goes the other way: inspect the file, parse its
 * section table, then read the "profile" section through a checked stream.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animationeditor/vector_stream.h"
#include "player/checked_stream.h"
#include "player/game_properties.h"
#include "player/main_mode_section.h"
#include "player/player_profile.h"
#include "player/profile_sections.h"
#include "player/save_file.h"
#include "support/temp_dir.h"

namespace savetest {

inline std::vector<uint8_t> fileBytes(const std::string& path) {
    std::string text = qvtest::readFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline void putFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    qvtest::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Spaces are dropped and the rest is read two hex digits at a time, so a trailing odd digit is
// ignored: "0a 1" gives digits "0a1" and the single byte 0x0a; std::stoi throws on a pair that is
// not hex.
inline std::vector<uint8_t> hexBytes(const std::string& hex) {
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : hex) {
        if (c != ' ') digits.push_back(c);
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The profile stored in a folder's profile file, read without touching the
// GameProperties singleton; false when the file or its profile is unusable.
inline bool storedProfileAt(const std::string& path, PlayerProfile& profile, int platformCode = 0) {
    SaveFileInfo info = inspectSaveFile(path, platformCode);
    // Any status other than Ok ends the read before the payload is parsed.
    if (info.status != SaveFileStatus::Ok) return false;
    SectionMap sections;
    if (!parseSectionTable(info.payload.data(), info.payload.size(), sections)) return false;
    auto it = sections.find("profile");
    if (it == sections.end()) return false;
    CheckedStream stream(it->second.data(), it->second.size());
    return profile.read(stream);
}

inline bool storedProfile(const std::string& folder, PlayerProfile& profile, uint64_t id = 0,
                          int platformCode = 0) {
    return storedProfileAt(folder + "/" + profileFileName(id), profile, platformCode);
}

// A "tutorial" section holding one sequence at the given lesson index.
inline SectionMap tutorialSection(const std::string& sequence, uint32_t index) {
    SectionMap sections;
    std::vector<uint8_t>& bytes = sections["tutorial"];
    // Appends the value low byte first, so 4 becomes 04 00 00 00.
    auto u32 = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
    };
    u32(1);
    bytes.insert(bytes.end(), sequence.begin(), sequence.end());
    bytes.push_back(0);
    u32(4);
    u32(index);
    return sections;
}

// Writes a profile file holding that profile, main-mode progress and any
// further sections given; 0 on success.
inline int writeProfileFile(const std::string& path, const PlayerProfile& profile, const MainModeProgress& progress,
                            int platformCode = 1, SectionMap sections = SectionMap()) {
    // The sections map is a copy, so the caller's map is never changed; operator[] creates the
    // "profile" and "MainMode" entries if they are absent.
    AE::VectorStream profileStream(&sections["profile"]);
    profile.write(profileStream);
    AE::VectorStream modeStream(&sections["MainMode"]);
    writeMainModeSection(modeStream, progress);
    const std::vector<uint8_t> payload = writeSectionTable(sections);
    return writeSaveFileAt(path, payload.data(), int(payload.size()), platformCode);
}

}  // namespace savetest
