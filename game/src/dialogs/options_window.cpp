/*
 * Runs the options dialog. On open it copies the profile's full-screen and cursor flags into the
 * check boxes and remembers both volumes. Each update writes the boxes back to the profile and
 * lets the volume bars follow the player. Accept saves and hides, while Close puts the remembered
 * volumes back and hides. Reset shows a question window that this window listens to; only when
 * that window closes with result 0 does the game start over.
 */
#include "dialogs/options_window.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "application.h"
#include "dialogs/reset_question_window.h"
#include "dialogs/scroll_bar.h"
#include "dialogs/volume_bars.h"
#include "dialogs/window_nodes.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_button.h"
#include "ui/ui_widget.h"

namespace {

// Gives the named child only when it is a check box. A missing root, a missing child or a widget
// of another type all give null, so callers skip that box.
QV::UICheckBox* checkBox(QV::UIWidget* root, const char* name) {
    QV::UIWidget* widget = root ? root->findChild(name) : nullptr;
    return widget && widget->getType() == QV::kUICheckBox ? static_cast<QV::UICheckBox*>(widget) : nullptr;
}

}  // namespace

// The base is always told to build on first open, and a Now request builds here instead. The reset
// question is created with the same choice and listened to for its close.
OptionsWindow::OptionsWindow(Build when)
    : DialogWindow("options_window_ui", "OptionsWindow", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
    mResetWindow = new ResetQuestionWindow(when);
    mResetWindow->addListener(static_cast<DialogWindowListener*>(this));
}

void OptionsWindow::onBuilt() {
    bindButton("btnReset", this, &OptionsWindow::onResetClicked);
    bindButton("btnAccept", this, &OptionsWindow::onAcceptClicked);
    bindButton("btnClose", this, &OptionsWindow::onCloseClicked);
    // The window is handed to each bar, so a bar's moves come back through onValueChanged.
    mMusicBar = volume_bars::makeBar(mScene, "#musicBar", this);
    mSoundBar = volume_bars::makeBar(mScene, "#soundBar", this);
    mConnectText = window_nodes::text(mScene, "#facebook_btn_text");
    window_nodes::setText(mConnectText, "FACEBOOK_BTN_TEXT_CONNECT", true);
    // The social button is not offered here.
    window_nodes::enable(mScene ? mScene->findNode("facebook_btn") : nullptr, false);
}

// The two bars are this window's own. The reset window stops reporting here before volume_bars
// releases it.
OptionsWindow::~OptionsWindow() {
    delete mMusicBar;
    delete mSoundBar;
    mResetWindow->removeListener(static_cast<DialogWindowListener*>(this));
    volume_bars::releaseWindow(mResetWindow);
}

// build() comes first so the check boxes and bars exist before they are filled. The volumes are
// saved here so that Close can return to them.
void OptionsWindow::open() {
    build();
    PlayerProfile* player = volume_bars::profile();
    if (QV::UICheckBox* box = checkBox(mRoot, "checkFullScreen")) box->setChecked(player && player->mFullScreen != 0);
    if (QV::UICheckBox* box = checkBox(mRoot, "checkGameCursor")) box->setChecked(player && player->mCustomCursor != 0);
    if (mScene && mScene->findMarker("main_menu")) mScene->playMarker("main_menu");
    volume_bars::remember(mSoundBar, mMusicBar, &mSavedSoundVolume, &mSavedMusicVolume);
    show(true);
}

// The profile is written only on a change. A cursor change is also handed to the application
// window at once, while full screen is only stored.
void OptionsWindow::update(float) {
    volume_bars::updateBars(this, mSoundBar, mMusicBar);
    PlayerProfile* player = volume_bars::profile();
    if (!player) return;
    if (QV::UICheckBox* box = checkBox(mRoot, "checkFullScreen")) {
        const uint8_t wanted = box->isChecked() ? 1 : 0;
        if (wanted != player->mFullScreen) player->mFullScreen = wanted;
    }
    if (QV::UICheckBox* box = checkBox(mRoot, "checkGameCursor")) {
        const uint8_t wanted = box->isChecked() ? 1 : 0;
        if (wanted != player->mCustomCursor) {
            player->mCustomCursor = wanted;
            if (gApplication && gApplication->getWindow()) gApplication->getWindow()->customCursor = wanted != 0;
        }
    }
}

void OptionsWindow::onValueChanged(ScrollBar* bar, float value) {
    volume_bars::apply(bar, mSoundBar, mMusicBar, value);
}

// Clicks while the window is not fully Shown are ignored.
void OptionsWindow::onAcceptClicked() {
    if (mState != Shown) return;
    volume_bars::saveNow();
    hide();
}

// The check boxes' changes stay; only the volumes go back.
void OptionsWindow::onCloseClicked() {
    if (mState != Shown) return;
    volume_bars::restore(mSavedSoundVolume, mSavedMusicVolume);
    hide();
}

void OptionsWindow::onResetClicked() {
    if (mState != Shown) return;
    mResetWindow->show(false);
}

// Any other window's close, or a nonzero result, leaves the game as it is. Otherwise the game
// starts over and the tutorials are reset, and only after both is the profile saved.
void OptionsWindow::onWindowClosed(DialogWindow* window) {
    if (window != mResetWindow || window->mResult != 0) return;
    GameProperties* properties = GameProperties::instancePointer();
    if (properties) properties->newGame();
    resetTutorials(getTutorialSequences());
    if (properties) properties->saveProfile();
}
