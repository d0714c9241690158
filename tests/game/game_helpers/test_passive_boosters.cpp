// The passive boosters through the simulator's "mode main": a profile with
// their flags set, a level of the tests' own, and what the board, the limit,
// the dialog count and the saved profile show frame by frame.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/player/save_test_util.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "game/game_helpers/sim_run.h"

namespace {

using simrun::runSim;
using simrun::SimRun;

const std::string kContent = std::string(QV_SOURCE_DIR) + "/tests/game/game_helpers/passive_content";
const std::string kOddContent = std::string(QV_SOURCE_DIR) + "/tests/game/game_helpers/passive_odd_content";

std::string head(const std::string& content) { return "content " + content + "\nmode main\ncounter 5\n"; }

// A profile with the three passive flags (colour, moves, boom) and a part of `levels` levels.
void writeProfile(qvtest::TempDir& home, std::array<int, 3> flags, size_t levels = 3) {
    PlayerProfile profile;
    for (int i = 0; i < 3; ++i) profile.mPassiveBoosters[i] = static_cast<uint8_t>(flags[i]);
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.episodes.resize(1);
    progress.episodes[0].parts.resize(1);
    progress.episodes[0].parts[0].levels.resize(levels);
    const std::string folder = home.file("Varnel/Glimvale/");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(savetest::writeProfileFile(folder + "profile_0.dat", profile, progress), 0);
}

// The passive flags as save_dump prints them, "c m b".
std::string savedFlags(qvtest::TempDir& home, const std::string& content) {
    qvtest::ChildProcess dump(std::string(QV_BINARY_DIR) + "/save_dump",
                              {"--episodes", content + "/main_mode.lua", home.file("Varnel/Glimvale/profile_0.dat")},
                              home.path());
    EXPECT_TRUE(dump.wait());
    const std::vector<std::string> lines = simrun::lines(dump.stdoutText());
    std::string flags;
    for (int i = 0; i < 3; ++i) {
        const std::string key = "profile.passive_booster." + std::to_string(i) + " = ";
        std::string value = "?";
        for (const std::string& line : lines)
            if (line.rfind(key, 0) == 0) value = line.substr(key.size());
        flags += (i ? " " : "") + value;
    }
    return flags;
}

// One frame of the level and what it shows afterwards.
struct Frame {
    std::string passive;  // the passive boosters' helpers line
    std::string limit;
    int dialogs = -1;
    std::vector<std::string> board;
};

const char kPoll[] = "run 0.0167\nhelpers passive limit\ndialogs\nprint\n";

std::string polls(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += kPoll;
    return script;
}

// The frames of a run whose script ends with polls (the board has `rows` rows, row 0 included).
std::vector<Frame> framesOf(const SimRun& run, size_t rows = 6) {
    std::vector<Frame> frames;
    for (size_t i = 0; i < run.out.size(); ++i) {
        const std::string& line = run.out[i];
        if (line.rfind("passive ", 0) == 0 || line.rfind("limit ", 0) == 0) {
            if (frames.empty() || frames.back().dialogs >= 0) frames.emplace_back();
            (line[0] == 'p' ? frames.back().passive : frames.back().limit) = line;
        } else if (line.rfind("dialogs ", 0) == 0 && !frames.empty()) {
            frames.back().dialogs = std::stoi(line.substr(8));
            for (size_t r = 0; r < rows && i + 1 < run.out.size(); ++r) frames.back().board.push_back(run.out[++i]);
        }
    }
    return frames;
}

// The index of the first frame whose passive line holds `word`, -1 when none.
int firstFrame(const std::vector<Frame>& frames, const std::string& word) {
    for (size_t i = 0; i < frames.size(); ++i)
        if ((frames[i].passive + " ").find(word + " ") != std::string::npos) return static_cast<int>(i);
    return -1;
}

// The distinct passive lines in the order they came.
std::vector<std::string> phases(const std::vector<Frame>& frames) {
    std::vector<std::string> seen;
    for (const Frame& frame : frames)
        if (seen.empty() || seen.back() != frame.passive) seen.push_back(frame.passive);
    return seen;
}

bool boardAtRest(const Frame& frame) {
    for (size_t r = 1; r < frame.board.size(); ++r)
        if (frame.board[r].find('*') != std::string::npos || (" " + frame.board[r] + " ").find(" . ") != std::string::npos)
            return false;
    return true;
}

// How many of a board's cells show the token (a suffix of a token with ":" first).
size_t tokens(const std::vector<std::string>& board, const std::string& token) {
    size_t n = 0;
    for (const std::string& row : board) {
        std::istringstream words(row);
        for (std::string word; words >> word;)
            if (word == token || (token[0] == ':' && word.size() > token.size() &&
                                  word.compare(word.size() - token.size(), token.size(), token) == 0))
                ++n;
    }
    return n;
}

TEST(PassiveBoosters, AllThreeGoOffInOrderAfterTheCountInEachOnASettledBoard) {
    qvtest::TempDir home;
    writeProfile(home, {1, 1, 1});
    const SimRun run = runSim(home, head(kContent) + "load p_moves\nhelpers passive limit\n" + polls(600));
    ASSERT_GE(run.out.size(), 3u) << run.err;
    EXPECT_EQ(run.out[0], "loaded 5x5");
    // Before the count-in nothing goes off.
    EXPECT_EQ(run.out[1], "passive color=idle moves=idle boom=idle");
    const std::vector<Frame> frames = framesOf(run);
    ASSERT_EQ(frames.size(), 600u) << run.err;
    const std::vector<std::string> expected = {
        "passive color=idle moves=idle boom=idle",
        "passive color=playing moves=pending boom=pending",
        "passive color=done color_chips=3 moves=pending boom=pending",
        "passive color=done color_chips=3 moves=playing boom=pending",
        "passive color=done color_chips=3 moves=done boom=pending",
        "passive color=done color_chips=3 moves=done boom=playing",
        "passive color=done color_chips=3 moves=done boom=done boom_chips=3",
    };
    EXPECT_EQ(phases(frames), expected);
    // The colour starts with the count-in's arrival; the others each on a board at rest.
    const int colour = firstFrame(frames, "color=playing");
    ASSERT_GT(colour, 0);
    EXPECT_EQ(frames[colour].limit, "limit moves 10");
    EXPECT_EQ(frames[colour - 1].limit, "limit moves 0");
    for (const char* word : {"moves=playing", "boom=playing"}) {
        const int at = firstFrame(frames, word);
        ASSERT_GT(at, 0) << word;
        EXPECT_TRUE(boardAtRest(frames[at - 1])) << word;
    }
    // Nothing at work and no amount in flight: the board is the player's again.
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        const bool inFlight = f.passive.find("moves=done") != std::string::npos && f.limit != "limit moves 15";
        if (static_cast<int>(i) >= colour && f.passive.find("playing") == std::string::npos && !inFlight) {
            EXPECT_EQ(f.dialogs, 0) << "frame " << i << ": " << f.passive << " " << f.limit;
        }
    }
    const Frame& last = frames.back();
    EXPECT_EQ(last.limit, "limit moves 15");
    EXPECT_EQ(last.dialogs, 0);
    EXPECT_EQ(tokens(last.board, "-:DestroyColor"), 3u);
    EXPECT_EQ(tokens(last.board, ":BombStage1"), 3u);
    EXPECT_EQ(savedFlags(home, kContent), "0 0 0");
}

// The flags leave the saved profile one at a time, each when its booster is done:
// a run cut short at the frame before and at the frame of each booster's end.
TEST(PassiveBoosters, EachFlagLeavesTheSavedProfileWhenItsBoosterIsDone) {
    qvtest::TempDir calibration;
    writeProfile(calibration, {1, 1, 1});
    const std::vector<Frame> frames = framesOf(runSim(calibration, head(kContent) + "load p_moves\n" + polls(600)));
    struct Cut {
        const char* word;
        const char* before;
        const char* at;
    } cuts[] = {{"color=done", "1 1 1", "0 1 1"}, {"moves=done", "0 1 1", "0 0 1"}, {"boom=done", "0 0 1", "0 0 0"}};
    for (const Cut& cut : cuts) {
        const int at = firstFrame(frames, cut.word);
        ASSERT_GT(at, 0) << cut.word;
        for (int stop : {at, at + 1}) {
            qvtest::TempDir home;
            writeProfile(home, {1, 1, 1});
            const SimRun run = runSim(home, head(kContent) + "load p_moves\n" + polls(stop) + "quit\n");
            EXPECT_EQ(framesOf(run).size(), static_cast<size_t>(stop));
            EXPECT_EQ(savedFlags(home, kContent), stop == at ? cut.before : cut.at) << cut.word << " after " << stop;
        }
    }
}

// Only the plain single-layer chips are replaced, as many as there are (at most three).
TEST(PassiveBoosters, FewerPlainChipsThanThreeGetOnlyAsManyBoosterChips) {
    struct Case {
        std::array<int, 3> flags;
        const char* done;
        std::vector<std::pair<std::string, size_t>> tokens;  // on the board afterwards
    } cases[] = {
        {{0, 0, 1}, "passive boom=done boom_chips=2", {{"R:BombStage1", 1}, {"G:BombStage1", 1}, {"R", 0}, {"G", 0}}},
        {{1, 0, 0}, "passive color=done color_chips=2", {{"-:DestroyColor", 2}, {"R", 0}, {"G", 0}}},
        // The colour destroyers leave no plain chip for the bombs.
        {{1, 0, 1}, "passive color=done color_chips=2 boom=done boom_chips=0", {{"-:DestroyColor", 2}, {"R", 0}, {"G", 0}}},
    };
    for (const Case& c : cases) {
        qvtest::TempDir home;
        writeProfile(home, c.flags);
        const SimRun run = runSim(home, head(kContent) + "load p_few\nready\nrun 3\nhelpers passive\ndialogs\nprint\n");
        ASSERT_EQ(run.out.size(), 10u) << run.err;
        EXPECT_EQ(run.out[2], c.done);
        EXPECT_EQ(run.out[3], "dialogs 0");
        const std::vector<std::string> board(run.out.begin() + 5, run.out.end());
        // The walls and the chained chips stay as they were.
        EXPECT_EQ(tokens(board, "-:Wall"), 19u) << c.done;
        EXPECT_EQ(tokens(board, "B:Simple+Chain"), 4u) << c.done;
        for (const auto& [token, n] : c.tokens) EXPECT_EQ(tokens(board, token), n) << c.done << " " << token;
        EXPECT_EQ(savedFlags(home, kContent), "0 0 0");
    }
}

// A plain chip that joins no run of its colour becomes a bomb of one of the
// level's plain colours. A level without any to deal is refused before its
// boosters go off, so the booster stays held for the next level.
TEST(PassiveBoosters, ABombForAChipWithoutAColourRunTakesALevelColour) {
    struct Case {
        const char* level;
        const char* done;
        size_t greenBombs;
        size_t plain;  // odd chips left ("R" and "B")
    } cases[] = {
        {"o_fallback", "passive boom=done boom_chips=2", 2, 0},
    };
    for (const Case& c : cases) {
        qvtest::TempDir home;
        writeProfile(home, {0, 0, 1}, 2);
        const SimRun run =
            runSim(home, head(kOddContent) + "load " + c.level + "\nready\nrun 2\nhelpers passive\ndialogs\nprint\n");
        ASSERT_EQ(run.out.size(), 10u) << c.level << run.err;
        EXPECT_EQ(run.out[2], c.done) << c.level;
        EXPECT_EQ(run.out[3], "dialogs 0") << c.level;
        const std::vector<std::string> board(run.out.begin() + 5, run.out.end());
        EXPECT_EQ(tokens(board, "G:BombStage1"), c.greenBombs) << c.level;
        EXPECT_EQ(tokens(board, "R") + tokens(board, "B"), c.plain) << c.level;
        EXPECT_EQ(tokens(board, ":BombStage1"), c.greenBombs) << c.level;
        EXPECT_EQ(savedFlags(home, kOddContent), "0 0 0") << c.level;
    }
    qvtest::TempDir home;
    writeProfile(home, {0, 0, 1}, 2);
    const SimRun run = runSim(home, head(kOddContent) + "load o_none\n");
    ASSERT_EQ(run.out.size(), 1u) << run.err;
    EXPECT_NE(run.out[0].find("o_none.lua) has no AvailableChips (the board would deal no chip)"), std::string::npos)
        << run.out[0];
    EXPECT_EQ(savedFlags(home, kOddContent), "0 0 1");
}

// On a time level the moves booster plays "times" and adds 15 seconds through
// the limit's own count-in: the time arrives with the flight, which holds the board.
TEST(PassiveBoosters, TheMovesBoosterOnATimeLevelAddsFifteenSecondsThroughTheFlight) {
    qvtest::TempDir home;
    writeProfile(home, {0, 1, 0});
    const SimRun run = runSim(home, head(kContent) + "load p_time\n" + polls(400));
    const std::vector<Frame> frames = framesOf(run);
    ASSERT_EQ(frames.size(), 400u) << run.err;
    const int done = firstFrame(frames, "moves=done");
    ASSERT_GT(done, 0) << run.err;
    EXPECT_EQ(frames[done - 1].passive, "passive moves=playing");
    EXPECT_EQ(frames[done].limit, "limit time 30.0");
    EXPECT_EQ(frames[done].dialogs, 1);  // the flight's
    int arrived = -1;
    for (size_t i = done; i < frames.size() && arrived < 0; ++i)
        if (frames[i].limit == "limit time 45.0") arrived = static_cast<int>(i);
    ASSERT_GT(arrived, done);
    EXPECT_EQ(frames[arrived].dialogs, 0);
    // The time does not run before the first move.
    EXPECT_EQ(frames.back().limit, "limit time 45.0");
    EXPECT_NE(run.err.find("Passive booster: moves plays 'times'"), std::string::npos) << run.err;
    EXPECT_EQ(savedFlags(home, kContent), "0 0 0");
}

// Leaving the level while the effect plays keeps the booster for the next level,
// where it goes off.
TEST(PassiveBoosters, ALevelLeftBeforeTheEffectEndedKeepsTheBoosterForTheNext) {
    qvtest::TempDir calibration;
    writeProfile(calibration, {1, 0, 0});
    const std::vector<Frame> frames = framesOf(runSim(calibration, head(kContent) + "load p_moves\n" + polls(400)));
    const int playing = firstFrame(frames, "color=playing");
    ASSERT_GT(playing, 0);
    ASSERT_LT(playing + 2, firstFrame(frames, "color=done"));

    qvtest::TempDir home;
    writeProfile(home, {1, 0, 0});
    const std::string leave = head(kContent) + "load p_moves\n" + polls(playing + 2) +
                              "menu\nclose IngameMenuWindow 0\nrun 0.5\nwindows\nquit\n";
    const SimRun left = runSim(home, leave);
    EXPECT_EQ(left.exitCode, 0) << left.err;
    ASSERT_EQ(framesOf(left).size(), static_cast<size_t>(playing + 2));
    EXPECT_EQ(framesOf(left).back().passive, "passive color=playing");
    EXPECT_EQ(left.out.back(), "pending none") << left.err;
    EXPECT_EQ(left.err.find("Passive booster done"), std::string::npos) << left.err;
    EXPECT_EQ(savedFlags(home, kContent), "1 0 0");

    const SimRun next = runSim(home, head(kContent) + "load p_moves\nready\nrun 2\nhelpers passive\ndialogs\n");
    ASSERT_EQ(next.out.size(), 4u) << next.err;
    EXPECT_EQ(next.out[2], "passive color=done color_chips=3");
    EXPECT_EQ(next.out[3], "dialogs 0");
    EXPECT_EQ(savedFlags(home, kContent), "0 0 0");
}

// A level without passive boosters says nothing of them.
TEST(PassiveBoosters, NoFlagsNoBoostersNoLine) {
    qvtest::TempDir home;
    writeProfile(home, {0, 0, 0});
    const SimRun run = runSim(home, head(kContent) + "load p_moves\nready\nhelpers passive\nhelpers limit\n");
    ASSERT_EQ(run.out.size(), 3u) << run.err;
    EXPECT_EQ(run.out[2], "limit moves 10");
}

}  // namespace
