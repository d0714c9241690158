/*
 * Runs the in-level menu: the sound and music bars change the volumes live, Accept saves them and
 * Close puts back the values remembered on open. Leaving for the map goes through a confirmation
 * window this menu listens to; only its acceptance closes the menu with 0, and every other close
 * leaves 1.
 */
#include "dialogs/ingame_menu_window.h"

#include "dialogs/confirm_window.h"
#include "dialogs/help_window.h"
#include "dialogs/scroll_bar.h"
#include "dialogs/volume_bars.h"

IngameMenuWindow::IngameMenuWindow(Build when) : DialogWindow("ingame_menu_ui", "InGameMenu", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
    // The menu hears the confirmation's close through onWindowClosed; the destructor removes it as
    // a listener before releasing the window.
    mConfirmWindow = new ConfirmWindow("ConfirmExitLevelWindow", "confirm_exit_level_window_ui", when);
    mConfirmWindow->addListener(static_cast<DialogWindowListener*>(this));
    mHelpWindow = new HelpWindow(when);
}

void IngameMenuWindow::onBuilt() {
    bindButton("btnAccept", this, &IngameMenuWindow::onAcceptClicked);
    bindButton("btnClose", this, &IngameMenuWindow::onCloseClicked);
    bindButton("btnMap", this, &IngameMenuWindow::onMapClicked);
    bindButton("btnHelp", this, &IngameMenuWindow::onHelpClicked);
    mSoundBar = volume_bars::makeBar(mScene, "#soundBar", this);
    mMusicBar = volume_bars::makeBar(mScene, "#musicBar", this);
}

IngameMenuWindow::~IngameMenuWindow() {
    delete mMusicBar;
    delete mSoundBar;
    mConfirmWindow->removeListener(static_cast<DialogWindowListener*>(this));
    volume_bars::releaseWindow(mConfirmWindow);
    volume_bars::releaseWindow(mHelpWindow);
}

void IngameMenuWindow::open() {
    build();
    mResult = 1;
    // The volumes at opening are what Close restores, so any dragging since then is undone.
    volume_bars::remember(mSoundBar, mMusicBar, &mSavedSoundVolume, &mSavedMusicVolume);
    // Opening a menu that is already visible only refreshes the remembered volumes.
    if (mState != Shown && mState != Showing) show(true);
}

void IngameMenuWindow::update(float) { volume_bars::updateBars(this, mSoundBar, mMusicBar); }

void IngameMenuWindow::onValueChanged(ScrollBar* bar, float value) {
    volume_bars::apply(bar, mSoundBar, mMusicBar, value);
}

void IngameMenuWindow::onAcceptClicked() {
    // Accept, Map and Help act only once the menu has fully shown, so clicks during its show or
    // hide animations are ignored.
    if (mState != Shown) return;
    volume_bars::saveNow();
    hide();
}

// The close button puts the volumes back whatever the window's state.
void IngameMenuWindow::onCloseClicked() {
    volume_bars::restore(mSavedSoundVolume, mSavedMusicVolume);
    hide();
}

void IngameMenuWindow::onMapClicked() {
    if (mState != Shown) return;
    mConfirmWindow->show(false);
}

void IngameMenuWindow::onHelpClicked() {
    if (mState != Shown) return;
    mHelpWindow->open();
}

void IngameMenuWindow::onWindowClosed(DialogWindow* window) {
    if (window != mConfirmWindow || window->mResult != ConfirmWindow::Accepted) return;
    mResult = 0;
    hide();
}
