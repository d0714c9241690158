/*
 * Sweeps lightning along every second row once the bonus's intro scene ends. Each odd row (1, 3, 5
 * and so on, up to gridHeight) gets chip-destroy tasks from the middle column outward, two light
 * effects flying from the middle to each edge, and one sound. An UnlockerTask then hands control
 * back after one row's sweep plus one row gap.
 */
#include "game_helpers/light_bonus.h"

#include "board/cell.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/task.h"
#include "board/view/field_effects.h"
#include "board/view/sound_effect.h"
#include "game_helpers/booster_support.h"
#include "game_helpers/level_board.h"
#include "game_helpers/unlocker_task.h"

namespace {

constexpr char kSound[] = "light_bonus_sound";
constexpr char kLight[] = "light_fx";
constexpr float kStepTime = 0.05f;  // seconds from one cell of a row to the next outward
constexpr float kRowTime = 0.125f;  // seconds from one row to the next

int gLightSound = 0;  // registered once for the run

}  // namespace

LightBonus::LightBonus() { boosterSound(gLightSound, kSound); }

void LightBonus::onSceneEffectFinished(SceneEffect*) {
    introEnded();
    GameField* field = currentGameField();
    if (!field) return;
    const int middle = field->gridWidth / 2;
    const float c = static_cast<float>(field->cellSize);
    GameFieldEffectList* effects = field->effectList();
    // Row r starts at 0.125·r seconds, and each step out from the middle adds 0.05. With gridWidth
    // 9, middle is 4: row 1 strikes column 4 at 0.125, columns 3 and 5 at 0.175, and columns 0 and
    // 8 at 0.325.
    for (int row = 1; row <= field->gridHeight; row += 2) {
        const float rowStart = kRowTime * static_cast<float>(row);
        for (int i = 0; i <= middle; ++i) {
            const float delay = kStepTime * static_cast<float>(i) + rowStart;
            auto strike = [&](int column) {
                const Cell* cell = field->cellAt(column, row);
                // Only cells holding a chip get a task, so empty or missing cells cost nothing.
                // The lambda reads `delay` by reference, so it uses the current step's value.
                if (cell && cell->chip) field->addDestroyChipInCellTask(column, row, delay);
            };
            strike(middle - i);
            // At i = 0 both sides are the middle column, so it is struck once.
            if (i > 0) strike(middle + i);
        }
        const float y = (static_cast<float>(row) + 0.5f) * c;
        const QV::Vector2<float> centre((static_cast<float>(middle) + 0.5f) * c, y);
        // Each light takes as long as the sweep of one half row (0.05·middle), and both start with
        // their row.
        const float duration = kStepTime * static_cast<float>(middle);
        effects->add(new FlyingEffect(kLight, centre, QV::Vector2<float>(0.0f, y), duration, rowStart));
        effects->add(new FlyingEffect(kLight, centre, QV::Vector2<float>(static_cast<float>(field->gridWidth - 1) * c, y),
                                      duration, rowStart));
        effects->add(new SoundEffect(gLightSound, rowStart, kSound));
    }
    // The delay is one row's sweep (0.05·middle) plus one row gap (0.125), counted from the moment
    // this runs.
    field->taskManager->addTask(new UnlockerTask(panel, this, kStepTime * static_cast<float>(middle) + kRowTime));
}
