/*
 * Loads the detonate scene once per booster. When the intro finishes, sends a clone of it from the
 * board centre to every live bonus chip, then queues a DetonateTask that sets those chips off.
 * canUse is true while any live bonus chip exists.
 */
#include "game_helpers/detonate_bonus.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/task.h"
#include "board/view/chip_scene_effect.h"
#include "game_helpers/booster_support.h"
#include "game_helpers/detonate_task.h"
#include "game_helpers/level_board.h"

namespace {
constexpr char kDetonateScene[] = "bonus_detonate_effect_xml";
}

// The loaded scene may be null; the marks then fly without a scene.
DetonateBonus::DetonateBonus() : detonateScene(loadBoosterScene(kDetonateScene, {"init"})) {}

DetonateBonus::~DetonateBonus() { delete detonateScene; }

bool DetonateBonus::canUse() {
    GameField* field = currentGameField();
    if (!field || !field->chipManager) return false;
    for (const Chip* chip : field->chipManager->pool)
        if (isLiveBonusChip(chip)) return true;
    return false;
}

void DetonateBonus::onSceneEffectFinished(SceneEffect*) {
    introEnded();
    GameField* field = currentGameField();
    if (!field || !field->chipManager) return;
    const float c = static_cast<float>(field->cellSize);
    // The board spans rows 0 to gridHeight, hence gridHeight+1. For example, 9 columns, gridHeight
    // 8 and cell size 80 give a centre of (360, 360).
    const QV::Vector2<float> centre(static_cast<float>(field->gridWidth) * c / 2.0f,
                                    static_cast<float>(field->gridHeight + 1) * c / 2.0f);
    for (Chip* chip : field->chipManager->pool) {
        if (!isLiveBonusChip(chip)) continue;
        // Each mark gets its own clone with its "init" marker playing.
        AE::ISceneNode* mark = detonateScene ? detonateScene->clone(nullptr) : nullptr;
        if (mark)
            if (AE::Marker* init = mark->findMarker("init")) init->play(true);
        field->effectList()->add(new ChipSceneEffect(mark, chip, centre, kMarkFlight, field->cellSize));
    }
    // Queued after every mark has been added, with the panel, so the task can hand the panel back.
    field->taskManager->addTask(new DetonateTask(panel, this));
}
