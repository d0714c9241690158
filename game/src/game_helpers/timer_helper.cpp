/*
 * Counts a time limit in seconds. Added seconds wait in mPending and are announced, then arrive
 * clamps them into mRemaining. update counts mRemaining down only when no window or dialog is
 * open, the field has begun and has no tasks, the timer is running, no tutorial lesson is active
 * and the state is counting. takeRemaining instead runs the shown clock from the old value down to
 * zero over mCountDuration.
 */
#include "game_helpers/timer_helper.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "board/game_field.h"
#include "board/task.h"
#include "dialogs/buy_moves_time_window.h"
#include "dialogs/dialog_window_manager.h"
#include "flow/game_level.h"
#include "format_string.h"
#include "tutorial/tutorial_registry.h"

TimerHelper::TimerHelper(const std::string& uiResource, const std::string& uiTable, float seconds,
                         float countDuration)
    : LimitHelper(uiResource, uiTable, countDuration), mPending(seconds) {
    label("WINDOW_TIME", "s_time_levels_times_steps_psd", "LIMIT_TITLE_TIME");
}

std::string TimerHelper::clock(float seconds) {
    const int whole = static_cast<int>(seconds);
    // Truncates to whole seconds: 125.7 shows "02:05".
    return QV::formatString("%02d:%02d", whole / 60, whole % 60);
}

std::string TimerHelper::describe() const {
    return QV::formatString("limit time %.1f", static_cast<double>(mRemaining));
}

void TimerHelper::showInitialCount() {
    // Starting at zero lets the level's own seconds arrive the same way bought seconds do.
    mRemaining = 0.0f;
    addTime(mPending);
    playPanelMarker("init", false);
}

void TimerHelper::addTime(float seconds) {
    mOld = mRemaining;
    mPending = seconds;
    announce(clock(seconds));
}

void TimerHelper::fillBuyWindow(BuyMovesTimeWindow& window) {
    // Far enough up a float's range the bought seconds round away.
    const float held = mRemaining + mPending;
    // True only while adding 15 s to what is held still raises it by at least 14 s in float
    // arithmetic.
    window.grantFits = (held + kBoughtSeconds) - held >= kBoughtSeconds - 1.0f;
    window.openForTime();
}

void TimerHelper::arrive() {
    mRemaining = std::max(mRemaining + mPending, 0.0f);
    showCounter(clock(mRemaining));
    mPending = 0.0f;
}

void TimerHelper::setRemaining(float seconds) {
    mRemaining = std::max(seconds, 0.0f);
    mCountTimer = 0.0f;
    showCounter(clock(mRemaining));
}

void TimerHelper::takeRemaining() {
    mOld = mRemaining;
    mRemaining = 0.0f;
    mCountTimer = mCountDuration;
}

void TimerHelper::update(float dt) {
    if (mPreview) mPreview->update(dt);
    DialogWindowManager* windows = DialogWindowManager::instancePointer();
    if (windows && windows->isWindowOpen()) return;
    stepFlight(dt);
    GameLevel* gameLevel = level();
    GameField* field = gameLevel ? gameLevel->getField() : nullptr;
    if (field && !field->levelBegun) return;
    if (!mRunning || isTutorialLessonActive(getTutorialSequences())) return;
    // Counting out the taken rest: with mOld 30, a duration of 2 and a timer of 1, the clock shows
    // 00:15. The normal count is skipped meanwhile.
    if (mCountTimer > 0.0f) {
        mCountTimer = std::max(mCountTimer - dt, 0.0f);
        showCounter(clock(mCountTimer / mCountDuration * mOld));
        return;
    }
    if (gameLevel && gameLevel->openDialogCount() > 0) return;
    if (field && field->taskManager->size() > 0) return;
    if (mState != kCounting) return;
    const float before = mRemaining;
    mRemaining = std::max(mRemaining - dt, 0.0f);
    // "warning" plays once, on the step that crosses 10 s from above.
    if (before > 10.0f && mRemaining <= 10.0f) playPanelMarker("warning", false);
    showCounter(clock(mRemaining));
    // Only whole-second changes are reported: going from 12.3 to 11.9 reports 12 to 11.
    if (static_cast<int>(before) != static_cast<int>(mRemaining))
        tellChanged(static_cast<int>(before), static_cast<int>(mRemaining));
    // Requiring before > 0 means a timer that was already empty does not report again.
    if (before > 0.0f && isExhausted()) tellReached();
}
