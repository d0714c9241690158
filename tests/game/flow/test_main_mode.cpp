/*
 * Tests the main mode: the factory and the mode table GameProperties builds from a PlatformConfig,
 * the MainMode section saved in the profile file and read back, and the everyday bonus day. Each
 * test writes an episode list into a temporary media folder through ModeContent, puts a
 * PlatformConfig in scope, then opens GameProperties on the save folder, which loads the profile;
 * saving and reopening is how a round trip is made. Several tests rebuild the file's section table
 * by hand to feed damaged, foreign or longer sections and check what the load keeps, resets or
 * copies aside.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "animationeditor/vector_stream.h"
#include "game/player/save_test_util.h"
#include "player/game_properties.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state.h"
#include "player/main_mode_section.h"
#include "flow/mode_factory.h"
#include "player/platform_config.h"
#include "player/profile_sections.h"
#include "player/save_file.h"
#include "support/media_fixture.h"
#include "support/temp_dir.h"

namespace {

// "main_mode_lua" over package "default" (levels without scripts take the default thresholds).
class ModeContent {
public:
    // Writes the given Lua as media/main_mode.lua, registers it as "main_mode_lua" in package
    // "default", starts a MediaEngine over the temporary folder and makes the empty save folder;
    // the engine is held for the object's lifetime, and each test declares its ModeContent before
    // the GameProperties that use it.
    explicit ModeContent(const std::string& mainMode) {
        const std::string media = mDir.file("media");
        qvtest::writeFile(media + "/main_mode.lua", mainMode);
        qvtest::writeMedia(media, {{"default", {{"main_mode_lua", "/main_mode.lua"}}}});
        mEngine = std::make_unique<qvtest::MediaEngine>(mDir.path());
        std::filesystem::create_directories(mDir.file("save"));
    }
    // Ends in "/", so callers append names such as "profile_0.dat" directly, and "../media"
    // reaches the media folder.
    std::string saveFolder() const { return mDir.file("save/"); }

private:
    qvtest::TempDir mDir;
    std::unique_ptr<qvtest::MediaEngine> mEngine;
};

// One episode whose first part holds levels a and b and whose second holds c; kThreeParts adds a
// third part with d.
const char kTwoParts[] = R"(
episodes = { { mapScene = "map_xml", parts = {
    { levels = { { file = "a" }, { file = "b" } } },
    { levels = { { file = "c" } } } } } }
)";
const char kThreeParts[] = R"(
episodes = { { mapScene = "map_xml", parts = {
    { levels = { { file = "a" }, { file = "b" } } },
    { levels = { { file = "c" } } },
    { levels = { { file = "d" } } } } } }
)";

const std::vector<PlatformModeEntry> kMainModeEntry = {{"MainMode", {{"suffix", ""}}}};

// A static_cast with no check: a missing mode comes back as nullptr, so callers that dereference
// it rely on kMainModeEntry being in the config.
MainMode* mainMode(GameProperties& properties) { return static_cast<MainMode*>(properties.findMode("MainMode")); }

// Only the exact, case-sensitive "MainMode" makes a mode, and the "_hd" suffix parameter comes
// back from getSuffix(); lower case, an extended name, a prefix and the empty name make nothing.
TEST(ModeFactory, OnlyTheWholeCaseSensitiveNameMakesAMainModeWithItsSuffix) {
    ModeContent content(kTwoParts);
    const struct {
        const char* className;
        bool made;
    } cases[] = {{"MainMode", true}, {"mainmode", false}, {"MainModeX", false}, {"Main", false}, {"", false}};
    for (const auto& c : cases) {
        std::unique_ptr<Mode> mode(createMode(c.className, {{"suffix", "_hd"}}));
        EXPECT_EQ(mode != nullptr, c.made) << c.className;
        if (mode) {
            EXPECT_EQ(static_cast<MainMode*>(mode.get())->getSuffix(), "_hd");
        }
    }
}

TEST(GameModes, TheTableKeepsTheFirstEntryOfAClassAndLookingUpAddsNothing) {
    ModeContent content(kTwoParts);
    {
        // The table drops the unknown class and keeps only the first MainMode entry, whose suffix
        // is "", so its size is 1; findMode is case-sensitive, returns nullptr on a miss without
        // adding a mode, and no mode is current right after construction.
        PlatformConfig config(1, {{"Unknown", {}}, {"MainMode", {{"suffix", ""}}}, {"MainMode", {{"suffix", "_b"}}}});
        GameProperties properties(content.saveFolder());
        ASSERT_EQ(properties.modes().size(), 1u);
        EXPECT_EQ(mainMode(properties)->getSuffix(), "");
        EXPECT_EQ(properties.findMode("Unknown"), nullptr);
        EXPECT_EQ(properties.findMode("mainMode"), nullptr);
        EXPECT_EQ(properties.modes().size(), 1u);
        EXPECT_EQ(properties.currentMode(), nullptr);
    }
    // A config naming only an unknown class leaves the table empty.
    PlatformConfig config(1, {{"Unknown", {}}});
    GameProperties properties(content.saveFolder());
    EXPECT_TRUE(properties.modes().empty());
    EXPECT_EQ(properties.currentMode(), nullptr);
}

TEST(GameModes, TheMainModeSectionIsSavedFirstAndReadBack) {
    ModeContent content(kTwoParts);
    PlatformConfig config(1, kMainModeEntry);
    {
        GameProperties properties(content.saveFolder());
        MainMode* mode = mainMode(properties);
        ASSERT_NE(mode, nullptr);
        // Level a is marked won with best score 1234, and updateProgress is called before the save
        // so the mode's progress reflects it.
        mode->episodes()[0]->mParts[0]->mLevels[0]->mCompleted = true;
        mode->episodes()[0]->mParts[0]->mLevels[0]->mBestScore = 1234;
        mode->updateProgress();
        ASSERT_TRUE(properties.saveProfile());
    }
    SaveFileInfo info = inspectSaveFile(content.saveFolder() + "profile_0.dat", 1);
    ASSERT_EQ(info.status, SaveFileStatus::Ok);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> sections;
    ASSERT_TRUE(listSectionTable(info.payload.data(), info.payload.size(), sections));
    // Four sections, MainMode first, then MainModeLevels, profile and tutorial.
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].first, "MainMode");
    // 37 + 4 + 2 × (1 + 4) + 5 × 3 = 66 bytes, a size matching the two parts and three levels of
    // kTwoParts, so it changes with the list.
    EXPECT_EQ(sections[0].second.size(), 37u + 4 + 2 * (1 + 4) + 5 * 3);
    EXPECT_EQ(sections[1].first, "MainModeLevels");
    EXPECT_EQ(sections[2].first, "profile");
    EXPECT_EQ(sections[3].first, "tutorial");

    GameProperties properties(content.saveFolder());
    MainMode* mode = mainMode(properties);
    const EpisodeLevel* first = mode->getEpisodes()[0]->mParts[0]->mLevels[0];
    EXPECT_TRUE(first->mCompleted);
    EXPECT_EQ(first->mBestScore, 1234);
    EXPECT_TRUE(mode->hasProgress());
    // With level a won, the current level is 1, the second level of the first part.
    EXPECT_EQ(mode->getCurrentLevel(), 1);

    // A new game clears the tree but keeps the profile file's other sections.
    properties.newGame();
    // newGame resets the tree: no level won, the first part open and the second closed again.
    EXPECT_FALSE(mode->getEpisodes()[0]->mParts[0]->mLevels[0]->mCompleted);
    EXPECT_FALSE(mode->getEpisodes()[0]->mParts[0]->mClosed);
    EXPECT_TRUE(mode->getEpisodes()[0]->mParts[1]->mClosed);
    EXPECT_FALSE(mode->hasProgress());
}

// Three loads of one file: a profile saved with no MainMode section, one holding a section for
// three parts against the two-part list, and one with that section cut 3 bytes short. The silver
// 777 survives all three; only the mode's state changes.
TEST(GameModes, AMissingOrMisshapenSectionLeavesTheModeResetAndTheProfileLoaded) {
    ModeContent content(kTwoParts);
    const std::string file = content.saveFolder() + "profile_0.dat";
    {   // Written by a game without modes: no "MainMode" section at all.
        PlatformConfig none(1, {});
        GameProperties properties(content.saveFolder());
        properties.profile()->mSilver = 777;
        ASSERT_TRUE(properties.saveProfile());
    }
    {
        PlatformConfig config(1, kMainModeEntry);
        GameProperties properties(content.saveFolder());
        EXPECT_EQ(properties.profile()->mSilver, 777);
        EXPECT_FALSE(mainMode(properties)->hasProgress());
        // Hearts 5 is the value a missing section leaves, unlike the 2 stored in the longer
        // section below.
        EXPECT_EQ(mainMode(properties)->getHearts(), 5);
    }
    // A section written against other episode data (three parts) keeps what fits two.
    SaveFileInfo info = inspectSaveFile(file, 1);
    SectionMap sections;
    ASSERT_TRUE(parseSectionTable(info.payload.data(), info.payload.size(), sections));
    MainModeProgress longer;
    longer.hearts = 2;
    longer.hasProgress = true;
    longer.episodes.resize(1);
    // The longer section has a third part the two-part list lacks; the load still takes hearts 2
    // and level a's win, and no .bad copy of the file appears.
    longer.episodes[0].parts = {{false, {{true, 10}, {true, 20}}}, {false, {{true, 30}}}, {true, {{false, 0}}}};
    std::vector<uint8_t> bytes;
    AE::VectorStream stream(&bytes);
    writeMainModeSection(stream, longer);
    sections["MainMode"] = bytes;
    const std::vector<uint8_t> payload = writeSectionTable(sections);
    ASSERT_EQ(writeSaveFileAt(file, payload.data(), int(payload.size()), 1), 0);

    {
        PlatformConfig config(1, kMainModeEntry);
        GameProperties properties(content.saveFolder());
        EXPECT_EQ(properties.profile()->mSilver, 777);
        EXPECT_EQ(mainMode(properties)->getHearts(), 2);
        EXPECT_TRUE(mainMode(properties)->getEpisodes()[0]->mParts[0]->mLevels[0]->mCompleted);
        EXPECT_FALSE(std::filesystem::exists(file + ".bad"));
    }
    // A damaged section (cut short) leaves the mode reset.
    bytes.resize(bytes.size() - 3);
    sections["MainMode"] = bytes;
    const std::vector<uint8_t> damaged = writeSectionTable(sections);
    ASSERT_EQ(writeSaveFileAt(file, damaged.data(), int(damaged.size()), 1), 0);
    PlatformConfig config(1, kMainModeEntry);
    GameProperties properties(content.saveFolder());
    EXPECT_EQ(properties.profile()->mSilver, 777);
    EXPECT_EQ(mainMode(properties)->getHearts(), 5);
    EXPECT_FALSE(mainMode(properties)->getEpisodes()[0]->mParts[0]->mLevels[0]->mCompleted);
    // The profile is not refused; the file as it was is copied aside before a save drops that progress.
    EXPECT_TRUE(std::filesystem::exists(file));
    // No save has run since the damaged file was written, so the .bad copy matches the file still
    // on disk byte for byte.
    EXPECT_EQ(qvtest::readFile(file + ".bad"), qvtest::readFile(file));
}

// A three-part section read against the three-part list: hearts 2 and level c's best score 30 come
// back as stored.
TEST(GameModes, ASectionOfThreePartsReadsBackAgainstThreeParts) {
    ModeContent content(kThreeParts);
    PlatformConfig config(1, kMainModeEntry);
    MainModeProgress progress;
    progress.hearts = 2;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, 10}, {true, 20}}}, {false, {{true, 30}}}, {true, {{false, 0}}}};
    SectionMap sections;
    {
        GameProperties properties(content.saveFolder());
        // The profile row comes from a default profile written through a VectorStream, so the
        // hand-built table holds both a profile and a MainMode section.
        AE::VectorStream profile(&sections["profile"]);
        properties.profile()->write(profile);
    }
    AE::VectorStream stream(&sections["MainMode"]);
    writeMainModeSection(stream, progress);
    const std::vector<uint8_t> payload = writeSectionTable(sections);
    ASSERT_EQ(writeSaveFileAt(content.saveFolder() + "profile_0.dat", payload.data(), int(payload.size()), 1), 0);
    const uint8_t id[8] = {};
    ASSERT_EQ(writeSaveFileAt(content.saveFolder() + "last_profile.dat", id, 8, 1), 0);

    GameProperties properties(content.saveFolder());
    MainMode* mode = mainMode(properties);
    EXPECT_EQ(mode->getHearts(), 2);
    EXPECT_EQ(mode->getEpisodes()[0]->mParts[1]->mLevels[0]->mBestScore, 30);
    // The third part follows an open part, so the locks leave it as stored: closed.
    EXPECT_TRUE(mode->getEpisodes()[0]->mParts[2]->mClosed);
    // With every level of parts 0 and 1 won, updateProgress puts the current part at 2.
    mode->updateProgress();
    EXPECT_EQ(mode->getCurrentPart(), 2);
}

// The three-part list with levels a to d, edited: whatever is taken out, put in
// or moved, the won levels stay won while the list is edited (unless the edit
// puts them behind a closed part) and after it is put back, and a level new to
// the list starts unplayed.
TEST(GameModes, WonLevelsFollowTheirFilesThroughAnEditedList) {
    const struct {
        const char* what;
        const char* edited;
    } cases[] = {
        {"a level taken out", R"(episodes = { { mapScene = "map_xml", parts = {
            { levels = { { file = "a" } } }, { levels = { { file = "c" } } }, { levels = { { file = "d" } } } } } })"},
        {"a level put in", R"(episodes = { { mapScene = "map_xml", parts = {
            { levels = { { file = "x" }, { file = "a" }, { file = "b" } } }, { levels = { { file = "c" } } },
            { levels = { { file = "d" } } } } } })"},
        {"levels moved across parts", R"(episodes = { { mapScene = "map_xml", parts = {
            { levels = { { file = "c" }, { file = "a" } } }, { levels = { { file = "d" } } },
            { levels = { { file = "b" } } } } } })"},
        {"a part put in ahead", R"(episodes = { { mapScene = "map_xml", parts = {
            { levels = { { file = "x" } } }, { levels = { { file = "a" }, { file = "b" } } },
            { levels = { { file = "c" } } }, { levels = { { file = "d" } } } } } })"},
    };
    const std::map<std::string, int32_t> won = {{"a", 100}, {"b", 200}, {"c", 300}};
    // A level counts as won when its file is in `won` and either the full list is back (listed) or
    // its part is open; under the edited list a won level behind a closed part must read unwon
    // with best score 0.
    auto expectWon = [&](MainMode* mode, bool listed) {
        for (const Episode* episode : mode->getEpisodes())
            for (const EpisodePart* part : episode->mParts)
                for (const EpisodeLevel* level : part->mLevels) {
                    const auto it = won.find(level->mFile);
                    const bool isWon = it != won.end() && (listed || !part->mClosed);
                    EXPECT_EQ(level->mCompleted, isWon) << level->mFile;
                    EXPECT_EQ(level->mBestScore, isWon ? it->second : 0) << level->mFile;
                }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModeContent content(kThreeParts);
        // The save folder is the temporary folder's save/, so this path reaches the main_mode.lua
        // that ModeContent wrote.
        const std::string list = content.saveFolder() + "../media/main_mode.lua";
        PlatformConfig config(1, kMainModeEntry);
        MainModeProgress before;
        {
            GameProperties properties(content.saveFolder());
            MainMode* mode = mainMode(properties);
            // The last part (d) not reached yet.
            for (EpisodePart* part : mode->episodes()[0]->mParts) {
                // Only the last part is closed; a, b and c get their scores from `won`, and d
                // stays unplayed.
                part->mClosed = part == mode->episodes()[0]->mParts.back();
                for (EpisodeLevel* level : part->mLevels) {
                    const auto it = won.find(level->mFile);
                    if (it == won.end()) continue;
                    level->mCompleted = true;
                    level->mBestScore = it->second;
                }
            }
            mode->updateProgress();
            // The progress before any edit is kept to compare current part, current level and each
            // part's closed flag once the list is restored.
            before = mode->toProgress();
            ASSERT_TRUE(properties.saveProfile());
        }
        qvtest::writeFile(list, c.edited);
        {
            GameProperties properties(content.saveFolder());
            expectWon(mainMode(properties), false);
            EXPECT_TRUE(mainMode(properties)->hasProgress());
            // Saving under the edited list must not lose wins: the final load under kThreeParts
            // checks that they all come back.
            ASSERT_TRUE(properties.saveProfile());
        }
        qvtest::writeFile(list, kThreeParts);
        GameProperties properties(content.saveFolder());
        expectWon(mainMode(properties), true);
        const MainModeProgress after = mainMode(properties)->toProgress();
        EXPECT_EQ(after.currentPart, before.currentPart);
        EXPECT_EQ(after.currentLevel, before.currentLevel);
        for (size_t p = 0; p < before.episodes[0].parts.size(); ++p)
            EXPECT_EQ(after.episodes[0].parts[p].closed, before.episodes[0].parts[p].closed) << p;
    }
}

// Records left beside a section that another game wrote over are not used:
// the section's own (positional) progress stands.
TEST(GameModes, LevelRecordsNotSavedWithTheSectionBesideThemAreIgnored) {
    // The first save leaves a MainModeLevels row beside a MainMode section with level a won; the
    // MainMode row is then replaced by one with a (10) and b (20) won, and the load shows those
    // positional values, not the other row's.
    ModeContent content(kTwoParts);
    PlatformConfig config(1, kMainModeEntry);
    const std::string file = content.saveFolder() + "profile_0.dat";
    {
        GameProperties properties(content.saveFolder());
        mainMode(properties)->episodes()[0]->mParts[0]->mLevels[0]->mCompleted = true;
        ASSERT_TRUE(properties.saveProfile());
    }
    SaveFileInfo info = inspectSaveFile(file, 1);
    SectionMap sections;
    ASSERT_TRUE(parseSectionTable(info.payload.data(), info.payload.size(), sections));
    MainModeProgress other;
    other.hasProgress = true;
    other.episodes.resize(1);
    other.episodes[0].parts = {{false, {{true, 10}, {true, 20}}}, {false, {{false, 0}}}};
    sections["MainMode"].clear();
    AE::VectorStream stream(&sections["MainMode"]);
    writeMainModeSection(stream, other);
    const std::vector<uint8_t> payload = writeSectionTable(sections);
    ASSERT_EQ(writeSaveFileAt(file, payload.data(), int(payload.size()), 1), 0);

    GameProperties properties(content.saveFolder());
    const EpisodePart* part = mainMode(properties)->getEpisodes()[0]->mParts[0];
    EXPECT_EQ(part->mLevels[0]->mBestScore, 10);
    EXPECT_TRUE(part->mLevels[1]->mCompleted);
    EXPECT_EQ(part->mLevels[1]->mBestScore, 20);
}

// The previous save behind a loaded profile is the last readable record of
// what the profile lost when a section of it starts afresh, and one of another
// platform code is someone's progress: the first save keeps either aside
// before it writes the new previous save, and no later start or save ever
// takes it.
TEST(GameModes, ASaveThatMayHoldWhatTheProfileLacksIsKeptAsideBeforeASaveReplacesIt) {
    // Each damage is applied after two saves, the first with level a won and the second with b
    // too, so profile_0.dat.prev holds the state after level a.
    enum Damage { SectionDoesNotFit, PreviousOfOtherCode, PointerOfOtherCode };
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {{"a MainMode section that does not fit", SectionDoesNotFit},
                 {"a previous save of another platform code", PreviousOfOtherCode},
                 {"a last_profile.dat of another platform code", PointerOfOtherCode}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModeContent content(kTwoParts);
        PlatformConfig config(1, kMainModeEntry);
        const std::string file = content.saveFolder() + "profile_0.dat";
        const std::string previous = file + ".prev";
        const std::string pointer = content.saveFolder() + "last_profile.dat";
        {   // Level a won, then level b: the previous save holds level a.
            GameProperties properties(content.saveFolder());
            for (EpisodeLevel* level : mainMode(properties)->episodes()[0]->mParts[0]->mLevels) {
                level->mCompleted = true;
                level->mBestScore = 500;
                ASSERT_TRUE(properties.saveProfile());
            }
        }
        if (c.damage == SectionDoesNotFit) {
            SaveFileInfo info = inspectSaveFile(file, 1);
            SectionMap sections;
            ASSERT_TRUE(parseSectionTable(info.payload.data(), info.payload.size(), sections));
            std::vector<uint8_t>& mode = sections["MainMode"];
            ASSERT_GE(mode.size(), 37u);
            mode[33] = 7;  // the episode count: 7 episodes, where the data has 1
            const std::vector<uint8_t> payload = writeSectionTable(sections);
            ASSERT_EQ(writeSaveFileAt(file, payload.data(), int(payload.size()), 1), 0);
        } else {
            // Stamps either the previous save or last_profile.dat so that it reads as platform
            // code 2, while the config runs with 1.
            const std::string& stamped = c.damage == PreviousOfOtherCode ? previous : pointer;
            std::vector<uint8_t> bytes = savetest::fileBytes(stamped);
            bytes[6] = 2;
            savetest::putFile(stamped, bytes);
        }
        // The file the first save keeps aside, and the line that says so.
        const std::string keptFile = c.damage == PointerOfOtherCode ? pointer : previous;
        const std::string keptLine =
            c.damage == PointerOfOtherCode
                ? "WARNING: Save file '" + pointer + "' was written with platform code 2; kept as '" + pointer +
                      ".bad' before this save"
                : "WARNING: Save file '" + previous + "' held a previous save that was not loaded; kept as '" +
                      previous + ".bad' before this save";
        const std::vector<uint8_t> keptBytes = savetest::fileBytes(keptFile);
        const std::vector<uint8_t> profileBytes = savetest::fileBytes(file);
        // Two starts with two saves each: the warning appears on the first start only, the .bad
        // copy holds the bytes from before any start, and no .bad.1 appears, so later starts and
        // saves never replace the kept copy.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            // The engine's log writes to the standard output.
            testing::internal::CaptureStdout();
            {
                GameProperties properties(content.saveFolder());
                const EpisodeLevel* first = mainMode(properties)->getEpisodes()[0]->mParts[0]->mLevels[0];
                // A section that does not fit starts afresh; the other rows' profile loads whole.
                EXPECT_EQ(first->mCompleted, c.damage != SectionDoesNotFit);
                ASSERT_TRUE(properties.saveProfile());
                ASSERT_TRUE(properties.saveProfile());
            }
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(log.find(keptLine) != std::string::npos, start == 1) << log;
            EXPECT_EQ(savetest::fileBytes(keptFile + ".bad"), keptBytes);
            EXPECT_FALSE(std::filesystem::exists(keptFile + ".bad.1"));
            if (c.damage == SectionDoesNotFit) {
                // The copy of the profile as it was, kept by the load.
                EXPECT_EQ(savetest::fileBytes(file + ".bad"), profileBytes);
                EXPECT_FALSE(std::filesystem::exists(file + ".bad.1"));
            }
            // In the pointer case the previous save itself is not copied aside.
            if (c.damage == PointerOfOtherCode) {
                EXPECT_FALSE(std::filesystem::exists(previous + ".bad"));
            }
        }
    }
}

// day is 86400 seconds and now is an hour into day 20000, so a stamp at that day's start counts as
// today. The result is 0 when nothing is due, else a pack number: yesterday's index 2 gives 3,
// index 5 stays 5.
TEST(EverydayBonusDay, FollowsTheStampAndTheRun) {
    constexpr uint64_t day = 86400;
    const uint64_t now = 20000 * day + 3600;
    const struct {
        uint64_t stamp;
        int32_t index;
        int32_t due;
    } cases[] = {
        {0, 0, 1},                        // a fresh profile
        {20000 * day, 3, 0},              // today's already taken
        {20001 * day, 3, 0},              // the clock went back: nothing until that day
        {19999 * day, 0, 1},              // the day after a new game
        {19999 * day, 2, 3},              // the run goes on
        {19999 * day, 5, 5},              // and stays at its last pack
        {19998 * day, 4, 1},              // a missed day starts again
    };
    for (const auto& c : cases) {
        PlayerProfile profile;
        profile.mDayStamp = c.stamp;
        profile.mDayIndex = c.index;
        EXPECT_EQ(dueEverydayBonusDay(profile, now), c.due) << c.stamp / day << " " << c.index;
    }
}

}  // namespace
