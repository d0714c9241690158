/*
 * Tests a package archive made of a header of three 32-bit little-endian words (the third being
 * the record count), a table of 136-byte records (a 128-byte name, then an offset and a size), and
 * then the data. Archives come either from the writer or byte by byte with records in chosen
 * slots, and ArchiveFile writes the bytes to a temporary directory and opens a reader on them. The
 * tests cover the signed-char name hash, home-slot placement with probing that wraps, reads and
 * seeks on files that share one handle, logging, fatal reports for damaged archives, writer
 * refusals and the pack tool.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "log_system.h"
#include "package_archive.h"
#include "package_archive_writer.h"
#include "support/captured_run.h"
#include "support/temp_dir.h"

namespace {

using QV::PackageArchiveItem;

// Little-endian encoding, lowest byte first: 148 gives the bytes 0x94, 0, 0, 0.
std::string word(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char((v >> (8 * i)) & 0xFF);
    return s;
}

// A record placed in an explicit slot; data follows the table in slot order.
struct Slot {
    std::string name;  // raw 128 bytes are taken when longer
    std::string data;
};

// Skips the writer's slot choice, so a test can put a record away from its home slot or repeat a
// name. Data offsets begin after the header and the whole table; with three slots the first data
// starts at kPackageHeaderSize + 408.
std::string rawArchive(const std::vector<Slot>& slots) {
    std::string table, data;
    uint32_t offset = QV::kPackageHeaderSize + uint32_t(slots.size()) * 136;
    for (const Slot& s : slots) {
        // Cut to 128 bytes and padded with zeros, so a 128-byte name is stored with no terminator.
        std::string name = s.name.substr(0, 128);
        name.resize(128, '\0');
        table += name + word(offset) + word(uint32_t(s.data.size()));
        data += s.data;
        offset += uint32_t(s.data.size());
    }
    return word(1) + word(2) + word(uint32_t(slots.size())) + table + data;
}

// One record with the given declared place, followed by two bytes of data.
std::string withRecord(const std::string& name, uint32_t offset, uint32_t size) {
    // With offset 12 + 136 = 148, the record points exactly at "ok", and the whole file is 150
    // bytes long.
    std::string record = name;
    record.resize(128, '\0');
    return word(1) + word(2) + word(1) + record + word(offset) + word(size) + "ok";
}

std::string build(const std::vector<PackageArchiveItem>& items) {
    std::string archive, error;
    // EXPECT rather than ASSERT, since ASSERT cannot return a value; on failure the test goes on
    // with whatever the writer left in archive.
    EXPECT_TRUE(QV::buildPackageArchive(items, archive, error)) << error;
    return archive;
}

class ArchiveFile {
public:
    explicit ArchiveFile(const std::string& bytes) {
        qvtest::writeFile(mDir.file("data.qvp"), bytes);
        // The reader is built right after the bytes are written, so damaged archives make their
        // report from inside this constructor.
        mReader = std::make_unique<QV::QVPReader>(mDir.file("data.qvp"));
    }
    QV::QVPReader& reader() { return *mReader; }
    // The buffer is 16 bytes larger than the declared size, so bytes read past that size would
    // show up in the result. A missing file yields the marker "<absent>", and a negative count
    // yields an empty string.
    std::string readAll(const std::string& location) {
        std::unique_ptr<QV::File> f(mReader->openFile(location));
        if (!f) return "<absent>";
        std::string out(f->size() + 16, '\0');
        int n = f->read(&out[0], int(out.size()));
        out.resize(n > 0 ? size_t(n) : 0);
        return out;
    }

private:
    qvtest::TempDir mDir;
    std::unique_ptr<QV::QVPReader> mReader;
};

// The hash is h = h * 31 + c, with each byte taken as a signed char: for "ab", 97 * 31 + 98 =
// 3105.
TEST(PackageArchive, NameHashTakesBytesAsSignedChars) {
    struct Case {
        const char* name;
        uint32_t hash;
    } cases[] = {
        {"", 0u},
        {"a", 97u},
        {"ab", 3105u},
        {"/config.lua", 2273013947u},
        {"\xC3\xA9", 4294965318u},  // -61 * 31 - 87, wrapped
    };
    for (const Case& c : cases) EXPECT_EQ(QV::packageNameHash(c.name), c.hash) << c.name;
}

TEST(PackageArchive, WriterPlacesRecordsFromHomeSlotAndReaderProbes) {
    // N = 3: "b" homes in the last slot, "a" and "d" share slot 1, so "d"
    // probes 1, 2 and wraps to 0.
    ArchiveFile archive(build({{"b", "bee"}, {"a", "ay"}, {"d", "dee"}}));
    const QV::PackageTable& table = archive.reader().table();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_STREQ(table.record(2).name, "b");
    EXPECT_STREQ(table.record(1).name, "a");
    EXPECT_STREQ(table.record(0).name, "d");
    struct Case {
        const char* name;
        uint32_t probes;
        const char* data;
    } cases[] = {{"b", 1, "bee"}, {"a", 1, "ay"}, {"d", 3, "dee"}, {"c", 0, "<absent>"},
                 {"B", 0, "<absent>"}, {"", 0, "<absent>"}};
    // As the table shows, a found name counts every slot visited, its own included, so "d" counts
    // slots 1, 2 and 0. An absent name is expected to report zero.
    for (const Case& c : cases) {
        EXPECT_EQ(table.probeCount(c.name), c.probes) << c.name;
        EXPECT_EQ(archive.readAll(c.name), c.data) << c.name;
    }
}

TEST(PackageArchive, LookupCases) {
    // 127 bytes is the longest name that still fits in 128 bytes with its terminator.
    std::string longest(127, 'x');
    longest[0] = '/';
    // The name with high bytes goes in first, so it takes its home slot.
    const std::string summer = "/\xC3\xA9t\xC3\xA9.lua";
    ArchiveFile archive(build({{summer, "summer"},
                               {"/config.lua", "cfg"},
                               {longest, "long"},
                               {"/Data/a.png", "png"},
                               {"/fifth", "5"}}));
    struct Case {
        std::string name;
        const char* data;
    } cases[] = {
        {"/config.lua", "cfg"},
        {"/Config.lua", "<absent>"},  // case-sensitive
        {"/CONFIG.LUA", "<absent>"},
        {"config.lua", "<absent>"},
        {longest, "long"},
        {longest + "y", "<absent>"},  // 128 bytes cannot be a stored name
        {"/\xC3\xA9t\xC3\xA9.lua", "summer"},
        {"/Data/a.png", "png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(archive.readAll(c.name), c.data) << c.name;
        const QV::PackageTable& table = archive.reader().table();
        // find and probe must agree on every name, whether it is found or absent.
        EXPECT_EQ(table.find(c.name.c_str()), table.probe(c.name.c_str())) << c.name;
    }
    // Home slot from the signed-char hash, which differs from an unsigned one
    // here (the table size is odd: a multiple of 256 would hide the sign).
    uint32_t unsignedHash = 0;
    // An unsigned-char version of the same hash, used only to show that the sign changes the home
    // slot.
    for (unsigned char c : summer) unsignedHash = unsignedHash * 31 + c;
    uint32_t home = QV::packageNameHash(summer.c_str()) % 5;
    ASSERT_NE(unsignedHash % 5, home);
    EXPECT_EQ(std::string(archive.reader().table().record(home).name), summer);
    EXPECT_EQ(archive.reader().table().probeCount(summer.c_str()), 1u);
}

TEST(PackageArchive, SingleEntryAndRecordsAwayFromHome) {
    ArchiveFile one(build({{"/only", "1"}}));
    EXPECT_EQ(one.readAll("/only"), "1");
    EXPECT_EQ(one.readAll("/other"), "<absent>");

    // A writer that hashed bytes as unsigned would put this name elsewhere:
    // the reader still finds it, after a longer scan.
    const std::string name = "/\xFF";
    // The slot count is four, so the home slot is the hash mod 4.
    uint32_t home = QV::packageNameHash(name.c_str()) % 4;
    std::vector<Slot> slots(4, Slot{"", ""});
    slots[0] = {"/p0", "zero"};
    // The slot just before home is the last one the walk reaches. With home 2 the walk visits 2,
    // 3, 0 and 1, which gives the four probes checked below.
    slots[(home + 3) % 4] = {name, "far"};
    // Every other slot gets its own non-empty name, so the walk passes three wrong records before
    // it reaches "/\xFF".
    for (uint32_t i = 1; i < 4; ++i) {
        if (slots[i].name.empty()) slots[i] = {"/p" + std::to_string(i), ""};
    }
    ArchiveFile far(rawArchive(slots));
    EXPECT_EQ(far.readAll(name), "far");
    EXPECT_EQ(far.reader().table().probeCount(name.c_str()), 4u);
}

TEST(PackageArchive, RepeatedNameAnswersWhatTheWalkMeetsFirst) {
    // Damaged: "/n" twice. From its home slot the walk meets one copy first.
    uint32_t home = QV::packageNameHash("/n") % 3;
    // Slot layout: home holds "/x", home+1 holds "near" and home+2 holds "far". With home 0 the
    // slots are /x, /n near, /n far.
    std::vector<Slot> slots(3, Slot{"/other", "o"});
    slots[(home + 2) % 3] = {"/n", "far"};
    slots[(home + 1) % 3] = {"/n", "near"};
    slots[home] = {"/x", "x"};
    ArchiveFile archive(rawArchive(slots));
    EXPECT_EQ(archive.readAll("/n"), "near");
    EXPECT_EQ(archive.reader().table().find("/n"), archive.reader().table().probe("/n"));
}

TEST(PackageArchive, UnterminatedNamesAreComparedWithinTheirRecord) {
    // 128 'n' bytes fill the name field, and neither the 127-byte prefix nor the full 128 bytes
    // may match it.
    std::string full(128, 'n');  // no terminator at all
    ArchiveFile archive(rawArchive({{full, "x"}, {"/ok", "ok"}}));
    EXPECT_EQ(archive.readAll(full.substr(0, 127)), "<absent>");
    EXPECT_EQ(archive.readAll(full), "<absent>");
    EXPECT_EQ(archive.readAll("/ok"), "ok");
}

TEST(PackageArchive, ReadsAndSeeks) {
    std::string thirty = "0123456789abcdefghijklmnopqrst";
    ArchiveFile archive(build({{"/thirty", thirty}, {"/empty", ""}, {"/other", "OTHER"}}));
    std::unique_ptr<QV::File> f(archive.reader().openFile("/thirty"));
    std::unique_ptr<QV::File> g(archive.reader().openFile("/other"));
    ASSERT_TRUE(f && g);
    // seek is only available on QVPFile, so the reader's file is cast down to it.
    auto* seekable = dynamic_cast<QV::QVPFile*>(f.get());
    ASSERT_NE(seekable, nullptr);
    EXPECT_TRUE(f->open("/thirty"));
    EXPECT_EQ(f->size(), 30u);

    char buffer[128];
    EXPECT_EQ(f->read(buffer, 100), 30);
    EXPECT_EQ(std::string(buffer, 30), thirty);
    EXPECT_EQ(f->read(buffer, 100), 0);

    struct Case {
        int32_t seekTo;
        int32_t position;
        int count;
        const char* data;
    } cases[] = {{-5, 0, 3, "012"}, {10, 10, 5, "abcde"}, {1000, 29, 10, "t"},
                 {29, 29, 1, "t"}, {0, 0, 0, ""}};
    for (const Case& c : cases) {
        seekable->seek(c.seekTo);
        EXPECT_EQ(f->position(), c.position) << c.seekTo;
        // Another file on the shared handle moves it in between.
        char other[5];
        // g reads from the same underlying handle, so f must keep its own position to read the
        // expected bytes.
        EXPECT_EQ(g->read(other, 1), 1);
        int n = f->read(buffer, c.count);
        EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), c.data) << c.seekTo;
    }

    std::unique_ptr<QV::File> e(archive.reader().openFile("/empty"));
    ASSERT_TRUE(e);
    // On an empty file a seek to 3 is expected to leave the position at 0.
    dynamic_cast<QV::QVPFile*>(e.get())->seek(3);
    EXPECT_EQ(e->position(), 0);
    EXPECT_EQ(e->read(buffer, 10), 0);

    // Closing does not stop later reads.
    seekable->seek(0);
    f->close();
    EXPECT_EQ(f->read(buffer, 2), 2);
}

TEST(PackageArchive, LogsOpeningAndMissingArchive) {
    qvtest::TempDir dir;
    // LogSystem writes QV.log in the working directory, so the test moves into the temporary one.
    qvtest::ScopedChdir cd(dir.path());
    std::string log;
    {
        QV::LogSystem logSystem;
        // A missing archive is optional: no error.
        QV::QVPReader missing(dir.file("absent.qvp"));
        EXPECT_EQ(missing.openFile("/config.lua"), nullptr);
        log = qvtest::readFile(dir.file("QV.log"));
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        // One that is there but cannot be opened is.
        std::filesystem::create_directories(dir.file("folder.qvp"));
        QV::QVPReader unreadable(dir.file("folder.qvp"));
        EXPECT_EQ(unreadable.openFile("/config.lua"), nullptr);
        qvtest::writeFile(dir.file("data.qvp"), build({{"/a", "1"}, {"/b", "2"}, {"/c", "3"}}));
        QV::QVPReader present(dir.file("data.qvp"));
    }
    // The log is read again after the block, once LogSystem and the readers have been destroyed.
    log = qvtest::readFile(dir.file("QV.log"));
    for (const char* line :
         {"sizeof(TableEntry) = 136\n", "ERROR: Failed to open QVP archive.\n",
          "QVP Archive total files: 3\n", "QVP Hash table size: 420\n", "hash table loaded in ",
          "initHashTable done\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

// Each case must end the process with code 255. The report is matched as a regular expression,
// which is why the parentheses are escaped.
TEST(PackageArchiveDeathTest, DamagedArchivesAreFatalReports) {
    struct Case {
        std::string bytes;
        const char* report;
    } cases[] = {
        {word(1) + word(2) + word(0), "QVP must contain at least one file"},
        {word(1) + word(2) + word(1000) + std::string(136, 'x'), "1000 entries do not fit"},
        {word(1) + word(2) + word(0xFFFFFFFFu), "entries do not fit"},
        {std::string("QVP"), "the header is incomplete"},
        // Declared sizes and offsets are checked against the file when the table is read.
        {withRecord("/big.lua", 12 + 136, 0xFFFFFFF0u), "entry '/big.lua' \\(offset 148, size 4294967280\\) lies past"},
        {withRecord("/far.lua", 0xFFFFFFF0u, 1), "entry '/far.lua' \\(offset 4294967280, size 1\\) lies past"},
        {withRecord("/one.lua", 12 + 136, 3), "entry '/one.lua' .* lies past the archive's end \\(150 bytes\\)"},
        {build({{"/a", "0123456789"}}).substr(0, 12 + 136 + 6), "entry '/a' \\(offset 148, size 10\\)"},  // cut short
    };
    for (const Case& c : cases) {
        qvtest::TempDir dir;
        qvtest::writeFile(dir.file("data.qvp"), c.bytes);
        // The report names the archive too.
        EXPECT_EXIT(QV::QVPReader reader(dir.file("data.qvp")), testing::ExitedWithCode(255),
                    "data.qvp: .*" + std::string(c.report));
    }
}

// The four cases are an empty list, a duplicate name, a 128-byte name that leaves no room for a
// terminator, and an empty name.
TEST(PackageArchiveWriter, RefusesWhatTheReaderCannotHold) {
    struct Case {
        std::vector<PackageArchiveItem> items;
        const char* error;
    } cases[] = {
        {{}, "at least one file"},
        {{{"/a", "1"}, {"/a", "2"}}, "listed twice"},
        {{{std::string(128, 'x'), ""}}, "does not fit"},
        {{{"", "1"}}, "does not fit"},
    };
    for (const Case& c : cases) {
        std::string archive, error;
        EXPECT_FALSE(QV::buildPackageArchive(c.items, archive, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(PackageArchiveWriter, PackToolPacksEveryListedFile) {
    std::string tool = std::string(QV_BINARY_DIR) + "/qvp_pack";
    // The tool is optional in the build, so the test skips itself when the tool is absent.
    if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "qvp_pack not built";
    qvtest::TempDir dir;
    qvtest::writeFile(dir.file("media/config.lua"), "config = {}\n");
    qvtest::writeFile(dir.file("media/filelist.lua"),
                      "directories = { pc = { { \"/lists/default.lua\" } } }\n");
    qvtest::writeFile(dir.file("media/lists/default.lua"),
                      "name = \"default\"\nfilelist = { { name = \"logo_xml\", filename = "
                      "\"/ui/logo.xml\" } }\n");
    qvtest::writeFile(dir.file("media/ui/logo.xml"), "<logo/>");
    qvtest::writeFile(dir.file("media/unlisted.txt"), "not packed");
    qvtest::CapturedRun packed = qvtest::runCaptured(tool, {dir.file("media"), dir.file("out.qvp")});
    ASSERT_TRUE(packed.succeeded()) << packed.err;
    ArchiveFile archive(qvtest::readFile(dir.file("out.qvp")));
    // Four records are expected, and unlisted.txt, named by no list, must stay out.
    EXPECT_EQ(archive.reader().table().size(), 4u);
    EXPECT_EQ(archive.readAll("/ui/logo.xml"), "<logo/>");
    EXPECT_EQ(archive.readAll("/config.lua"), "config = {}\n");
    EXPECT_EQ(archive.readAll("/unlisted.txt"), "<absent>");

    // The list now names a file that does not exist, so packing must fail with a nonzero exit and
    // must leave no bad.qvp behind.
    qvtest::writeFile(dir.file("media/lists/default.lua"),
                      "name = \"default\"\nfilelist = { { name = \"gone\", filename = "
                      "\"/gone.png\" } }\n");
    packed = qvtest::runCaptured(tool, {dir.file("media"), dir.file("bad.qvp")});
    EXPECT_TRUE(packed.exited) << packed.err;
    EXPECT_NE(packed.exitCode, 0);
    EXPECT_NE(access(dir.file("bad.qvp").c_str(), F_OK), 0);
}

}  // namespace
