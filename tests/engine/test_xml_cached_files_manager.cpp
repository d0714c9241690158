/*
 * Exercises a process-wide cache of parsed XML documents keyed by package and resource name, with
 * sprite names mapped to their xml resources. getDocument hands out a reader positioned at "root".
 * It reuses an idle entry for the key, or adds a new entry while the existing one is still held,
 * and releaseDocument makes a reader idle again. purge and the destruction of a manager instance
 * free idle entries, whose text lives in the buddy arena, while held entries stay. A load writes
 * one line to QV.log and a hit writes none; refused names, threads and malformed files are covered
 * too.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine_allocators.h"
#include "file_system.h"
#include "log_system.h"
#include "support/temp_dir.h"
#include "xml_cached_files_manager.h"
#include "xml_data_reader.h"

namespace {

using Cache = QV::XmlCachedFilesManager;

// The hero position is (3, 4) in the default package; en.xml gives (5, 6) for the same resource.
const char* const kSprites =
    "<?xml version=\"1.0\"?><root><hero><Pos v0='3' v1='4'/></hero></root>";

// Loose files under "<temp>/media/", listed in package "default" (and "en").
class XmlCache : public testing::Test {
protected:
    // dir is declared before cd, so the temp dir exists before the working directory moves into
    // it. The list gives package default three resources and gives package en its own
    // game_field_sxml. The static cache is purged at the start because entries from earlier tests
    // would otherwise remain.
    XmlCache() : cd(dir.path()) {
        qvtest::writeFile(dir.file("media/filelist.lua"),
                          "directories = { common = { {\"/lists/default.lua\"}, {\"/lists/en.lua\"} } }\n");
        qvtest::writeFile(dir.file("media/lists/default.lua"),
                          "name = \"default\"\nfilelist = {\n"
                          "  { name = \"game_field_sxml\", filename = \"/xml/game_field.xml\" },\n"
                          "  { name = \"bad_sxml\", filename = \"/xml/bad.xml\" },\n"
                          "  { name = \"plain_sxml\", filename = \"/xml/plain.xml\" },\n"
                          "}\n");
        qvtest::writeFile(dir.file("media/lists/en.lua"),
                          "name = \"en\"\nfilelist = { { name = \"game_field_sxml\", filename = \"/xml/en.xml\" } }\n");
        qvtest::writeFile(dir.file("media/xml/game_field.xml"), kSprites);
        qvtest::writeFile(dir.file("media/xml/en.xml"), "<root><hero><Pos v0='5' v1='6'/></hero></root>");
        qvtest::writeFile(dir.file("media/xml/plain.xml"), "<root><x v='1'/></root>");
        qvtest::writeFile(dir.file("media/xml/bad.xml"), "<root><unclosed></root>");
        QV::gContentDirectory = "./media/";
        log = new QV::LogSystem();
        allocators.init();
        files = new QV::FileSystem();
        files->loadDirectoryList("common");
        Cache::purge();
    }
    // Runs before the members are destroyed, so idle text goes back while the allocators' arena
    // still exists.
    ~XmlCache() override {
        Cache::purge();
        delete files;
        delete log;
    }
    // QV.log is read relative to the temp directory. The search steps one character past each
    // match, so overlapping occurrences count too.
    int countInLog(const std::string& text) {
        std::string all = qvtest::readFile("QV.log");
        int n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }
    // Enters hero, reads Pos and steps back, leaving the reader where it was. Without a hero, v is
    // returned as constructed.
    static QV::Vector2<float> pos(QV::XmlDataReader* r) {
        QV::Vector2<float> v;
        if (r->gotoChild("hero")) {
            r->readVector2("Pos", &v);
            r->gotoParent();
        }
        return v;
    }

    qvtest::TempDir dir;
    qvtest::ScopedChdir cd;
    QV::LogSystem* log;
    QV::EngineAllocators allocators;
    QV::FileSystem* files;
};

TEST(XmlCacheNames, SpritesNamesMapToTheirXmlTwins) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"game_field_sprites", "game_field_sxml"},
        {"plain", "plain_sxml"},
        {"a_sprites_b_sprites", "a_sprites_b_sxml"},  // the last occurrence
        {"ui_sprites_big", "ui_sxml"},                 // cut there: the rest goes
        {"_sprites", "_sxml"},
        {"", "_sxml"},
    };
    // The last "_sprites" and everything after it become "_sxml". A name without one gets "_sxml"
    // appended, so "" maps to "_sxml".
    for (const Case& c : cases) EXPECT_EQ(Cache::mappedFileName(c.name), c.file) << c.name;
}

TEST_F(XmlCache, HitsReuseTheParsedDocument) {
    QV::XmlDataReader* first = Cache::getDocument("default", "game_field_sprites");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pos(first), QV::Vector2<float>(3, 4));
    first->gotoChild("hero");  // left anywhere: the next user starts at "root" again
    Cache::releaseDocument(first);
    // A released entry comes back as the same reader, positioned at root again. A hit writes no
    // log line, so only the first load appears.
    QV::XmlDataReader* again = Cache::getDocument("default", "game_field_sprites");
    EXPECT_EQ(again, first);
    EXPECT_STREQ(again->getCurrentNode().name(), "root");
    EXPECT_EQ(countInLog(">>> XML Cache default: game_field_sprites (0)"), 1);
    EXPECT_EQ(countInLog(">>> XML Cache"), 1);

    // Still in use: a second entry with a document of its own.
    QV::XmlDataReader* second = Cache::getDocument("default", "game_field_sprites");
    // again still holds that entry, so a new entry is made and logged with (1).
    EXPECT_NE(second, first);
    EXPECT_EQ(pos(second), QV::Vector2<float>(3, 4));
    EXPECT_EQ(countInLog(">>> XML Cache default: game_field_sprites (1)"), 1);

    // The package is part of the key.
    QV::XmlDataReader* english = Cache::getDocument("en", "game_field_sprites");
    EXPECT_EQ(pos(english), QV::Vector2<float>(5, 6));
    EXPECT_EQ(countInLog(">>> XML Cache en: game_field_sprites (2)"), 1);
    // Three entries: the reused one, the second copy and the en one. All three are released so the
    // fixture's purge can free them.
    EXPECT_EQ(Cache::entryCount(), 3u);
    for (auto* r : {again, second, english}) Cache::releaseDocument(r);
}

TEST_F(XmlCache, MissingResourceGivesAReaderWhoseReadsFail) {
    // An unknown resource still yields a reader and is logged like a load, but the reader has no
    // current node. Reads fail and zero their output, as 7 becoming 0 shows.
    QV::XmlDataReader* r = Cache::getDocument("default", "nothing_sprites");
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->getCurrentNode());
    float f = 7;
    EXPECT_FALSE(r->readFloat("x", &f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(countInLog(">>> XML Cache default: nothing_sprites (0)"), 1);
    Cache::releaseDocument(r);
}

TEST_F(XmlCache, PurgeKeepsWhatIsInUse) {
    QV::XmlDataReader* kept = Cache::getDocument("default", "game_field_sprites");
    QV::XmlDataReader* dropped = Cache::getDocument("default", "plain");
    Cache::releaseDocument(dropped);
    // Releasing null is tolerated.
    Cache::releaseDocument(nullptr);
    const uint32_t usedBoth = allocators.getBuddyAllocator()->used();
    // Only the idle plain entry is freed; the held entry keeps its text and still reads (3, 4).
    // Once it too is released, purge empties the cache and the arena's used count returns to 0, so
    // all of the cache's text lived there.
    Cache::purge();
    EXPECT_EQ(Cache::entryCount(), 1u);
    EXPECT_LT(allocators.getBuddyAllocator()->used(), usedBoth);  // the dropped text went back
    EXPECT_EQ(pos(kept), QV::Vector2<float>(3, 4));
    Cache::releaseDocument(kept);
    Cache::purge();
    EXPECT_EQ(Cache::entryCount(), 0u);
    EXPECT_EQ(allocators.getBuddyAllocator()->used(), 0u);
}

TEST_F(XmlCache, OverLongNamesAreRefused) {
    struct Case {
        std::string package, name;
        bool accepted;
    } cases[] = {
        {"default", std::string(127, 'n'), true},
        {std::string(127, 'p'), "plain", true},
        {"default", std::string(128, 'n'), false},
        {std::string(500, 'p'), "plain", false},
        {"default", std::string("pla\0in", 6), false},
    };
    // 127 characters is the longest package or name accepted. Lengths of 128 and 500, and a name
    // with an embedded NUL, are refused with a null reader and one error line each, three in all.
    // The two accepted calls leave two entries, and releaseDocument takes the nulls too.
    for (const Case& c : cases) {
        QV::XmlDataReader* r = Cache::getDocument(c.package, c.name);
        EXPECT_EQ(r != nullptr, c.accepted) << c.package.size() << " " << c.name.size();
        Cache::releaseDocument(r);
    }
    EXPECT_EQ(Cache::entryCount(), 2u);
    EXPECT_EQ(countInLog("ERROR: XML Cache refused an over-long name"), 3);
}

TEST_F(XmlCache, ManagerDropsIdleDocumentsWhenDeleted) {
    // Releasing leaves the plain entry idle. Constructing a manager makes it the instance, and its
    // destruction clears idle entries, leaving none.
    Cache::releaseDocument(Cache::getDocument("default", "plain"));
    {
        Cache manager;
        EXPECT_EQ(Cache::instancePointer(), &manager);
    }
    EXPECT_EQ(Cache::entryCount(), 0u);
}

TEST_F(XmlCache, ThreadsShareTheCacheSafely) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Four threads each run 100 rounds, alternating names by (i + t) % 2 so that threads start on
    // different names, and purge on rounds 0, 25, 50 and 75. A thread holds at most one reader at
    // a time, so each name needs at most four entries at once, eight in all.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 100; ++i) {
                const char* name = (i + t) % 2 ? "game_field_sprites" : "plain";
                QV::XmlDataReader* r = Cache::getDocument("default", name);
                if (!r || !r->getCurrentNode()) ++wrong;
                Cache::releaseDocument(r);
                if (i % 25 == 0) Cache::purge();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(Cache::entryCount(), 8u);
}

using XmlCacheDeathTest = XmlCache;

// The report and the log name the file, its path and the parser's reason.
TEST_F(XmlCacheDeathTest, MalformedResourceIsFatalWithItsLogLines) {
    // getDocument runs in a child process that must exit with 255 and print bad_sxml (mapped from
    // bad_sprites), its path and the parser's reason, followed by the reader's source file. The
    // child writes QV.log in the shared temp directory, so the parent then finds each log line
    // once.
    EXPECT_EXIT(Cache::getDocument("default", "bad_sprites"), testing::ExitedWithCode(255),
                "Failed to parse XML file 'bad_sxml' \\([^)]*media/xml/bad\\.xml\\): Start-end tags mismatch at byte "
                "[0-9]+\n(.|\n)*xml_data_reader\\.cpp");
    EXPECT_EQ(countInLog("Failed to parse XML file: 'bad_sxml' ("), 1);
    EXPECT_EQ(countInLog("Error description: Start-end tags mismatch at byte "), 1);
}

}  // namespace
