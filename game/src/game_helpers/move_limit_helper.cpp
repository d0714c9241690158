/*
 * Moves version of the limit. The level's moves, and any bought or granted moves, are held as
 * pending and announced by the base count-in; arrive() adds them to the counter at once. Each move
 * made spends one, and the shown number runs toward the new value over mCountDuration in update,
 * which also steps the flight and plays "normal" when a dialog opens.
 */
#include "game_helpers/move_limit_helper.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "animationeditor/scene_node.h"
#include "dialogs/buy_moves_time_window.h"
#include "dialogs/dialog_window_manager.h"
#include "format_string.h"

MoveLimitHelper::MoveLimitHelper(const std::string& uiResource, const std::string& uiTable, int moves,
                                 float countDuration)
    : LimitHelper(uiResource, uiTable, countDuration), mPending(moves) {
    label("WINDOW_STROKES", "s_steps_levels_times_steps_psd", "LIMIT_TITLE_MOVES");
}

std::string MoveLimitHelper::describe() const { return QV::formatString("limit moves %d", mRemaining); }

// Resetting to 0 makes the whole amount come in through the flight.
void MoveLimitHelper::showInitialCount() {
    mRemaining = 0;
    addMoves(mPending);
    playPanelMarker("init", false);
}

void MoveLimitHelper::addMoves(int moves) {
    mOld = mRemaining;
    // Replaces any amount still pending rather than adding to it.
    mPending = moves;
    announce(QV::formatString("%d", moves));
}

void MoveLimitHelper::fillBuyWindow(BuyMovesTimeWindow& window) {
    // Summed in 64 bits so the check cannot overflow itself. With 2147483640 remaining and 5
    // pending, adding 5 bought moves exceeds the int maximum, so grantFits is false.
    window.grantFits = int64_t(mRemaining) + mPending + kBoughtMoves <= std::numeric_limits<int>::max();
    window.openForMoves();
}

void MoveLimitHelper::arrive() {
    setCount(mRemaining + mPending, true);
    mPending = 0;
}

void MoveLimitHelper::setCount(int value, bool immediate) {
    mOld = mRemaining;
    // Clamped at 0, so a move made at 0 leaves 0.
    mRemaining = std::max(value, 0);
    if (mRemaining == 0) playPanelMarker("normal", true);
    if (immediate) {
        mCountTimer = 0.0f;
        showCounter(QV::formatString("%d", mRemaining));
    } else {
        // Deferred: update runs the shown number from mOld to mRemaining.
        mCountTimer = mCountDuration;
    }
}

void MoveLimitHelper::onMoveMade() {
    setCount(mRemaining - 1, false);
    tellChanged(mOld, mRemaining);
    if (mRemaining == 0) tellReached();
}

// Listeners are not told; the shown count just runs down to 0.
void MoveLimitHelper::takeRemaining() {
    mOld = mRemaining;
    mRemaining = 0;
    mCountTimer = mCountDuration;
}

void MoveLimitHelper::update(float dt) {
    if (mPreview) mPreview->update(dt);
    stepFlight(dt);
    DialogWindowManager* windows = DialogWindowManager::instancePointer();
    const bool dialog = windows && windows->isWindowOpen();
    // "normal" plays only on the frame a dialog opens, not every frame it stays open.
    if (dialog != mDialogSeen) {
        if (dialog) playPanelMarker("normal", false);
        mDialogSeen = dialog;
    }
    if (mCountTimer != 0.0f) {
        mCountTimer = std::max(mCountTimer - dt, 0.0f);
        // Shows mRemaining − step, with step truncated toward 0. Going from 10 to 0 with 0.6 s: at
        // the start −9.5 → −9 shows 9, halfway −4.5 → −4 shows 4, and at the end shows 0.
        const int step = static_cast<int>((mRemaining - mOld) * (mCountTimer / mCountDuration) + 0.5f);
        showCounter(QV::formatString("%d", mRemaining - step));
    }
}
