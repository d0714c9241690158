// board_sim's bot: it plays a level by itself, a random matching swap at a
// time with the board's own random numbers, settling after each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_helpers/sim_run.h"

namespace {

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

}  // namespace
