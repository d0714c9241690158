#pragma once

#include "dialogs/dialog_window.h"

namespace QV {
class UIScrollArea;
}

// The authors window: the game's credits in a scroll area; it only closes.
class CutscenesWindow : public DialogWindow {
public:
    CutscenesWindow();

    // Each opening shows the credits from the top.
    void show(bool queued) override;
    // The credits' clip box follows the window to its new place.
    void relayout() override;

    QV::UIScrollArea* mCredits = nullptr;  // "credits"; null in a description without it

private:
    // Scrolls back to the top and lets the area measure its content and take
    // its clip box again, where the window now stands, on its next update.
    void scrollToTop();
};
