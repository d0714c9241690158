// The player's files as the real game treats them: each case runs `glimvale`
// with a script and a data folder of its own, then reads what it saved with
// `save_dump`.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animationeditor/vector_stream.h"
#include "game/player/save_test_util.h"
#include "player/main_mode_section.h"
#include "player/player_profile.h"
#include "player/profile_sections.h"
#include "player/save_file.h"
#include "support/captured_run.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/run_clock.h"

namespace {

namespace fs = std::filesystem;

// The platform code of the shipped configuration.
constexpr int kPlatformCode = 1;

struct GameRun {
    qvtest::TempDir dir;
    std::string data() const { return dir.file("data/Varnel/Glimvale/"); }
    std::string file(const std::string& name) const { return data() + name; }
    std::string log() const { return qvtest::readFile(dir.file("QV.log")); }
};

// The content, a data folder and a script that closes the game once it is up.
std::unique_ptr<GameRun> prepareRun() {
    auto run = std::make_unique<GameRun>();
    fs::create_directories(run->dir.file("media"));
    fs::copy(QV_SOURCE_DIR "/media", run->dir.file("media"), fs::copy_options::recursive);
    fs::create_directories(run->data());
    qvtest::writeFile(run->dir.file("resolution.txt"), "1280\n720\n");
    qvtest::writeFile(run->dir.file("input.txt"), "60 close\n");
    return run;
}

std::map<std::string, std::string> runEnvironment(const GameRun& run, const std::string& dataHome = std::string()) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return {{"SDL_VIDEODRIVER", driver && *driver ? driver : "offscreen"},
            {"ALSOFT_DRIVERS", "null"},
            {"QV_NO_MESSAGE_BOX", "1"},
            {"XDG_DATA_HOME", dataHome.empty() ? run.dir.file("data") : dataHome},
            {"QV_INPUT_SCRIPT", run.dir.file("input.txt")},
            {"QV_FIXED_DT", "0.02"},
            {"QV_PERF_COUNTER", "7"},
            {"QV_CLOCK", std::to_string(qvtest::kRunClock)},
            {"QV_DRAW_ONLY_SCREENSHOTS", "1"}};
}

// A profile file of a windowed profile with progress worth keeping.
// cutMainMode drops that many bytes from the end of the main-mode section (a damaged one).
std::vector<uint8_t> valuableProfileFile(const MainModeProgress* mainMode = nullptr, size_t cutMainMode = 0) {
    PlayerProfile profile;
    profile.mFullScreen = 0;
    profile.mSilver = 123456;
    profile.mGold = 777;
    profile.mStarsBase = 42;
    profile.mLaunchCounter = 5;
    SectionMap sections;
    AE::VectorStream profileStream(&sections["profile"]);
    profile.write(profileStream);
    if (mainMode) {
        AE::VectorStream modeStream(&sections["MainMode"]);
        writeMainModeSection(modeStream, *mainMode);
        std::vector<uint8_t>& mode = sections["MainMode"];
        mode.resize(mode.size() - std::min(cutMainMode, mode.size()));
    }
    const std::vector<uint8_t> payload = writeSectionTable(sections);
    return buildSaveFileBytes(payload.data(), int(payload.size()), kPlatformCode);
}

void writePointer(const GameRun& run, uint64_t id) {
    ASSERT_EQ(writeSaveFileAt(run.file("last_profile.dat"), &id, 8, kPlatformCode), 0);
}

// Runs the game to the end of its script in every folder at once.
void runAll(const std::vector<GameRun*>& runs) {
    std::vector<std::unique_ptr<qvtest::ChildProcess>> games;
    for (GameRun* run : runs)
        games.push_back(std::make_unique<qvtest::ChildProcess>(qvtest::glimvaleProgram(), std::vector<std::string>{},
                                                               run->dir.path(), runEnvironment(*run)));
    for (size_t i = 0; i < games.size(); ++i) {
        ASSERT_TRUE(games[i]->wait()) << runs[i]->log();
        ASSERT_TRUE(games[i]->exited()) << games[i]->stderrText();
        ASSERT_EQ(games[i]->exitCode(), 0) << games[i]->stderrText() << runs[i]->log();
    }
}

std::string saveDump(const std::string& file, int* status = nullptr) {
    const std::string command = std::string(QV_BINARY_DIR "/save_dump --episodes ") + QV_SOURCE_DIR +
                                "/media/main_mode.lua '" + file + "' 2>&1";
    const qvtest::CapturedRun r = qvtest::runCommand(command);
    if (status) *status = r.exited ? r.exitCode : -1;
    return r.out;
}

bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

void expectLines(const std::string& dump, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
}

// The log lines that hold the text.
std::vector<std::string> linesWith(const std::string& log, const std::string& text) {
    std::vector<std::string> found;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(at, end - at);
        if (line.find(text) != std::string::npos) found.push_back(line);
        at = end + 1;
    }
    return found;
}

bool isFifo(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Whatever is wrong with "last_profile.dat", the intact profile beside it is
// the one the game loads and goes on saving: nothing of it is lost.
TEST(PlayerDataRun, AnUnusablePointerFileLoadsTheProfileFileThatIsThere) {
    struct Case {
        const char* what;
        std::function<void(const GameRun&)> spoil;
        const char* logged;  // a text of the log line that says what happened
        bool keptAside;      // the pointer's bytes are kept as "last_profile.dat.bad"
    };
    const std::vector<Case> cases = {
        {"missing", [](const GameRun&) {}, "No usable 'last_profile.dat' (missing); loading '", false},
        {"checksum mismatch",
         [](const GameRun& run) {
             std::vector<uint8_t> bytes = savetest::fileBytes(run.file("last_profile.dat"));
             bytes[0] ^= 1;
             savetest::putFile(run.file("last_profile.dat"), bytes);
         },
         "(checksum mismatch); kept as '", true},
        {"cut short", [](const GameRun& run) { qvtest::writeFile(run.file("last_profile.dat"), "\x01\x02"); },
         "(too short); kept as '", true},
        {"a folder in its place",
         [](const GameRun& run) {
             fs::remove(run.file("last_profile.dat"));
             fs::create_directory(run.file("last_profile.dat"));
         },
         "(read error); kept as '", true},
        {"names a profile that is not there", [](const GameRun& run) { writePointer(run, 7); },
         "names the profile file '", false},
        // Not damaged: never written over, but kept aside by the first save that writes the pointer.
        {"another platform code",
         [](const GameRun& run) {
             uint64_t id = 0;
             ASSERT_EQ(writeSaveFileAt(run.file("last_profile.dat"), &id, 8, 3), 0);
         },
         "No usable 'last_profile.dat' (written with platform code 3, not 1); loading '", true},
    };
    std::vector<std::unique_ptr<GameRun>> runs;
    for (const Case& c : cases) {
        runs.push_back(prepareRun());
        GameRun& run = *runs.back();
        savetest::putFile(run.file("profile_0.dat"), valuableProfileFile());
        if (std::string(c.what) != "missing") writePointer(run, 0);
        c.spoil(run);
    }
    std::vector<GameRun*> all;
    for (auto& run : runs) all.push_back(run.get());
    runAll(all);

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const GameRun& run = *runs[i];
        const std::string log = run.log();
        EXPECT_EQ(linesWith(log, cases[i].logged).size(), 1u) << log;
        EXPECT_EQ(linesWith(log, "loading '" + run.file("profile_0.dat") + "'").size(), 1u) << log;
        EXPECT_EQ(fs::exists(run.file("last_profile.dat.bad")), cases[i].keptAside);
        // Loaded, counted and saved on: the progress is all there.
        expectLines(saveDump(run.file("profile_0.dat")),
                    {"checksum_ok = 1", "profile.silver = 123456", "profile.gold = 777", "profile.stars_base = 42",
                     "profile.launch_counter = 6"});
        EXPECT_FALSE(fs::exists(run.file("profile_0.dat.bad")));
        // The pointer is whole again.
        expectLines(saveDump(run.file("last_profile.dat")), {"status = ok", "last_profile.profile_id = 0"});
    }
}

// A FIFO in the profile's place neither holds the start up nor replaces the
// file kept aside before it: both are kept, numbered.
TEST(PlayerDataRun, AFifoProfileIsKeptAsideBesideAnEarlierKeptFile) {
    auto run = prepareRun();
    const std::vector<uint8_t> earlier = valuableProfileFile();
    savetest::putFile(run->file("profile_0.dat.bad"), earlier);
    ASSERT_EQ(mkfifo(run->file("profile_0.dat").c_str(), 0600), 0);
    writePointer(*run, 0);
    runAll({run.get()});

    const std::string log = run->log();
    EXPECT_EQ(linesWith(log, "ERROR: Save file '" + run->file("profile_0.dat") + "' refused (read error); kept as '" +
                                 run->file("profile_0.dat.bad.1") + "'")
                  .size(),
              1u)
        << log;
    EXPECT_EQ(savetest::fileBytes(run->file("profile_0.dat.bad")), earlier);
    EXPECT_TRUE(isFifo(run->file("profile_0.dat.bad.1")));
    expectLines(saveDump(run->file("profile_0.dat")), {"status = ok", "profile.silver = 350", "profile.launch_counter = 1"});
}

// A save that cannot be made says so once, with the path and the reason; the
// old file stays, and once the cause is gone the next save goes through.
TEST(PlayerDataRun, AFailedSaveIsLoggedAndTheNextSaveTriesAgain) {
    auto run = prepareRun();
    const std::vector<uint8_t> before = valuableProfileFile();
    savetest::putFile(run->file("profile_0.dat"), before);
    writePointer(*run, 0);
    // Folders in every place a temporary file could take.
    for (int number = 0; number < kSaveTemporaryNames; ++number)
        fs::create_directory(saveTemporaryName(run->file("profile_0.dat"), number));
    runAll({run.get()});

    const std::string log = run->log();
    const std::vector<std::string> errors = linesWith(log, "ERROR: Save file");
    ASSERT_EQ(errors.size(), 1u) << log;
    EXPECT_NE(errors[0].find("ERROR: Save file '" + run->file("profile_0.dat") + "' not written: every temporary name from '" +
                             run->file("profile_0.dat.tmp") + "' to '" + run->file("profile_0.dat.tmp.7") +
                             "' is held by a folder"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(savetest::fileBytes(run->file("profile_0.dat")), before);

    for (int number = 0; number < kSaveTemporaryNames; ++number)
        fs::remove(saveTemporaryName(run->file("profile_0.dat"), number));
    runAll({run.get()});
    EXPECT_TRUE(linesWith(run->log(), "ERROR: Save file").empty()) << run->log();
    // The first run's count was never saved; this one's is.
    expectLines(saveDump(run->file("profile_0.dat")), {"profile.silver = 123456", "profile.launch_counter = 6"});
}

// A main-mode section written before levels were added keeps its progress; a
// damaged one starts the level progress afresh, and the file as it was is kept aside first.
TEST(PlayerDataRun, AMainModeSectionKeepsItsProgressAcrossNewLevelsAndADamagedOneIsKeptAside) {
    MainModeProgress old;
    old.hasProgress = true;
    old.episodes.resize(1);
    old.episodes[0].parts = {{false, {{true, 900}, {true, 800}}}};
    auto grown = prepareRun();
    savetest::putFile(grown->file("profile_0.dat"), valuableProfileFile(&old));
    writePointer(*grown, 0);
    auto damaged = prepareRun();
    const std::vector<uint8_t> before = valuableProfileFile(&old, 3);
    savetest::putFile(damaged->file("profile_0.dat"), before);
    writePointer(*damaged, 0);
    runAll({grown.get(), damaged.get()});

    EXPECT_TRUE(linesWith(grown->log(), "WARNING: The MainMode section").empty()) << grown->log();
    EXPECT_FALSE(fs::exists(grown->file("profile_0.dat.bad")));
    expectLines(saveDump(grown->file("profile_0.dat")),
                {"MainMode.read_ok = 1", "MainMode.episode.0.part.0.level.0.completed = 1",
                 "MainMode.episode.0.part.0.level.0.best_score = 900", "MainMode.episode.0.part.0.level.1.best_score = 800",
                 "MainMode.episode.0.part.0.level.2.completed = 0", "profile.silver = 123456"});

    const std::string log = damaged->log();
    EXPECT_EQ(linesWith(log, "WARNING: The MainMode section").size(), 1u) << log;
    EXPECT_EQ(linesWith(log, "a copy of the file as it was is kept as '" + damaged->file("profile_0.dat.bad") + "'").size(),
              1u)
        << log;
    EXPECT_EQ(savetest::fileBytes(damaged->file("profile_0.dat.bad")), before);
    expectLines(saveDump(damaged->file("profile_0.dat")),
                {"MainMode.read_ok = 1", "MainMode.episode.0.part.0.level.0.completed = 0", "profile.silver = 123456",
                 "profile.launch_counter = 6"});
    // A start with fitting data copies nothing more.
    runAll({damaged.get()});
    EXPECT_FALSE(fs::exists(damaged->file("profile_0.dat.bad.1")));
    expectLines(saveDump(damaged->file("profile_0.dat")), {"profile.launch_counter = 7"});
}

// Meadow 1 won, with its best score; meadow 2 too when asked.
MainModeProgress meadowsWon(bool second = false) {
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.currentLevel = second ? 2 : 1;
    progress.episodes.resize(1);
    progress.episodes[0].parts = {{false, {{true, 900}, {second, second ? 800 : 0}, {false, 0}}},
                                  {true, std::vector<MainModeLevelProgress>(7, {false, 0})}};
    return progress;
}

std::vector<uint8_t> withPlatformCode(std::vector<uint8_t> bytes, int code) {
    // The version word's high half.
    bytes[6] = uint8_t(code);
    bytes[7] = uint8_t(code >> 8);
    return bytes;
}

// The player moved the profile file out of the data folder: its previous save
// loads, and two starts keep its progress (the second writes the previous
// save from the first's).
TEST(PlayerDataRun, AProfileFileThatIsGoneLoadsItsPreviousSave) {
    const MainModeProgress won = meadowsWon();
    std::vector<std::unique_ptr<GameRun>> runs;
    for (const bool pointer : {true, false}) {
        runs.push_back(prepareRun());
        savetest::putFile(runs.back()->file("profile_0.dat.prev"), valuableProfileFile(&won));
        if (pointer) writePointer(*runs.back(), 0);
    }
    const std::vector<GameRun*> all = {runs[0].get(), runs[1].get()};
    for (int start = 1; start <= 2; ++start) {
        runAll(all);
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(std::string(i == 0 ? "with the pointer, start " : "without it, start ") +
                         std::to_string(start));
            const GameRun& run = *runs[i];
            const std::string log = run.log();
            EXPECT_EQ(linesWith(log, "ERROR: Save file '" + run.file("profile_0.dat") +
                                         "' is missing; loading the previous save '" + run.file("profile_0.dat.prev") +
                                         "'")
                          .size(),
                      start == 1 ? 1u : 0u)
                << log;
            EXPECT_TRUE(linesWith(log, "fresh profile").empty()) << log;
            for (const char* file : {"profile_0.dat", "profile_0.dat.prev"})
                expectLines(saveDump(run.file(file)),
                            {"checksum_ok = 1", "profile.silver = 123456", "profile.gold = 777",
                             "MainMode.episode.0.part.0.level.0.completed = 1",
                             "MainMode.episode.0.part.0.level.0.best_score = 900"});
        }
    }
    expectLines(saveDump(runs[0]->file("profile_0.dat")), {"profile.launch_counter = 7"});
}

// A header damaged to another platform code, beside a previous save that
// carries the configuration's: the damaged file is kept aside and the
// previous save loads.
TEST(PlayerDataRun, AHeaderDamagedToAnotherPlatformCodeLoadsThePreviousSave) {
    const MainModeProgress first = meadowsWon(), second = meadowsWon(true);
    const std::vector<uint8_t> last = valuableProfileFile(&second);
    const std::vector<int> codes = {3, 32769};
    std::vector<std::unique_ptr<GameRun>> runs;
    std::vector<GameRun*> all;
    for (int code : codes) {
        runs.push_back(prepareRun());
        savetest::putFile(runs.back()->file("profile_0.dat"), withPlatformCode(last, code));
        savetest::putFile(runs.back()->file("profile_0.dat.prev"), valuableProfileFile(&first));
        writePointer(*runs.back(), 0);
        all.push_back(runs.back().get());
    }
    runAll(all);
    for (size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        const GameRun& run = *runs[i];
        const std::string log = run.log();
        EXPECT_EQ(linesWith(log, "ERROR: Save file '" + run.file("profile_0.dat") + "' refused (platform code " +
                                     std::to_string(codes[i]) + " in its header, while its previous save carries " +
                                     "the configuration's 1); kept as '" + run.file("profile_0.dat.bad") +
                                     "', loading the previous save '" + run.file("profile_0.dat.prev") + "'")
                      .size(),
                  1u)
            << log;
        EXPECT_EQ(savetest::fileBytes(run.file("profile_0.dat.bad")), withPlatformCode(last, codes[i]));
        expectLines(saveDump(run.file("profile_0.dat")),
                    {"checksum_ok = 1", "profile.silver = 123456", "MainMode.episode.0.part.0.level.0.completed = 1",
                     "MainMode.episode.0.part.0.level.1.completed = 0", "profile.launch_counter = 6"});
    }
}

// A profile whose everyday bonus of day 5 (250 silver, 5 gold) is due, with
// that silver and gold, stars and booster counts, and meadow 1 won.
std::vector<uint8_t> bonusDueProfile(int32_t silver, int32_t gold, int32_t stars, int32_t booster, int32_t hearts) {
    PlayerProfile profile;
    profile.mFullScreen = 0;
    profile.mSilver = silver;
    profile.mGold = gold;
    profile.mStarsBase = stars;
    profile.mBoosterCounts[0] = booster;
    profile.mDayStamp = qvtest::runDay(-1);
    profile.mDayIndex = 4;
    MainModeProgress progress = meadowsWon();
    progress.hearts = hearts;
    SectionMap sections;
    AE::VectorStream profileStream(&sections["profile"]);
    profile.write(profileStream);
    AE::VectorStream modeStream(&sections["MainMode"]);
    writeMainModeSection(modeStream, progress);
    const std::vector<uint8_t> payload = writeSectionTable(sections);
    return buildSaveFileBytes(payload.data(), int(payload.size()), kPlatformCode);
}

// The day's bonus (or on a start just past midnight, the first day's) that the log says was paid.
int paidBonusDay(const std::string& log) {
    const std::string head = "MainModeMapState: everyday bonus of day ";
    const size_t at = log.find(head);
    int day = 0;
    if (at != std::string::npos) std::sscanf(log.c_str() + at + head.size(), "%d paid", &day);
    return day;
}

// Sums on what a player owns stop at their ceiling, under UBSan here (the
// report of a wrap ends the run): the everyday bonus on silver and gold at
// theirs. Counts no game writes load as the nearest value a game does, and
// the log names them.
TEST(PlayerDataRun, TheEverydayBonusStopsAtTheCeilingAndImpossibleCountsLoadAsZero) {
    auto ceiling = prepareRun();
    savetest::putFile(ceiling->file("profile_0.dat"),
                      bonusDueProfile(2147483600, 2147483645, 2147483647, 2147483647, 5));
    auto impossible = prepareRun();
    savetest::putFile(impossible->file("profile_0.dat"), bonusDueProfile(-5, 3, 4, -1, 9));
    for (GameRun* run : {ceiling.get(), impossible.get()}) {
        writePointer(*run, 0);
        // Play on the menu opens the map, which offers the bonus; OK takes it.
        qvtest::writeFile(run->dir.file("input.txt"), "400 button btnPlay\n600 button btnOk\n700 close\n");
    }
    runAll({ceiling.get(), impossible.get()});

    std::string log = ceiling->log();
    int day = paidBonusDay(log);
    ASSERT_TRUE(day == 5 || day == 1) << log;
    expectLines(saveDump(ceiling->file("profile_0.dat")),
                {"profile.silver = 2147483647", day == 5 ? "profile.gold = 2147483647" : "profile.gold = 2147483645",
                 "profile.stars_base = 2147483647", "profile.booster_count.0 = 2147483647"});
    EXPECT_TRUE(linesWith(log, "values no game writes").empty()) << log;

    log = impossible->log();
    day = paidBonusDay(log);
    ASSERT_TRUE(day == 5 || day == 1) << log;
    const std::string file = impossible->file("profile_0.dat");
    EXPECT_EQ(linesWith(log, "WARNING: Save file '" + file + "': it holds values no game writes (profile.silver -5, " +
                                 "profile.booster_count.0 -1, MainMode.hearts 9); each is taken as the nearest value " +
                                 "a game writes, and a copy of the file as it was is kept as '" + file + ".bad'")
                  .size(),
              1u)
        << log;
    expectLines(saveDump(file), {day == 5 ? "profile.silver = 250" : "profile.silver = 50",
                                 day == 5 ? "profile.gold = 8" : "profile.gold = 3", "profile.booster_count.0 = 0",
                                 "MainMode.hearts = 5"});
    expectLines(saveDump(file + ".bad"), {"profile.silver = -5"});
}

// The everyday bonus is paid in one save: when saves cannot be made, its
// payment logs one error line, and the save on the way out one more.
TEST(PlayerDataRun, ABonusThatCannotBeSavedLogsOneLine) {
    auto run = prepareRun();
    savetest::putFile(run->file("profile_0.dat"), bonusDueProfile(100, 3, 0, 0, 5));
    writePointer(*run, 0);
    for (int number = 0; number < kSaveTemporaryNames; ++number)
        fs::create_directory(saveTemporaryName(run->file("profile_0.dat"), number));
    qvtest::writeFile(run->dir.file("input.txt"), "400 button btnPlay\n600 button btnOk\n700 close\n");
    runAll({run.get()});

    const std::string log = run->log();
    const size_t offered = log.find("MainModeMapState: everyday bonus of day ");
    const size_t paid = log.find(" paid\n", offered);
    ASSERT_NE(paid, std::string::npos) << log;
    EXPECT_EQ(linesWith(log.substr(offered, paid - offered), "ERROR: Save file").size(), 1u) << log;
    EXPECT_EQ(linesWith(log, "ERROR: Save file '" + run->file("profile_0.dat") + "' not written: ").size(), 2u) << log;
}

// A level's pay (its silver and stars) on amounts at their ceiling, through
// the real main mode and its save in board_sim, under UBSan here.
TEST(PlayerDataRun, ALevelsPayStopsAtTheCeiling) {
    qvtest::TempDir home;
    const std::string folder = home.file("Varnel/Glimvale/");
    fs::create_directories(folder);
    PlayerProfile profile;
    profile.mSilver = 2147483647;
    profile.mStarsBase = 2147483646;
    ASSERT_EQ(savetest::writeProfileFile(folder + "profile_0.dat", profile, MainModeProgress()), 0);
    qvtest::writeFile(home.file("script.txt"), "mode main\ncounter 1\nload meadow_2\nready\nbot 80\nresult\n");
    qvtest::ChildProcess sim(QV_BINARY_DIR "/board_sim", {home.file("script.txt")}, home.path(),
                             {{"XDG_DATA_HOME", home.path()}, {"QV_MEDIA_DIR", QV_SOURCE_DIR "/media"}});
    ASSERT_TRUE(sim.wait());
    ASSERT_EQ(sim.exitCode(), 0) << sim.stderrText();
    const std::string out = sim.stdoutText();
    ASSERT_NE(out.find("\nwon "), std::string::npos) << out;
    EXPECT_EQ(sim.stderrText().find("runtime error"), std::string::npos) << sim.stderrText();
    expectLines(saveDump(folder + "profile_0.dat"), {"profile.silver = 2147483647", "profile.stars_base = 2147483647"});
}

// The social data file is only written: a damaged one is not read, nor kept
// aside, nor named in the log; the save at the close writes it anew.
TEST(PlayerDataRun, ADamagedSocialDataFileIsNeitherReadNorKeptAside) {
    auto run = prepareRun();
    qvtest::writeFile(run->file("facebook_data.dat"), "not a save file at all");
    runAll({run.get()});
    const std::string log = run->log();
    EXPECT_TRUE(linesWith(log, "facebook_data.dat").empty()) << log;
    EXPECT_FALSE(fs::exists(run->file("facebook_data.dat.bad")));
    expectLines(saveDump(run->file("facebook_data.dat")), {"checksum_ok = 1", "facebook.entries = 0"});
}

// On an account whose data folder does not exist yet the whole path is made
// and locked: a second copy on the same folder hands over and leaves.
TEST(PlayerDataRun, AMissingDataHomeIsMadeAndLocked) {
    auto run = prepareRun();
    const std::string dataHome = run->dir.file("fresh/share");
    std::map<std::string, std::string> env = runEnvironment(*run, dataHome);
    // No script (it runs until asked to stop), so every frame is drawn.
    env.erase("QV_INPUT_SCRIPT");
    env.erase("QV_DRAW_ONLY_SCREENSHOTS");
    qvtest::ChildProcess first(qvtest::glimvaleProgram(), {}, run->dir.path(), env);
    ASSERT_TRUE(qvtest::waitForFileText(run->dir.file("QV.log"), "void GameApplication::create()", first))
        << run->log() << first.stderrText();
    EXPECT_TRUE(fs::exists(dataHome + "/Varnel/Glimvale/Brightfold.lock"));

    qvtest::TempDir elsewhere;
    qvtest::ChildProcess second(qvtest::glimvaleProgram(), {}, elsewhere.path(), env);
    ASSERT_TRUE(second.wait()) << second.stderrText();
    EXPECT_TRUE(second.exited());
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(fs::exists(elsewhere.file("QV.log")));

    ASSERT_TRUE(first.running());
    first.signal(SIGTERM);
    ASSERT_TRUE(first.wait());
    EXPECT_EQ(first.exitCode(), 0) << first.stderrText();
    expectLines(saveDump(dataHome + "/Varnel/Glimvale/profile_0.dat"), {"status = ok", "profile.launch_counter = 1"});
}

}  // namespace
