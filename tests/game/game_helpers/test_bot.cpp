// board_sim's bot: it plays a level by itself, a random matching swap at a
// time with the board's own random numbers, settling after each.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game_helpers/sim_run.h"

namespace {

using simrun::episodeLevels;
using simrun::lines;
using simrun::runSim;
using simrun::SimRun;

std::vector<std::string> botLines(const SimRun& run) {
    std::vector<std::string> lines;
    for (const std::string& line : run.out)
        if (line.rfind("bot ", 0) == 0) lines.push_back(line);
    return lines;
}

// Played to its end: every move settles with no dialog left open while the
// level runs, and the same counter plays the same game.
TEST(Bot, PlaysALevelToItsEndTheSameWayForTheSameCounter) {
    const std::string script = "mode main\ncounter 1\nload meadow_2\nready\nbot 80\nresult\n";
    const SimRun first = runSim(script);
    const std::vector<std::string> moves = botLines(first);
    ASSERT_GE(moves.size(), 2u) << first.err;
    EXPECT_EQ(moves.back().rfind("bot done ", 0), 0u);
    EXPECT_NE(moves.back().find(" over"), std::string::npos) << moves.back();
    EXPECT_EQ(first.out.back().rfind("won ", 0), 0u) << first.out.back();
    for (size_t i = 0; i + 2 < moves.size(); ++i) {
        EXPECT_NE(moves[i].find(" settled "), std::string::npos) << moves[i];
        EXPECT_NE(moves[i].find(" dialogs 0"), std::string::npos) << moves[i];
    }
    EXPECT_EQ(botLines(runSim(script)), moves);
}

TEST(Bot, CountsAndRefusals) {
    const SimRun run = runSim("mode main\nload meadow_2\nready\nbot 0\nbot -1\nbot x\nbot 1\n");
    const std::vector<std::string> moves = botLines(run);
    ASSERT_EQ(moves.size(), 3u) << run.err;
    EXPECT_EQ(moves[0], "bot done 0 limit");
    EXPECT_EQ(moves[2], "bot done 1 limit");
    int errors = 0;
    for (const std::string& line : run.out) errors += line.rfind("error: ", 0) == 0;
    EXPECT_EQ(errors, 2) << testing::PrintToString(run.out);
}

// Every level of the episodes played by the bot on a few counters, each on a
// fresh profile: the board always comes to rest, no dialog stays open while
// the level goes on, the level ends, and it is won at least once. The full
// sweep of twenty counters is bench/bot_sweep.sh.
class BotSweep : public testing::TestWithParam<std::string> {};

TEST_P(BotSweep, EndsEveryGameAndWinsOne) {
    const std::string level = GetParam();
    const int counters[] = {1, 2, 3, 4};
    std::vector<std::unique_ptr<qvtest::TempDir>> homes;
    std::vector<std::unique_ptr<qvtest::ChildProcess>> games;
    for (int counter : counters) {
        homes.push_back(std::make_unique<qvtest::TempDir>());
        const qvtest::TempDir& home = *homes.back();
        qvtest::writeFile(home.file("script.txt"), "mode main\ncounter " + std::to_string(counter) + "\nload " + level +
                                                       "\nready\nbot 400\nresult\n");
        games.push_back(std::make_unique<qvtest::ChildProcess>(
            std::string(QV_BINARY_DIR) + "/board_sim", std::vector<std::string>{home.file("script.txt")}, home.path(),
            std::map<std::string, std::string>{{"XDG_DATA_HOME", home.path()},
                                               {"QV_MEDIA_DIR", std::string(QV_SOURCE_DIR) + "/media"}}));
    }
    int wins = 0;
    for (size_t i = 0; i < games.size(); ++i) {
        ASSERT_TRUE(games[i]->wait());
        const std::vector<std::string> out = lines(games[i]->stdoutText());
        const SimRun run{out, games[i]->stderrText(), games[i]->exitCode()};
        SCOPED_TRACE(level + " counter " + std::to_string(counters[i]));
        const std::vector<std::string> moves = botLines(run);
        ASSERT_GE(moves.size(), 2u) << run.err;
        EXPECT_EQ(moves.back().rfind("bot done ", 0), 0u);
        EXPECT_NE(moves.back().find(" over"), std::string::npos) << moves.back();
        for (size_t m = 0; m + 1 < moves.size(); ++m) {
            EXPECT_NE(moves[m].find(" settled "), std::string::npos) << moves[m];  // not "not settled"
            // The last move may end the level, whose effect holds the board.
            if (m + 2 < moves.size()) {
                EXPECT_NE(moves[m].find(" dialogs 0"), std::string::npos) << moves[m];
            }
        }
        const std::string result = out.empty() ? std::string() : out.back();
        // On a fresh profile the glade's part follows a closed one and keeps no win: still the bot's.
        const bool won = result.rfind("won ", 0) == 0 || result.rfind("unrecorded ", 0) == 0;
        EXPECT_TRUE(won || result.rfind("failed ", 0) == 0) << result;
        wins += won;
        EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
    }
    EXPECT_GE(wins, 1) << level << " was never won";
}

INSTANTIATE_TEST_SUITE_P(EpisodeLevels, BotSweep, testing::ValuesIn(episodeLevels()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(BotSweep, TheEpisodesListTheirLevels) { EXPECT_GE(episodeLevels().size(), 12u); }

}  // namespace
