// Damaged content never costs a player's progress: each case runs `glimvale`
// on an advanced profile with one thing damaged, then again with the content
// restored, and reads the profile with `save_dump` after both.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/game_run.h"
#include "game/player/save_test_util.h"
#include "support/captured_run.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlatformCode = 1;

struct GameRun {
    qvtest::TempDir dir;
    std::string media(const std::string& name) const { return dir.file("media/" + name); }
    std::string data() const { return dir.file("data/Varnel/Glimvale/"); }
    std::string file(const std::string& name) const { return data() + name; }
    std::string log() const { return qvtest::readFile(dir.file("QV.log")); }
};

std::unique_ptr<GameRun> prepareRun() {
    auto run = std::make_unique<GameRun>();
    gamerun::prepareFolders(run->dir, "60 close\n");
    gamerun::copyContent(run->dir);
    return run;
}

void restoreContent(const GameRun& run, const std::string& name) {
    fs::remove(run.media(name));
    fs::copy_file(QV_SOURCE_DIR "/media/" + name, run.media(name));
}

struct Outcome {
    int exitCode = -1;
    std::string stderrText;
};

Outcome runGame(const GameRun& run) {
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, run.dir.path(), gamerun::runEnvironment(run.dir));
    EXPECT_TRUE(game.wait());
    EXPECT_TRUE(game.exited()) << game.stderrText();
    return {game.exitCode(), game.stderrText()};
}

// An advanced player: silver, gold, stars, and the first part's levels won.
std::vector<uint8_t> advancedProfileBytes(bool damagedMainMode = false) {
    PlayerProfile profile;
    profile.mFullScreen = 0;
    profile.mSilver = 123456;
    profile.mGold = 777;
    profile.mStarsBase = 42;
    SectionMap sections;
    AE::VectorStream profileStream(&sections["profile"]);
    profile.write(profileStream);
    MainModeProgress mode;
    mode.hasProgress = true;
    mode.episodes.resize(1);
    mode.episodes[0].parts = {{false, {{true, 900}, {true, 800}, {true, 700}}}};
    AE::VectorStream modeStream(&sections["MainMode"]);
    writeMainModeSection(modeStream, mode);
    if (damagedMainMode) sections["MainMode"].resize(sections["MainMode"].size() - 3);
    const std::vector<uint8_t> payload = writeSectionTable(sections);
    return buildSaveFileBytes(payload.data(), int(payload.size()), kPlatformCode);
}

void writePointer(const GameRun& run, uint64_t id) {
    ASSERT_EQ(writeSaveFileAt(run.file("last_profile.dat"), &id, 8, kPlatformCode), 0);
}

// A player with progress (the profile and the pointer to it) who plays `script`.
void givePlayerWithProgress(const GameRun& run, const std::string& script) {
    savetest::putFile(run.file("profile_0.dat"), advancedProfileBytes());
    writePointer(run, 0);
    qvtest::writeFile(run.dir.file("input.txt"), script);
}

void expectProgress(const std::string& profileFile) {
    const std::string dump = gamerun::saveDump(profileFile);
    for (const char* line :
         {"checksum_ok = 1", "profile.silver = 123456", "profile.gold = 777", "profile.stars_base = 42",
          "MainMode.read_ok = 1", "MainMode.episode.0.part.0.level.0.completed = 1",
          "MainMode.episode.0.part.0.level.0.best_score = 900", "MainMode.episode.0.part.0.level.1.best_score = 800",
          "MainMode.episode.0.part.0.level.2.best_score = 700"})
        EXPECT_TRUE(gamerun::hasLine(dump, line)) << line << " in\n" << dump;
}

// Flips the bytes of `from` to `to` (the same length) in a file.
void spoil(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = qvtest::readFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    ASSERT_EQ(from.size(), to.size());
    text.replace(at, from.size(), to);
    qvtest::writeFile(path, text);
}

// Packs the run's content into "data.qvp", which the game reads before the loose files.
void packContent(GameRun& run) {
    const qvtest::CapturedRun packed =
        qvtest::runCaptured(QV_BINARY_DIR "/qvp_pack", {run.dir.file("media"), run.media("data.qvp")});
    ASSERT_TRUE(packed.succeeded()) << packed.err;
}

// main_mode.lua cut to its first 700 bytes, in the middle of the episodes.
void cutEpisodeData(GameRun& run) {
    const std::string text = qvtest::readFile(run.media("main_mode.lua"));
    ASSERT_GT(text.size(), 700u);
    qvtest::writeFile(run.media("main_mode.lua"), text.substr(0, 700));
}

struct DamageCase {
    const char* what;
    std::function<void(GameRun&)> damage;
    std::function<void(GameRun&)> restore;
    int exitCode;                       // 255: a fatal report
    std::vector<std::string> reported;  // in the fatal report, else in the log
};

std::function<void(GameRun&)> restoring(const char* name) {
    return [name](GameRun& run) { restoreContent(run, name); };
}

// Each damage ends in a fatal report naming the file or in a normal start; with
// the content restored the next start finds the progress as it was.
void expectProgressSurvives(const std::vector<DamageCase>& cases) {
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = prepareRun();
        const std::vector<uint8_t> profile = advancedProfileBytes();
        savetest::putFile(run->file("profile_0.dat"), profile);
        writePointer(*run, 0);
        c.damage(*run);
        const Outcome damaged = runGame(*run);
        EXPECT_EQ(damaged.exitCode, c.exitCode) << damaged.stderrText << run->log();
        if (c.exitCode == 255) {
            for (const std::string& text : c.reported)
                EXPECT_NE(damaged.stderrText.find(text), std::string::npos) << text << " in\n" << damaged.stderrText;
            EXPECT_NE(damaged.stderrText.find(run->dir.path()), std::string::npos) << damaged.stderrText;
            // Nothing was judged, nothing written: the files are as they were.
            EXPECT_EQ(savetest::fileBytes(run->file("profile_0.dat")), profile);
        } else {
            for (const std::string& text : c.reported)
                EXPECT_NE(run->log().find(text), std::string::npos) << text << " in\n" << run->log();
        }
        EXPECT_EQ(run->log().find("going on with a fresh profile"), std::string::npos) << run->log();
        EXPECT_FALSE(fs::exists(run->file("profile_0.dat.bad")));
        expectProgress(run->file("profile_0.dat"));

        c.restore(*run);
        const Outcome restored = runGame(*run);
        EXPECT_EQ(restored.exitCode, 0) << restored.stderrText << run->log();
        EXPECT_FALSE(fs::exists(run->file("profile_0.dat.bad")));
        expectProgress(run->file("profile_0.dat"));
        EXPECT_TRUE(gamerun::hasLine(gamerun::saveDump(run->file("last_profile.dat")), "last_profile.profile_id = 0"));
    }
}

// The platform configuration and the saves' pointer.
TEST(DamagedContentRun, ProgressSurvivesDamagedContentAndSaves) {
    expectProgressSurvives({
        {"a broken platform configuration", [](GameRun& run) { spoil(run.media("platform_config.lua"), "= 1", "=)1"); },
         restoring("platform_config.lua"), 255, {"platform_config.lua"}},
        {"a platform configuration without its code",
         [](GameRun& run) { spoil(run.media("platform_config.lua"), "platformCode", "platformCodf"); },
         restoring("platform_config.lua"), 255, {"has no \"platformCode\" of 1 to 65535 (it is not set)"}},
        {"a platform code that is not whole",
         [](GameRun& run) { spoil(run.media("platform_config.lua"), "platformCode = 1\n", "platformCode=1.5\n"); },
         restoring("platform_config.lua"), 255, {"has no \"platformCode\" of 1 to 65535 (it is 1.5)"}},
        // Every save carries the code: the player's are not damaged, only not this code's.
        {"another platform code",
         [](GameRun& run) { spoil(run.media("platform_config.lua"), "platformCode = 1", "platformCode = 3"); },
         restoring("platform_config.lua"), 255,
         {"/media/platform_config.lua) names platform code 3, but the saved progress '",
          "/profile_0.dat' was written with platform code 1 and no profile file carries code 3",
          "If it was not, the header of '"}},
        // With the previous save of the same code, nothing but the configuration can have changed.
        {"another platform code in both saves",
         [](GameRun& run) {
             fs::copy_file(run.file("profile_0.dat"), run.file("profile_0.dat.prev"));
             spoil(run.media("platform_config.lua"), "platformCode = 1", "platformCode = 3");
         },
         restoring("platform_config.lua"), 255,
         {"/profile_0.dat' and its previous save '",
          "/profile_0.dat.prev' were both written with platform code 1, and no profile file carries code 3: the "
          "configuration was changed since. Set \"platformCode\" back to 1 to go on with that progress. The saves are "
          "left as they are"}},
        {"a damaged archive",
         [](GameRun& run) {
             packContent(run);
             spoil(run.media("data.qvp"), "platformCode = 1", "platformCode ! 1");
         },
         [](GameRun& run) { fs::remove(run.media("data.qvp")); }, 255, {"data.qvp:/platform_config.lua"}},
        // The refusal says which profile the game goes on with.
        {"a pointer naming a damaged profile",
         [](GameRun& run) {
             qvtest::writeFile(run.file("profile_5.dat"), std::string(300, '\x5a'));
             writePointer(run, 5);
         },
         [](GameRun&) {}, 0, {"/profile_5.dat' refused (checksum mismatch); kept as '", "/profile_5.dat.bad', loading '"}},
    });
}

// A start that refused the profile and moved it aside, then stopped on a
// previous save of another platform code, says so in its report: the damaged
// profile's new name, and that only the others are as they were.
TEST(DamagedContentRun, AStopAfterARefusedProfileNamesWhereItWasKept) {
    auto run = prepareRun();
    std::vector<uint8_t> damaged = advancedProfileBytes();
    damaged[40] ^= 0x10;
    std::vector<uint8_t> other = advancedProfileBytes();
    other[6] = 2;  // the header's platform code
    savetest::putFile(run->file("profile_0.dat"), damaged);
    savetest::putFile(run->file("profile_0.dat.prev"), other);
    writePointer(*run, 0);
    const Outcome outcome = runGame(*run);
    EXPECT_EQ(outcome.exitCode, 255) << outcome.stderrText << run->log();
    const std::string kept = "This start kept the refused save '" + run->file("profile_0.dat") + "' as '" +
                             run->file("profile_0.dat.bad") + "'; the other saves are left as they are";
    EXPECT_NE(outcome.stderrText.find(kept), std::string::npos) << outcome.stderrText;
    EXPECT_EQ(outcome.stderrText.find("The saves are left as they are"), std::string::npos) << outcome.stderrText;
    EXPECT_EQ(savetest::fileBytes(run->file("profile_0.dat.bad")), damaged);
    EXPECT_EQ(savetest::fileBytes(run->file("profile_0.dat.prev")), other);
    EXPECT_FALSE(fs::exists(run->file("profile_0.dat")));
}

// Episode data that leaves the map nothing to show stops the game; restored, the progress is all there.
TEST(DamagedContentRun, EpisodeDataWithoutAMapToShowIsAFatalReport) {
    expectProgressSurvives({
        {"a damaged episode list", [](GameRun& run) { spoil(run.media("main_mode.lua"), "episodes = {", "episodes = ["); },
         restoring("main_mode.lua"), 255, {"No episodes in 'main_mode_lua' (", "the game has no map to show"}},
        {"an episode list without episodes",
         [](GameRun& run) { spoil(run.media("main_mode.lua"), "episodes = {", "episodez = {"); },
         restoring("main_mode.lua"), 255, {"main_mode.lua): no table \"episodes\""}},
        {"an episode list cut short", cutEpisodeData, restoring("main_mode.lua"), 255,
         {"No episodes in 'main_mode_lua' (", "/media/main_mode.lua): "}},
        {"an episode list cut short in the archive",
         [](GameRun& run) {
             cutEpisodeData(run);
             packContent(run);
         },
         [](GameRun& run) {
             fs::remove(run.media("data.qvp"));
             restoreContent(run, "main_mode.lua");
         },
         255, {"No episodes in 'main_mode_lua' (", "data.qvp:/main_mode.lua): "}},
        // Both entries would share one stone and one record of progress.
        {"a level listed twice",
         [](GameRun& run) {
             std::string text = qvtest::readFile(run.media("main_mode.lua"));
             const std::string first = "title = \"1\" },";
             ASSERT_NE(text.find(first), std::string::npos);
             text.insert(text.find(first) + first.size(), "\n{ file = \"meadow_9\", title = \"X\" },");
             qvtest::writeFile(run.media("main_mode.lua"), text);
         },
         restoring("main_mode.lua"), 255,
         {"The level 'meadow_9' is listed twice in 'main_mode_lua' (", "/media/main_mode.lua)"}},
        {"a removed map scene", [](GameRun& run) { fs::remove(run.media("scenes/flow/map_episode_1.xml")); },
         restoring("scenes/flow/map_episode_1.xml"), 255,
         {"The map scene of episode 0, 'map_episode_1_xml' (", "/media/scenes/flow/map_episode_1.xml, not there), "
                                                               "named by 'main_mode_lua' (",
          "), is missing"}},
        // Seen only when the map is built, after the main menu's Play.
        {"a damaged map scene",
         [](GameRun& run) {
             const std::string map = run.media("scenes/flow/map_episode_1.xml");
             qvtest::writeFile(map, qvtest::readFile(map).substr(0, 3000));
             qvtest::writeFile(run.dir.file("input.txt"), "400 button btnPlay\n800 close\n");
         },
         [](GameRun& run) {
             restoreContent(run, "scenes/flow/map_episode_1.xml");
             qvtest::writeFile(run.dir.file("input.txt"), "60 close\n");
         },
         255, {"The map scene of episode 0, 'map_episode_1_xml' (", "/media/scenes/flow/map_episode_1.xml), named by",
               "), does not load"}},
    });
}

// A folder or a link where a save's temporary file goes never blocks saving,
// run after run; a link's target stays as it was.
TEST(DamagedContentRun, SomethingInTheTemporaryFilesPlaceNeverBlocksASave) {
    struct Case {
        const char* what;
        std::function<void(const std::string& temporary, const std::string& outside)> put;
    };
    const std::vector<Case> cases = {
        {"a folder",
         [](const std::string& t, const std::string&) {
             fs::create_directory(t);
             qvtest::writeFile(t + "/inside", "x");
         }},
        {"a link", [](const std::string& t, const std::string& o) { fs::create_symlink(o, t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = prepareRun();
        savetest::putFile(run->file("profile_0.dat"), advancedProfileBytes());
        writePointer(*run, 0);
        const std::string outside = run->dir.file("outside.dat");
        qvtest::writeFile(outside, "not the game's");
        c.put(run->file("profile_0.dat.tmp"), outside);
        for (int start = 1; start <= 2; ++start) {
            const Outcome outcome = runGame(*run);
            EXPECT_EQ(outcome.exitCode, 0) << outcome.stderrText << run->log();
            EXPECT_EQ(run->log().find("not written"), std::string::npos) << run->log();
            expectProgress(run->file("profile_0.dat"));
            // Each start's count is saved.
            const std::string dump = gamerun::saveDump(run->file("profile_0.dat"));
            EXPECT_TRUE(gamerun::hasLine(dump, "profile.launch_counter = " + std::to_string(start))) << dump;
        }
        EXPECT_EQ(qvtest::readFile(outside), "not the game's");
    }
}

// A data home with no room left: the profile whose main-mode section does not
// read can neither be copied aside nor saved, and stays where it is, whole.
TEST(DamagedContentRun, AFullDataHomeKeepsTheProfile) {
    auto run = prepareRun();
    const std::string home = run->data();
    // A small file system of its own; where none can be mounted, folders in
    // the temporary file's places and a full set of kept names stand in for it.
    const bool mounted = ::mount("tmpfs", home.c_str(), "tmpfs", 0, "size=64k") == 0;
    const std::vector<uint8_t> profile = advancedProfileBytes(true);
    savetest::putFile(run->file("profile_0.dat"), profile);
    writePointer(*run, 0);
    if (mounted) {
        std::FILE* filler = std::fopen(run->file("filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        // The last bytes too.
        for (std::FILE* f = std::fopen(run->file("filler2").c_str(), "wb"); f; f = nullptr) {
            while (std::fputc('x', f) != EOF && std::fflush(f) == 0) {
            }
            std::fclose(f);
        }
    } else {
        for (int number = 0; number < kSaveTemporaryNames; ++number)
            fs::create_directory(saveTemporaryName(run->file("profile_0.dat"), number));
        fs::create_directory(run->file("profile_0.dat.bad"));
    }
    // Its level progress unread, the player sees the intro; the everyday bonus is
    // then paid and saved on the map: a save while playing.
    qvtest::writeFile(run->dir.file("input.txt"), gamerun::playThroughTheIntro() + "1000 button btnOk\n1100 close\n");
    const Outcome full = runGame(*run);
    EXPECT_EQ(full.exitCode, 0) << full.stderrText << run->log();
    const std::string log = run->log();
    EXPECT_NE(log.find("ERROR: Save file '" + run->file("profile_0.dat") + "' not written"), std::string::npos) << log;
    // The player is told once, however many saves fail.
    size_t shown = 0;
    for (size_t at = log.find("Save failure shown: "); at != std::string::npos; at = log.find("Save failure shown: ", at + 1))
        ++shown;
    EXPECT_EQ(shown, 1u) << log;
    EXPECT_EQ(savetest::fileBytes(run->file("profile_0.dat")), profile);

    // Room again: the unreadable section starts afresh once the file as it was is kept.
    fs::remove(run->file("filler"));
    fs::remove(run->file("filler2"));
    for (int number = 0; number < kSaveTemporaryNames; ++number)
        fs::remove(saveTemporaryName(run->file("profile_0.dat"), number));
    fs::remove(run->file("profile_0.dat.bad"));
    qvtest::writeFile(run->dir.file("input.txt"), "60 close\n");
    const Outcome roomy = runGame(*run);
    EXPECT_EQ(roomy.exitCode, 0) << roomy.stderrText << run->log();
    EXPECT_EQ(savetest::fileBytes(run->file("profile_0.dat.bad")), profile);
    const std::string dump = gamerun::saveDump(run->file("profile_0.dat"));
    for (const char* line : {"checksum_ok = 1", "profile.silver = 123456", "profile.gold = 777", "profile.stars_base = 42"})
        EXPECT_TRUE(gamerun::hasLine(dump, line)) << line << " in\n" << dump;
    if (mounted) ::umount(home.c_str());
}

// A runaway or raising content script ends in a fatal report naming the file,
// within its work or memory limit.
TEST(DamagedContentRun, ARunawayContentScriptIsAFatalReportNamingIt) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* why = "stopped after 20000000 Lua instructions";
    };
    const std::vector<Case> cases = {
        {"config.lua", "config = {", "while 1 do end config = {"},
        {"filelist.lua", "directories = {", "while 1 do end directories = {"},
        {"platform_config.lua", "platformCode = 1", "while 1 do end platformCode = 1"},
        {"board/chip_prototypes.lua", "ChipPrototypes = {", "while 1 do end ChipPrototypes = {"},
        // 28 doublings: a regression stays within a gigabyte or so.
        {"board/chip_prototypes.lua", "ChipPrototypes = {",
         "local s = 'x' for i = 1, 28 do s = s .. s end ChipPrototypes = {",
         "ran out of memory (its Lua data passed 64 MB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.why);
        auto run = prepareRun();
        std::string text = qvtest::readFile(run->media(c.file));
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        qvtest::writeFile(run->media(c.file), text);
        const Outcome outcome = runGame(*run);
        EXPECT_EQ(outcome.exitCode, 255) << outcome.stderrText;
        EXPECT_NE(outcome.stderrText.find(run->media(c.file)), std::string::npos) << outcome.stderrText;
        EXPECT_NE(outcome.stderrText.find(c.why), std::string::npos) << outcome.stderrText;
    }
}

// A level file whose tables raise, run away or grow without end when read (or
// that grows as it starts): the map's star thresholds at start and the level
// window's preview on its stone's click give an error line naming the file;
// the game goes on and closes normally.
TEST(DamagedContentRun, RaisingAndLoopingLevelTablesGiveErrorLines) {
    struct Case {
        const char* what;
        const char* proxy;  // the body of GameField's __index(t, k)
        const char* why;
        const char* head = "";  // put before the level's own text
    };
    const std::vector<Case> cases = {
        {"looping", "if k == 'stars' or k == 'Chips' then while true do end end return real[k]",
         "stopped after 20000000 Lua instructions"},
        {"raising", "if k == 'stars' or k == 'Chips' then error('no ' .. k) end return real[k]", "no stars"},
        // 28 doublings: a regression stays within a gigabyte or so.
        {"growing", "if k == 'stars' or k == 'Chips' then local s = 'x' for i = 1, 28 do s = s .. s end end return real[k]",
         "ran out of memory (its Lua data passed 64 MB)"},
        {"growing from its start", "return real[k]", "ran out of memory (its Lua data passed 64 MB)",
         "local s = 'x' for i = 1, 28 do s = s .. s end\n"},
    };
    std::vector<std::unique_ptr<GameRun>> runs;
    std::vector<std::unique_ptr<qvtest::ChildProcess>> games;
    for (const Case& c : cases) {
        runs.push_back(prepareRun());
        GameRun& run = *runs.back();
        const std::string level = run.media("levels/meadow_1.lua");
        qvtest::writeFile(level, c.head + qvtest::readFile(level) +
                                     "\nlocal real = GameField\nGameField = setmetatable({}, { __index = function(t, k) " +
                                     c.proxy + " end })\n");
        // A player with progress: from the menu onto the map, and a click on the first stone.
        givePlayerWithProgress(run, "400 button btnPlay\n600 button btnOk\n800 click 170 588\n860 close\n");
        games.push_back(std::make_unique<qvtest::ChildProcess>(qvtest::glimvaleProgram(), std::vector<std::string>{},
                                                               run.dir.path(), gamerun::runEnvironment(run.dir)));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(games[i]->wait());
        EXPECT_TRUE(games[i]->exited() && games[i]->exitCode() == 0) << games[i]->stderrText();
        const std::string log = runs[i]->log();
        const std::string line =
            "ERROR: Level script 'meadow_1_lua' (" + runs[i]->media("levels/meadow_1.lua") + ") failed: ";
        // Once for the thresholds at start, once for the stone's preview.
        size_t count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
        EXPECT_EQ(count, 2u) << log;
        EXPECT_NE(log.find(cases[i].why), std::string::npos) << log;
        EXPECT_EQ(games[i]->stderrText().find("PANIC"), std::string::npos) << games[i]->stderrText();
        // Refused at the memory limit: the game holds no more than while looping, give or take that limit.
        EXPECT_LT(games[i]->peakResidentKiB(), games[0]->peakResidentKiB() + 256 * 1024) << cases[i].what;
    }
}

// Flips a byte of the CRC of a PNG's first IDAT chunk.
void spoilPictureCrc(const std::string& path) {
    std::string bytes = qvtest::readFile(path);
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const uint32_t length = (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
                                (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
        if (bytes.compare(at + 4, 4, "IDAT") == 0) {
            bytes[at + 8 + length] = char(bytes[at + 8 + length] ^ 0x55);
            qvtest::writeFile(path, bytes);
            return;
        }
        at += 12 + size_t(length);
    }
    FAIL() << "no IDAT chunk in " << path;
}

struct FatalCase {
    const char* file;  // in media
    std::function<void(const std::string& path)> damage;
    const char* why;
    const char* also = nullptr;  // further words of the report
};

std::function<void(const std::string&)> syntax(const char* from, const char* to) {
    return [from, to](const std::string& path) { spoil(path, from, to); };
}

void halve(const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }

std::function<void(const std::string&)> cut(uintmax_t bytes) {
    return [bytes](const std::string& path) { fs::resize_file(path, bytes); };
}

// Zeroes the bytes from `first` to `last`, both included.
std::function<void(const std::string&)> zeroBytes(size_t first, size_t last) {
    return [first, last](const std::string& path) {
        std::string bytes = qvtest::readFile(path);
        ASSERT_LT(last, bytes.size()) << path;
        std::fill(bytes.begin() + first, bytes.begin() + last + 1, '\0');
        qvtest::writeFile(path, bytes);
    };
}

// Deletes the line that starts with `start`.
std::function<void(const std::string&)> dropLine(const char* start) {
    return [start](const std::string& path) {
        std::string text = qvtest::readFile(path);
        const size_t at = text.find(std::string("\n") + start);
        ASSERT_NE(at, std::string::npos) << start << " in " << path;
        text.erase(at + 1, text.find('\n', at + 1) - at);
        qvtest::writeFile(path, text);
    };
}

constexpr char kPlayFirstLevel[] =
    "400 button btnPlay\n600 button btnOk\n800 click 170 588\n900 button btnPlay\n1200 close\n";

// A player with progress goes from the menu onto the map, opens the first stone's
// window and plays its level (`script`, on the first level as `prepare` leaves
// it); each case stops with a fatal report naming the damaged file with its path
// and why, and only it. Restored, the game starts on the same progress and
// closes normally.
void expectFatalReports(const std::vector<FatalCase>& cases, const std::string& script = kPlayFirstLevel,
                        const std::function<void(GameRun&)>& prepare = {}) {
    std::vector<std::unique_ptr<GameRun>> runs;
    for (const FatalCase& c : cases) {
        runs.push_back(prepareRun());
        GameRun& run = *runs.back();
        if (prepare) prepare(run);
        c.damage(run.media(c.file));
        givePlayerWithProgress(run, script);
    }
    // Four games at a time: each holds a few hundred megabytes under the address sanitizer.
    auto runAll = [&runs] {
        std::vector<std::unique_ptr<qvtest::ChildProcess>> games;
        for (const auto& run : runs) {
            if (games.size() >= 4) games[games.size() - 4]->wait();
            games.push_back(std::make_unique<qvtest::ChildProcess>(
                qvtest::glimvaleProgram(), std::vector<std::string>{}, run->dir.path(), gamerun::runEnvironment(run->dir)));
        }
        for (auto& game : games) EXPECT_TRUE(game->wait());
        return games;
    };
    // The everyday bonus paid on the map changes the silver; the levels won stay.
    auto expectLevelsWon = [](const GameRun& run) {
        const std::string dump = gamerun::saveDump(run.file("profile_0.dat"));
        for (const char* line : {"checksum_ok = 1", "MainMode.read_ok = 1", "MainMode.episode.0.part.0.level.0.best_score = 900",
                                 "MainMode.episode.0.part.0.level.2.best_score = 700"})
            EXPECT_TRUE(gamerun::hasLine(dump, line)) << line << " in\n" << dump;
    };
    const auto damaged = runAll();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].file) + ": " + cases[i].why);
        const std::string report = damaged[i]->stderrText();
        EXPECT_TRUE(damaged[i]->exited() && damaged[i]->exitCode() == 255) << report << runs[i]->log();
        EXPECT_NE(report.find(runs[i]->media(cases[i].file)), std::string::npos) << report;
        EXPECT_NE(report.find(cases[i].why), std::string::npos) << report;
        if (cases[i].also) EXPECT_NE(report.find(cases[i].also), std::string::npos) << report;
        // The report names the damaged file alone.
        const size_t description = report.rfind("Description:");
        EXPECT_EQ(report.substr(std::min(description, report.size()), report.find("\nFile:", description) - description)
                      .find("chip_prototypes"),
                  std::string::npos)
            << report;
        expectLevelsWon(*runs[i]);
        restoreContent(*runs[i], cases[i].file);
        qvtest::writeFile(runs[i]->dir.file("input.txt"), "60 close\n");
    }
    const auto restored = runAll();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_TRUE(restored[i]->exited() && restored[i]->exitCode() == 0) << restored[i]->stderrText() << runs[i]->log();
        expectLevelsWon(*runs[i]);
    }
}

// Damaged content met at start, on the menu, on the map and at a level's start.
TEST(DamagedContentRun, FatalReportsNameTheFileAndWhy) {
    expectFatalReports({
        {"board/gamefield.lua", syntax("Parameters = {", "Parameters = ["), "unexpected symbol near '['"},
        {"shop/shop_sprites.lua", syntax("shop_close = {", "shop_close = ["), "unexpected symbol near '['"},
        {"sprites/board_backing.lua", syntax("for k = 0, 15 do", "for k = 0, 15 dx"), "'do' expected near 'dx'"},
        {"sprites/screen_borders_sprites.lua", syntax("screen_leftborder = {", "screen_leftborder = ["),
         "unexpected symbol near '['"},
        {"shop/small_panel_scene.xml", halve, "): Error parsing "},
        {"level/play_level_window_scene.xml", halve, "): Error parsing "},
        {"tutorial/meadow_1.lua", syntax("lessons = {", "lessons = ["), "unexpected symbol near '['"},
        {"filelists/social.lua", syntax("filelist = {", "filelist = ["), "unexpected symbol near '['"},
        {"filelists/level.lua", syntax("filelist = {", "filelist = ["), "unexpected symbol near '['"},
        {"images/menu_backdrop.png", spoilPictureCrc, "IDAT: CRC error"},
        {"images/menu_backdrop.png", cut(0), "): the file is empty"},
        {"images/logo_title.png", cut(2), "): its 2 bytes begin no PNG, DDS, QVT or JPEG picture"},
        {"particles/particles.xml", cut(100), "particles.xml): Error parsing start element tag at byte 99"},
        {"particles/burst.xml", cut(100), "Failed to parse xml: Error parsing element attribute at byte 93 in content file"},
        {"logo/logo.xml", zeroBytes(222, 242), "Failed to parse XML 'logo_xml' (",
         "/logo/logo.xml): Error parsing element attribute at byte 223"},
        {"fonts/font2.lua", syntax("CharList = {", "CharList = ["), "Font script 'font2_fnt' ("},
        // Faults in a sprite table are the table's file's, not those of the chip prototypes naming it.
        {"sprites/chips.lua", syntax("s_chip_R = {", "s_chiq_R = {"),
         "Failed to open table 's_chip_R' in sprite script 'chips_sprites' ("},
        {"sprites/chips.lua", syntax("SrcRect0 = {0, 0, 64, 64},", "Mesh = { sizeX = 0 },     "),
         "Bad mesh size specified: \"sizeX\" is 0, not 1 to 256 in content file 'chips_sprites' ("},
        // A window's description that loads but lacks its table.
        {"shop/confirm_windows.lua", cut(0),
         "Failed to load UI table ExitQuestionWindow from exit_question_window_ui 'exit_question_window_ui' (",
         "confirm_windows.lua): the file is empty"},
        {"ui/purchase_note.lua", cut(5), "Failed to load UI table PurchaseNote from ",
         "purchase_note.lua): no table \"PurchaseNote\""},
        // A deleted level file is no fatal report: the stone's window stays shut with one error line
        // (BrokenLevelRun).
    });
}

// What the map's stones, the level's count, board and boosters are made of:
// damaged, nothing could be clicked or counted, so the game stops and says
// which file and why.
TEST(DamagedContentRun, TheMapAndTheLevelStopWithAReportWhenTheirContentIsDamaged) {
    expectFatalReports({
        {"level/level_sprites.lua", cut(514), "The map's level buttons 'level_scene_xml' (",
         "level_sprites.lua): [string \"-- Sprites of the level windows and the map's level buttons ove...\"]:7: "
         "unfinished string"},
        {"level/level_scene.xml", halve, "The map's level buttons 'level_scene_xml' (", "level_scene.xml) do not load: "},
        {"level/ingame/limit_panel.xml", cut(0), "The moves and time panel of 'limit_helper_ui' (",
         "limit_panel.xml): No document element found at byte 0"},
        {"level/ingame/limit_panel.xml", syntax("name=\"#textNode\"", "name=\"#textNodf\""),
         "#textNode node does not found in content file 'limit_panel_scene_xml' ("},
        {"cells.lua", cut(0), "Failed to open table \"CellSprites\" in content file 'cells_lua' ("},
        {"boosters/booster_sprites.lua", syntax("booster_well = {", "booster_well = ["),
         "The boosters panel's scene 'busters_panel_scene_xml' (", "unexpected symbol near '['"},
        {"boosters/busters_panel.xml", halve, "The boosters panel's scene 'busters_panel_scene_xml' (",
         "busters_panel.xml) does not load: Error parsing"},
        // Without its open face a stone cannot be clicked.
        {"level/level_sprites.lua", dropLine("level_stone_open = "), "The map's level buttons 'level_scene_xml' (",
         "have no stone face 'open_face': its sprite 'level_stone_open' does not load: 'level_sprites_lua' ("},
        // A node the map or the panel uses without a test: missing, or left out with its picture.
        {"level/level_scene.xml", syntax("name=\"#user\"", "name=\"#usex\""),
         "The map's level buttons 'level_scene_xml' (", "level_scene.xml) have no node '#user'"},
        {"boosters/booster_sprites.lua", dropLine("booster_lock = "),
         "The boosters panel's scene 'busters_panel_scene_xml' (",
         "), slot '#bonus:0', has no node '#lock_icon': its sprite 'booster_lock' does not load: 'booster_sprites_lua' ("},
        // Read while the chip prototypes are: the report is the sprite file's, the scene's, the effect's.
        {"particles/board/board_fx.xml", halve, "Failed to parse XML file 'board_fx_sxml' ("},
        {"scenes/board/chain_bomb.xml", cut(722), "Failed to load scene 'chain_bomb_xml' (",
         "chain_bomb.xml): Error parsing element attribute at byte 723"},
        {"particles/board/chip_destroy.xml", cut(100), "Error parsing element attribute at byte 93 in content file "
                                                       "'chip_destroy_fx' ("},
    });
}

// The board's scenes loaded only when play needs them, damaged or lacking what
// the board looks up: the first level gets a colour destroyer, swapped at once,
// and a chain bomb that throws its chain after that move.
TEST(DamagedContentRun, BoardScenesLoadedInPlayStopWithAReportNamingThem) {
    const auto colourDestroyerAndChainBomb = [](GameRun& run) {
        const std::string level = run.media("levels/meadow_1.lua");
        qvtest::writeFile(level, qvtest::readFile(level) + R"(
for _, chip in ipairs(GameField.Chips) do
    if chip.PosX == 0 and chip.PosY == 9 then chip.Type = "DestroyColor" end
    if chip.PosX == 8 and chip.PosY == 1 then chip.Type = "ChainBomb_B"; chip.data = { limit = 1, chains = 1 } end
end
)");
    };
    expectFatalReports(
        {
            {"scenes/board/color_fly_effect.xml", halve, "Failed to load scene 'color_fly_effect_xml' (",
             "color_fly_effect.xml): Error parsing"},
            {"scenes/board/chain_twining.xml", halve, "Failed to load scene 'chain_twining_scene_xml' (",
             "chain_twining.xml): Error parsing"},
            // Whole, but without the marker the orb flashes at each chip it reaches.
            {"scenes/board/color_fly_effect.xml", syntax("<name>point</name>", "<name>poinx</name>"),
             "Scene 'color_fly_effect_xml' (", "scenes/board/color_fly_effect.xml) has no marker 'point'"},
        },
        "400 button btnPlay\n600 button btnOk\n800 click 170 588\n900 button btnPlay\n1200 swap 0 9 0 8\n1700 close\n",
        colourDestroyerAndChainBomb);
}

// A tutorial sequence file that loads but has no lessons, or a wrong name in
// the tutorial list: the report names the file that fails and the list.
TEST(DamagedContentRun, TutorialReportsNameTheListToo) {
    const struct {
        const char* file;  // in media
        const char* from;
        const char* to;
        const char* why;
    } cases[] = {
        {"tutorial/booster_arrow.lua", nullptr, nullptr,
         "Failed to load tutorial sequence 'tutorial_booster_arrow_lua' ("},
        {"tutorial/tutorial.lua", "\"tutorial_booster_arrow_lua\"", "\"tuporial_booster_arrow_lua\"",
         "Failed to load tutorial sequence 'tuporial_booster_arrow_lua' (not listed): missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto run = prepareRun();
        if (c.from) {
            spoil(run->media(c.file), c.from, c.to);
        } else {
            fs::resize_file(run->media(c.file), 0);
        }
        const Outcome outcome = runGame(*run);
        EXPECT_EQ(outcome.exitCode, 255) << outcome.stderrText;
        const std::string list = "; it is named in 'tutorial_lua' (" + run->media("tutorial/tutorial.lua") + ")";
        EXPECT_NE(outcome.stderrText.find(c.why), std::string::npos) << outcome.stderrText;
        if (!c.from)
            EXPECT_NE(outcome.stderrText.find(run->media(c.file) + "): no table \"lessons\"" + list), std::string::npos)
                << outcome.stderrText;
        EXPECT_NE(outcome.stderrText.find(list), std::string::npos) << outcome.stderrText;
    }
}

// The first level's file holds a board won with its one move (the swap of
// the bottom row's third chip with the one above it), without the lessons
// that would hold its cells.
void oneMoveFirstLevel(GameRun& run) {
    qvtest::writeFile(run.media("levels/meadow_1.lua"), qvtest::readFile(QV_SOURCE_DIR "/bench/content/bench_soak.lua"));
    spoil(run.media("tutorial/tutorial.lua"), "\"tutorial_meadow_1_lua\",", "                        ");
}

// Damaged content the game goes on without, met at start, on the menu, on the
// map and in a level: one error line names the file with its path and says
// why, however often it is met, and the game plays its script to the end.
TEST(DamagedContentRun, ContentTheGameGoesOnWithoutIsOneLineNamingIt) {
    struct Case {
        const char* file;  // in media
        std::function<void(const std::string& path)> damage;
        const char* script;
        const char* line;     // the error line up to the file's path
        const char* why;      // after the path
        const char* reached;  // in the log: how far the game went
        std::function<void(GameRun&)> prepare = nullptr;
    };
    // A player with progress: the menu, the map (twice: the menu in between), the first stone's window and its level.
    const char* start = "60 close\n";
    const char* menu = "400 close\n";
    const char* mapTwice = "400 button btnPlay\n600 button btnOk\n700 command setState:MainMenu\n900 button btnPlay\n1100 close\n";
    const char* level = "400 button btnPlay\n600 button btnOk\n800 click 170 588\n900 button btnPlay\n1200 close\n";
    const char* won = "400 button btnPlay\n600 button btnOk\n800 click 170 588\n900 button btnPlay\n1200 swap 2 9 2 8\n"
                      "1700 close\n";
    const char* logoShown = "First frame drawn: LogoGameState";
    const char* mapShown = "MainModeMapState: the map of episode 0 takes input";
    const char* levelShown = "First frame drawn: GameLevel";
    const std::vector<Case> cases = {
        // Zero bytes once cut the script there, unseen.
        {"ui/ui_presets.lua", [](const std::string& path) { spoil(path, "ui_button = { font", std::string(18, '\0')); },
         start, "ERROR: Failed to load font preset 'ui_button' of 'ui_presets_lua' (", "]:6: unexpected symbol", logoShown},
        {"ui/ui_presets.lua", cut(0), start, "ERROR: Failed to load font preset 'ui_button' of 'ui_presets_lua' (",
         "): no table \"ui_button\"", logoShown},
        {"scenes/main_menu_scene.xml", cut(0), menu,
         "ERROR: Can't load scene node from main_menu_scene_xml! scene 'main_menu_scene_xml' (",
         "): No document element found at byte 0", "First frame drawn: MainMenu"},
        {"scenes/flow/map_interface.xml", cut(0), mapTwice,
         "ERROR: Can't load scene node from map_interface_scene_xml! scene 'map_interface_scene_xml' (",
         "): No document element found at byte 0", mapShown},
        {"scenes/flow/award_gold.xml", halve, mapTwice, "ERROR: Failed to load scene 'award_gold_xml' (", "): Error parsing",
         mapShown},
        // A table the start window's ticks are drawn from: the map's stones are whole.
        {"level/level_sprites.lua", syntax("level_tick = {", "level_tixk = {"), level,
         "ERROR: Failed to load sprite level_sprites_lua level_tick: 'level_sprites_lua' (", "): no table \"level_tick\"",
         levelShown},
        // Decoration of the map's stones and of the boosters panel: the stone keeps its "#roller",
        // the slot its lock; the map and the level play on. A stone's locked and won faces too:
        // only the open face is needed (a won stone without its face takes no click, the map
        // shows on).
        {"level/level_sprites.lua", dropLine("level_roller = "), won,
         "ERROR: Failed to load sprite level_sprites_lua level_roller: 'level_sprites_lua' (", "): no table \"level_roller\"",
         "Level won: meadow_1", oneMoveFirstLevel},
        {"level/level_sprites.lua", dropLine("level_stone_locked = "), won,
         "ERROR: Failed to load sprite level_sprites_lua level_stone_locked: 'level_sprites_lua' (",
         "): no table \"level_stone_locked\"", "Level won: meadow_1", oneMoveFirstLevel},
        {"level/level_sprites.lua", dropLine("level_stone_done = "), mapTwice,
         "ERROR: Failed to load sprite level_sprites_lua level_stone_done: 'level_sprites_lua' (",
         "): no table \"level_stone_done\"", mapShown},
        {"boosters/booster_sprites.lua", dropLine("booster_well = "), won,
         "ERROR: Failed to load sprite booster_sprites_lua booster_well: 'booster_sprites_lua' (",
         "): no table \"booster_well\"", "Level won: meadow_1", oneMoveFirstLevel},
        // The goals' pictures: the dial and the windows show the counts without them.
        {"shop/targets_sprites.lua", syntax("s_walls_ui_p_psd = {", "s_walls_ui_p_psd = ["), level,
         "ERROR: Failed to load sprite targets_sprites_lua s_walls_ui_p_psd: 'targets_sprites_lua' (",
         "unexpected symbol near '['", levelShown},
        {"level/ingame/goals_dial.xml", cut(0), level, "ERROR: The level's goals dial 'goals_dial_scene_xml' (",
         ") does not load (No document element found at byte 0); the level plays without it", levelShown},
        {"level/ingame/score_bar.xml", cut(0), level, "ERROR: The level's score bar 'score_scene_xml' (",
         ") does not load (No document element found at byte 0); the level plays without it", levelShown},
        // The win is played and kept without its effect.
        {"level/ingame/win_effect.xml", halve, won, "ERROR: The level's effect scene 'win_effect_scene_xml' (",
         ") does not load (Error parsing", "Level won: meadow_1", oneMoveFirstLevel},
        {"sounds/combo9.ogg",
         [](const std::string& path) {
             std::string bytes = qvtest::readFile(path);
             bytes[2733] = '\0';
             qvtest::writeFile(path, bytes);
         },
         start, "ERROR: Sound 'combo9_sound' (",
         ") does not play: vorbisfile refuses it (OV_EBADHEADER, a damaged Vorbis header): the Ogg page at byte 58 fails "
         "its checksum",
         logoShown},
    };
    std::vector<std::unique_ptr<GameRun>> runs;
    std::vector<std::unique_ptr<qvtest::ChildProcess>> games;
    for (const Case& c : cases) {
        runs.push_back(prepareRun());
        GameRun& run = *runs.back();
        c.damage(run.media(c.file));
        givePlayerWithProgress(run, c.script);
        if (c.prepare) c.prepare(run);
        // Four games at a time: each holds a few hundred megabytes under the address sanitizer.
        if (games.size() >= 4) games[games.size() - 4]->wait();
        games.push_back(std::make_unique<qvtest::ChildProcess>(qvtest::glimvaleProgram(), std::vector<std::string>{},
                                                               run.dir.path(), gamerun::runEnvironment(run.dir)));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].file) + ": " + cases[i].why);
        ASSERT_TRUE(games[i]->wait());
        const std::string log = runs[i]->log();
        EXPECT_TRUE(games[i]->exited() && games[i]->exitCode() == 0) << games[i]->stderrText() << log;
        EXPECT_NE(log.find(cases[i].reached), std::string::npos) << log;
        const std::string path = runs[i]->media(cases[i].file);
        const std::string errors = gamerun::errorLines(log);
        const size_t named = errors.find(cases[i].line + path);
        ASSERT_NE(named, std::string::npos) << errors;
        EXPECT_NE(errors.substr(named, errors.find('\n', named) - named).find(cases[i].why), std::string::npos) << errors;
        // One line, however many ask for what the file holds, and no other line of the log names it.
        EXPECT_EQ(log.find(path), log.rfind(path)) << log;
        EXPECT_EQ(log.find("Failed to create sprite"), std::string::npos) << log;
    }
}

// The "MainMode" lines of a profile file's dump (read against the shipped episode list).
std::string mainModeLines(const std::string& profileFile) {
    std::istringstream dump(gamerun::saveDump(profileFile));
    std::string lines;
    for (std::string line; std::getline(dump, line);)
        if (line.rfind("MainMode.", 0) == 0) lines += line + "\n";
    return lines;
}

// Levels taken out of, put into or moved in the episode list, the game started
// on the map and closed, then the list put back: the progress follows each
// level by its file, and every won level is won again, with what it scored.
TEST(DamagedContentRun, EditingTheLevelListKeepsEveryWonLevel) {
    const std::string meadow2 = "{ file = \"meadow_2\", title = \"2\" },";
    const std::string meadow3 = "{ file = \"meadow_3\", title = \"3\", movieScene = \"cutscene_part_1_xml\" },";
    const std::string meadow7 = "{ file = \"meadow_7\", title = \"7\" },";
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;  // each text once, in order
    } cases[] = {
        {"meadow_2 taken out", {{meadow2, ""}}},
        {"a level put in before meadow_2", {{meadow2, "{ file = \"meadow_1b\", title = \"1b\" }, " + meadow2}}},
        {"meadow_3 and meadow_7 swapped", {{meadow3, "@3@"}, {meadow7, meadow3}, {"@3@", meadow7}}},
    };
    const std::map<std::string, int> won = {{"meadow_1", 900}, {"meadow_2", 800}, {"meadow_3", 700},
                                            {"meadow_4", 600}, {"meadow_5", 500}, {"meadow_6", 400}};
    std::vector<std::unique_ptr<GameRun>> runs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        runs.push_back(prepareRun());
        GameRun& run = *runs.back();
        // Six levels won: Play opens the map.
        PlayerProfile profile;
        MainModeProgress progress;
        progress.hasProgress = true;
        progress.currentPart = 1;
        progress.currentLevel = 3;
        progress.episodes.resize(1);
        progress.episodes[0].parts = {{false, {{true, 900}, {true, 800}, {true, 700}}},
                                      {false, {{true, 600}, {true, 500}, {true, 400}, {false, 0}, {false, 0},
                                               {false, 0}, {false, 0}}}};
        gamerun::writeProgressProfile(run.dir, profile, progress);
        writePointer(run, 0);
        qvtest::writeFile(run.dir.file("input.txt"), "400 button btnPlay\n600 close\n");
    }
    auto runEach = [&runs] {
        std::vector<std::unique_ptr<qvtest::ChildProcess>> games;
        for (const auto& run : runs)
            games.push_back(std::make_unique<qvtest::ChildProcess>(
                qvtest::glimvaleProgram(), std::vector<std::string>{}, run->dir.path(), gamerun::runEnvironment(run->dir)));
        for (size_t i = 0; i < games.size(); ++i) {
            ASSERT_TRUE(games[i]->wait());
            ASSERT_TRUE(games[i]->exited() && games[i]->exitCode() == 0) << games[i]->stderrText() << runs[i]->log();
            // The level put in has no stone on the shipped map: said, and nothing else.
            ASSERT_EQ(gamerun::errorLines(runs[i]->log(), "The map has no place '#meadow_1b'"), "") << runs[i]->log();
        }
    };
    runEach();
    if (HasFatalFailure()) return;
    std::vector<std::string> before;
    for (size_t i = 0; i < runs.size(); ++i) {
        before.push_back(mainModeLines(runs[i]->file("profile_0.dat")));
        std::string list = qvtest::readFile(runs[i]->media("main_mode.lua"));
        for (const auto& [from, to] : cases[i].edits) {
            const size_t at = list.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            list.replace(at, from.size(), to);
        }
        qvtest::writeFile(runs[i]->media("main_mode.lua"), list);
    }
    runEach();
    if (HasFatalFailure()) return;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string log = runs[i]->log();
        EXPECT_NE(log.find("changed since the last save; the progress follows each level by its file"), std::string::npos)
            << log;
        EXPECT_NE(log.find("First frame drawn: MainModeMap"), std::string::npos) << log;
        const std::string dump = gamerun::saveDump(runs[i]->file("profile_0.dat"));
        for (const auto& [file, score] : won) {
            const std::string level = "MainModeLevels.level.\"" + file + "\".";
            EXPECT_TRUE(gamerun::hasLine(dump, level + "completed = 1")) << file << " in\n" << dump;
            EXPECT_TRUE(gamerun::hasLine(dump, level + "best_score = " + std::to_string(score))) << file;
        }
        restoreContent(*runs[i], "main_mode.lua");
    }
    runEach();
    if (HasFatalFailure()) return;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(mainModeLines(runs[i]->file("profile_0.dat")), before[i]);
        EXPECT_TRUE(gamerun::hasLine(before[i], "MainMode.episode.0.part.0.level.2.best_score = 700")) << before[i];
    }
}

// A fresh read-only data home: the game names the folder it could not make.
TEST(DamagedContentRun, AFreshReadOnlyDataHomeIsNamed) {
    auto run = prepareRun();
    const std::string home = run->dir.file("home");
    fs::create_directories(home);
    if (::mount("tmpfs", home.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
        GTEST_SKIP() << "no file system can be mounted read-only here";
    std::map<std::string, std::string> env = gamerun::runEnvironment(run->dir);
    env["XDG_DATA_HOME"] = home;
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, run->dir.path(), env);
    EXPECT_TRUE(game.wait());
    ::umount(home.c_str());
    EXPECT_TRUE(game.exited() && game.exitCode() == 0) << game.stderrText();
    EXPECT_NE(run->log().find("WARNING: The data folder was not locked: '" + home +
                              "/Varnel/Glimvale' could not be made ('" + home + "/Varnel': Read-only file system)"),
              std::string::npos)
        << run->log();
}

// A read-only data home: the folder itself is locked, so a second copy hands
// over and leaves; the first says in its log that nothing can be saved there.
TEST(DamagedContentRun, AReadOnlyDataHomeIsLockedAndSaidSo) {
    auto run = prepareRun();
    const std::string home = run->data();
    if (::mount("tmpfs", home.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no file system can be mounted read-only here";
    const std::vector<uint8_t> profile = advancedProfileBytes();
    savetest::putFile(run->file("profile_0.dat"), profile);
    writePointer(*run, 0);
    ASSERT_EQ(::mount("tmpfs", home.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    std::map<std::string, std::string> env = gamerun::runEnvironment(run->dir);
    // No script (it runs until asked to stop), so every frame is drawn.
    env.erase("QV_INPUT_SCRIPT");
    env.erase("QV_DRAW_ONLY_SCREENSHOTS");
    qvtest::ChildProcess first(qvtest::glimvaleProgram(), {}, run->dir.path(), env);
    ASSERT_TRUE(qvtest::waitForFileText(run->dir.file("QV.log"), "void GameApplication::create()", first))
        << run->log() << first.stderrText();
    qvtest::TempDir elsewhere;
    qvtest::ChildProcess second(qvtest::glimvaleProgram(), {}, elsewhere.path(), env);
    ASSERT_TRUE(second.wait());
    EXPECT_TRUE(second.exited() && second.exitCode() == 0) << second.stderrText();
    EXPECT_FALSE(fs::exists(elsewhere.file("QV.log")));
    first.signal(SIGTERM);
    ASSERT_TRUE(first.wait());
    EXPECT_EQ(first.exitCode(), 0) << first.stderrText();
    EXPECT_NE(run->log().find("ERROR: Save file '" + run->file("profile_0.dat") + "' not written"), std::string::npos)
        << run->log();
    EXPECT_EQ(savetest::fileBytes(run->file("profile_0.dat")), profile);
    ::umount(home.c_str());
}

}  // namespace
