#include "dialogs/cutscenes_window.h"

#include "ui/ui_progress_bar.h"
#include "ui/ui_scroll_area.h"

CutscenesWindow::CutscenesWindow() : DialogWindow("authors_window_ui", "AuthorsWindow", "gui") {
    bindButton("btnClose", static_cast<DialogWindow*>(this), &DialogWindow::hide);
    mCredits = mRoot ? dynamic_cast<QV::UIScrollArea*>(mRoot->findChild("credits")) : nullptr;
}

void CutscenesWindow::show(bool queued) {
    scrollToTop();
    DialogWindow::show(queued);
}

void CutscenesWindow::relayout() {
    DialogWindow::relayout();
    scrollToTop();
}

void CutscenesWindow::scrollToTop() {
    // An area takes its clip box once, at the place its window had then.
    if (!mCredits || !mCredits->mBarResolved) return;
    if (QV::UIProgressBar* bar = mCredits->getScrollBar()) {
        bar->jumpToValue(0.0f);
        mCredits->update(0.0f);  // the content back where it was loaded
    }
    mCredits->mBarResolved = false;
}
