/*
 * Once its effect ends, adds 15 seconds to a time limit (kind 2) or five moves otherwise, through
 * the limit's own count-in, then releases the booster.
 */
#include "game_helpers/moves_passive_bonus.h"

#include "game_helpers/move_limit_helper.h"
#include "game_helpers/timer_helper.h"

MovesPassiveBonus::MovesPassiveBonus(LimitHelper* limit, GoalsHelper* goals)
    : mLimit(limit), mIsTime(limit && limit->getKind() == 2), mGoals(goals) {}

void MovesPassiveBonus::onEffectEnded() {
    if (mLimit && mIsTime) static_cast<TimerHelper*>(mLimit)->addTime(kSeconds);
    else if (mLimit) static_cast<MoveLimitHelper*>(mLimit)->addMoves(kMoves);
    release();
}
