/*
 * Covers the loading of the config file, media/config.lua. Most tests write that file and a small
 * filelist into a temporary directory and start a media engine over it. Others drive a
 * ConfigManager directly, or start a helper program in its own process. Each test then checks the
 * values the config object reports and the lines the run left in QV.log. Fatal faults are checked
 * with death tests, which match exit code 255 and a report pattern. The order in which sources are
 * chosen is checked by removing data.qvp, then data.zip, between three runs.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "config_manager.h"
#include "log_system.h"
#include "file_system.h"
#include "package_archive_writer.h"
#include "support/captured_run.h"
#include "support/media_fixture.h"
#include "support/temp_dir.h"

namespace {

// Wraps the given platform entries in a config table whose currentPlatform is 'pc'. The rest
// argument is pasted inside the outer table, so it must start with a comma. For example,
// platformsConfig("X", ", a = 1") gives "config = { platforms = {X}, currentPlatform = 'pc', a = 1
// }\n".
std::string platformsConfig(const std::string& platforms, const std::string& rest = "") {
    return "config = { platforms = {" + platforms + "}, currentPlatform = 'pc'" + rest + " }\n";
}

// Writes the given config and a fixed filelist, then starts an engine, so the config is already
// loaded once construction ends.
struct Started {
    explicit Started(const std::string& config) {
        qvtest::writeFile(dir.file("media/config.lua"), config);
        // The directory names cover those listed by the platforms that
        // KeysDefaultsAndPlatformChoice expects to be chosen, including '7' for the numeric entry.
        qvtest::writeFile(dir.file("media/filelist.lua"),
                          "directories = { common = {}, a = {}, ['7'] = {}, b = {}, d = {} }\n");
        engine = std::make_unique<qvtest::MediaEngine>(dir.path());
    }
    // Releases the engine while dir still exists. Member order would give the same result, because
    // dir is declared before engine and so is destroyed after it.
    ~Started() {
        engine.reset();
    }
    std::string log() { return qvtest::readFile(dir.file("QV.log")); }
    qvtest::TempDir dir;
    std::unique_ptr<qvtest::MediaEngine> engine;
};

// Copies the repository's media, then drops the two archives so that only loose files are read,
// and checks the shipped settings.
TEST(ConfigManager, ShippedMediaLoads) {
    qvtest::TempDir dir;
    std::filesystem::copy(std::string(QV_SOURCE_DIR) + "/media", dir.file("media"),
                          std::filesystem::copy_options::recursive);
    // std::filesystem::remove returns false when the file is absent, so a checkout without the
    // archives passes through.
    std::filesystem::remove(dir.file("media/data.qvp"));
    std::filesystem::remove(dir.file("media/data.zip"));
    {
        qvtest::MediaEngine engine(dir.path());
        QV::ConfigManager& config = engine.config();
        EXPECT_EQ(config.vertexFormat(), 21);
        ASSERT_NE(config.currentPlatform(), nullptr);
        EXPECT_EQ(config.currentPlatformName(), "pc");
        EXPECT_EQ(config.resolution().width, 1280);
        EXPECT_EQ(config.resolution().height, 720);
        EXPECT_EQ(config.fullscreenFitType(), 0);
        EXPECT_FLOAT_EQ(config.fullscreenMinimalAspect(), 1.33f);
        EXPECT_EQ(config.workspaceZoom(), 1.0f);
        EXPECT_EQ(config.currentLanguage(), "en");
        EXPECT_EQ(config.defaultLanguage(), "en");
        ASSERT_NE(config.currentPlatformDirectories(), nullptr);
        QV::FileSystem::PackageTable table = engine.files().packageTable();
        EXPECT_EQ(table["default"]["config_lua"], "/config.lua");
        EXPECT_EQ(table["default"].count("/filelists/en.lua"), 1u);
    }
    std::string log = qvtest::readFile(dir.file("QV.log"));
    EXPECT_NE(log.find("Current platform: pc\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Current language: en\n"), std::string::npos) << log;
    // The shipped media must load without a single warning line in the log.
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}

// Each case pairs a config with the values it must yield. Fit 0, aspect 1.33, zoom 1.0, language
// "en" and an empty default language are what unset keys produce.
TEST(ConfigManager, KeysDefaultsAndPlatformChoice) {
    struct Case {
        std::string config;
        std::string name;
        int width, height, fit;
        float aspect, zoom;
        std::string language, defaultLanguage;
        std::vector<std::string> directories;
    } cases[] = {
        {platformsConfig("{ name = 'pc', directories = {'a', 7, {}, 'b'}, resolution = {800, 600} }"),
         "pc", 800, 600, 0, 1.33f, 1.0f, "en", "", {"a", "7", "b"}},
        // Two of the same name: the first. Fit 1 ignores the zoom.
        {platformsConfig("{ name = 'pc', directories = {}, resolution = {1024, 768},"
                         "  fullscreenFitType = 1, fullscreenMinimalAspect = 1.5, workspaceZoom = 2 },"
                         "{ name = 'pc', directories = {'x'}, resolution = {1, 1} }",
                         ", currentLanguage = 'de', defaultLanguage = 'en'"),
         "pc", 1024, 768, 1, 1.5f, 1.0f, "de", "en", {}},
        // Fit 2 reads the zoom; numeric strings are numbers; a map of platforms.
        {platformsConfig("phone = { name = 'phone', directories = {}, resolution = {'720', 1280.9} },"
                         "desk = { name = 'pc', directories = {'d'}, resolution = {1280, 720},"
                         "  fullscreenFitType = '2', workspaceZoom = '1.25', fullscreenMinimalAspect = 'x' }"),
         "pc", 1280, 720, 2, 1.33f, 1.25f, "en", "", {"d"}},
        // A numeric name is read as its text; booleans read as missing.
        {"config = { platforms = { { name = 7, directories = {}, resolution = {640, 480},"
         " fullscreenFitType = true } }, currentPlatform = 7, currentLanguage = false }",
         "7", 640, 480, 0, 1.33f, 1.0f, "en", "", {}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh directory and engine, which are torn down at the end of the
        // iteration.
        Started s(c.config);
        QV::ConfigManager& config = s.engine->config();
        EXPECT_EQ(config.currentPlatformName(), c.name) << c.config;
        EXPECT_EQ(config.resolution().width, c.width) << c.config;
        EXPECT_EQ(config.resolution().height, c.height) << c.config;
        EXPECT_EQ(config.fullscreenFitType(), c.fit) << c.config;
        EXPECT_FLOAT_EQ(config.fullscreenMinimalAspect(), c.aspect) << c.config;
        EXPECT_FLOAT_EQ(config.workspaceZoom(), c.zoom) << c.config;
        EXPECT_EQ(config.currentLanguage(), c.language) << c.config;
        EXPECT_EQ(config.defaultLanguage(), c.defaultLanguage) << c.config;
        ASSERT_NE(config.currentPlatformDirectories(), nullptr);
        EXPECT_EQ(*config.currentPlatformDirectories(), c.directories) << c.config;
        // The chosen language is also logged, and the log is read here while the engine is still
        // alive.
        EXPECT_NE(s.log().find("Current language: " + c.language + "\n"), std::string::npos);
    }
}

// Shows that a platform name set in gCurrentPlatformName before load() overrides the file's
// currentPlatform. It also shows that the directory lookup uses whatever the global holds at the
// time of the call.
TEST(ConfigManager, PresetPlatformNameWinsAndUnknownNameHasNoDirectories) {
    qvtest::TempDir dir;
    qvtest::writeFile(dir.file("media/config.lua"),
                      platformsConfig("{ name = 'pc', directories = {}, resolution = {1, 1} },"
                                      "{ name = 'tab', directories = {'t'}, resolution = {2, 3} }"));
    qvtest::ScopedChdir cd(dir.path());
    // The path is relative, so it resolves against the directory set by ScopedChdir just above.
    QV::gContentDirectory = "./media/";
    {
        QV::LogSystem log;
        QV::FileSystem files;
        QV::ConfigManager config;
        // 'tab' is chosen even though the file says 'pc', which the height of 3 from tab's {2, 3}
        // proves.
        QV::gCurrentPlatformName = "tab";
        config.load();
        EXPECT_EQ(config.resolution().height, 3);
        // Changed after load: no platform has this name, so the lookup returns null instead of
        // tab's directories.
        QV::gCurrentPlatformName = "gone";
        EXPECT_EQ(config.currentPlatformDirectories(), nullptr);
        // Cleared so the global does not carry the name into later tests.
        QV::gCurrentPlatformName.clear();
    }
    // A manager that was never loaded has no platform and a zero resolution, yet still reports
    // vertex format 21.
    QV::ConfigManager unloaded;
    EXPECT_EQ(unloaded.currentPlatform(), nullptr);
    EXPECT_EQ(unloaded.resolution().width, 0);
    EXPECT_EQ(unloaded.vertexFormat(), 21);
}

TEST(ConfigManagerDeathTest, EachFatalCaseHasItsReport) {
    // Every report names the file, whatever its wording.
    const std::string empty = "media/config.lua";
    const std::string ok = "{ name = 'pc', directories = {}, resolution = {1280, 720} }";
    // Shared by the cases where resolution is missing, is a string, or holds something that is not
    // a number.
    const std::string noResolution = "Platform 'pc' has no \"resolution\" of two numbers in content file .*media/config.lua";
    struct Case {
        std::string config;  // empty: no file
        std::string report;
    } cases[] = {
        {"", "Failed to load config file 'config' \\(.*media/config.lua, not there\\)"},
        {"config = {", "Failed to load config file 'config' \\(.*media/config.lua\\): .*unexpected symbol"},
        {"settings = {}", "Failed to open table \"config\" in 'config' \\(.*media/config.lua\\)"},
        {"config = { currentPlatform = 'pc' }", empty},
        {"config = { platforms = {" + ok + "} }", empty},
        {"config = { platforms = {" + ok + "}, currentPlatform = 'PC' }",
         "Failed to find platform with specified name 'PC' in 'config' \\(.*media/config.lua"},
        {platformsConfig("'pc'"), empty},
        {platformsConfig("{ directories = {}, resolution = {1, 1} }"),
         "An entry of \"platforms\" has no \"name\" in content file .*media/config.lua"},
        {platformsConfig("{ name = 'pc', resolution = {1, 1} }"),
         "Platform 'pc' has no table \"directories\" in content file .*media/config.lua"},
        {platformsConfig("{ name = 'pc', directories = {} }"), noResolution},
        {platformsConfig("{ name = 'pc', directories = {}, resolution = '1280x720' }"), noResolution},
        {platformsConfig("{ name = 'pc', directories = {}, resolution = {1280, 'wide'} }"), noResolution},
        {platformsConfig("{ name = 'pc', directories = {}, resolution = {0, 720} }"),
         "Platform 'pc' has resolution 0x720; both sides must be positive"},
        {platformsConfig("{ name = 'pc', directories = {}, resolution = {1280, -1} }"),
         "Platform 'pc' has resolution 1280x-1; both sides must be positive"},
    };
    for (const Case& c : cases) {
        qvtest::TempDir dir;
        // An empty config writes no file, which produces the "not there" report of the first case.
        if (!c.config.empty()) qvtest::writeFile(dir.file("media/config.lua"), c.config);
        qvtest::writeFile(dir.file("media/filelist.lua"), "directories = { common = {} }\n");
        // EXPECT_EXIT runs the engine start in a child process, which must exit with 255 and print
        // text matching the report pattern.
        EXPECT_EXIT(qvtest::MediaEngine engine(dir.path()), testing::ExitedWithCode(255),
                    c.report)
            << c.config;
    }
}

// Creates a new zip at path holding one deflated entry. An ASSERT failure here returns only from
// this helper, so the calling test carries on.
void zipWith(const std::string& path, const std::string& name, const std::string& data) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, data.data(), unsigned(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// The frame's start-up in a separate process; returns the log it left.
std::string startProgram(const std::string& root) {
    // QV_TEST_PROGS, when set, replaces the build-time directory of test programs.
    const char* progs = std::getenv("QV_TEST_PROGS");
    std::string prog = std::string(progs ? progs : QV_BINARY_DIR "/test_progs") + "/media_start_prog";
    qvtest::CapturedRunOptions options;
    options.workingDirectory = root;
    const qvtest::CapturedRun run = qvtest::runCaptured(prog, {}, options);
    // EXPECT rather than ASSERT, so the log is still returned and shown by the caller's checks.
    EXPECT_TRUE(run.succeeded()) << run.out << run.err;
    return qvtest::readFile(root + "/QV.log");
}

// Each source writes configLua with a different language, so the logged language shows which
// source won. Data.qvp beats data.zip, which beats the loose files.
TEST(ConfigManager, ArchiveThenZipThenLooseFiles) {
    qvtest::TempDir dir;
    std::string filelist = "directories = { common = {} }\n";
    qvtest::writeFile(dir.file("media/config.lua"), qvtest::configLua("loose"));
    qvtest::writeFile(dir.file("media/filelist.lua"), filelist);
    zipWith(dir.file("media/data.zip"), "config.lua", qvtest::configLua("zip"));
    std::string archive, error;
    // The archive holds two entries, matching the "total files: 2" line expected below.
    ASSERT_TRUE(QV::buildPackageArchive({{"/config.lua", qvtest::configLua("qvp")},
                                         {"/filelist.lua", filelist}},
                                        archive, error));
    qvtest::writeFile(dir.file("media/data.qvp"), archive);

    std::string log = startProgram(dir.path());
    EXPECT_NE(log.find("Current language: qvp\n"), std::string::npos) << log;
    EXPECT_NE(log.find("QVP Archive total files: 2\n"), std::string::npos) << log;

    std::filesystem::remove(dir.file("media/data.qvp"));
    // With data.qvp gone, the zip's config is read and the missing archive logs no error.
    log = startProgram(dir.path());
    EXPECT_NE(log.find("Current language: zip\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log;  // the archive is optional

    std::filesystem::remove(dir.file("media/data.zip"));
    log = startProgram(dir.path());
    // With both archives gone, the loose config.lua is read.
    EXPECT_NE(log.find("Current language: loose\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Init FileSystem...\n"), std::string::npos) << log;
}

}  // namespace
