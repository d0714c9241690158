/*
 * Covers FileSystem. It builds a package table from filelist.lua and the package lists that file
 * names. When a file is opened, a missing package or name falls back to "default", and
 * "localization" maps to the current language. The tests also cover readFile's buffer handling and
 * the reports for absent or broken lists and archives. The fixture writes a config into a
 * temporary directory and starts an engine, and TearDown releases that engine before the directory
 * goes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "config_manager.h"
#include "file_system.h"
#include "log_system.h"
#include "support/media_fixture.h"
#include "support/temp_dir.h"

namespace {

// Appends 64-byte chunks until read returns zero or less, so an error ends the text the same way
// the end of the file does.
std::string readAll(QV::File* file) {
    std::string out;
    char chunk[64];
    int n;
    while ((n = file->read(chunk, sizeof(chunk))) > 0) out.append(chunk, n);
    return out;
}

// Counts matches, including overlapping ones, because each search resumes one character after the
// last match. For example, count("aaa", "aa") is 2.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class FileSystemTest : public testing::Test {
protected:
    // Passing an empty config keeps whatever config.lua is already in place, for example one that
    // writeMedia wrote.
    void start(const std::string& config = qvtest::configLua()) {
        if (!config.empty()) qvtest::writeFile(mDir.file("media/config.lua"), config);
        mEngine = std::make_unique<qvtest::MediaEngine>(mDir.path());
    }
    void TearDown() override {
        mEngine.reset();
    }
    // media("") is the media folder itself; package paths begin with '/', so they append directly.
    std::string media(const std::string& path) { return mDir.file("media" + path); }
    std::string log() { return qvtest::readFile(mDir.file("QV.log")); }
    // Maps a null File to the text "<null>" so that cases can compare plain strings. The
    // unique_ptr deletes the File once it has been read.
    std::string contents(const std::string& package, const std::string& name) {
        std::unique_ptr<QV::File> f(mEngine->files().open(package, name));
        return f ? readAll(f.get()) : "<null>";
    }

    qvtest::TempDir mDir;
    std::unique_ptr<qvtest::MediaEngine> mEngine;
};

// Three packages are set up: default has a name whose file is never written, and en and fr each
// override greeting.
TEST_F(FileSystemTest, BuildsTheTableAndOpensWithFallbacks) {
    qvtest::writeMedia(media(""), {{"default",
                                    {{"only_default", "/shared.txt"},
                                     {"greeting", "/hello_default.txt"},
                                     {"listed_missing", "/no_such_file.txt"}}},
                                   {"en", {{"greeting", "/hello_en.txt"}}},
                                   {"fr", {{"greeting", "/hello_fr.txt"}}}},
                       "");
    qvtest::writeFile(media("/shared.txt"), "shared");
    qvtest::writeFile(media("/hello_default.txt"), "hello?");
    qvtest::writeFile(media("/hello_en.txt"), "hello");
    qvtest::writeFile(media("/hello_fr.txt"), "bonjour");
    start();

    QV::FileSystem::PackageTable table = mEngine->files().packageTable();
    // These built-in entries sit in default next to those from the lists.
    EXPECT_EQ(table["default"]["config"], "/config.lua");
    EXPECT_EQ(table["default"]["filelist.lua"], "/filelist.lua");
    EXPECT_EQ(table["default"]["/lists/en.lua"], "/lists/en.lua");  // each list under its own text
    EXPECT_EQ(table["fr"]["greeting"], "/hello_fr.txt");

    struct Case {
        const char* package;
        const char* name;
        const char* data;
    } cases[] = {
        {"localization", "greeting", "hello"},     // current language "en"
        {"localization", "only_default", "shared"},
        {"en", "greeting", "hello"},
        {"fr", "greeting", "bonjour"},
        {"fr", "only_default", "shared"},          // package lacks it: "default"
        {"de", "greeting", "hello?"},              // unknown package: "default"
        {"fr", "nothing", "<null>"},
        {"default", "filelist.lua", nullptr},
        {"Default", "GREETING", "<null>"},         // names are case-sensitive
    };
    for (const Case& c : cases) {
        std::string got = contents(c.package, c.name);
        // A null data field only requires the open to succeed, whatever the file holds.
        if (c.data) EXPECT_EQ(got, c.data) << c.package << "/" << c.name;
        else EXPECT_NE(got, "<null>") << c.package << "/" << c.name;
    }
    EXPECT_TRUE(mEngine->files().hasFile("en", "greeting"));
    EXPECT_FALSE(mEngine->files().hasFile("localization", "greeting"));  // no substitution
    EXPECT_FALSE(mEngine->files().hasFile("fr", "only_default"));        // no fallback

    // Names that no package lists stay silent. Below, a name that is listed but whose file is
    // missing warns on each open, including the fr open that falls back to default, for two
    // warnings in all.
    EXPECT_EQ(log().find("WARNING"), std::string::npos) << "absent names log nothing";
    EXPECT_EQ(contents("fr", "listed_missing"), "<null>");
    EXPECT_EQ(contents("default", "listed_missing"), "<null>");
    std::string line =
        "WARNING: Failed to find 'listed_missing' in package 'default'. Content directory: ./media/";
    EXPECT_EQ(count(log(), line), 2u) << log();
    EXPECT_NE(log().find("Filesystem:: load files location info in "), std::string::npos);
}

// The middle list is absent, so it only warns, and the lists on either side of it still load in
// order.
TEST_F(FileSystemTest, AnAbsentPackageListIsSkippedOthersLoad) {
    qvtest::writeFile(media("/filelist.lua"),
                      "directories = { common = {\n"
                      "  { '/lists/first.lua' }, { '/lists/absent.lua' }, { '/lists/second.lua' } } }\n");
    qvtest::writeFile(media("/lists/first.lua"),
                      "name = 'default'\nfilelist = { { name = 'a', filename = '/first_a' },\n"
                      "  { name = 'b', filename = '/first_b' } }\n");
    qvtest::writeFile(media("/lists/second.lua"),
                      "name = 'default'\nfilelist = { { name = 'b', filename = '/second_b' } }\n");
    start();
    QV::FileSystem::PackageTable table = mEngine->files().packageTable();
    EXPECT_EQ(table["default"]["a"], "/first_a");
    // Both lists name package default, so the later entry for b replaces the earlier one.
    EXPECT_EQ(table["default"]["b"], "/second_b");  // read later, wins
    std::string text = log();
    EXPECT_EQ(count(text, "WARNING: Failed to find '/lists/absent.lua' in package 'default'."), 1u)
        << text;
}

// A list that is there but does not run would leave its resources out unsaid:
// the report names it, its path and Lua's reason.
TEST_F(FileSystemTest, APackageListThatFailsIsAFatalReportNamingIt) {
    // One list has a syntax error. The other fails at run time after its table is already built,
    // and that still counts as a failure.
    const std::pair<const char*, const char*> lists[] = {
        {"name = 'default' filelist = {{{", "unexpected symbol near '<eof>'"},
        {"name = 'default'\nfilelist = { { name = 'c', filename = '/c' } }\nerror('no list here')", "no list here"},
    };
    qvtest::writeFile(media("/filelist.lua"), "directories = { common = { { '/lists/broken.lua' } } }\n");
    // The same list path is rewritten for each case. Start runs in the death test's child process,
    // so the parent's engine stays unset and the next case can start again.
    for (const auto& [list, why] : lists) {
        qvtest::writeFile(media("/lists/broken.lua"), list);
        EXPECT_EXIT(start(), testing::ExitedWithCode(255),
                    std::string("Failed to load package list '/lists/broken.lua' \\(.*/media/lists/broken.lua\\): .*") +
                        why)
            << list;
    }
}

// Readfile returns 0 and a buffer one byte longer than the file, ending in a zero byte. For an
// empty or absent file it returns 1 and nulls the pointer.
TEST_F(FileSystemTest, ReadFileAddsATerminator) {
    qvtest::writeMedia(media(""), {{"default", {{"ten", "/ten.txt"}, {"empty", "/empty.txt"}}}}, "");
    qvtest::writeFile(media("/ten.txt"), "0123456789");
    qvtest::writeFile(media("/empty.txt"), "");
    start();
    // The array exists so that readFile has an earlier buffer to free.
    char* buffer = new char[3];
    EXPECT_EQ(mEngine->files().readFile("ten", &buffer), 0);  // the old array is freed
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(buffer, 11), std::string("0123456789\0", 11));
    EXPECT_EQ(mEngine->files().readFile("empty", &buffer), 1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(mEngine->files().readFile("absent", &buffer), 1);
    EXPECT_EQ(buffer, nullptr);
}

// With no config and no filelist, reloading leaves only package default with its two built-in
// entries. It logs no error and no "Filesystem::" line, because no list was loaded.
TEST(FileSystemNoConfig, ReloadKeepsOnlyTheBuiltInEntries) {
    qvtest::TempDir dir;
    qvtest::ScopedChdir cd(dir.path());
    QV::gContentDirectory = "./media/";
    {
        QV::LogSystem log;
        QV::FileSystem files;
        files.reloadFileTable();
        QV::FileSystem::PackageTable table = files.packageTable();
        EXPECT_EQ(table.size(), 1u);
        EXPECT_EQ(table["default"].size(), 2u);
    }
    std::string text = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;  // no archive is no fault
    EXPECT_EQ(text.find("Filesystem::"), std::string::npos);
}

// An archive that is there but cannot be read (here a folder in its place) is one.
TEST(FileSystemNoConfig, AnArchiveThatCannotBeOpenedIsAnErrorOfEachReader) {
    qvtest::TempDir dir;
    qvtest::ScopedChdir cd(dir.path());
    // A directory named data.qvp is there but cannot be opened as an archive.
    std::filesystem::create_directories(dir.file("media/data.qvp"));
    QV::gContentDirectory = "./media/";
    {
        QV::LogSystem log;
        QV::FileSystem files;
    }
    std::string text = qvtest::readFile(dir.file("QV.log"));
    EXPECT_EQ(count(text, "ERROR: Failed to open QVP archive."), 2u) << text;  // one per reader
}

// Each case brings a broken filelist.lua or package list and the report it must cause. The cases
// run from the top-level file down to a single entry of a package list.
TEST(FileSystemDeathTest, BrokenFileListsAreFatal) {
    struct Case {
        const char* filelist;  // null: no file at all
        const char* list;
        const char* report;
    } cases[] = {
        {nullptr, "", "Failed to load filelist.lua 'filelist.lua' \\(.*media/filelist.lua, not there\\)"},
        {"directories = {", "", "Failed to load filelist.lua 'filelist.lua' \\(.*media/filelist.lua\\): "},
        {"nothing = {}", "", "No table \"directories\" in 'filelist.lua' \\(.*media/filelist.lua\\)"},
        {"directories = { other = {} }", "", "No table \"common\" of \"directories\" in 'filelist.lua'"},
        {"directories = { common = { 'not a table' } }", "", "An entry of \"common\" is no table in 'filelist.lua'"},
        {"directories = { common = { {} } }", "", "An entry of \"common\" names no file in 'filelist.lua'"},
        {"directories = { common = { { '/l.lua' } } }", "filelist = {}", "No package \"name\" in '/l.lua' \\(.*media/l.lua\\)"},
        {"directories = { common = { { '/l.lua' } } }", "name = 'p'", "No table \"filelist\" in '/l.lua'"},
        {"directories = { common = { { '/l.lua' } } }", "name = 'p' filelist = { 5 }",
         "An entry of \"filelist\" is no table in '/l.lua'"},
        {"directories = { common = { { '/l.lua' } } }",
         "name = 'p' filelist = { { name = 'n' } }", "An entry of \"filelist\" has no \"filename\" in '/l.lua'"},
        {"directories = { common = { { '/l.lua' } } }",
         "name = 'p' filelist = { { filename = '/f' } }", "An entry of \"filelist\" has no \"name\" in '/l.lua'"},
    };
    for (const Case& c : cases) {
        qvtest::TempDir dir;
        qvtest::writeFile(dir.file("media/config.lua"), qvtest::configLua());
        if (c.filelist) qvtest::writeFile(dir.file("media/filelist.lua"), c.filelist);
        // l.lua is always written, even when empty, but only the cases that name '/l.lua' read it.
        qvtest::writeFile(dir.file("media/l.lua"), c.list);
        EXPECT_EXIT(qvtest::MediaEngine engine(dir.path()), testing::ExitedWithCode(255), c.report)
            << (c.filelist ? c.filelist : "(none)") << " / " << c.list;
    }
}

}  // namespace
