/*
 * Once the booster's intro scene finishes, picks up to three columns, queues a timed destroy for
 * every chip in them from the top down, and adds a sound and a meteor flight for each. If any
 * column holds a cell or chip matching one of the two goal kinds, one such column, drawn at
 * random, is taken first. An UnlockerTask is queued last with the panel, this booster and the
 * flight time.
 */
#include "game_helpers/comet_bonus.h"

#include <algorithm>
#include <vector>

#include "board/behavior_kind.h"
#include "board/board_random.h"
#include "board/cell.h"
#include "board/chip.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/task.h"
#include "board/view/field_effects.h"
#include "board/view/sound_effect.h"
#include "flow/game_state_manager.h"
#include "game_helpers/booster_support.h"
#include "game_helpers/level_board.h"
#include "game_helpers/level_goal_kind.h"
#include "game_helpers/unlocker_task.h"

namespace {

constexpr char kSound[] = "comet_bonus_sound";
constexpr char kMeteor[] = "meteorite_fx";
constexpr int kMeteors = 3;
constexpr float kMeteorGap = 0.3f;    // seconds between two meteors
constexpr float kCellTime = 0.125f;   // seconds a meteor takes per cell

int gCometSound = 0;  // registered once for the run

// Checks rows 1 to gridHeight only, so a column that is solid everywhere except row 0 is not
// playable.
bool playableColumn(const GameField* field, int column) {
    for (int row = 1; row <= field->gridHeight; ++row)
        if (const Cell* cell = field->cellAt(column, row); cell && cell->solidity > 0) return true;
    return false;
}

}  // namespace

CometBonus::CometBonus(int goalKindA, int goalKindB) : goalKindA(goalKindA), goalKindB(goalKindB) {
    boosterSound(gCometSound, kSound);
}

void CometBonus::onSceneEffectFinished(SceneEffect*) {
    introEnded();
    GameField* field = currentGameField();
    if (!field) return;
    const int width = field->gridWidth;
    const int height = field->gridHeight;
    auto goalSet = [this](int kind) { return goalKindA == kind || goalKindB == kind; };

    std::vector<int> goalColumns;
    for (int column = 0; column < width; ++column) {
        for (int row = 1; row <= height; ++row) {
            const Cell* cell = field->cellAt(column, row);
            if (!cell) continue;
            const Chip* chip = cell->chip && !cell->chip->destroyed ? cell->chip : nullptr;
            const bool goal =
                (goalSet(kGoalTiles) && cell->solidity > 1) ||
                (chip && ((goalSet(kGoalChips) &&
                           (chip->hasBehavior(kWall) || chip->hasBehavior(kDWall) || chip->hasBehavior(kCWall))) ||
                          (goalSet(kGoalStrongWalls) && chip->hasBehavior(kStrongWall)) ||
                          (goalSet(kGoalChipUp) && chip->hasBehavior(kChipUp))));
            if (goal) {
                goalColumns.push_back(column);
                // A column is listed once, at its first goal cell from the top.
                break;
            }
        }
    }

    std::vector<int> columns;
    if (!goalColumns.empty())
        columns.push_back(goalColumns[static_cast<size_t>(boardRand()) % goalColumns.size()]);
    // A narrow board has fewer than three columns to give: the draw stops at what it has.
    int available = 0;
    for (int column = 0; column < width; ++column)
        available += playableColumn(field, column) || std::find(columns.begin(), columns.end(), column) != columns.end();
    const size_t wanted = static_cast<size_t>(std::min(kMeteors, available));
    while (columns.size() < wanted) {
        // Retries random columns until it finds one that is unused and playable.
        const int column = boardRand() % width;
        if (std::find(columns.begin(), columns.end(), column) == columns.end() && playableColumn(field, column))
            columns.push_back(column);
    }
    // Sorted so meteors launch left to right.
    std::sort(columns.begin(), columns.end());

    GameStateManager* states = GameStateManager::instancePointer();
    const bool portrait = states && states->getOrientation() == 1;
    // All four values are in cells or seconds. When getOrientation() is not 1 and height is 8, the
    // meteor flies from -2 to 11 cells in 13 × 0.125 = 1.625 s with a 0.25 s entry. When it is 1
    // and height is 8, it flies from -9 to 18 in 3.375 s with a 1.125 s entry.
    const float from = portrait ? -static_cast<float>(height + 1) : -2.0f;
    const float to = portrait ? 2.0f * static_cast<float>(height + 1) : static_cast<float>(height + 3);
    const float flight = portrait ? 0.375f * static_cast<float>(height + 1) : static_cast<float>(height + 5) * kCellTime;
    const float entry = portrait ? kCellTime * static_cast<float>(height + 1) : 0.25f;
    const float c = static_cast<float>(field->cellSize);
    GameFieldEffectList* effects = field->effectList();
    for (size_t i = 0; i < columns.size(); ++i) {
        const int column = columns[i];
        // Meteors launch at 0.3, 0.6 and 0.9 s.
        const float launch = kMeteorGap * static_cast<float>(i + 1);
        for (int row = 1; row <= height; ++row) {
            const Cell* cell = field->cellAt(column, row);
            if (cell && cell->chip)
                field->addDestroyChipInCellTask(column, row, launch + entry + kCellTime * static_cast<float>(row));
        }
        effects->add(new SoundEffect(gCometSound, launch + entry, kSound));
        const float x = (static_cast<float>(column) + 0.5f) * c;
        effects->add(new FlyingEffect(kMeteor, QV::Vector2<float>(x, from * c), QV::Vector2<float>(x, to * c), flight,
                                      launch));
    }
    field->taskManager->addTask(new UnlockerTask(panel, this, flight));
}
