/*
 * Fills and opens the window shown after a failed level. onBuilt binds the close and replay
 * buttons, listens to the two panel markers and finds the score text. open then builds if needed
 * and writes the title, score, up to two goal rows and the hint. It lays out the rows by playing
 * "goalsN", fills the friends panel and shows the window queued. The hint says the player was
 * close only when every goal reached at least three quarters of its target.
 */
#include "dialogs/fail_level_window.h"

#include <algorithm>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/level_window_social.h"
#include "dialogs/window_nodes.h"
#include "format_string.h"
#include "game_helpers/level_goal_kind.h"

namespace {

// A player at three quarters of every goal was close; below that the hint only invites a retry.
constexpr int64_t kCloseNumerator = 3, kCloseDenominator = 4;

constexpr float kGoalIconSize = 48.0f;

// One goal's row: its icon, fitted to the row, and "done of target".
void fillGoalRow(AE::ISceneNode* row, const std::string& table, const std::string& sprite, int32_t done,
                 int32_t target) {
    if (!row) return;
    if (AE::ISceneNode* icon = row->findNode("#icon")) {
        window_nodes::setSprite(icon, table, sprite);
        const QV::Vector2<float> size = icon->getSize();
        if (size.x > 0.0f && size.y > 0.0f) {
            // One scale from the longer side keeps the icon's proportions: a 96 by 64 sprite gets
            // 48 / 96 = 0.5 on both axes.
            const float scale = kGoalIconSize / std::max(size.x, size.y);
            icon->setScaleX(scale);
            icon->setScaleY(scale);
        }
    }
    if (AE::TextSceneNode* text = window_nodes::text(row, "#text")) {
        text->mTranslate = false;
        text->setText(translatedWithNumbers("FAIL_GOAL_PROGRESS", done, target));
    }
    row->setEnabled(true);
}

}  // namespace

FailLevelWindow::FailLevelWindow(Build when)
    : DialogWindow("fail_level_window_ui", "FailLevelWindow", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
}

void FailLevelWindow::onBuilt() {
    bindButton("btnClose", this, &FailLevelWindow::onCloseClicked);
    bindButton("btnReplay", this, &FailLevelWindow::onReplayClicked);
    mLeftPanelMarker = mScene->findMarker("leftPanel");
    mBottomPanelMarker = mScene->findMarker("bottomPanel");
    if (mLeftPanelMarker) mLeftPanelMarker->addListener(this);
    if (mBottomPanelMarker) mBottomPanelMarker->addListener(this);
    mScoreNode = window_nodes::text(mScene, "#score");
    if (mScoreNode) mScoreNode->mTranslate = false;
}

FailLevelWindow::~FailLevelWindow() {
    if (mLeftPanelMarker) mLeftPanelMarker->removeListener(this);
    if (mBottomPanelMarker) mBottomPanelMarker->removeListener(this);
}

void FailLevelWindow::open(const LevelPreview& level, int32_t score, const FailProgress& progress) {
    // build does nothing once the window is built, so every open may call it; the scene and nodes
    // used below exist only after it.
    build();
    mLevel = level;
    if (AE::Marker* stars = mScene->findMarker("stars0")) stars->play(true);
    if (mScoreNode) mScoreNode->setText(translatedWithNumber("FAIL_SCORE", score));
    window_nodes::setText(window_nodes::text(mScene, "#title"),
                          progress.outOfTime ? "FAIL_LEVEL_TIME_TEXT" : "FAIL_LEVEL_TEXT", true);
    bool close = true;
    int rows = 0;
    for (int i = 0; i < 2; ++i) {
        // Score goals and empty slots get no row; the others fill #goal1 then #goal2 in order, so
        // a lone goal in the second slot still lands in #goal1.
        if (progress.goalKinds[i] == kGoalNone || progress.goalKinds[i] == kGoalScore) continue;
        // Done is capped at the target, so an overshoot reads as target of target and still counts
        // as close.
        const int32_t done = std::min(progress.done[i], progress.target[i]);
        fillGoalRow(mScene->findNode(QV::formatString("#goal%d", ++rows)), "targets_sprites_lua",
                    getLevelGoalSpriteName(progress.goalKinds[i]), done, progress.target[i]);
        // The 64-bit products keep the comparison from overflowing; 30 of 40 gives 120 >= 120,
        // which is close, while 29 of 40 gives 116 and is not.
        close = close && int64_t(done) * kCloseDenominator >= int64_t(progress.target[i]) * kCloseNumerator;
    }
    if (rows == 0) {
        // Without goal kinds the level asks for its first star's score.
        const int32_t target = level.starThresholds[0];
        fillGoalRow(mScene->findNode("#goal1"), "level_sprites_lua", "level_star", std::min(score, target), target);
        close = int64_t(score) * kCloseDenominator >= int64_t(target) * kCloseNumerator;
        rows = 1;
    }
    // An unused second row is hidden; with two rows both stay as filled.
    if (rows < 2) window_nodes::enable(mScene->findNode("#goal2"), false);
    if (AE::Marker* layout = mScene->findMarker(QV::formatString("goals%d", rows))) layout->play(true);
    window_nodes::setText(window_nodes::text(mScene, "#hint"), close ? "FAIL_LEVEL_HINT_CLOSE" : "FAIL_LEVEL_HINT",
                          true);
    if (AE::TextSceneNode* number = window_nodes::text(mScene, "#levelNum")) {
        number->mTranslate = false;
        number->setText(levelNumberText(level));
    }
    mFriends.open(mRoot, mScene, level.levelId, level.bestScore);
    // A window already up is only refilled; otherwise it is queued, so the manager may hold it
    // back behind a window on screen.
    if (mState != Shown && mState != Showing) show(true);
}

void FailLevelWindow::onCloseClicked() {
    // Clicks count only while fully shown, so a press during the show or hide animation sets no
    // result.
    if (mState != Shown) return;
    mResult = Closed;
    hide();
}

void FailLevelWindow::onReplayClicked() {
    if (mState != Shown) return;
    mResult = Replay;
    hide();
}

void FailLevelWindow::relayout() {
    DialogWindow::relayout();
    mFriends.place();
}
