/*
 * A task that sets off one live bonus chip per update while the board is settled. It returns false
 * to stay queued and true once none is left, at which point it lowers the level's dialog count,
 * re-enables the panel, refreshes its buttons and logs the booster.
 */
#include "game_helpers/detonate_task.h"

#include <algorithm>
#include <iterator>

#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "flow/game_level.h"
#include "game_helpers/bonus.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/booster_support.h"
#include "game_helpers/level_board.h"

// The kind is captured now, -1 without a booster, so the final log needs nothing from the booster.
DetonateTask::DetonateTask(BonusGoldHelper* panel, Bonus* booster)
    : panel(panel), booster(booster), kind(booster ? booster->getKind() : -1) {
    delay = kDelay;
    blockWhileWaiting = 0;
    blockWhileRunning = 0;
}

bool DetonateTask::update(float) {
    GameLevel* level = currentGameLevel();
    GameField* field = level ? level->getField() : nullptr;
    if (field && field->chipManager) {
        // One bonus chip per still board: each explosion settles before the next.
        if (field->unsettled || field->hasEmptyOrMovingCell()) return false;
        for (Chip* chip : field->chipManager->pool) {
            if (!isLiveBonusChip(chip) ||
                std::find(mRefused.begin(), mRefused.end(), chip) != mRefused.end())
                continue;
            // Both values are taken before destroy, so that a refusal can be told from a hit
            // already spent.
            const bool alreadyHit = chip->hitThisFrame != 0;  // then destroy does nothing this frame
            const auto layers = std::distance(chip->behaviors.begin(), chip->behaviors.end());
            chip->destroy(field, true, false);
            // A chip that was not already hit and is still alive with the same number of layers
            // refused. It is skipped on later updates; a chip that was already hit is tried again.
            if (!alreadyHit && !chip->destroyed &&
                std::distance(chip->behaviors.begin(), chip->behaviors.end()) == layers)
                mRefused.push_back(chip);
            // Stops after one chip, so the next waits until the board settles.
            return false;
        }
    }
    // Also reached with no level or field; then only the panel and the log are handled.
    if (level) level->decreaseDialogCount();
    if (panel) {
        panel->enabled = true;
        panel->refreshButtons();
    }
    logBoosterDone(kind);
    return true;
}
