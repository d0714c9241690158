#pragma once

// What the runs of the boosters panel share: a level of their own on the map's
// first stone, a profile holding the boosters they need, and where the panel's
// buttons stand.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "player/game_properties.h"
#include "player/platform_config.h"
#include "support/temp_dir.h"
#include "game/flow/game_run.h"

namespace gamerun {

// Where the panel's buttons stand on a 1280 x 720 screen: a column at the right.
constexpr int kPanelX = 1215;
inline int slotY(int slot) { return 195 + 110 * slot; }

// On an upright 720 x 1280 screen: a row under the board.
constexpr int kUprightPanelY = 1128;
inline int uprightSlotX(int slot) { return 195 + 110 * slot; }

inline std::string clickSlot(int frame, int slot, bool upright = false) {
    const int x = upright ? uprightSlotX(slot) : kPanelX;
    const int y = upright ? kUprightPanelY : slotY(slot);
    return std::to_string(frame) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// A 9 x 9 level of plain chips with bonus chips in its middle rows (for the
// detonator), 30 moves and an easy score goal.
constexpr char kBoosterLevel[] = R"(
local layout = {
    "R G B Y M R G B Y",
    "G B Y M R G B Y M",
    "B Y M R G B Y M R",
    "Y M WaveHor_R G B Y Bomb_M R G",
    "M R G B Y M R G B",
    "R G B Y M R WaveVer_G B Y",
    "G B Y M R G B Y M",
    "B Y M R G B Y M R",
    "Y M R G B Y M R G",
}
local field = { Grid = { Cells = {} }, AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y", "Simple_M" }, Chips = {} }
field.LevelLimit = 30
field.LevelLimitType = 0
field.LevelGoals = { 0, 0 }
field.stars = { 90000, 95000, 99000 }
for row = 1, #layout do
    local column = 0
    for token in layout[row]:gmatch("%S+") do
        local name = #token == 1 and ("Simple_" .. token) or token
        table.insert(field.Chips, { Type = name, PosX = column, PosY = row })
        column = column + 1
    end
end
GameField = field
)";

// The profile's boosters: those unlocked (panel order), the stock of each kind,
// the silver, the passive boosters unlocked and whether the start window is
// to point out the newest of them.
struct Stock {
    std::vector<int32_t> unlocked;
    int32_t counts[4];
    int32_t silver;
    std::vector<int32_t> unlockedPassive = {};
    bool passiveNotice = false;
};

// The run's content: the game's, with an episode of one level (our own
// layout in place of the sixth meadow level, which has no lessons, or of the
// level a booster's lesson belongs to; an empty layout keeps the content's
// level and its lessons) on the map's first stone; the profile holds the given
// boosters and silver.
inline void prepareBoosterRun(const qvtest::TempDir& dir, const std::string& script, const Stock& stock,
                              const std::string& level = kBoosterLevel, const std::string& stem = "meadow_6") {
    copyContent(dir);
    if (!level.empty()) {
        qvtest::writeFile(dir.file("media/levels/" + stem + ".lua"), level);
        // Our layout brings none of the board elements that level's own lessons point at.
        if (std::filesystem::exists(dir.file("media/tutorial/" + stem + ".lua")))
            qvtest::writeFile(dir.file("media/tutorial/" + stem + ".lua"), "lessons = {}\n");
    }
    oneLevelEpisode(dir, stem, "2");
    prepareFolders(dir, script);
    PlatformConfig config(1, {});
    GameProperties properties(dir.file("data/Varnel/Glimvale/"));
    PlayerProfile* profile = properties.profile();
    profile->mFullScreen = 0;
    profile->mUnlockedBoosters = stock.unlocked;
    for (int kind = 0; kind < 4; ++kind) profile->mBoosterCounts[kind] = stock.counts[kind];
    profile->mSilver = stock.silver;
    profile->mUnlockedPassiveBoosters = stock.unlockedPassive;
    profile->mPassiveUnlockNotice = stock.passiveNotice ? 1 : 0;
    properties.saveProfile();
}

}  // namespace gamerun
