#pragma once

#include "dialogs/dialog_window.h"

// How to play; each menu window owns one.
class HelpWindow : public DialogWindow {
public:
    explicit HelpWindow(Build when = Build::Now);
    // Shows at once unless the window is already up.
    void open();

protected:
    void onBuilt() override;
};
