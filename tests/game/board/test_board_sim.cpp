// The headless simulator on our media and on the 5x5 test content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

struct SimRun {
    std::string out;
    std::string err;
    int exitCode = -1;
    long peakResidentKiB = 0;
};

const std::string kMedia = std::string(QV_SOURCE_DIR) + "/media";

// The simulator finds the game's content through QV_MEDIA_DIR, wherever the build folder is.
// Its main mode saves a profile as the game does: into the run's own folder.
SimRun runSim(const std::string& script, const std::string& program = std::string(QV_BINARY_DIR) + "/board_sim",
              std::map<std::string, std::string> env = {{"QV_MEDIA_DIR", kMedia}}) {
    qvtest::TempDir dir;
    qvtest::writeFile(dir.file("script.txt"), script);
    env["XDG_DATA_HOME"] = dir.path();
    qvtest::ChildProcess child(program, {dir.file("script.txt")}, dir.path(), env);
    EXPECT_TRUE(child.wait());
    return {child.stdoutText(), child.stderrText(), child.exitCode(), child.peakResidentKiB()};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

const std::string kContent = std::string("content ") + QV_SOURCE_DIR + "/tests/game/board/content\n";

TEST(BoardSim, LoadsPrintsAndDumpsAFixedLevel) {
    // The dump after the entry animations, which fly the chips in.
    SimRun run = runSim(kContent + "# a comment\n\nload level_fixed\nprint\nready\ndump\nquit\nprint\n");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 9u) << run.out;
    EXPECT_EQ(out[0], "loaded 5x5");
    EXPECT_EQ(out[1], ". . . . .");
    EXPECT_EQ(out[2], "R:Simple+Chain G B R G");
    EXPECT_EQ(out[4], "B R G/2 B R");
    EXPECT_EQ(out[5], "R G B R R");
    EXPECT_EQ(out[8].rfind("{\"width\":5,\"height\":5,\"cells\":[", 0), 0u);
    EXPECT_NE(out[8].find("{\"column\":0,\"row\":1,\"solidity\":1,\"chip\":{\"group\":0,\"kinds\":[\"Simple\","
                          "\"Chain\"],\"position\":[0.5,1.5],\"target\":[0.5,1.5],\"moveState\":0,"
                          "\"detonating\":0,\"destroyed\":0,\"properties\":{}}}"),
              std::string::npos);
}

TEST(BoardSim, RandomLevelsRepeatWithTheSameCounter) {
    const std::string script = kContent + "counter 77\nload level_5x5\nprint\ndraw 12\n";
    SimRun first = runSim(script);
    SimRun second = runSim(script);
    EXPECT_EQ(first.out, second.out);
    std::vector<std::string> out = lines(first.out);
    ASSERT_EQ(out.size(), 8u) << first.out;
    EXPECT_EQ(out[2].rfind("# ", 0), 0u);  // the hole, then random colours
    EXPECT_NE(out[2].find("-:Wall"), std::string::npos);
    EXPECT_NE(out[6].find("/3"), std::string::npos);
    std::istringstream draws(out[7]);
    int count = 0;
    for (std::string name; draws >> name; ++count) {
        EXPECT_TRUE(name == "Simple_R" || name == "Simple_G" || name == "Simple_B") << name;
    }
    EXPECT_EQ(count, 12);
}

// Counters that differ only above their low 32 bits deal the same board: the seeds take those 32, as in the game.
TEST(BoardSim, SeedsTakeTheCountersLow32Bits) {
    const SimRun low = runSim(kContent + "counter 77\nload level_5x5\nprint\n");
    const SimRun high = runSim(kContent + "counter 4294967373\nload level_5x5\nprint\n");
    EXPECT_EQ(low.out, high.out);
    EXPECT_EQ(lines(low.out).size(), 7u) << low.out;
}

TEST(BoardSim, BadDataGivesErrorsAndTheRunGoesOn) {
    const std::string bad = std::string("content ") + QV_SOURCE_DIR + "/tests/game/board/bad_grid\n";
    SimRun run = runSim(kContent + "load level_unknown\nprint\nload level_notable\nload level_missing\n"
                        "load level_broken\ndt 0.5\nmode main\nload level_fixed\nmode plain\nfly\ndraw x\n" + bad +
                        "load level_fixed\nprint\n");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 16u) << run.out;
    EXPECT_EQ(out[0], "loaded 5x5");
    EXPECT_EQ(out[3], ". . R . .");
    EXPECT_EQ(out[7], std::string("error: level script 'level_notable_lua' (") + QV_SOURCE_DIR +
                          "/tests/game/board/content/level_notable.lua) defines no GameField table");
    EXPECT_EQ(out[8], "error: no level script 'level_missing_lua'");
    EXPECT_EQ(out[9], "loaded 5x5");
    EXPECT_EQ(out[10].rfind("error: dt", 0), 0u);
    // The main mode starts only the levels of its episodes.
    EXPECT_EQ(out[11], "error: no level 'level_fixed' in the episodes");
    EXPECT_EQ(out[12], "error: unknown command 'fly'");
    EXPECT_EQ(out[13].rfind("error: ", 0), 0u);
    EXPECT_EQ(out[14], "error: gamefield_lua: gridWidth must be 1..255, not 0");
    EXPECT_EQ(out[15], "error: no level loaded");
    EXPECT_NE(run.err.find(std::string("ERROR: level script 'level_unknown_lua' (") + QV_SOURCE_DIR +
                           "/tests/game/board/content/level_unknown.lua): AvailableChips names 'Simple_Q'"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("ERROR: Chips names 'Nothing'"), std::string::npos);
}

TEST(BoardSim, RunsOnTheGameMediaAlone) {
    // Our prototypes and field parameters load; there is no such level.
    SimRun run = runSim("counter 3\ndraw 1\nload level_none\n");
    EXPECT_EQ(lines(run.out),
              (std::vector<std::string>{"error: no level loaded", "error: no level script 'level_none_lua'"}));
    EXPECT_EQ(run.err.find("Assert"), std::string::npos);
}

TEST(BoardSim, LevelDataThatRaisesOrRunsAwayIsOneErrorLine) {
    // Loose levels over the game's content; each read of them runs Lua code.
    qvtest::TempDir content;
    const std::string raising = "setmetatable({}, { __index = function(_, key) error('no ' .. key) end })";
    const std::string looping = "setmetatable({}, { __index = function() while true do end end })";
    const std::pair<const char*, std::string> cases[] = {
        {"level_field", "GameField = " + raising},
        {"level_grid", "GameField = { Grid = " + raising + " }"},
        {"level_chips", "GameField = { Chips = { { Type = 'Simple_R', PosX = 0, PosY = 1 }, " + raising + " } }"},
        {"level_cells", "GameField = { Grid = { Cells = { " + raising + " } } }"},
        {"level_globals", "setmetatable(_G, { __index = function(_, key) error('no global ' .. key) end })"},
        {"level_looping", "GameField = " + looping},
        {"level_runaway", "GameField = {}\nwhile true do end"},
        // Catching the stop in a loop does not outlive it.
        {"level_catching", "GameField = setmetatable({}, { __index = function()\n"
                           "  while true do pcall(function() while true do end end) end end })"},
        {"level_error_object", "GameField = setmetatable({}, { __index = function() error({}) end })"},
        // Memory: a string doubled 28 times (a regression stays within a gigabyte or so),
        // in the script and in a read, caught or not.
        {"level_growing", "local s = 'x' for i = 1, 28 do s = s .. s end\nGameField = {}"},
        {"level_growing_caught", "pcall(function() local s = 'x' for i = 1, 28 do s = s .. s end end)\n"
                                 "GameField = {}"},
        {"level_growing_read", "GameField = setmetatable({}, { __index = function()\n"
                               "  local s = 'x' for i = 1, 28 do s = s .. s end end })"},
    };
    std::string script = "content " + content.path() + "\n";
    for (const auto& c : cases) {
        qvtest::writeFile(content.file(std::string(c.first) + ".lua"), c.second);
        script += std::string("load ") + c.first + "\n";
    }
    SimRun run = runSim(script + kContent + "load level_fixed\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), std::size(cases) + 1) << run.out << run.err;
    // The plain mode reads the chip list first, as the main mode reads its goals first.
    const char* const why[] = {"no AvailableChips", "no Cells", "no Type", "no PosX", "no global GameField",
                               "stopped after 20000000 Lua instructions",
                               "stopped after 20000000 Lua instructions",
                               "stopped after 20000000 Lua instructions", "(an error value that is no text)",
                               "ran out of memory (its Lua data passed 64 MB)",
                               "ran out of memory (its Lua data passed 64 MB)",
                               "ran out of memory (its Lua data passed 64 MB)"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string head = std::string("error: level script '") + cases[i].first + "_lua' (" +
                                 content.file(std::string(cases[i].first) + ".lua") + ") cannot be read: ";
        EXPECT_EQ(out[i].rfind(head, 0), 0u) << out[i];
        EXPECT_NE(out[i].find(why[i]), std::string::npos) << out[i];
        EXPECT_EQ(countOf(run.err, std::string("ERROR: level script '") + cases[i].first + "_lua'"), 1u) << run.err;
    }
    EXPECT_EQ(out.back(), "loaded 5x5");
    EXPECT_EQ(run.err.find("PANIC"), std::string::npos);
    // The memory limit of a level's state holds the whole simulator to a few hundred megabytes
    // (about 60 MB; under the address sanitizer its quarantine of freed blocks adds up to 256 MB).
    EXPECT_LT(run.peakResidentKiB, 512 * 1024);
}

TEST(BoardSim, FieldParametersThatFreezeTheBoardAreRefusedByName) {
    const std::string level = "GameField = { AvailableChips = { 'Simple_R', 'Simple_G' }, Chips = {} }";
    const std::pair<std::string, std::string> cases[] = {
        {"chipAcceleration = -1", "error: gamefield_lua: chipAcceleration must be a number of at least 0, not -1"},
        {"chipAcceleration = 0/0", "error: gamefield_lua: chipAcceleration must be a number of at least 0, not "},
        {"chipAcceleration = 1/0", "error: gamefield_lua: chipAcceleration must be a number of at least 0, not inf"},
        {"estimateSuspendTime = 1e30",
         "error: gamefield_lua: estimateSuspendTime must be 0..60 seconds, not 1e+30"},
        {"estimateSuspendTime = -0.5", "error: gamefield_lua: estimateSuspendTime must be 0..60 seconds, not -0.5"},
        {"estimateSuspendTime = 0/0", "error: gamefield_lua: estimateSuspendTime must be 0..60 seconds, not "},
        {"chipAcceleration = 'fast'", "error: gamefield_lua: chipAcceleration must be a number, not \"fast\""},
        {"gridWidth = '9x'", "error: gamefield_lua: gridWidth must be a number, not \"9x\""},
        {"hintPeriod = {}", "error: gamefield_lua: hintPeriod must be a number, not a table"},
        {"chipAcceleration = 0, estimateSuspendTime = 60", "loaded 5x5"},
    };
    std::vector<std::unique_ptr<qvtest::TempDir>> dirs;
    std::string script;
    auto folder = [&](const std::string& gamefield) {
        dirs.push_back(std::make_unique<qvtest::TempDir>());
        qvtest::writeFile(dirs.back()->file("gamefield.lua"), gamefield);
        qvtest::writeFile(dirs.back()->file("level_small.lua"), level);
        script += "content " + dirs.back()->path() + "\nload level_small\n";
    };
    for (const auto& c : cases) folder("Parameters = { gridWidth = 5, gridHeight = 5, " + c.first + " }");
    folder("Parameters = setmetatable({}, { __index = function(_, key) error('no ' .. key) end })");
    folder("Parameters = setmetatable({}, { __index = function() while true do end end })");
    folder("Parameters = { gridWidth = 5, gridHeight = 5 }\nwhile true do end");
    SimRun run = runSim(script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), std::size(cases) + 3) << run.out << run.err;
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(out[i].rfind(cases[i].second, 0), 0u) << out[i];
    const size_t more = std::size(cases);
    EXPECT_EQ(out[more].rfind("error: gamefield_lua: cannot read Parameters: ", 0), 0u) << out[more];
    EXPECT_NE(out[more].find("no gridWidth"), std::string::npos) << out[more];
    EXPECT_EQ(out[more + 1].rfind("error: gamefield_lua: cannot read Parameters: ", 0), 0u) << out[more + 1];
    EXPECT_NE(out[more + 1].find("stopped after"), std::string::npos) << out[more + 1];
    EXPECT_EQ(out[more + 2], "error: Failed to load config file 'gamefield_lua' (" + dirs.back()->file("gamefield.lua") +
                                 "): stopped after 20000000 Lua instructions");
}

// Tile layers out of range or of the wrong type refuse the level by key, and
// an action no chip knows refuses the chip prototypes.
TEST(BoardSim, BadTileValuesAndUnknownActionsAreRefusedByName) {
    qvtest::TempDir dir;
    std::filesystem::copy(QV_SOURCE_DIR "/tests/game/board/content", dir.path(),
                          std::filesystem::copy_options::recursive);
    const std::string level = qvtest::readFile(dir.file("level_fixed.lua"));
    const std::pair<const char*, const char*> cases[] = {
        {"level_deep", "Solidity = 1e9"},
        {"level_ten", "Solidity = 10"},
        {"level_typed", "Solidity = 'hard'"},
        {"level_column", "PosX = 'two', PosY = 3"},
    };
    std::string script = "content " + dir.path() + "\n";
    for (const auto& [name, cell] : cases) {
        std::string text = level;
        const std::string from = "PosX = 2, PosY = 3, Solidity = \"2\"";
        text.replace(text.find(from), from.size(), std::string("PosX = 2, PosY = 3, ") + cell);
        qvtest::writeFile(dir.file(std::string(name) + ".lua"), text);
        script += std::string("load ") + name + "\n";
    }
    qvtest::TempDir misspelt;
    std::filesystem::copy(QV_SOURCE_DIR "/tests/game/board/content", misspelt.path(),
                          std::filesystem::copy_options::recursive);
    std::string prototypes = qvtest::readFile(misspelt.file("chip_prototypes.lua"));
    prototypes.replace(prototypes.find("\"Boom\""), 6, "\"Bom\"");
    qvtest::writeFile(misspelt.file("chip_prototypes.lua"), prototypes);
    SimRun run = runSim(script + "content " + misspelt.path() + "\nload level_fixed\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), std::size(cases) + 1) << run.out << run.err;
    const char* const why[] = {"Solidity must be at most 9, not 1e+09", "Solidity must be at most 9, not 10",
                               "Solidity must be a number, not \"hard\"", "PosX must be a number, not \"two\""};
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(out[i], std::string("error: level script '") + cases[i].first + "_lua' (" +
                              dir.file(std::string(cases[i].first) + ".lua") + "): Grid.Cells: " + why[i]);
    }
    EXPECT_EQ(out.back().rfind("error: Unknown action \"Bom\" in a chip prototype in content file 'chip_prototypes_lua' (" +
                                   misspelt.file("chip_prototypes.lua") + ")",
                               0),
              0u)
        << out.back();
}

// A step too small to be a step is refused; in the main mode a level's window
// left open is named before another level loads, and a closed one lets it load.
// The counter fixes the board, so the bot wins within its moves on every run.
TEST(BoardSim, ATinyStepAndALoadOverAnOpenWindowAreRefused) {
    SimRun run = runSim("content " + kMedia + "\ndt 1e-300\nmode main\ncounter 3\nload meadow_1\nbot 40\nload meadow_2\n"
                        "close WinLevelWindow 0\nload meadow_2\nwindows\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> out;
    for (const std::string& line : lines(run.out))
        if (line.rfind("bot ", 0) != 0) out.push_back(line);
    const std::vector<std::string> expected = {"error: dt must be above 0 and at most 0.033", "loaded 9x9",
                                               "error: a window is open: WinLevelWindow; close it before load",
                                               "closed WinLevelWindow 0", "loaded 9x9", "visible none", "pending none"};
    EXPECT_EQ(out, expected) << run.out;
}

// The won level's window closed, the game goes back to the map and frees the
// level: every command that reads the board says so (under the address
// sanitizer, none reads the freed board), and the next level loads.
TEST(BoardSim, CommandsAfterTheWinWindowClosedTheLevelFindNoLevel) {
    const std::vector<std::string> readers = {"settle",       "run 1",     "ready", "bot 3",     "print",
                                              "dump",         "draw 2",    "mix",   "hint",      "selection",
                                              "set refill 0", "click 4 4", "menu",  "booster 0", "helpers"};
    std::string script = "mode main\ncounter 3\nload meadow_1\nready\nbot 100\nresult\nclose WinLevelWindow 1\n";
    for (const std::string& command : readers) script += command + "\n";
    SimRun run = runSim(script + "windows\nload meadow_2\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    const auto won = std::find_if(out.begin(), out.end(), [](const std::string& line) { return line.rfind("won ", 0) == 0; });
    ASSERT_NE(won, out.end()) << run.out;
    std::vector<std::string> expected = {"closed WinLevelWindow 1"};
    expected.insert(expected.end(), readers.size(), "error: no level loaded");
    for (const char* line : {"visible none", "pending none", "loaded 9x9"}) expected.push_back(line);
    EXPECT_EQ(std::vector<std::string>(won + 1, out.end()), expected) << run.out;
}

// Each command of these sequences answers in one line: a load of a level that
// is not there leaves the running level as it was; a close says what it closed,
// and one that leaves the level frees it for the very next command, whose
// answer says so; a click off the board, or before the board takes clicks,
// says why. A line ending in "*" is matched to there; the bot's lines are left
// out.
TEST(BoardSim, EachCommandAtALevelsEdgeAnswersOneLine) {
    const std::string main = "mode main\n";
    const struct {
        const char* what;
        std::string script;
        std::vector<std::string> expected;
    } cases[] = {
        {"a load of no level", main + "counter 4\nload meadow_3\nready\nhelpers limit\nload nosuch\nresult\n"
                                      "helpers limit\ndialogs\n",
         {"loaded 9x9", "ready *", "limit time 90.0", "error: no level 'nosuch' in the episodes", "running",
          "limit time 90.0", "dialogs 0"}},
        {"the won level closed", main + "counter 3\nload meadow_1\nready\nbot 100\nresult\nclose WinLevelWindow 1\n"
                                        "ready\nmenu\nwindows\nclose IngameMenuWindow 0\nload meadow_2\n",
         {"loaded 9x9", "ready *", "won *", "closed WinLevelWindow 1", "error: no level loaded",
          "error: no level loaded", "visible none", "pending none", "error: no shown window 'IngameMenuWindow'",
          "loaded 9x9"}},
        {"a load of no level in the plain mode", kContent + "load level_5x5\nready\nload nosuch\nselection\nclick 1 1\n"
                                                            "selection\n",
         {"loaded 5x5", "ready *", "error: no level script 'nosuch_lua'", "none", "1 1"}},
        {"the in-level menu closed", main + "counter 4\nload meadow_2\nready\nmenu\nwindows\nclose IngameMenuWindow 1\n"
                                            "windows\n",
         {"loaded 9x9", "ready *", "visible IngameMenuWindow", "pending none", "closed IngameMenuWindow 1",
          "visible none", "pending none"}},
        {"clicks of the main mode", main + "counter 4\nload meadow_2\nclick 4 4\nready\nclick -1 -1\n"
                                           "click 999999 999999\nclick 4 4\nselection\n",
         {"loaded 9x9", "error: the board is not ready yet", "ready *",
          "error: no cell -1 -1 on the board (columns 0..8, rows 0..9)",
          "error: no cell 999999 999999 on the board (columns 0..8, rows 0..9)", "4 4"}},
        // The counter takes what QV_PERF_COUNTER takes, and refuses what it refuses.
        {"counters", kContent + "counter 99999999999999999999\ncounter -5\ncounter 12x\ncounter +7\n"
                                "counter 18446744073709551615\nload level_5x5\n",
         {"error: not a counter value: '99999999999999999999'", "error: not a counter value: '-5'",
          "error: not a counter value: '12x'", "loaded 5x5"}},
        {"clicks of the plain mode", kContent + "load level_5x5\nclick 1 1\nready\nclick -1 -1\nclick 5 0\n",
         {"loaded 5x5", "error: the board is not ready yet", "ready *",
          "error: no cell -1 -1 on the board (columns 0..4, rows 0..5)",
          "error: no cell 5 0 on the board (columns 0..4, rows 0..5)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SimRun run = runSim(c.script);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> out;
        for (const std::string& line : lines(run.out))
            if (line.rfind("bot ", 0) != 0) out.push_back(line);
        ASSERT_EQ(out.size(), c.expected.size()) << run.out;
        for (size_t i = 0; i < out.size(); ++i) {
            const std::string& want = c.expected[i];
            if (!want.empty() && want.back() == '*') {
                EXPECT_EQ(out[i].rfind(want.substr(0, want.size() - 1), 0), 0u) << out[i];
            } else {
                EXPECT_EQ(out[i], want);
            }
        }
    }
}

// The game refuses to start on an episode list that names a level twice; the
// main mode here refuses it in the same words and the run stops there, with
// status 2, before the commands meant for that mode run in another.
TEST(BoardSim, TheMainModeRefusesALevelListedTwice) {
    qvtest::TempDir content;
    std::string episodes = qvtest::readFile(kMedia + "/main_mode.lua");
    const std::string first = "title = \"1\" },";
    ASSERT_NE(episodes.find(first), std::string::npos);
    episodes.insert(episodes.find(first) + first.size(), "\n{ file = \"meadow_9\", title = \"X\" },");
    qvtest::writeFile(content.file("main_mode.lua"), episodes);
    SimRun run = runSim("content " + content.path() + "\nmode main\nload meadow_1\nresult\nwindows\n");
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(lines(run.out),
              (std::vector<std::string>{"error: The level 'meadow_9' is listed twice in 'main_mode_lua' (" +
                                            content.file("main_mode.lua") + "); each level may be listed once"}))
        << run.err;
    EXPECT_EQ(run.err.find("Loading level"), std::string::npos) << run.err;

    // Without a main mode to run, the script's commands are not run in the plain one either: a
    // configuration naming another mode, naming none, or not loading at all.
    const std::string shipped = qvtest::readFile(kMedia + "/platform_config.lua");
    const size_t modes = shipped.find("\nmodes =");
    ASSERT_NE(modes, std::string::npos);
    std::string other = shipped;
    ASSERT_NE(other.find("\"MainMode\""), std::string::npos);
    other.replace(other.find("\"MainMode\""), 10, "\"NoSuchMode\"");
    qvtest::TempDir plain;
    const std::string path = plain.file("platform_config.lua");
    const std::string named = "'platform_config_lua' (" + path + ")";
    const std::pair<std::string, std::string> configs[] = {
        {other, "error: the content's platform configuration has no MainMode"},
        {shipped.substr(0, modes) + "\nmodes = {}\n", "error: The platform configuration " + named + " has no \"modes\""},
        {shipped + "\nmodes = {\n", "error: Failed to load the platform configuration " + named + ": "},
    };
    for (const auto& [config, error] : configs) {
        SCOPED_TRACE(error);
        qvtest::writeFile(path, config);
        run = runSim("content " + plain.path() + "\nmode main\nload meadow_1\nready\nresult\n");
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        const std::vector<std::string> out = lines(run.out);
        ASSERT_EQ(out.size(), 1u) << run.out << run.err;
        EXPECT_EQ(out[0].rfind(error, 0), 0u) << out[0];
    }
}

// A content script that runs away is stopped by the same work limit as a level
// script and named with its path; the run goes on.
TEST(BoardSim, RunawayContentScriptsGiveErrorLinesNamingThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"config.lua", "error: Failed to load config file 'config' ("},
        {"filelist.lua", "error: Failed to load filelist.lua 'filelist.lua' ("},
        {"board/chip_prototypes.lua", "error: Failed to load chip prototypes file 'chip_prototypes_lua' ("},
        {"main_mode.lua", "log: ERROR: No episodes in 'main_mode_lua' ("},
    };
    for (const auto& [file, report] : cases) {
        SCOPED_TRACE(file);
        qvtest::TempDir dir;
        std::filesystem::copy(QV_SOURCE_DIR "/media", dir.file("media"), std::filesystem::copy_options::recursive);
        const std::string path = dir.file(std::string("media/") + file);
        qvtest::writeFile(path, "while true do end\n" + qvtest::readFile(path));
        SimRun run = runSim("content " + dir.file("media") + "\nmode main\nload meadow_1\n" + kContent +
                            "load level_fixed\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string line = std::string(report) + path + "): stopped after 20000000 Lua instructions";
        EXPECT_TRUE(countOf(run.out + run.err, line) >= 1) << line << "\n" << run.out << run.err;
        EXPECT_EQ(lines(run.out).back(), "loaded 5x5") << run.out;
    }
}

// In the main mode a broken level, or one whose rule values are out of range,
// is refused with one error line saying why, whatever broke it, is never said
// to have started and has no result; the next level plays. The episode data's
// own failure is named too.
TEST(BoardSim, BrokenLevelsInTheMainModeAreOneErrorLine) {
    qvtest::TempDir dir;
    const std::string media = dir.file("media");
    std::filesystem::copy(QV_SOURCE_DIR "/media", media, std::filesystem::copy_options::recursive);
    const std::string level = media + "/levels/meadow_2.lua";
    const std::string original = qvtest::readFile(level);
    const std::string grow = "local s = 'x' for i = 1, 40 do s = s .. s end ";
    const std::string memory = "ran out of memory (its Lua data passed 64 MB)";
    const std::string named = "level script 'meadow_2_lua' (" + level + ")";
    const std::regex chipList(" AvailableChips = \\{[^}]*\\},");
    ASSERT_TRUE(std::regex_search(original, chipList));
    const std::string withoutChipList = std::regex_replace(original, chipList, "");
    struct Case {
        const char* what;
        std::string text;  // the level's new text; "-" deletes it
        std::string why;   // after "error: the level 'meadow_2' did not start: "
    } cases[] = {
        {"no GameField", "x = 1", named + " defines no GameField table"},
        {"empty", "", named + " defines no GameField table"},
        {"deleted", "-", "level script 'meadow_2_lua' (" + level + ", not there) failed: not found"},
        {"syntax error", "GameField = {", named + " failed: [string \"GameField = {\"]:1: unexpected symbol near '<eof>'"},
        {"error()", "error('broken')", named + " failed: [string \"error('broken')\"]:1: broken"},
        {"memory in the script", grow + "\n" + original, named + " cannot be read: " + memory},
        {"memory in a read", "GameField = setmetatable({}, { __index = function() " + grow + "end })",
         named + " cannot be read: " + memory},
        {"a read that raises", "GameField = setmetatable({}, { __index = function(_, k) error('no ' .. k) end })",
         named + " cannot be read: [string \"GameField = setmetatable({}, { __index = fu...\"]:1: no LevelGoals"},
        // Rule values out of range, named with their key and value.
        {"a negative limit", original + "\nGameField.LevelLimit = -1",
         named + " has LevelLimit -1 (a limit is a number of moves or seconds above 0)"},
        {"no limit", original + "\nGameField.LevelLimit = 0",
         named + " has LevelLimit 0 (no move or time limit)"},
        {"a move limit without a whole move", original + "\nGameField.LevelLimit = 0.9",
         named + " has LevelLimit 0.9 (a move limit is at least 1 move)"},
        {"a limit of no end", original + "\nGameField.LevelLimit = 1/0",
         named + " has LevelLimit inf (a limit is below 1000000000 moves or seconds)"},
        {"a limit kind that is no number", original + "\nGameField.LevelLimitType = 'time'",
         named + " has LevelLimitType \"time\" (a number: 0 for moves, any other for time)"},
        {"a goal kind that does not exist", original + "\nGameField.LevelGoals = { 99, 5 }",
         named + " has LevelGoals[1] 99 (a goal kind is a number 0 to 6)"},
        {"a goal kind past 6 once truncated", original + "\nGameField.LevelGoals = { 1, 7.5 }",
         named + " has LevelGoals[2] 7.5 (a goal kind is a number 0 to 6)"},
        {"a limit that is no number", original + "\nGameField.LevelLimit = 'many'",
         named + " has LevelLimit \"many\" (not a number)"},
        // A chip list that leaves the board nothing to deal, named with the list.
        {"no chip list", withoutChipList, named + " has no AvailableChips (the board would deal no chip)"},
        {"no chip to deal", original + "\nGameField.AvailableChips = {}",
         named + " has AvailableChips {} (names no loaded chip prototype)"},
        {"only chips that are not loaded", original + "\nGameField.AvailableChips = { 'Nope_X' }",
         named + " has AvailableChips {\"Nope_X\"} (names no loaded chip prototype)"},
        {"a chip list that is no list", original + "\nGameField.AvailableChips = 'Simple_R'",
         named + " has AvailableChips \"Simple_R\" (not a list of chip prototype names)"},
        {"only a bonus chip, never dealt", original + "\nGameField.AvailableChips = { 'Bomb_R' }",
         named + " has AvailableChips {\"Bomb_R\"} (deals no plain colour chip: it names none)"},
        {"only a blocker, beside a name no prototype has", original + "\nGameField.AvailableChips = { 'StuffChip', 'Nope_X' }",
         named + " has AvailableChips {\"StuffChip\", \"Nope_X\"} (deals no plain colour chip: it names none)"},
        {"a map of names", original + "\nGameField.AvailableChips = { Simple_R = true }",
         named + " has AvailableChips {Simple_R = boolean} (a map, not a list of chip prototype names)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text == "-") {
            std::filesystem::remove(level);
        } else {
            qvtest::writeFile(level, c.text);
        }
        SimRun run = runSim("content " + media + "\nmode main\nresult\nload meadow_2\nresult\nwindows\nload meadow_1\n"
                            "result\nquit\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> expected = {"error: no level loaded",
                                                   "error: the level 'meadow_2' did not start: " + c.why,
                                                   "error: no level loaded", "visible none", "pending none",
                                                   "loaded 9x9", "running"};
        EXPECT_EQ(lines(run.out), expected) << run.err;
        // Each fault of the level's script said once, by whichever reader met it first (the star
        // thresholds at the mode's start, or the board).
        std::vector<std::string> faults;
        for (const std::string& line : lines(run.err)) {
            const size_t at = line.find("evel script 'meadow_2_lua' (");
            if (line.find("ERROR: ") == std::string::npos || at == std::string::npos) continue;
            std::string fault = line.substr(line.find(") ", at) + 2);
            for (const std::string said : {"failed: ", "cannot be read: "})
                if (fault.rfind(said, 0) == 0) fault = fault.substr(said.size());
            faults.push_back(fault);
        }
        EXPECT_FALSE(faults.empty()) << run.err;
        std::sort(faults.begin(), faults.end());
        EXPECT_EQ(std::adjacent_find(faults.begin(), faults.end()), faults.end()) << run.err;
        EXPECT_EQ(countOf(run.err, "ERROR: The level 'meadow_2'"), 0u) << run.err;
        EXPECT_EQ(countOf(run.err, "AvailableChips names"), 0u) << run.err;
        EXPECT_EQ(countOf(run.err, "Level started: meadow_2"), 0u) << run.err;
        EXPECT_EQ(countOf(run.err, "Level started: meadow_1"), 1u) << run.err;
    }
    // A name that is not loaded beside ones that are: its own error line, and the level plays.
    qvtest::writeFile(level, original + "\nGameField.AvailableChips = { 'Nope_X', 'Simple_R', 'Simple_G', 'Simple_B' }");
    SimRun known = runSim("content " + media + "\nmode main\ncounter 4\nload meadow_2\nready\nresult\n");
    const std::vector<std::string> out = lines(known.out);
    ASSERT_EQ(out.size(), 3u) << known.out << known.err;
    EXPECT_EQ(out[0], "loaded 9x9");
    EXPECT_EQ(out[1].rfind("ready ", 0), 0u) << out[1];
    EXPECT_EQ(out[2], "running");
    EXPECT_EQ(countOf(known.err, "ERROR: "), 1u) << known.err;
    // Named as the refusals of the same list name it.
    EXPECT_EQ(countOf(known.err, "ERROR: " + named + ": AvailableChips names 'Nope_X', which is no chip prototype"), 1u)
        << known.err;
    EXPECT_EQ(countOf(known.err, "Level started: meadow_2"), 1u) << known.err;
    // The plain mode refuses the level without its chip list too, and has no level loaded.
    qvtest::writeFile(level, withoutChipList);
    const SimRun plain = runSim("content " + media + "\nload meadow_2\nready\n");
    EXPECT_EQ(lines(plain.out), (std::vector<std::string>{"error: " + named + " has no AvailableChips (the board would "
                                                          "deal no chip)",
                                                          "error: no level loaded"}))
        << plain.err;
    qvtest::writeFile(level, original);
    // The episode data past its memory: no level at all, and the reason.
    const std::string episodes = media + "/main_mode.lua";
    qvtest::writeFile(episodes, grow + "\n" + qvtest::readFile(episodes));
    SimRun run = runSim("content " + media + "\nmode main\nload meadow_2\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lines(run.out), std::vector<std::string>{"error: no level 'meadow_2' in the episodes: No episodes in "
                                                       "'main_mode_lua' (" + episodes + "): " + memory})
        << run.err;
}

// In the plain mode too a level whose chip list deals nothing is refused with
// one error line naming the list (or its absence), and no level is left
// loaded; a list that deals a plain colour loads as before.
TEST(BoardSim, PlainModeChipListsThatDealNothingAreOneErrorLine) {
    qvtest::TempDir dir;
    const std::string content = dir.file("content");
    std::filesystem::copy(QV_SOURCE_DIR "/tests/game/board/content", content);
    const std::string prototypes = qvtest::readFile(content + "/chip_prototypes.lua");
    const std::string heavy = "table.insert(ChipPrototypes, { Name = 'Heavy', DropRate = 1000, Behavior = "
                              "{ { Name = 'StuffChip', MultipleColors = 0 } } })\n";
    const std::string level = content + "/chips.lua";
    const std::string has = "error: level script 'chips_lua' (" + level + ") has ";
    const std::string named = has + "AvailableChips ";
    struct Case {
        const char* what;
        std::string prototypes;  // appended to the test prototypes; "0" drops the plain colours at rate 0
        const char* list;
        std::string answer;
    } cases[] = {
        {"no list", "", "nil", has + "no AvailableChips (the board would deal no chip)"},
        {"a plain colour beside a name no prototype has", "", "{ 'Nope_X', 'Simple_R', 'Simple_G' }", "loaded 5x5"},
        {"empty", "", "{}", named + "{} (names no loaded chip prototype)"},
        {"a blocker alone", "", "{ 'StuffChip' }", named + "{\"StuffChip\"} (deals no plain colour chip: it names none)"},
        {"a map", "", "{ Simple_R = true }", named + "{Simple_R = boolean} (a map, not a list of chip prototype names)"},
        {"plain colours at drop rate 0", "0", "{ 'Simple_R', 'Simple_G' }",
         named + "{\"Simple_R\", \"Simple_G\"} (deals no plain colour chip: none has a drop rate above 0)"},
        {"a plain colour's share under one slot", heavy, "{ 'Simple_R', 'Heavy' }",
         named + "{\"Simple_R\", \"Heavy\"} (deals no plain colour chip: their drop rates are too small a share "
                 "of the list's)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string table = prototypes;
        if (c.prototypes == "0") {
            ASSERT_NE(table.find("DropRate = 1,"), std::string::npos);
            table.replace(table.find("DropRate = 1,"), 13, "DropRate = 0,");
        } else {
            table += c.prototypes;
        }
        qvtest::writeFile(content + "/chip_prototypes.lua", table);
        qvtest::writeFile(level, std::string("GameField = { Grid = { Cells = {} }, AvailableChips = ") + c.list +
                                     ", Chips = {} }\n");
        const SimRun run = runSim("content " + content + "\ncounter 3\nload chips\nprint\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> out = lines(run.out);
        ASSERT_FALSE(out.empty()) << run.err;
        EXPECT_EQ(out[0], c.answer) << run.err;
        const bool loaded = c.answer == "loaded 5x5";
        EXPECT_EQ(out.size(), loaded ? 7u : 2u) << run.out;
        if (!loaded) {
            EXPECT_EQ(out.back(), "error: no level loaded");
        }
        // A name no prototype has is said only beside a list that deals.
        const bool unknownName = std::string(c.list).find("Nope_X") != std::string::npos;
        EXPECT_EQ(countOf(run.err, "ERROR: level script 'chips_lua' (" + level + "): AvailableChips names 'Nope_X'"),
                  unknownName ? 1u : 0u)
            << run.err;
    }
}

TEST(BoardSim, EngineContentErrorsGiveErrorLines) {
    // A chip prototype whose picture is a particle effect that does not exist.
    qvtest::TempDir missingEffect;
    qvtest::writeFile(missingEffect.file("chip_prototypes.lua"),
                      "ChipPrototypes = { { Name = 'Simple', DropRate = 1, Behavior = { { Name = 'Simple',"
                      " MultipleColors = 1, OnIdleDrawables = { { 'ParticleFX', 'no_such_fx', '', 10 } } } } } }");
    qvtest::writeFile(missingEffect.file("level_small.lua"), "GameField = { Chips = {} }");
    // A whole content folder whose config does not parse.
    qvtest::TempDir brokenConfig;
    qvtest::writeFile(brokenConfig.file("filelist.lua"), "directories = {}");
    qvtest::writeFile(brokenConfig.file("config.lua"), "config = ");
    SimRun run = runSim("content " + missingEffect.path() + "\nload level_small\ncontent " + brokenConfig.path() +
                        "\nload level_fixed\n" + kContent + "load level_fixed\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 4u) << run.out << run.err;
    EXPECT_EQ(out[0].rfind("error: ", 0), 0u) << out[0];
    EXPECT_NE(out[0].find("no_such_fx"), std::string::npos) << out[0];
    // The report names the file and says why.
    const std::string report = "Failed to load config file 'config' (" + brokenConfig.file("config.lua") +
                               "): [string \"config = \"]:1: unexpected symbol near '<eof>'";
    EXPECT_EQ(out[1], "error: " + report);
    EXPECT_EQ(out[2], "error: no content: the content '" + brokenConfig.path() + "' failed: " + report);
    EXPECT_EQ(out[3], "loaded 5x5");
}

TEST(BoardSim, AFatalErrorWhileALayerIsPoppedFreesTheLayer) {
    // The chain of the chained chip asks, as it goes, for a layer no prototype
    // has: a fatal error while the chain is off its chip. Under the address
    // sanitizer a leak of that layer fails the run's status.
    qvtest::TempDir content;
    qvtest::writeFile(content.file("chip_prototypes.lua"),
                      "ChipPrototypes = {\n"
                      "  { Name = 'Simple', DropRate = 1, Behavior = { { Name = 'Simple', MultipleColors = 1 } } },\n"
                      "  { Name = 'Trap', Behavior = { { Name = 'Simple', MultipleColors = 1 },\n"
                      "    { Name = 'Chain', MultipleColors = 0, CanFalling = 0,"
                      " OnDestroyActions = { 'AddBehavior:SuperBomb' } } } },\n}\n");
    qvtest::writeFile(content.file("gamefield.lua"), "Parameters = { gridWidth = 5, gridHeight = 5 }");
    std::string level = qvtest::readFile(std::string(QV_SOURCE_DIR) + "/tests/game/board/content/play_chain.lua");
    level.replace(level.find("Chain_R"), 7, "Trap_R");
    qvtest::writeFile(content.file("level_trap.lua"), level);
    SimRun run = runSim("content " + content.path() + "\ncounter 5\nload level_trap\nset refill 0\nready\n"
                        "click 2 5\nclick 3 5\nsettle\nprint\n" + kContent + "load level_fixed\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 5u) << run.out << run.err;
    EXPECT_EQ(out[2], "error: Failed to create behavior");
    EXPECT_EQ(out[3], "error: no level loaded");
    EXPECT_EQ(out[4], "loaded 5x5");
}

TEST(BoardSim, FramesOfACommandAreBounded) {
    // At one microsecond a frame, an hour is 3.6e9 frames: refused, not wrapped.
    SimRun run = runSim(kContent + "counter 5\nload level_fixed\ndt 0.000001\nrun 3600\nsettle\ndt 0.01\nrun 0.5\n"
                        "ready\ncounter 5\nload level_fixed\nready\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 6u) << run.out;
    // (dt is a float: about 3.6e9 frames.)
    EXPECT_EQ(out[1].rfind("error: 3600 s at dt 1e-06 is 36000000", 0), 0u) << out[1];
    EXPECT_EQ(out[2].rfind("error: 60 s at dt 1e-06 is 600000", 0), 0u) << out[2];
    for (int i : {1, 2}) EXPECT_NE(out[i].find(" frames; a command runs at most 1000000"), std::string::npos);
    // Half a second at 0.01 is 50 frames of the entry the second run waits out whole.
    int early = 0, whole = 0;
    ASSERT_EQ(std::sscanf(out[3].c_str(), "ready %d", &early), 1) << out[3];
    ASSERT_EQ(std::sscanf(out[5].c_str(), "ready %d", &whole), 1) << out[5];
    EXPECT_EQ(early + 50, whole);
}

TEST(BoardSim, FindsTheGameContentWhereverItRuns) {
    // A copy of the program outside the source tree, with no variable set,
    // falls back on the tree it was built from.
    qvtest::TempDir elsewhere;
    const std::string copy = elsewhere.file("board_sim");
    std::filesystem::copy_file(std::string(QV_BINARY_DIR) + "/board_sim", copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    unsetenv("QV_MEDIA_DIR");
    SimRun found = runSim("load level_none\n", copy, {});
    EXPECT_EQ(lines(found.out), std::vector<std::string>{"error: no level script 'level_none_lua'"}) << found.err;
    // A variable naming no content is honoured, and the error says where it looked.
    SimRun missing = runSim("load level_none\n" + kContent + "content " + kMedia + "\nload level_none\n", copy,
                            {{"QV_MEDIA_DIR", elsewhere.path()}});
    EXPECT_EQ(missing.exitCode, 0);
    const std::string why = "no game content: no media/filelist.lua in $QV_MEDIA_DIR '" + elsewhere.path() + "'";
    EXPECT_NE(missing.err.find("board_sim: " + why), std::string::npos) << missing.err;
    EXPECT_EQ(lines(missing.out), (std::vector<std::string>{"error: no content: " + why, "error: " + why,
                                                             "error: no level script 'level_none_lua'"}));
}

}  // namespace
