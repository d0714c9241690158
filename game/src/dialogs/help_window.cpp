/*
 * The help window binds its close button to hide and opens unqueued, ignoring an open while it is
 * already shown or showing.
 */
#include "dialogs/help_window.h"

HelpWindow::HelpWindow(Build when) : DialogWindow("help_window_ui", "HelpWindow", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
}

void HelpWindow::onBuilt() { bindButton("btnClose", static_cast<DialogWindow*>(this), &DialogWindow::hide); }

void HelpWindow::open() {
    if (mState == Shown || mState == Showing) return;
    show(false);
}
