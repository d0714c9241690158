/*
 * A task that, on its update after the delay, hands back what a booster held: it lowers the
 * level's dialog count, lets the field refill and fall again, re-enables the gold panel and
 * refreshes its buttons, and logs the booster's kind.
 */
#include "game_helpers/unlocker_task.h"

#include "board/game_field.h"
#include "flow/game_level.h"
#include "game_helpers/bonus.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/booster_support.h"
#include "game_helpers/level_board.h"

UnlockerTask::UnlockerTask(BonusGoldHelper* panel, Bonus* booster, float delay)
    : panel(panel), booster(booster), kind(booster ? booster->getKind() : -1) {
    this->delay = delay;
    blockWhileWaiting = 1;
    blockWhileRunning = 0;
}

bool UnlockerTask::update(float) {
    if (GameLevel* level = currentGameLevel()) {
        level->decreaseDialogCount();
        if (GameField* field = level->getField()) {
            field->refillEnabled = true;
            field->fallEnabled = true;
        }
    }
    if (panel) {
        panel->enabled = true;
        panel->refreshButtons();
    }
    logBoosterDone(kind);
    return true;
}
