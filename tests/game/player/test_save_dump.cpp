/*
 * Checks the `save_dump` tool and the `dumpSaveFile` function against save files written the way
 * the game writes them. `saveProfile` builds the folder's profile through `GameProperties` with a
 * registered MainMode section, and the tests then read it back through the tool's command line or
 * the function. The first test covers the header, section and field lines, the pointer file, and
 * damaged, oversized and missing files. The second covers episode lists that name a level twice,
 * and list shapes that must not count as duplicates. Both tests rely on `hasLine` matching whole
 * output lines.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "game/player/save_test_util.h"
#include "player/game_properties.h"
#include "player/main_mode_section.h"
#include "player/save_dump_text.h"
#include "player/save_file.h"
#include "support/captured_run.h"
#include "support/temp_dir.h"

namespace {

// Gives the command's captured output; `status` gets the exit code, or -1 when the command did not
// exit normally.
std::string run(const std::string& command, int* status) {
    const qvtest::CapturedRun r = qvtest::runCommand(command);
    if (status) *status = r.exited ? r.exitCode : -1;
    return r.out;
}

// The leading "\n" lets the first line match, and the trailing one demands the whole line, so
// "profile.gold = 2" does not match "profile.gold = 20". A last line with no newline after it
// never matches.
bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// A profile in `dir` whose main mode holds one part of two levels, the first
// completed with 1200 points; `more` changes the rest of the profile first.
void saveProfile(const qvtest::TempDir& dir, int32_t hearts = 5,
                 const std::function<void(PlayerProfile&)>& more = nullptr) {
    MainModeProgress progress;
    progress.episodes.resize(1);
    progress.episodes[0].parts.resize(1);
    progress.episodes[0].parts[0].levels.resize(2);
    progress.episodes[0].parts[0].closed = false;
    progress.episodes[0].parts[0].levels[0] = {true, 1200};
    progress.hearts = hearts;
    // The profile and the pointer file are saved into `dir`, where the test reads "profile_0.dat"
    // and "last_profile.dat".
    GameProperties properties(dir.path());
    ProfileSection section;
    // `progress` is captured by reference, so the section can only be written while this function
    // runs, as the save below does.
    section.write = [&](AE::DataStream& s) { writeMainModeSection(s, progress); };
    properties.registerSection("MainMode", section);
    if (more) more(*properties.profile());
    // A fatal assertion only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_TRUE(properties.saveProfile());
}

TEST(SaveDump, ShowsContainerSectionsAndFields) {
    qvtest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(saveProfile(dir, 4, [](PlayerProfile& profile) {
        profile.mSilver = 321;
        profile.mBoughtOffers["winter:3"] = "1";
    }));
    qvtest::writeFile(dir.file("main_mode.lua"),
                      "episodes = { { parts = { { levels = { { file = 'a' }, { file = 'b' } } } } } }\n");

    int status = -1;
    const std::string tool = QV_BINARY_DIR "/save_dump";
    std::string out = run(tool + " --episodes " + dir.file("main_mode.lua") + " " + dir.file("profile_0.dat"),
                          &status);
    EXPECT_EQ(status, 0) << out;
    // Three sections are expected, although only MainMode is registered by the helper.
    for (const char* line : {"checksum_ok = 1", "platform_code = 0", "format = 65", "status = ok", "sections = 3",
                             "section.0 = \"MainMode\" 56", "section.1 = \"profile\" 251",
                             "section.2 = \"tutorial\" 4", "profile.version = 10", "profile.silver = 321",
                             "profile.gold = 20", "profile.bought_offer.\"winter:3\" = \"1\"",
                             "MainMode.version = 13", "MainMode.hearts = 4",
                             "MainMode.episode.0.part.0.closed = 0",
                             "MainMode.episode.0.part.0.level.0.best_score = 1200",
                             "MainMode.episode.0.part.0.level.1.completed = 0", "tutorial.sequences = 0"}) {
        EXPECT_TRUE(hasLine(out, line)) << line << "\n" << out;
    }

    // The pointer file is dumped with no episode data; its 8-byte payload holds profile id 0.
    out = run(tool + " " + dir.file("last_profile.dat"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(hasLine(out, "payload_size = 8")) << out;
    EXPECT_TRUE(hasLine(out, "last_profile.profile_id = 0")) << out;

    // Without episode data the tree stays bytes; a damaged file says so and fails.
    std::string text;
    // With default options no episode list is given, so the MainMode tree is shown as raw bytes,
    // and the result 0 means the file is whole.
    EXPECT_EQ(dumpSaveFile(dir.file("profile_0.dat"), SaveDumpOptions(), text), 0);
    EXPECT_NE(text.find("MainMode.tree_bytes = "), std::string::npos) << text;
    std::vector<uint8_t> bytes = savetest::fileBytes(dir.file("profile_0.dat"));
    // Flipping one bit of byte 20 must turn the checksum line to 0 and the result to 1.
    bytes[20] ^= 1;
    savetest::putFile(dir.file("profile_0.dat"), bytes);
    EXPECT_EQ(dumpSaveFile(dir.file("profile_0.dat"), SaveDumpOptions(), text), 1);
    EXPECT_TRUE(hasLine(text, "checksum_ok = 0")) << text;
    EXPECT_TRUE(hasLine(text, "status = damaged")) << text;
    // A 70000-byte payload with platform code 5 still has its header fields reported, while the
    // file is judged damaged.
    std::vector<uint8_t> big = buildSaveFileBytes(std::vector<uint8_t>(70000, 1).data(), 70000, 5);
    savetest::putFile(dir.file("big.dat"), big);
    EXPECT_EQ(dumpSaveFile(dir.file("big.dat"), SaveDumpOptions(), text), 1);
    EXPECT_TRUE(hasLine(text, "platform_code = 5")) << text;
    EXPECT_TRUE(hasLine(text, "payload_size = 70000")) << text;
    EXPECT_TRUE(hasLine(text, "status = damaged")) << text;
    // A file that is not there exits with 1 and reports "status = missing".
    out = run(tool + " " + dir.file("missing.dat"), &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(hasLine(out, "status = missing")) << out;
}

// The game refuses a level list that names a file twice; the dump takes no
// shape from one either, and says why in the game's words. Like the game it
// reads each list's entries 1..n up to the first that is no table: a named
// key beside a list, or an entry after a hole, is no level.
TEST(SaveDump, EpisodeDataListingALevelTwiceIsRefused) {
    qvtest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(saveProfile(dir));
    const std::string episodes = dir.file("main_mode.lua");
    // Output includes stderr, and a refusal must equal this text exactly, so no dump lines may be
    // printed before it.
    const std::string refusal = "save_dump: cannot read episodes from " + episodes + ": The level 'a' is listed twice in '" +
                                episodes + "'; each level may be listed once\n";
    auto episode = [](const std::string& parts) { return "{ parts = { " + parts + " } }"; };
    const std::string saved = "{ file = 'a' }, { file = 'b' }";
    struct Case {
        const char* what;
        std::string episodes;
        bool refused;
        // When false, only the "status = ok" line is checked for that case.
        bool shaped = true;  // the saved part of two levels is read against it
    } cases[] = {
        {"each once", episode("{ levels = { " + saved + " } }"), false},
        {"twice in a part", episode("{ levels = { " + saved + ", { file = 'a' } } }"), true},
        {"in two parts", episode("{ levels = { " + saved + " } }, { levels = { { file = 'a' } } }"), true},
        {"in two episodes", episode("{ levels = { " + saved + " } }") + ", " + episode("{ levels = { { file = 'a' } } }"),
         true},
        {"a named key beside the levels",
         episode("{ levels = { " + saved + ", spare = { file = 'a', title = 'spare' } } }"), false},
        {"a named key of another level beside the levels",
         episode("{ levels = { " + saved + ", spare = { file = 'z' } } }"), false},
        {"a named key beside the parts",
         episode("{ levels = { " + saved + " } }, extra = { levels = { { file = 'a' } } }"), false},
        {"a named key beside the episodes",
         episode("{ levels = { " + saved + " } }") + ", spare = " + episode("{ levels = { { file = 'a' } } }"), false},
        {"a level after a hole in the list", episode("{ levels = { " + saved + ", 'x', { file = 'a' } } }"), false},
        // Read raw: its metamethods never run outside the bounded run, where an error would end the tool.
        {"tables that raise when read", "setmetatable({}, { __index = function() error('no') end })", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rewrites the same episodes file and reads it against the same saved profile.
        qvtest::writeFile(episodes, "episodes = { " + c.episodes + " }\n");
        int status = -1;
        const std::string out =
            run(QV_BINARY_DIR "/save_dump --episodes " + episodes + " " + dir.file("profile_0.dat") + " 2>&1", &status);
        // Exit code 2 means the episode list was refused; 0 means the dump went through.
        EXPECT_EQ(status, c.refused ? 2 : 0);
        if (c.refused) {
            EXPECT_EQ(out, refusal);
            continue;
        }
        EXPECT_TRUE(hasLine(out, "status = ok")) << out;
        if (!c.shaped) continue;
        for (const char* line : {"MainMode.read_ok = 1", "MainMode.episodes = 1", "MainMode.episode.0.parts = 1",
                                 "MainMode.episode.0.part.0.level.0.best_score = 1200",
                                 "MainMode.episode.0.part.0.level.1.completed = 0"})
            EXPECT_TRUE(hasLine(out, line)) << line << "\n" << out;
        // The saved part has two levels, so any third level line would mean a named key or an
        // entry after a hole was read as a level.
        EXPECT_EQ(out.find("MainMode.episode.0.part.0.level.2."), std::string::npos) << out;
    }
}

}  // namespace
