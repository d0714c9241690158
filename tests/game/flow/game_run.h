#pragma once

// What the real-program tests share: a run folder for the game, its
// environment (a scripted, fixed-step run), save_dump of its profile, the
// log's checks and screenshots against the expected pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/player/save_test_util.h"
#include "image.h"
#include "image_png.h"
#include "support/captured_run.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/run_clock.h"

namespace gamerun {

// The run folder's data home, an empty profile folder, a 1280 x 720 window and the input script.
inline void prepareFolders(const qvtest::TempDir& dir, const std::string& script) {
    std::filesystem::create_directories(dir.file("data/Varnel/Glimvale"));
    qvtest::writeFile(dir.file("resolution.txt"), "1280\n720\n");
    qvtest::writeFile(dir.file("input.txt"), script);
}

// A copy of the game's content in the run folder (a test may change its copy).
inline void copyContent(const qvtest::TempDir& dir) {
    std::filesystem::create_directories(dir.file("media"));
    std::filesystem::copy(QV_SOURCE_DIR "/media", dir.file("media"), std::filesystem::copy_options::recursive);
}

// The run's copy of the content asks for an upright screen, and the window is
// 720 x 1280 (copyContent and prepareFolders first).
inline void makeUpright(const qvtest::TempDir& dir) {
    // Upright: the window's height first.
    qvtest::writeFile(dir.file("resolution.txt"), "1280\n720\n");
    std::string config = qvtest::readFile(dir.file("media/config.lua"));
    const std::string landscape = "resolution = { 1280, 720 }";
    const size_t at = config.find(landscape);
    ASSERT_NE(at, std::string::npos);
    config.replace(at, landscape.size(), "resolution = { 720, 1280 }");
    qvtest::writeFile(dir.file("media/config.lua"), config);
}

// The profile, windowed unless asked, with that progress and no daily bonus
// due: Play on the main menu opens the map.
inline void writeProgressProfile(const qvtest::TempDir& dir, PlayerProfile& profile, const MainModeProgress& progress,
                                 bool fullScreen = false, SectionMap sections = SectionMap()) {
    profile.mFullScreen = fullScreen ? 1 : 0;
    profile.mDayStamp = qvtest::runDay(2);
    ASSERT_EQ(savetest::writeProfileFile(dir.file("data/Varnel/Glimvale/profile_0.dat"), profile, progress, 1,
                                         std::move(sections)),
              0);
}

// The same with level 1 won.
inline void writeFirstLevelWon(const qvtest::TempDir& dir, PlayerProfile& profile, bool fullScreen = false) {
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentLevel = 1;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, 900}, {false, 0}, {false, 0}}},
                                  {true, std::vector<MainModeLevelProgress>(7, {false, 0})}};
    writeProgressProfile(dir, profile, progress, fullScreen);
}

inline void writeFirstLevelWon(const qvtest::TempDir& dir) {
    PlayerProfile profile;
    writeFirstLevelWon(dir, profile);
}

// Every level of the first episode won but its last (level 10), the player's next.
inline MainModeProgress firstEpisodeAtItsLastLevel() {
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentPart = 1;
    progress.currentLevel = 6;
    progress.episodes.resize(1);
    std::vector<MainModeLevelProgress> partTwo(7, {true, 1500});
    partTwo.back() = {false, 0};
    progress.episodes[0].parts = {{false, {{true, 1500}, {true, 1500}, {true, 1500}}}, {false, partTwo}};
    return progress;
}

// The first episode won and the second's first three levels: the player at
// its fourth level, the second map's top stone (14).
inline MainModeProgress secondEpisodeAtItsTopStone() {
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentEpisode = 1;
    progress.currentLevel = 3;
    progress.episodes.resize(2);
    progress.episodes[0].parts = {{false, {{true, 1500}, {true, 1500}, {true, 1500}}},
                                  {false, std::vector<MainModeLevelProgress>(7, {true, 1500})}};
    progress.episodes[1].parts = {{false, {{true, 1500}, {true, 1500}, {true, 1500}, {false, 0}}}};
    return progress;
}

// The map's first stone, on a 1280 x 720 screen and on an upright one.
constexpr char kFirstStone[] = "170 478";
constexpr char kUprightFirstStone[] = "170 1034";

// The run's copy of the content holds an episode of one level, the given level
// script's, on the map's first stone.
inline void oneLevelEpisode(const qvtest::TempDir& dir, const std::string& level, const std::string& title) {
    qvtest::writeFile(dir.file("media/main_mode.lua"),
                      "episodes = { { mapScene = \"map_episode_1_xml\", parts = { { openMarker = \"open_part_1\", "
                      "levels = { { file = \"" + level + "\", back1 = \"level_back_meadow_xml\", back2 = "
                      "\"level_field_xml\", title = \"" + title + "\" } } } } } }\n");
    std::string map = qvtest::readFile(dir.file("media/scenes/flow/map_episode_1.xml"));
    const std::string place = "name=\"#meadow_1\"";
    const size_t at = map.find(place);
    ASSERT_NE(at, std::string::npos);
    map.replace(at, place.size(), "name=\"#" + level + "\"");
    qvtest::writeFile(dir.file("media/scenes/flow/map_episode_1.xml"), map);
}

// The run's copy of the first level keeps its laid-out board but asks what its three swaps along the
// bottom rows score whatever falls in (the lesson's 2 8 2 9, then 4 8 4 9 and the wave's 8 8 8 9: some
// 1000 points), in 12 moves. The shipped level's goal takes a dozen swaps, and past the first three the
// chips on the board are refills, whose colours follow the random numbers the particles drawn before
// the level used, not the counter alone: a scripted win replays only on its own road (copyContent first).
inline void threeSwapFirstLevel(const qvtest::TempDir& dir) {
    const std::string level = dir.file("media/levels/meadow_1.lua");
    qvtest::writeFile(level, qvtest::readFile(level) + "GameField.LevelLimit = 12\nGameField.stars = { 900, 1400, 2000 }\n");
}

// An input script built line by line, written out in frame order however the lines were added.
class Script {
public:
    Script& at(int frame, const std::string& line) {
        mLines.emplace_back(frame, line);
        return *this;
    }
    Script& add(const std::string& lines) {
        size_t from = 0;
        while (from < lines.size()) {
            size_t end = lines.find('\n', from);
            if (end == std::string::npos) end = lines.size();
            const std::string line = lines.substr(from, end - from);
            const size_t space = line.find(' ');
            if (space != std::string::npos) at(std::stoi(line.substr(0, space)), line.substr(space + 1));
            from = end + 1;
        }
        return *this;
    }
    std::string text() const {
        std::vector<std::pair<int, std::string>> lines = mLines;
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string out;
        for (const auto& [frame, line] : lines) out += std::to_string(frame) + " " + line + "\n";
        return out;
    }

private:
    std::vector<std::pair<int, std::string>> mLines;
};

// Play on the main menu at frame `from`, then clicks away from every button
// through the intro cutscene: the script's opening for a new game.
inline std::string playThroughTheIntro(int from = 400) {
    std::string script = std::to_string(from) + " button btnPlay\n";
    for (int frame = from + 90; frame <= from + 420; frame += 30) script += std::to_string(frame) + " click 100 650\n";
    return script;
}

// Through the intro, then the daily bonus, the map's first stone (at `stone`) and its level
// start window's Play: the level has counted its moves in 1100 frames after `from`.
inline std::string playIntoTheFirstLevel(int from = 400, const std::string& stone = kFirstStone) {
    auto at = [from](int frame) { return std::to_string(from + frame - 400); };
    return playThroughTheIntro(from) + at(1000) + " button btnOk\n" + at(1100) + " click " + stone + "\n" + at(1200) +
           " button btnPlay\n";
}

// The numbers of the log line "Level won: <file> score <n> stars <k>".
inline bool wonLine(const std::string& log, const std::string& file, int* score, int* stars) {
    const std::string head = "Level won: " + file + " score ";
    const size_t at = log.find(head);
    return at != std::string::npos && std::sscanf(log.c_str() + at + head.size(), "%d stars %d", score, stars) == 2;
}

inline std::map<std::string, std::string> runEnvironment(const qvtest::TempDir& dir) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return {{"SDL_VIDEODRIVER", driver && *driver ? driver : "offscreen"},
            {"ALSOFT_DRIVERS", "null"},
            {"QV_NO_MESSAGE_BOX", "1"},
            {"XDG_DATA_HOME", dir.file("data")},
            {"QV_INPUT_SCRIPT", dir.file("input.txt")},
            {"QV_FIXED_DT", "0.02"},
            {"QV_PERF_COUNTER", "7"},
            {"QV_CLOCK", std::to_string(qvtest::kRunClock)},
            {"QV_DRAW_ONLY_SCREENSHOTS", "1"}};
}

// Runs the game in the run folder to the end of its script; its log.
inline std::string runGame(const qvtest::TempDir& dir) {
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), runEnvironment(dir));
    EXPECT_TRUE(game.wait()) << qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(game.exitCode(), 0) << game.stderrText();
    return qvtest::readFile(dir.file("QV.log"));
}

// What save_dump prints for a profile file, with the shipped episode tree.
inline std::string saveDump(const std::string& file) {
    const std::string command =
        std::string(QV_BINARY_DIR "/save_dump --episodes ") + QV_SOURCE_DIR + "/media/main_mode.lua " + file + " 2>&1";
    return qvtest::runCommand(command).out;
}

inline std::string profileFile(const qvtest::TempDir& dir) { return dir.file("data/Varnel/Glimvale/profile_0.dat"); }

inline bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The saved lesson index of the named sequence ("" when it was not saved).
inline std::string savedIndex(const std::string& dump, const std::string& sequence) {
    const std::string suffix = ".name = \"" + sequence + "\"";
    size_t at = dump.find(suffix);
    if (at == std::string::npos) return "";
    const size_t start = dump.rfind('\n', at) + 1;
    const std::string key = dump.substr(start, at - start);  // "tutorial.<n>"
    at = dump.find("\n" + key + ".index = ");
    if (at == std::string::npos) return "";
    at += key.size() + 10;
    return dump.substr(at, dump.find('\n', at) - at);
}

// The sound queue turns away a sound of a burst while five play; when they end
// depends on the audio device's own clock, not on the script, so a scripted run
// cannot count these lines.
constexpr char kSoundQueueFull[] = "SoundManager::createSound Sound can not be queued";

// The log's "ERROR:" lines, but those holding `besides` and the sound queue's.
inline std::string errorLines(const std::string& log, const std::string& besides = std::string()) {
    std::string errors;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(at, end - at);
        if (line.find("ERROR:") != std::string::npos && (besides.empty() || line.find(besides) == std::string::npos) &&
            line.find(kSoundQueueFull) == std::string::npos)
            errors += line + "\n";
        at = end + 1;
    }
    return errors;
}

// Each line found after the one before it.
inline void expectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "'" << line << "' missing or out of order in\n" << log;
        at = found + line.size();
    }
}

inline std::vector<uint8_t> readPng(const std::string& path, uint32_t* width, uint32_t* height) {
    const std::string bytes = qvtest::readFile(path);
    QV::MemoryImageSource source(bytes.data(), bytes.size());
    QV::PngImage image;
    std::string error;
    if (bytes.empty() || !image.decode(source, &error)) return {};
    *width = image.width();
    *height = image.height();
    return std::vector<uint8_t>(image.pixels(), image.pixels() + size_t(image.width()) * image.height() * 4);
}

// The pixels of two pictures of one size (RGBA) that differ by more than 12 in a colour channel.
inline int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int off = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 12) {
                ++off;
                break;
            }
        }
    }
    return off;
}

// Compares a screenshot with tests/game/expected/<name>.png (QV_UPDATE_EXPECTED=1 writes it): at most
// one pixel in 200 may differ by more than 12 in a channel.
inline void expectPicture(const std::string& shot, const std::string& name) {
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> got = readPng(shot, &width, &height);
    ASSERT_FALSE(got.empty()) << "no picture in " << shot;
    const std::string expectedPath = std::string(QV_SOURCE_DIR) + "/tests/game/expected/" + name + ".png";
    if (std::getenv("QV_UPDATE_EXPECTED")) {
        std::filesystem::copy_file(shot, expectedPath, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << expectedPath;
    }
    uint32_t ew = 0, eh = 0;
    const std::vector<uint8_t> expected = readPng(expectedPath, &ew, &eh);
    ASSERT_FALSE(expected.empty()) << "missing " << expectedPath << " (QV_UPDATE_EXPECTED=1 writes it)";
    ASSERT_EQ(ew, width);
    ASSERT_EQ(eh, height);
    const int off = differingPixels(got, expected);
    const std::string actualPath = std::string(QV_BINARY_DIR) + "/" + name + "_actual.png";
    if (off > int(width * height) / 200)
        std::filesystem::copy_file(shot, actualPath, std::filesystem::copy_options::overwrite_existing);
    EXPECT_LE(off, int(width * height) / 200) << off << " pixels differ; picture in " << actualPath;
}

}  // namespace gamerun
