#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>

#include "animationeditor/vector_stream.h"
#include "game/player/save_test_util.h"
#include "player/game_properties.h"
#include "player/platform_config.h"
#include "player/profile_sections.h"
#include "player/save_file.h"
#include "support/temp_dir.h"
#include "tutorial/tutorial_progress.h"

using savetest::fileBytes;
using savetest::hexBytes;
using savetest::putFile;

namespace {

bool exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> sectionNames(const std::string& path, int platformCode) {
    SaveFileInfo info = inspectSaveFile(path, platformCode);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> list;
    std::vector<std::string> names;
    if (info.status == SaveFileStatus::Ok && listSectionTable(info.payload.data(), info.payload.size(), list)) {
        for (auto& entry : list) names.push_back(entry.first);
    }
    return names;
}

// A stand-in for a mode's section: a counter and whether it was reset.
struct FakeSection {
    uint32_t value = 0;
    int resets = 0;
    bool lastResetWasNewGame = false;
    ProfileSection section() {
        ProfileSection s;
        s.write = [this](AE::DataStream& out) { AE::writeValue<uint32_t>(out, value); };
        s.read = [this](AE::DataStream& in) {
            value = AE::readValue<uint32_t>(in);
            return true;
        };
        s.reset = [this](bool newGame) {
            value = 0;
            ++resets;
            lastResetWasNewGame = newGame;
        };
        return s;
    }
};

TEST(GameProperties, FirstStartAndFirstSave) {
    qvtest::TempDir dir;
    PlatformConfig config(1, {});
    GameProperties properties(dir.path());
    EXPECT_EQ(properties.profile()->mGold, 20);
    EXPECT_FALSE(exists(dir.file("last_profile.dat")));

    FakeSection mode;
    mode.value = 7;
    properties.registerSection("MainMode", mode.section());
    ASSERT_TRUE(properties.saveProfile());
    EXPECT_EQ(fileBytes(dir.file("last_profile.dat")), hexBytes("00000000 41000100 0000000000000000"));
    EXPECT_EQ(sectionNames(dir.file("profile_0.dat"), 1),
              (std::vector<std::string>{"MainMode", "profile", "tutorial"}));
}

TEST(GameProperties, SaveAndLoadRoundTrip) {
    qvtest::TempDir dir;
    FakeSection mode;
    {
        GameProperties properties(dir.path());
        properties.registerSection("MainMode", mode.section());
        properties.profile()->mSilver = 1234;
        properties.profile()->mLaunchCounter = 3;
        mode.value = 99;
        ASSERT_TRUE(properties.saveProfile());
    }
    mode.value = 0;
    GameProperties properties(dir.path());
    EXPECT_EQ(properties.profile()->mSilver, 1234);
    EXPECT_EQ(properties.profile()->mLaunchCounter, 3);
    // Registered after the load: the kept bytes are read at registration.
    properties.registerSection("MainMode", mode.section());
    EXPECT_EQ(mode.value, 99u);
    EXPECT_TRUE(properties.keptSections().count("MainMode") == 0);

    // A reload with the section registered reads it during the load.
    mode.value = 1;
    EXPECT_TRUE(properties.loadProfile(0));
    EXPECT_EQ(mode.value, 99u);

    properties.newGame();
    EXPECT_TRUE(mode.lastResetWasNewGame);
    EXPECT_EQ(properties.profile()->mSilver, 350);
    EXPECT_EQ(properties.profile()->mLaunchCounter, 3);
    properties.resetAll();
    EXPECT_FALSE(mode.lastResetWasNewGame);
    EXPECT_EQ(properties.profile()->mLaunchCounter, 0);
}

TEST(GameProperties, TutorialBytesSurviveWithoutATutorial) {
    qvtest::TempDir dir;
    const std::vector<uint8_t> tutorial =
        hexBytes("02000000 615f6c756100 04000000 01000000 625f6c756100 04000000 02000000");
    SectionMap sections;
    {
        std::vector<uint8_t>& profile = sections["profile"];
        AE::VectorStream stream(&profile);
        PlayerProfile p;
        p.mGold = 55;
        p.write(stream);
    }
    sections["tutorial"] = tutorial;
    std::vector<uint8_t> payload = writeSectionTable(sections);
    ASSERT_EQ(writeSaveFileAt(dir.file("profile_0.dat"), payload.data(), int(payload.size()), 0), 0);
    uint64_t id = 0;
    ASSERT_EQ(writeSaveFileAt(dir.file("last_profile.dat"), &id, 8, 0), 0);

    GameProperties properties(dir.path());
    EXPECT_EQ(properties.profile()->mGold, 55);
    properties.profile()->mGold = 56;
    ASSERT_TRUE(properties.saveProfile());
    SaveFileInfo info = inspectSaveFile(dir.file("profile_0.dat"), 0);
    SectionMap saved;
    ASSERT_TRUE(parseSectionTable(info.payload.data(), info.payload.size(), saved));
    EXPECT_EQ(saved["tutorial"], tutorial);

    std::vector<TutorialProgressRecord> records;
    ASSERT_TRUE(decodeTutorialProgress(tutorial.data(), tutorial.size(), &records, nullptr));
    ASSERT_EQ(records.size(), 2u);
    int32_t index = 0;
    EXPECT_EQ(records[1].name, "b_lua");
    EXPECT_TRUE(records[1].index(&index));
    EXPECT_EQ(index, 2);
}

// Profile files that must be refused: each is kept as ".bad", one ERROR line
// names it, and the game goes on with a fresh profile.
TEST(GameProperties, DamagedProfileFilesAreKeptAside) {
    std::vector<uint8_t> good;
    {
        qvtest::TempDir dir;
        GameProperties properties(dir.path());
        properties.profile()->mSilver = 777;
        ASSERT_TRUE(properties.saveProfile());
        good = fileBytes(dir.file("profile_0.dat"));
    }
    auto withPayload = [](std::vector<uint8_t> payload) {
        return buildSaveFileBytes(payload.data(), int(payload.size()), 0);
    };
    std::vector<uint8_t> payload(good.begin() + 8, good.end());
    // The byte sum cannot see trailing zero bytes that were cut off.
    std::vector<uint8_t> cut = payload;
    while (cut.back() == 0) cut.pop_back();
    std::vector<uint8_t> flipped = good;
    flipped[40] ^= 0x10;
    SectionMap noProfile;
    noProfile["tutorial"] = hexBytes("00000000");
    std::vector<uint8_t> shortProfile = hexBytes("01000000 70726f66696c6500 04000000 0a000000");

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    const std::vector<Case> cases = {
        {"checksum mismatch", flipped},
        {"trailing zeros cut off", withPayload(cut)},
        {"bytes after the last section", withPayload([&] { auto p = payload; p.push_back(1); return p; }())},
        {"no profile section", withPayload(writeSectionTable(noProfile))},
        {"profile section cut short", withPayload(shortProfile)},
        {"section count beyond the data", withPayload(hexBytes("ffffffff 6100"))},
        {"5-byte file", hexBytes("0102030405")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        putFile(dir.file("profile_0.dat"), c.file);
        uint64_t id = 0;
        ASSERT_EQ(writeSaveFileAt(dir.file("last_profile.dat"), &id, 8, 0), 0);
        testing::internal::CaptureStderr();
        GameProperties properties(dir.path());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(properties.profile()->mSilver, 350);
        EXPECT_FALSE(exists(dir.file("profile_0.dat")));
        EXPECT_EQ(fileBytes(dir.file("profile_0.dat.bad")), c.file);
        EXPECT_NE(log.find("ERROR:"), std::string::npos);
        EXPECT_NE(log.find("profile_0.dat.bad"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // The next save writes a fresh file and leaves the kept one alone.
        ASSERT_TRUE(properties.saveProfile());
        EXPECT_EQ(fileBytes(dir.file("profile_0.dat.bad")), c.file);
    }
}

// Each save keeps the one before it: when the last save is found damaged
// (a flipped bit, a platform code no configuration may name, cut short, no
// profile in it), the one before loads and the log says so; only when both
// are unusable does a fresh profile start.
TEST(GameProperties, ThePreviousSaveTakesTheDamagedOnesPlace) {
    qvtest::TempDir source;
    PlatformConfig config(1, {});
    {
        GameProperties properties(source.path());
        for (int silver : {100, 200, 300}) {
            properties.profile()->mSilver = silver;
            ASSERT_TRUE(properties.saveProfile());
        }
    }
    const std::vector<uint8_t> last = fileBytes(source.file("profile_0.dat"));
    const std::vector<uint8_t> previous = fileBytes(source.file("profile_0.dat.prev"));
    PlayerProfile stored;
    ASSERT_TRUE(savetest::storedProfileAt(source.file("profile_0.dat.prev"), stored, 1));
    EXPECT_EQ(stored.mSilver, 200);

    auto damaged = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    SectionMap noProfile;
    noProfile["tutorial"] = hexBytes("00000000");
    const std::vector<uint8_t> noProfilePayload = writeSectionTable(noProfile);
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;
    } cases[] = {
        {"a flipped payload bit", damaged(last, 40, last[40] ^ 0x10), "checksum mismatch"},
        {"platform code 0", damaged(damaged(last, 6, 0), 7, 0),
         "platform code 0 in its header, which no configuration may name"},
        {"cut short", hexBytes("0102030405"), "too short"},
        {"no profile section", buildSaveFileBytes(noProfilePayload.data(), int(noProfilePayload.size()), 1),
         "no \"profile\" section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        putFile(dir.file("profile_0.dat"), c.file);
        putFile(dir.file("profile_0.dat.prev"), previous);
        testing::internal::CaptureStderr();
        {
            GameProperties properties(dir.path());
            EXPECT_EQ(properties.profile()->mSilver, 200);
            ASSERT_TRUE(properties.saveProfile());
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("ERROR: Save file '" + dir.file("profile_0.dat") + "' refused (" + c.reason + "); kept as '" +
                           dir.file("profile_0.dat.bad") + "', loading the previous save '" +
                           dir.file("profile_0.dat.prev") + "'\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(fileBytes(dir.file("profile_0.dat.bad")), c.file);
        // The save after it goes where the damaged file was, and the previous save stays as it was.
        EXPECT_EQ(fileBytes(dir.file("profile_0.dat.prev")), previous);
        ASSERT_TRUE(savetest::storedProfile(dir.path(), stored, 0, 1));
        EXPECT_EQ(stored.mSilver, 200);

        // Both unusable: a fresh profile, and the log says why the previous save was not taken.
        putFile(dir.file("profile_0.dat"), c.file);
        putFile(dir.file("profile_0.dat.prev"), damaged(previous, 30, previous[30] ^ 1));
        testing::internal::CaptureStderr();
        {
            GameProperties properties(dir.path());
            EXPECT_EQ(properties.profile()->mSilver, 350);
        }
        const std::string both = testing::internal::GetCapturedStderr();
        EXPECT_NE(both.find("kept as '" + dir.file("profile_0.dat.bad.1") + "', its previous save '" +
                            dir.file("profile_0.dat.prev") + "' is unusable too (checksum mismatch) and kept as '" +
                            dir.file("profile_0.dat.prev.bad") + "', going on with a fresh profile\n"),
                  std::string::npos)
            << both;
    }
}

// A profile file of another platform code is intact, not damaged: it is left
// where it is, and while no profile file carries the configuration's code
// nothing is saved beside or over it. Once one does, that one loads.
TEST(GameProperties, AProfileOfAnotherPlatformCodeIsLeftAsItIsAndNeverWrittenOver) {
    std::vector<uint8_t> foreign;
    {
        qvtest::TempDir dir;
        PlatformConfig config(3, {});
        GameProperties properties(dir.path());
        properties.profile()->mSilver = 777;
        ASSERT_TRUE(properties.saveProfile());
        foreign = fileBytes(dir.file("profile_0.dat"));
    }
    for (const bool pointer : {true, false}) {
        SCOPED_TRACE(pointer ? "named by the pointer" : "found without it");
        qvtest::TempDir dir;
        PlatformConfig config(1, {});
        putFile(dir.file("profile_0.dat"), foreign);
        uint64_t id = 0;
        if (pointer) ASSERT_EQ(writeSaveFileAt(dir.file("last_profile.dat"), &id, 8, 3), 0);
        const std::vector<uint8_t> pointerBytes = pointer ? fileBytes(dir.file("last_profile.dat")) : std::vector<uint8_t>();
        {
            testing::internal::CaptureStderr();
            GameProperties properties(dir.path());
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(properties.profile()->mSilver, 350);
            EXPECT_EQ(properties.otherPlatformSave().path, dir.file("profile_0.dat"));
            EXPECT_EQ(properties.otherPlatformSave().platformCode, 3);
            EXPECT_NE(log.find("not loaded (written with platform code 3, not 1); it is left as it is"), std::string::npos)
                << log;
            testing::internal::CaptureStderr();
            EXPECT_FALSE(properties.saveProfile());
            EXPECT_NE(testing::internal::GetCapturedStderr().find("not written"), std::string::npos);
        }
        EXPECT_EQ(fileBytes(dir.file("profile_0.dat")), foreign);
        if (pointer) EXPECT_EQ(fileBytes(dir.file("last_profile.dat")), pointerBytes);
        EXPECT_FALSE(exists(dir.file("profile_0.dat.bad")));
        EXPECT_FALSE(exists(dir.file("last_profile.dat.bad")));

        // Another profile file of the right code is there: it loads and saves as usual.
        std::vector<uint8_t> own;
        {
            qvtest::TempDir other;
            GameProperties properties(other.path());
            properties.profile()->mProfileId = 4;
            properties.profile()->mGold = 44;
            ASSERT_TRUE(properties.saveProfile());
            own = fileBytes(other.file("profile_4.dat"));
        }
        putFile(dir.file("profile_4.dat"), own);
        testing::internal::CaptureStderr();
        GameProperties properties(dir.path());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(properties.profile()->mGold, 44);
        EXPECT_TRUE(properties.otherPlatformSave().path.empty());
        EXPECT_TRUE(properties.saveProfile());
        EXPECT_EQ(fileBytes(dir.file("profile_0.dat")), foreign);
    }
}

// A profile file that is gone (moved or deleted by the player) leaves its
// previous save holding the progress: on every road to a profile file, that
// one loads and the log says so, and the saves after it never write a fresh
// profile over it.
TEST(GameProperties, AMissingProfileFileLoadsItsPreviousSave) {
    PlatformConfig config(1, {});
    const struct {
        const char* what;
        uint64_t id;        // whose previous save is left
        int pointer;        // the id "last_profile.dat" names; -1: no pointer
    } cases[] = {
        {"named by the pointer", 0, 0},
        {"without a pointer", 0, -1},
        {"another id named by the pointer", 7, 7},
        {"the pointer naming a profile that is not there", 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        {
            GameProperties properties(dir.path());
            properties.profile()->mProfileId = c.id;
            for (int silver : {1200, 1300}) {
                properties.profile()->mSilver = silver;
                ASSERT_TRUE(properties.saveProfile());
            }
        }
        const std::string file = dir.file(profileFileName(c.id));
        std::filesystem::remove(file);
        std::filesystem::remove(dir.file("last_profile.dat"));
        if (c.pointer >= 0) {
            uint64_t id = uint64_t(c.pointer);
            ASSERT_EQ(writeSaveFileAt(dir.file("last_profile.dat"), &id, 8, 1), 0);
        }
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            testing::internal::CaptureStderr();
            {
                GameProperties properties(dir.path());
                EXPECT_EQ(properties.profile()->mSilver, 1200);
                EXPECT_EQ(properties.profile()->mProfileId, c.id);
                // A run saves at least twice: the second one writes the previous save.
                ASSERT_TRUE(properties.saveProfile());
                ASSERT_TRUE(properties.saveProfile());
            }
            const std::string log = testing::internal::GetCapturedStderr();
            const std::string line =
                "ERROR: Save file '" + file + "' is missing; loading the previous save '" + file + ".prev'\n";
            EXPECT_EQ(log.find(line) != std::string::npos, start == 1) << log;
            EXPECT_EQ(log.find("fresh profile"), std::string::npos) << log;
            PlayerProfile stored;
            ASSERT_TRUE(savetest::storedProfileAt(file, stored, 1));
            EXPECT_EQ(stored.mSilver, 1200);
            ASSERT_TRUE(savetest::storedProfileAt(file + ".prev", stored, 1));
            EXPECT_EQ(stored.mSilver, 1200);
        }
    }
}

// A fresh profile never takes the place of a previous save it did not load:
// one that cannot be read either is kept aside at the start, so no later start
// takes it for the save behind the fresh profile and writes over it.
TEST(GameProperties, AFreshProfileNeverWritesOverAPreviousSaveItDidNotLoad) {
    PlatformConfig config(1, {});
    qvtest::TempDir source;
    {
        GameProperties properties(source.path());
        for (int silver : {100, 200}) {
            properties.profile()->mSilver = silver;
            ASSERT_TRUE(properties.saveProfile());
        }
    }
    auto flipped = [](std::vector<uint8_t> bytes) {
        bytes[40] ^= 0x10;
        return bytes;
    };
    const std::vector<uint8_t> profile = flipped(fileBytes(source.file("profile_0.dat")));
    const std::vector<uint8_t> previous = flipped(fileBytes(source.file("profile_0.dat.prev")));
    SectionMap noProfile;
    noProfile["tutorial"] = hexBytes("00000000");
    const std::vector<uint8_t> noProfilePayload = writeSectionTable(noProfile);
    const std::vector<uint8_t> empty = buildSaveFileBytes(noProfilePayload.data(), int(noProfilePayload.size()), 1);
    const std::vector<uint8_t> none;
    const struct {
        const char* what;
        const char* file;
        std::vector<uint8_t> profile;   // none: no profile file
        std::vector<uint8_t> previous;
        const char* previousReason;
    } cases[] = {
        {"without its profile file", "profile_0.dat", none, previous, "checksum mismatch"},
        {"without its profile file, no profile in it", "profile_0.dat", none, empty, "no \"profile\" section"},
        {"both with a flipped bit", "profile_0.dat", profile, previous, "checksum mismatch"},
        {"beside a profile file with no profile in it", "profile_0.dat", empty, previous, "checksum mismatch"},
        {"no profile in it, beside a damaged profile file", "profile_0.dat", profile, empty,
         "no \"profile\" section"},
        {"both with a flipped bit, another id", "profile_7.dat", profile, previous, "checksum mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        const std::string file = dir.file(c.file);
        if (!c.profile.empty()) putFile(file, c.profile);
        putFile(file + ".prev", c.previous);
        // One save a start: the second start's is the one that would rotate the fresh profile over it.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            testing::internal::CaptureStderr();
            {
                GameProperties properties(dir.path());
                EXPECT_EQ(properties.profile()->mSilver, 350);
                ASSERT_TRUE(properties.saveProfile());
            }
            const std::string log = testing::internal::GetCapturedStderr();
            if (start == 1) {
                const std::string line =
                    c.profile.empty()
                        ? "ERROR: Save file '" + file + ".prev' refused (" + c.previousReason + "); kept as '" + file +
                              ".prev.bad', and '" + file + "' is missing, going on with a fresh profile\n"
                        : "; kept as '" + file + ".bad', its previous save '" + file + ".prev' is unusable too (" +
                              c.previousReason + ") and kept as '" + file +
                              ".prev.bad', going on with a fresh profile\n";
                EXPECT_NE(log.find(line), std::string::npos) << log;
            } else {
                EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
            }
            EXPECT_EQ(fileBytes(file + ".prev.bad"), c.previous);
            if (!c.profile.empty()) EXPECT_EQ(fileBytes(file + ".bad"), c.profile);
            EXPECT_FALSE(exists(file + ".bad.1"));
            EXPECT_FALSE(exists(file + ".prev.bad.1"));
            PlayerProfile stored;
            EXPECT_TRUE(savetest::storedProfileAt(file, stored, 1));
            EXPECT_EQ(exists(file + ".prev"), start == 2);
        }
    }
}

// Another platform code in a profile file's header, beside a previous save
// that carries the configuration's code, is damage: the file is kept aside
// and its previous save loads. Only when the saves agree on another code (the
// configuration changed) is nothing loaded, judged or written.
TEST(GameProperties, AnotherPlatformCodeBesideAPreviousSaveOfTheConfigurationsIsDamage) {
    std::vector<uint8_t> last, previous;
    {
        qvtest::TempDir dir;
        PlatformConfig config(1, {});
        GameProperties properties(dir.path());
        for (int silver : {200, 300}) {
            properties.profile()->mSilver = silver;
            ASSERT_TRUE(properties.saveProfile());
        }
        last = fileBytes(dir.file("profile_0.dat"));
        previous = fileBytes(dir.file("profile_0.dat.prev"));
    }
    // The version word's high half holds the code.
    auto withCode = [](std::vector<uint8_t> bytes, int code) {
        bytes[6] = uint8_t(code);
        bytes[7] = uint8_t(code >> 8);
        return bytes;
    };
    for (int code : {3, 32769}) {
        SCOPED_TRACE(code);
        qvtest::TempDir dir;
        PlatformConfig config(1, {});
        const std::vector<uint8_t> flipped = withCode(last, code);
        putFile(dir.file("profile_0.dat"), flipped);
        putFile(dir.file("profile_0.dat.prev"), previous);
        testing::internal::CaptureStderr();
        {
            GameProperties properties(dir.path());
            EXPECT_EQ(properties.profile()->mSilver, 200);
            EXPECT_TRUE(properties.otherPlatformSave().path.empty());
            ASSERT_TRUE(properties.saveProfile());
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("ERROR: Save file '" + dir.file("profile_0.dat") + "' refused (platform code " +
                           std::to_string(code) + " in its header, while its previous save carries the " +
                           "configuration's 1); kept as '" + dir.file("profile_0.dat.bad") +
                           "', loading the previous save '" + dir.file("profile_0.dat.prev") + "'\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(fileBytes(dir.file("profile_0.dat.bad")), flipped);
        EXPECT_EQ(fileBytes(dir.file("profile_0.dat.prev")), previous);
        PlayerProfile stored;
        ASSERT_TRUE(savetest::storedProfile(dir.path(), stored, 0, 1));
        EXPECT_EQ(stored.mSilver, 200);
    }

    // Both of code 3: the configuration changed; neither file is judged or written.
    // A damaged profile file beside a previous save of code 3 leaves that save as it is too.
    const struct {
        const char* what;
        std::vector<uint8_t> profile;
        const char* otherFile;
        int previousCode;
    } agreeing[] = {
        {"both saves of code 3", withCode(last, 3), "profile_0.dat", 3},
        {"a damaged profile file", hexBytes("0102030405060708 09"), "profile_0.dat.prev", 0},
    };
    for (const auto& c : agreeing) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        PlatformConfig config(1, {});
        putFile(dir.file("profile_0.dat"), c.profile);
        putFile(dir.file("profile_0.dat.prev"), withCode(previous, 3));
        testing::internal::CaptureStderr();
        {
            GameProperties properties(dir.path());
            EXPECT_EQ(properties.profile()->mSilver, 350);
            EXPECT_EQ(properties.otherPlatformSave().path, dir.file(c.otherFile));
            EXPECT_EQ(properties.otherPlatformSave().platformCode, 3);
            EXPECT_EQ(properties.otherPlatformSave().previousCode, c.previousCode);
            EXPECT_FALSE(properties.saveProfile());
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(fileBytes(dir.file("profile_0.dat.prev")), withCode(previous, 3));
        EXPECT_FALSE(exists(dir.file("profile_0.dat.prev.bad")));
    }
}

// Counts no game writes (below 0) load as 0, and the log names each with the
// file, a copy of which is kept as it was; the next save holds the 0s.
TEST(GameProperties, ImpossibleCountsLoadAsZeroAndAreSaid) {
    qvtest::TempDir dir;
    PlatformConfig config(1, {});
    {
        GameProperties properties(dir.path());
        PlayerProfile& p = *properties.profile();
        p.mGold = 40;
        p.mSilver = -5;
        p.mBoosterCounts[1] = -2;
        p.mBoosterCounts[2] = 3;
        p.mStarGrants.push_back({-3, 100});
        p.mLaunchCounter = -1;
        ASSERT_TRUE(properties.saveProfile());
    }
    const std::vector<uint8_t> written = fileBytes(dir.file("profile_0.dat"));
    testing::internal::CaptureStderr();
    {
        GameProperties properties(dir.path());
        const PlayerProfile& p = *properties.profile();
        EXPECT_EQ(p.mGold, 40);
        EXPECT_EQ(p.mSilver, 0);
        EXPECT_EQ(p.mBoosterCounts[1], 0);
        EXPECT_EQ(p.mBoosterCounts[2], 3);
        EXPECT_EQ(p.getStars(), 0);
        EXPECT_EQ(p.mLaunchCounter, 0);
        ASSERT_TRUE(properties.saveProfile());
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "WARNING: Save file '" + dir.file("profile_0.dat") + "': it holds values no game writes " +
                       "(profile.silver -5, profile.star_grant.0.amount -3, profile.booster_count.1 -2, " +
                       "profile.launch_counter -1); each is taken as the nearest value a game writes, and a copy " +
                       "of the file as it was is kept as '" + dir.file("profile_0.dat.bad") + "'\n");
    EXPECT_EQ(fileBytes(dir.file("profile_0.dat.bad")), written);
    PlayerProfile stored;
    ASSERT_TRUE(savetest::storedProfile(dir.path(), stored, 0, 1));
    EXPECT_EQ(stored.mSilver, 0);
    EXPECT_EQ(stored.mBoosterCounts[1], 0);
    EXPECT_EQ(stored.mStarGrants[0].amount, 0);
}

// A refused profile's line says what the game does next: the next profile
// file it loads, or, after the last, a fresh profile.
TEST(GameProperties, EachRefusalSaysWhatTheGameDoesNext) {
    qvtest::TempDir dir;
    PlatformConfig config(1, {});
    for (uint64_t id : {0u, 7u}) {
        GameProperties properties(dir.path());
        properties.profile()->mProfileId = id;
        properties.profile()->mGold = int(id) + 1;
        ASSERT_TRUE(properties.saveProfile());
    }
    // The pointer names 7 (the last save); a damaged 7 leads to 0.
    putFile(dir.file("profile_7.dat"), hexBytes("0102030405060708 09"));
    testing::internal::CaptureStderr();
    {
        GameProperties properties(dir.path());
        EXPECT_EQ(properties.profile()->mGold, 1);
    }
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("refused (checksum mismatch); kept as '" + dir.file("profile_7.dat.bad") + "', loading '" +
                       dir.file("profile_0.dat") + "'\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("fresh profile"), std::string::npos) << log;
    // Both damaged: the last refusal says a fresh profile follows.
    putFile(dir.file("profile_7.dat"), hexBytes("0102030405060708 09"));
    putFile(dir.file("profile_0.dat"), hexBytes("0102030405060708 09"));
    testing::internal::CaptureStderr();
    {
        GameProperties properties(dir.path());
        EXPECT_EQ(properties.profile()->mGold, 20);
    }
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("kept as '" + dir.file("profile_7.dat.bad.1") + "', loading '" + dir.file("profile_0.dat") + "'\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("kept as '" + dir.file("profile_0.dat.bad") + "', going on with a fresh profile\n"),
              std::string::npos)
        << log;
}

TEST(GameProperties, UnreadableProfileIsKeptAsideToo) {
    qvtest::TempDir dir;
    std::filesystem::create_directory(dir.file("profile_0.dat"));
    qvtest::writeFile(dir.file("profile_0.dat/inside"), "x");
    uint64_t id = 0;
    ASSERT_EQ(writeSaveFileAt(dir.file("last_profile.dat"), &id, 8, 0), 0);
    testing::internal::CaptureStderr();
    GameProperties properties(dir.path());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR:"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("profile_0.dat.bad")));
    EXPECT_TRUE(properties.saveProfile());
    EXPECT_EQ(inspectSaveFile(dir.file("x/profile_0.dat"), 0).status, SaveFileStatus::Missing);
    qvtest::writeFile(dir.file("plain"), "x");
    EXPECT_EQ(inspectSaveFile(dir.file("plain/profile_0.dat"), 0).status, SaveFileStatus::ReadError);
}

// A folder in the place of a side file the saves write (the previous save, one
// there from the start; the pointer to the last profile, one made while the
// game runs) is moved aside as an unusable file is, in one line, and the file
// is kept there again from that save on.
TEST(GameProperties, AFolderInASideFilesPlaceIsMovedAsideAndTheFileKeptAgain) {
    for (const bool previous : {true, false}) {
        const std::string side = previous ? "profile_0.dat.prev" : "last_profile.dat";
        SCOPED_TRACE(side);
        qvtest::TempDir dir;
        const std::string path = dir.file(side);
        auto putFolder = [&] {
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
            qvtest::writeFile(path + "/inside", "x");
        };
        {
            GameProperties properties(dir.path());
            properties.profile()->mSilver = 1;
            ASSERT_TRUE(properties.saveProfile());
        }
        const std::vector<uint8_t> first = fileBytes(dir.file("profile_0.dat"));
        if (previous) putFolder();
        testing::internal::CaptureStderr();
        GameProperties properties(dir.path());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(properties.profile()->mSilver, 1);
        if (!previous) putFolder();
        properties.profile()->mSilver = 2;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(properties.saveProfile());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "WARNING: Save file '" + path + "' was a folder: moved aside as '" + path +
                      ".bad', and the save written in its place\n");
        EXPECT_EQ(qvtest::readFile(path + ".bad/inside"), "x");
        if (previous) {
            EXPECT_EQ(fileBytes(path), first);
        }
        const std::vector<uint8_t> second = fileBytes(dir.file("profile_0.dat"));
        // The next save writes it without a word.
        properties.profile()->mSilver = 3;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(properties.saveProfile());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(inspectSaveFile(path, 0).status, SaveFileStatus::Ok);
        if (previous) {
            EXPECT_EQ(fileBytes(path), second);
        }
        EXPECT_FALSE(exists(path + ".bad.1"));
    }
}

// A pointer file that is not exactly one id is kept aside, and the profile
// file that is there is loaded in its place.
TEST(GameProperties, LastProfileNeedsExactlyEightBytes) {
    for (int size : {4, 9}) {
        SCOPED_TRACE(size);
        qvtest::TempDir dir;
        {
            GameProperties properties(dir.path());
            properties.profile()->mGold = 99;
            ASSERT_TRUE(properties.saveProfile());
        }
        std::vector<uint8_t> payload(size_t(size), 0);
        ASSERT_EQ(writeSaveFileAt(dir.file("last_profile.dat"), payload.data(), size, 0), 0);
        testing::internal::CaptureStderr();
        GameProperties properties(dir.path());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(properties.profile()->mGold, 99);
        EXPECT_TRUE(exists(dir.file("last_profile.dat.bad")));
        EXPECT_NE(log.find("loading '" + dir.file("profile_0.dat") + "'"), std::string::npos) << log;
    }
}

// Without a usable pointer and without the default profile, the profile file
// of the lowest id that exists is loaded; other names are nobody's profile.
TEST(GameProperties, WithoutThePointerTheLowestExistingProfileIsLoaded) {
    qvtest::TempDir dir;
    for (uint64_t id : {12u, 3u}) {
        GameProperties properties(dir.path());
        properties.profile()->mProfileId = id;
        properties.profile()->mGold = int(id);
        ASSERT_TRUE(properties.saveProfile());
    }
    std::filesystem::remove(dir.file("last_profile.dat"));
    qvtest::writeFile(dir.file("profile_01.dat"), "not ours");
    qvtest::writeFile(dir.file("profile_x.dat"), "not ours");
    testing::internal::CaptureStderr();
    GameProperties properties(dir.path());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(properties.profile()->mGold, 3);
    EXPECT_EQ(properties.profile()->mProfileId, 3u);
}

// A profile file of another id than the one "last_profile.dat" names, once
// loaded, is said; the profile's own id names the file its saves write.
TEST(GameProperties, AProfileLoadedInThePlaceOfTheNamedOneIsSaid) {
    qvtest::TempDir dir;
    PlatformConfig config(1, {});
    {
        GameProperties properties(dir.path());
        for (int silver : {1200, 1300}) {
            properties.profile()->mSilver = silver;
            ASSERT_TRUE(properties.saveProfile());
        }
    }
    // The profile and its previous save moved to id 3; the pointer still names 0.
    for (const char* suffix : {"", ".prev"})
        std::filesystem::rename(dir.file(std::string("profile_0.dat") + suffix),
                                dir.file(std::string("profile_3.dat") + suffix));
    testing::internal::CaptureStderr();
    {
        GameProperties properties(dir.path());
        EXPECT_EQ(properties.profile()->mSilver, 1300);
        ASSERT_TRUE(properties.saveProfile());
    }
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Loaded the profile file '" + dir.file("profile_3.dat") + "' in the place of '" +
                       dir.file("profile_0.dat") + "', which 'last_profile.dat' names; it is saved as '" +
                       dir.file("profile_0.dat") + "'\n"),
              std::string::npos)
        << log;
    PlayerProfile stored;
    ASSERT_TRUE(savetest::storedProfileAt(dir.file("profile_0.dat"), stored, 1));
    EXPECT_EQ(stored.mSilver, 1300);
    // The profile the pointer names loads without a word.
    testing::internal::CaptureStderr();
    { GameProperties properties(dir.path()); }
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Loaded the profile file"), std::string::npos) << log;
}

// A save never replaces a profile file that was not loaded: it is kept aside
// first, or, when it cannot be, the save is refused.
TEST(GameProperties, AProfileFileThatWasNotLoadedIsNeverWrittenOver) {
    qvtest::TempDir dir;
    GameProperties properties(dir.path());  // nothing there yet
    const std::vector<uint8_t> other = savetest::hexBytes("0102030405060708 09");
    putFile(dir.file("profile_0.dat"), other);  // appeared after the load
    testing::internal::CaptureStderr();
    ASSERT_TRUE(properties.saveProfile());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fileBytes(dir.file("profile_0.dat.bad")), other);
    EXPECT_NE(log.find("kept as '" + dir.file("profile_0.dat.bad") + "'"), std::string::npos) << log;
    // Its own file it writes over without a word.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(properties.saveProfile());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(exists(dir.file("profile_0.dat.bad.1")));
}

// A failed save logs one error line with the path and the reason each time,
// keeps the old file, and the next save tries again.
TEST(GameProperties, AFailedSaveSaysWhyAndTheNextSaveTriesAgain) {
    qvtest::TempDir dir;
    GameProperties properties(dir.path());
    properties.profile()->mSilver = 1;
    ASSERT_TRUE(properties.saveProfile());
    const std::vector<uint8_t> before = fileBytes(dir.file("profile_0.dat"));
    properties.profile()->mSilver = 2;

    // A full disk: writes past the file-size limit fail as they would with no space left.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 16;
    // The log is caught on a pipe: a file would meet the same limit.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(stderr);
    const int oldStderr = dup(2);
    dup2(fds[1], 2);
    close(fds[1]);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved1 = properties.saveProfile();
    const bool saved2 = properties.saveProfile();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    std::fflush(stderr);
    dup2(oldStderr, 2);
    close(oldStderr);
    std::string log;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof(buffer))) > 0;) log.append(buffer, size_t(n));
    close(fds[0]);
    EXPECT_FALSE(saved1);
    EXPECT_FALSE(saved2);
    const std::string line = "ERROR: Save file '" + dir.file("profile_0.dat") + "' not written: cannot write '" +
                             dir.file("profile_0.dat.tmp") + "': File too large\n";
    EXPECT_EQ(log, line + line);
    EXPECT_EQ(fileBytes(dir.file("profile_0.dat")), before);
    EXPECT_FALSE(exists(dir.file("profile_0.dat.tmp")));

    ASSERT_TRUE(properties.saveProfile());
    PlayerProfile stored;
    ASSERT_TRUE(savetest::storedProfile(dir.path(), stored));
    EXPECT_EQ(stored.mSilver, 2);
}

TEST(GameProperties, WithoutAPerUserFolderNothingIsWrittenHere) {
    qvtest::TempDir dir;
    qvtest::ScopedChdir inside(dir.path());
    const char* names[] = {"XDG_DATA_HOME", "HOME"};
    std::string saved[2];
    bool had[2];
    for (int i = 0; i < 2; ++i) {
        const char* value = getenv(names[i]);
        had[i] = value != nullptr;
        saved[i] = value ? value : "";
    }
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/", 1);
    testing::internal::CaptureStderr();
    {
        GameProperties properties;
        EXPECT_FALSE(properties.saveProfile());
    }
    const std::string log = testing::internal::GetCapturedStderr();
    for (int i = 0; i < 2; ++i) {
        if (had[i]) {
            setenv(names[i], saved[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
    EXPECT_NE(log.find("WARNING:"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(GameProperties, PlatformConfigFromScript) {
    std::unique_ptr<PlatformConfig> config(PlatformConfig::fromScriptText(
        "platformCode = 7\n"
        "modes = { { class = \"MainMode\", params = { { key = \"suffix\", val = \"_a\" } } },\n"
        "          { class = \"Other\" } }\n"));
    EXPECT_EQ(config->platformCode(), 7);
    ASSERT_EQ(config->modes().size(), 2u);
    EXPECT_EQ(config->modes()[0].className, "MainMode");
    EXPECT_EQ(config->modes()[0].params.at("suffix"), "_a");
    EXPECT_TRUE(config->modes()[1].params.empty());
    EXPECT_EQ(currentPlatformCode(), 7);

    std::unique_ptr<PlatformConfig> empty(PlatformConfig::fromScriptText("platformCode = 'x'"));
    EXPECT_EQ(empty->platformCode(), 0);
    EXPECT_TRUE(empty->modes().empty());
}

}  // namespace
