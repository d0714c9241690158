// A level file that breaks while the game runs, after its start window has
// opened: Play refuses the level with one error line and the player is back
// on the map, however it broke (its script, or a chip list that leaves the
// board nothing to deal); the level is never said to have started.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/flow/game_run.h"
#include "support/temp_dir.h"

namespace {

using namespace gamerun;

// Lua for a level script that finds what the game has been through in its
// own log so far: `text`, and `count(text, line)`, the times a line is in it.
const char* const kLogReader =
    "local function count(text, line)\n"
    "  local n, at = 0, 1\n"
    "  while true do\n"
    "    local s, e = text:find(line, at, true)\n"
    "    if not s then return n end\n"
    "    n, at = n + 1, e + 1\n"
    "  end\n"
    "end\n"
    "local log = io.open('QV.log')\n"
    "local text = log and log:read('*a') or ''\n"
    "if log then log:close() end\n";

// The first level's script, wrapped so that it reads well wherever the game
// reads it (the thresholds at the start, each start window) but breaks for
// the board at each Play, in turn: no GameField table, past its memory, and
// deleted by the start window's read before the third Play. What it has been
// through it finds in the game's own log.
std::string breakingLevel(const std::string& path, const std::string& original) {
    return std::string(kLogReader) +
           "local windows = count(text, 'MainModeMapState: level window of part 0 level 0')\n"
           "local back = count(text, \"The level 'meadow_1' did not load; back to the map\")\n"
           "if windows > back then\n"
           "  if windows == 1 then x = 1 return end\n"
           "  local s = 'x' for i = 1, 40 do s = s .. s end\n"
           "elseif windows == 2 then\n"
           "  os.remove('" + path + "')\n"
           "end\n" +
           original;
}

TEST(BrokenLevelRun, PlayAfterTheLevelFileBrokeGoesBackToTheMap) {
    qvtest::TempDir dir;
    copyContent(dir);
    prepareFolders(dir, "400 button btnPlay\n"
                        "600 click 170 478\n700 button btnPlay\n"
                        "800 click 170 478\n900 button btnPlay\n"
                        "1000 click 170 478\n1100 button btnPlay\n"
                        "1200 click 170 478\n1300 close\n");
    ASSERT_NO_FATAL_FAILURE(writeFirstLevelWon(dir));
    const std::string level = dir.file("media/levels/meadow_1.lua");
    qvtest::writeFile(level, breakingLevel(level, qvtest::readFile(level)));
    const std::string log = runGame(dir);

    const std::string named = "ERROR: level script 'meadow_1_lua' (" + level + ") ";
    const std::string window = "MainModeMapState: level window of part 0 level 0";
    const std::string back = "The level 'meadow_1' did not load; back to the map";
    expectInOrder(log, {window, named + "defines no GameField table", back,
                        window, named + "cannot be read: ran out of memory (its Lua data passed 64 MB)", back,
                        window, "ERROR: level script 'meadow_1_lua' (" + level + ", not there) failed: not found", back,
                        // On the map again, where the stone still answers (its window now has no script to read).
                        "ERROR: Level script 'meadow_1_lua' (" + level + ", not there) failed: missing"});
    // No level was started.
    EXPECT_EQ(log.find("Level started"), std::string::npos) << log;
    // One error line each time (the level's only), and no loading job left running.
    const std::string errors = errorLines(log);
    EXPECT_EQ(errorLines(log, "meadow_1_lua"), "") << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 4) << errors;
}

// The first level's chip list, changed for the board at each Play in turn
// (the start's and the window's reads see it whole): nothing to deal, no list
// at all, only a name no prototype has, only a bonus chip (never dealt), then
// that name beside the level's own colours.
std::string levelWithChangingChips(const std::string& original) {
    return original + "\n" + kLogReader +
           "local windows = count(text, 'MainModeMapState: level window of part 0 level 0')\n"
           "local back = count(text, '; back to the map')\n"
           "local lists = { {}, 'none', { 'Nope_X' }, { 'Bomb_R' } }\n"
           "if windows > back then\n"
           "  local list = lists[windows]\n"
           "  if list == 'none' then GameField.AvailableChips = nil\n"
           "  elseif list then GameField.AvailableChips = list\n"
           "  else table.insert(GameField.AvailableChips, 1, 'Nope_X') end\n"
           "end\n";
}

TEST(BrokenLevelRun, AChipListWithNothingToDealGoesBackToTheMap) {
    qvtest::TempDir dir;
    copyContent(dir);
    prepareFolders(dir, "400 button btnPlay\n"
                        "600 click 170 478\n700 button btnPlay\n"
                        "800 click 170 478\n900 button btnPlay\n"
                        "1000 click 170 478\n1100 button btnPlay\n"
                        "1200 click 170 478\n1300 button btnPlay\n"
                        "1400 click 170 478\n1500 button btnPlay\n1700 close\n");
    ASSERT_NO_FATAL_FAILURE(writeFirstLevelWon(dir));
    const std::string level = dir.file("media/levels/meadow_1.lua");
    qvtest::writeFile(level, levelWithChangingChips(qvtest::readFile(level)));
    const std::string log = runGame(dir);

    const std::string file = "ERROR: level script 'meadow_1_lua' (" + level + ")";
    const std::string named = file + " has AvailableChips ";
    const std::string window = "MainModeMapState: level window of part 0 level 0";
    const std::string none = " (names no loaded chip prototype); back to the map";
    expectInOrder(log, {window, named + "{}" + none, window,
                        file + " has no AvailableChips (the board would deal no chip); back to the map", window,
                        named + "{\"Nope_X\"}" + none, window,
                        named + "{\"Bomb_R\"} (deals no plain colour chip: it names none); back to the map", window,
                        file + ": AvailableChips names 'Nope_X', which is no chip prototype", "Level started: meadow_1"});
    // Each refusal is the level's one line; the name beside loaded ones is its own.
    const std::string errors = errorLines(log);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 5) << errors;
    const size_t started = log.find("Level started");
    EXPECT_EQ(log.find("Level started", started + 1), std::string::npos) << log;
}

}  // namespace
