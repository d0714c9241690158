/*
 * ArrowBonus fires its introduction through Bonus::start with the board held. When that scene
 * ends, onSceneEffectFinished chooses up to kArrows chips, taking goal chips before others. For
 * each chosen chip it schedules a destroy task, staggered by kArrowGap, and plays a copy of the
 * arrow scene. An UnlockerTask is queued last to give the panel back once the arrows are done.
 */
#include "game_helpers/arrow_bonus.h"

#include <vector>

#include "animationeditor/scene_node.h"
#include "board/behavior_kind.h"
#include "board/board_random.h"
#include "board/cell.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/task.h"
#include "game_helpers/booster_support.h"
#include "game_helpers/level_board.h"
#include "game_helpers/level_goal_kind.h"
#include "game_helpers/unlocker_task.h"

namespace {

constexpr char kArrowScene[] = "bonus_arrow_effect_xml";
constexpr int kArrowLayer = 1000;
constexpr float kArrowGap = 0.3f;  // seconds between two arrows
constexpr float kHitTime = 0.6f;   // seconds from an arrow's start to its hit

// Fixtures are never secondary targets and never tile targets. Rising chips can still be picked
// through the rising-chip goal branch.
bool isFixture(const Chip* chip) {
    return chip->hasBehavior(kFallingLevelGoal) || chip->hasBehavior(kChipUp) || chip->hasBehavior(kChipGenerator);
}

// Draws up to `count` entries at random, each once.
void draw(std::vector<Chip*>& from, std::vector<Chip*>& into, size_t count) {
    // The cap is the total size of `into`, so a second call only fills the slots left over. For
    // example, three primary picks leave room for at most two secondary ones. Each pick is erased
    // from `from`, so no chip is drawn twice.
    while (into.size() < count && !from.empty()) {
        const size_t pick = static_cast<size_t>(boardRand()) % from.size();
        into.push_back(from[pick]);
        from.erase(from.begin() + static_cast<long>(pick));
    }
}

}  // namespace

ArrowBonus::ArrowBonus(int goalKindA, int goalKindB)
    : goalKindA(goalKindA),
      goalKindB(goalKindB),
      arrowScene(loadBoosterScene(kArrowScene, {"init_0", "init_1", "init_2"})) {}

ArrowBonus::~ArrowBonus() { delete arrowScene; }

void ArrowBonus::onSceneEffectFinished(SceneEffect*) {
    // Cleared first so the destructor no longer touches this effect, which the board now deletes.
    introEnded();
    GameField* field = currentGameField();
    if (!field || !field->chipManager) return;
    auto goalSet = [this](int kind) { return goalKindA == kind || goalKindB == kind; };
    std::vector<Chip*> primary;
    std::vector<Chip*> secondary;
    // The first matching goal branch files a chip as primary. A chip matching no goal is secondary
    // only when it is not a fixture.
    for (Chip* chip : field->chipManager->pool) {
        if (chip->destroyed) continue;
        const Cell* cell = field->getCell(chip->position.x, chip->position.y);
        if (goalSet(kGoalChipUp) && chip->hasBehavior(kChipUp)) {
            primary.push_back(chip);
        } else if (goalSet(kGoalChips) &&
                   (chip->hasBehavior(kWall) || chip->hasBehavior(kDWall) || chip->hasBehavior(kCWall))) {
            primary.push_back(chip);
        } else if (goalSet(kGoalStrongWalls) && chip->hasBehavior(kStrongWall)) {
            primary.push_back(chip);
        } else if (goalSet(kGoalTiles) && cell && cell->solidity > 1 && !isFixture(chip)) {
            primary.push_back(chip);
        } else if (!isFixture(chip)) {
            secondary.push_back(chip);
        }
    }
    std::vector<Chip*> targets;
    draw(primary, targets, kArrows);
    draw(secondary, targets, kArrows);

    const float c = static_cast<float>(field->cellSize);
    for (size_t k = 0; k < targets.size(); ++k) {
        const Chip* chip = targets[k];
        // Arrow k starts at 0.3·k s and hits 0.6 s later, so five arrows hit at 0.6, 0.9, 1.2, 1.5
        // and 1.8 s.
        const float t = kArrowGap * static_cast<float>(k);
        field->addDestroyChipInCellTask(static_cast<int>(chip->position.x), static_cast<int>(chip->position.y),
                                        t + kHitTime);
        const float y = chip->position.y;
        // The start marker depends on the target's row: rows below 3, rows 3 to 5, and the rest.
        const char* marker = y < 3.0f ? "init_0" : y < 6.0f ? "init_1" : "init_2";
        // Without a loaded arrow scene the chips are still destroyed on schedule, only unseen.
        if (arrowScene)
            field->effectList()->add(new SceneEffect(arrowScene->clone(nullptr), kArrowScene, kArrowLayer,
                                                     QV::Vector2<float>(chip->position.x * c, y * c), t, marker));
    }
    field->taskManager->addTask(
        new UnlockerTask(panel, this, kArrowGap * static_cast<float>(targets.size()) + 0.1f));
}
