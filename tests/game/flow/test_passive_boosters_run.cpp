// The passive boosters in the game itself: a fresh profile holding all three
// plays the first level, whose first lesson becomes active when the moves
// have been counted in. While a lesson is active the boosters wait; once the
// lessons are done they go off in order and their flags leave the saved profile.
#include <gtest/gtest.h>

#include <string>

#include "player/game_properties.h"
#include "player/platform_config.h"
#include "support/temp_dir.h"
#include "game/flow/game_run.h"

namespace {

using namespace gamerun;

void prepareRun(const qvtest::TempDir& dir, const std::string& script) {
    prepareFolders(dir, script);
    PlatformConfig config(1, {});
    GameProperties properties(dir.file("data/Varnel/Glimvale/"));
    properties.profile()->mFullScreen = 0;
    for (uint8_t& flag : properties.profile()->mPassiveBoosters) flag = 1;
    properties.saveProfile();
}

TEST(PassiveBoostersRun, AnActiveLessonHoldsThemUntilItIsDone) {
    // Ten seconds with the lesson's window up: nothing goes off.
    qvtest::TempDir held;
    prepareRun(held, playIntoTheFirstLevel() + "1700 close\n");
    const std::string heldLog = runGame(held);
    EXPECT_NE(heldLog.find("Level started: meadow_1"), std::string::npos) << heldLog;
    EXPECT_EQ(heldLog.find("Passive booster"), std::string::npos) << heldLog;
    const std::string heldDump = saveDump(profileFile(held));
    for (const char* line : {"profile.passive_booster.0 = 1", "profile.passive_booster.1 = 1", "profile.passive_booster.2 = 1"})
        EXPECT_TRUE(hasLine(heldDump, line)) << line << " in\n" << heldDump;

    // The lesson's swap, then the two lessons on the goal and the moves closed: they go off in order.
    qvtest::TempDir done;
    prepareRun(done, playIntoTheFirstLevel() + "1510 swap 2 8 2 9\n1600 button btnClose\n1700 button btnClose\n2300 close\n");
    const std::string log = runGame(done);
    EXPECT_EQ(errorLines(log, "; the level plays without it"), "");
    expectInOrder(log, {"Level started: meadow_1", "Passive booster: color plays 'color'", "Passive booster done: color",
                        "Passive booster: moves plays 'moves'", "Passive booster done: moves",
                        "Passive booster: boom plays 'plus'", "Passive booster done: boom"});
    const std::string dump = saveDump(profileFile(done));
    for (const char* line : {"profile.passive_booster.0 = 0", "profile.passive_booster.1 = 0", "profile.passive_booster.2 = 0"})
        EXPECT_TRUE(hasLine(dump, line)) << line << " in\n" << dump;
}

}  // namespace
