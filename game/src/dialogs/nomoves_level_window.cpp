/*
 * Runs the window shown when a level runs out of moves or time: it offers a paid extension in
 * silver, or ending the level. The setters store the opener's goals, title and limit kind and show
 * them at once if the scene exists; otherwise they are applied when the scene is built.
 * updateGoalChecks then marks each goal's progress and shows the window. Continue spends the price
 * and keeps the grant, while End Level just closes; the result says which was chosen.
 */
#include "dialogs/nomoves_level_window.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/level_preview.h"
#include "dialogs/purchase_window_parts.h"
#include "dialogs/window_nodes.h"
#include "format_string.h"
#include "player/owned_amount.h"
#include "game_helpers/level_goal_kind.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/progress_saver.h"
#include "player/store.h"
#include "ui/ui_widget.h"

namespace {

PlayerProfile* player() {
    GameProperties* properties = GameProperties::instancePointer();
    return properties ? properties->profile() : nullptr;
}

AE::ISceneNode* child(AE::ISceneNode* panel, const char* name) { return panel ? panel->findNode(name) : nullptr; }

}  // namespace

NomovesLevelWindow::NomovesLevelWindow(Build when)
    : DialogWindow("nomoves_level_window_ui", "NomovesLevelWindow", "gui", Build::OnFirstOpen) {
    // The base is told to wait, and the build happens here only after this class is constructed,
    // and only when asked to build now.
    if (when == Build::Now) build();
}

void NomovesLevelWindow::onBuilt() {
    bindButton("btnContinue", this, &NomovesLevelWindow::onContinueClicked);
    bindButton("btnEndLevel", this, &NomovesLevelWindow::onEndLevelClicked);
    findNodes();
    // Values set before the scene existed are applied now, in this order.
    if (mLimitKindSet) showLimitKind();
    if (mLevelTitleSet) showLevelNumber();
    if (mGoalsSet) showGoals();
}

// Wraps a scene that already exists, so only the nodes are looked up.
NomovesLevelWindow::NomovesLevelWindow(AE::ISceneNode* scene) : DialogWindow(scene, "NomovesLevelWindow") { findNodes(); }

void NomovesLevelWindow::findNodes() {
    mGoalPanels[0] = mScene->findNode("target1");
    mGoalPanels[1] = mScene->findNode("target2");
    mScoreTargetText = window_nodes::text(mScene, "#score_target_text");
    mGoldText = window_nodes::text(mScene, "#gold");
    mSilverText = window_nodes::text(mScene, "#silver");
}

void NomovesLevelWindow::setGoals(int firstKind, int secondKind, int firstTarget, int secondTarget, int scoreTarget) {
    mGoalKinds[0] = firstKind;
    mGoalKinds[1] = secondKind;
    mGoalTargets[0] = firstTarget;
    mGoalTargets[1] = secondTarget;
    mScoreTarget = scoreTarget;
    mGoalsSet = true;
    // The count is taken here too, so it holds even while the window is unbuilt and showGoals has
    // not run.
    mGoalCount = (firstKind != 0 ? 1 : 0) + (secondKind != 0 ? 1 : 0);
    if (isBuilt()) showGoals();
}

void NomovesLevelWindow::showGoals() {
    mGoalCount = 0;
    // Non-zero kinds fill the panels in order: kinds {0, 3} put goal 3 on target1 and hide
    // target2.
    for (int kind : mGoalKinds) {
        if (kind == 0) continue;
        AE::ISceneNode* panel = mGoalPanels[mGoalCount];
        window_nodes::setSprite(child(panel, "icon"), "targets_sprites_lua", getLevelGoalSpriteName(kind));
        window_nodes::enable(panel, true);
        ++mGoalCount;
    }
    if (mGoalCount > 0) {
        if (AE::Marker* marker = mScene->findMarker(mGoalCount == 2 ? "goals2" : "goals1")) marker->play(true);
    }
    // The score target text stands in for the panels only when the level has no goal kinds.
    window_nodes::enable(mScoreTargetText, mGoalCount == 0);
    if (mGoalCount == 0 && mScoreTargetText) {
        // The text is already translated and formatted, so the node must not translate it again.
        mScoreTargetText->mTranslate = false;
        mScoreTargetText->setText(translatedWithNumber("SCORE_TARGET", mScoreTarget));
    }
    for (int i = mGoalCount; i < 2; ++i) window_nodes::enable(mGoalPanels[i], false);
}

void NomovesLevelWindow::setLevelNumber(const std::string& title) {
    mLevelTitle = title;
    mLevelTitleSet = true;
    if (isBuilt()) showLevelNumber();
}

void NomovesLevelWindow::showLevelNumber() {
    window_nodes::setText(window_nodes::text(mScene, "#levelNum"), mLevelTitle, false);
}

void NomovesLevelWindow::setLimitKind(bool timeLimited) {
    mTimeLimited = timeLimited ? 1 : 0;
    mLimitKindSet = true;
    if (isBuilt()) showLimitKind();
}

void NomovesLevelWindow::showLimitKind() {
    const bool timeLimited = mTimeLimited != 0;
    window_nodes::setText(window_nodes::text(mScene, "#title"), timeLimited ? "NOTIME_TITLE" : "NOMOVES_TITLE", true);
    window_nodes::setSprite(mScene->findNode("#limit_icon"), "ui_sprites_lua",
                            timeLimited ? "s_plus_5_time_icon_ui_p_psd" : "s_plus_5_icon_ui_p_psd");
    window_nodes::setText(window_nodes::text(mScene, "#price"),
                          QV::formatString("%d", timeLimited ? kTimePrice : kMovesPrice), false);
}

void NomovesLevelWindow::updateGoalChecks(int firstProgress, int secondProgress, int score) {
    // Building first makes sure the panels and texts exist before they are marked.
    build();
    if (mGoalCount == 0 && mScoreTargetText) {
        mScoreTargetText->mTranslate = false;
        mScoreTargetText->setText(translatedWithNumbers("SCORE_PROGRESS", score, mScoreTarget));
    }
    const int progress[2] = {firstProgress, secondProgress};
    for (int i = 0; i < mGoalCount && i < 2; ++i) {
        AE::ISceneNode* panel = mGoalPanels[i];
        // Only exact equality counts as done: 10 of 10 shows check, while 9 or 11 of 10 show
        // uncheck.
        window_nodes::enable(child(panel, "check"), progress[i] == mGoalTargets[i]);
        window_nodes::enable(child(panel, "uncheck"), progress[i] != mGoalTargets[i]);
        AE::ISceneNode* text = child(panel, "text");
        if (text && text->getType() == AE::kTextNode)
            window_nodes::setText(static_cast<AE::TextSceneNode*>(text),
                                  QV::formatString("%d/%d", progress[i], mGoalTargets[i]), false);
    }
    // Only a window not yet showing or shown is shown; a second call just refreshes the marks.
    if (mState != Shown && mState != Showing) show(true);
}

// This runs every frame, so the balances follow any purchase made while the window is up.
void NomovesLevelWindow::update(float) {
    const PlayerProfile* profile = player();
    if (!profile) return;
    if (mGoldText) window_nodes::setText(mGoldText, QV::formatString("%d", profile->mGold), false);
    if (mSilverText) window_nodes::setText(mSilverText, QV::formatString("%d", profile->mSilver), false);
}

void NomovesLevelWindow::onContinueClicked() {
    if (mState != Shown) return;
    PlayerProfile* profile = player();
    const int32_t price = mTimeLimited ? kTimePrice : kMovesPrice;
    if (!profile) return;
    // Too little silver leaves the window open, and the shortfall answer is given the Continue
    // button.
    if (profile->mSilver < price) {
        purchase_window::answerShortfall(*this, mNote, nullptr, kCurrencySilver,
                                         mRoot ? mRoot->findChild("btnContinue") : nullptr);
        return;
    }
    // The price goes through addOwned as a negative 64-bit amount, and the progress is saved at
    // once so the spend is kept.
    profile->mSilver = addOwned(profile->mSilver, -int64_t(price));
    if (ProgressSaver* saver = ProgressSaver::instancePointer()) saver->saveNow();
    // The grant matching the limit kind is kept for whoever handles the Continue result.
    mGrantAmount = mTimeLimited ? kTimeGrant : kMovesGrant;
    mResult = Continue;
    hide();
}

void NomovesLevelWindow::onEndLevelClicked() {
    if (mState != Shown) return;
    mResult = EndLevel;
    hide();
}
