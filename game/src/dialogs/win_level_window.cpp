/*
 * Runs the win window. open zeroes the shown numbers and shows the window. When the show marker
 * finishes, the stars marker for the reached star count plays. The first stars marker to finish,
 * or a hide, starts the count. update then raises the score and silver over kCountSeconds, playing
 * the silver effect markers in turn. onBuilt registers the window as listener on the panel and
 * star markers, and the destructor unregisters it from them.
 */
#include "dialogs/win_level_window.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/level_window_social.h"
#include "dialogs/window_nodes.h"
#include "format_string.h"

namespace {

// sizeof counts the terminating zero, so sizeof - 1 is the key's length when skipping past it.
constexpr char kEffectCountKey[] = "#effectCount:";

// The number after "#effectCount:" in the name of the scene's first such child; 0 without one.
int32_t effectCountOf(const AE::ISceneNode* scene) {
    // For example, a child named "fx#effectCount:3" gives 3. Reading stops at the first character
    // that is neither a digit nor '-', and a key with no digits after it gives strtol's 0.
    for (const AE::ISceneNode* child : scene->mChildren) {
        const size_t at = child->mName.find(kEffectCountKey);
        if (at == std::string::npos) continue;
        std::string digits;
        for (size_t i = at + sizeof(kEffectCountKey) - 1; i < child->mName.size(); ++i) {
            const char c = child->mName[i];
            if ((c < '0' || c > '9') && c != '-') break;
            digits.push_back(c);
        }
        return int32_t(std::strtol(digits.c_str(), nullptr, 10));
    }
    return 0;
}

void setNumber(AE::ISceneNode* scene, const char* name, int32_t value) {
    if (AE::TextSceneNode* text = window_nodes::text(scene, name)) {
        // Untranslated, so the digits show as they are.
        text->mTranslate = false;
        text->setText(QV::formatString("%d", value));
    }
}

}  // namespace

WinLevelWindow::WinLevelWindow(Build when)
    : DialogWindow("win_level_window_ui", "WinLevelWindow", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
}

void WinLevelWindow::onBuilt() {
    bindButton("btnClose", this, &WinLevelWindow::onCloseClicked);
    bindButton("btnNext", this, &WinLevelWindow::onNextClicked);
    mLeftPanelMarker = mScene->findMarker("leftPanel");
    mBottomPanelMarker = mScene->findMarker("bottomPanel");
    if (mLeftPanelMarker) mLeftPanelMarker->addListener(this);
    if (mBottomPanelMarker) mBottomPanelMarker->addListener(this);
    // An effect count of 0 turns the silver effects off in update.
    mEffectCount = effectCountOf(mScene);
    // Markers "stars0" to "stars3"; onMarkerFinished plays the one numbered by mStars.
    for (int i = 0; i < 4; ++i) {
        mStarMarkers[i] = mScene->findMarker(QV::formatString("stars%d", i));
        if (mStarMarkers[i]) mStarMarkers[i]->addListener(this);
    }
}

WinLevelWindow::~WinLevelWindow() {
    for (AE::Marker* marker : {mLeftPanelMarker, mBottomPanelMarker, mStarMarkers[0], mStarMarkers[1],
                               mStarMarkers[2], mStarMarkers[3]})
        if (marker) marker->removeListener(this);
}

void WinLevelWindow::open(const LevelPreview& level, int32_t score, int32_t money) {
    build();
    mCountState = NotCounted;
    mScore = score;
    // Both numbers start at 0 before the window shows, and update counts them up from there.
    setNumber(mScene, "#score", 0);
    setNumber(mScene, "#money", 0);
    mLevel = level;
    if (AE::TextSceneNode* number = window_nodes::text(mScene, "#levelNum")) {
        number->mTranslate = false;
        number->setText(levelNumberText(level));
    }
    mFriends.open(mRoot, mScene, level.levelId, level.bestScore);
    // Shown only when not already shown or showing.
    if (mState != Shown && mState != Showing) show(true);
    mCountTimer = kCountSeconds;
    mMoney = money;
    mEffectIndex = 0;
    mShownMoney = 0;
    // A score of -1 rates the best score, while mScore keeps the -1.
    mStars = starsForScore(level.starThresholds, score == -1 ? level.bestScore : score);
}

void WinLevelWindow::onMarkerFinished(AE::Marker* marker) {
    if (marker == mShowMarker) {
        // While the window is still Showing and becomeShown fails, no stars marker plays.
        if (mState == Showing && !becomeShown()) return;
        if (AE::Marker* stars = mScene->findMarker(QV::formatString("stars%d", mStars))) stars->play(true);
        return;
    }
    // Matches any marker whose name starts with "stars"; only the first one moves NotCounted to
    // Counting.
    if (marker->getName().rfind("stars", 0) == 0 && mCountState == NotCounted) {
        mCountState = Counting;
        mCountTimer = kCountSeconds;
    }
    DialogWindow::onMarkerFinished(marker);
}

void WinLevelWindow::hide() {
    DialogWindow::hide();
    // Closing before any stars marker finished still starts the count, and update, seeing Hiding,
    // jumps straight to the final values.
    if (mCountState == NotCounted) {
        mCountState = Counting;
        mCountTimer = kCountSeconds;
    }
}

void WinLevelWindow::update(float dt) {
    if (mCountTimer <= 0.0f || mState == Hidden) return;
    AE::TextSceneNode* scoreText = window_nodes::text(mScene, "#score");
    AE::TextSceneNode* moneyText = window_nodes::text(mScene, "#money");
    if (mCountState != Counting) return;
    // Closing before the count ends shows the final values at once.
    mCountTimer = mState == Hiding ? 0.0f : std::max(mCountTimer - dt, 0.0f);
    // For example, a score of 1000 with 1.5 s left gives k 0.25 and shows 250.
    const float k = 1.0f - mCountTimer / kCountSeconds;
    if (scoreText) scoreText->setText(QV::formatString("%d", int32_t(float(mScore) * k)));
    const int32_t m = int32_t(float(mMoney) * k);
    const int32_t step = m - mShownMoney;
    // Silver moves in steps of at least 10, with its exact value at the end.
    if (step > 0 && (step >= 10 || mCountTimer == 0.0f)) {
        mShownMoney = m;
        if (moneyText) moneyText->setText(QV::formatString("%d", mShownMoney));
        if (mEffectCount > 0) {
            if (AE::Marker* effect = mScene->findMarker(QV::formatString("silverEffect[%d]", mEffectIndex)))
                effect->play(true);
            // The effect index cycles through 0 to mEffectCount - 1.
            mEffectIndex = (mEffectIndex + 1) % mEffectCount;
        }
    }
    if (mCountTimer == 0.0f) {
        mCountState = Counted;
        // Counted stops further counting; the timer refill does not restart it.
        mCountTimer = kCountSeconds;
    }
}

void WinLevelWindow::onCloseClicked() {
    // Clicks count only once the window is fully shown, not while it shows or hides.
    if (mState != Shown) return;
    mResult = Closed;
    hide();
}

void WinLevelWindow::onNextClicked() {
    if (mState != Shown) return;
    mResult = Next;
    hide();
}

void WinLevelWindow::relayout() {
    DialogWindow::relayout();
    mFriends.place();
}
