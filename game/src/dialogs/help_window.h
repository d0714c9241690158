#pragma once

#include "dialogs/dialog_window.h"

// How to play; each menu window owns one.
class HelpWindow : public DialogWindow {
public:
    // What ends a level where the window is asked: on the map any level's
    // moves or time, in a level its own limit.
    enum class Limit { Any, Moves, Time };

    explicit HelpWindow(Build when = Build::Now);
    // Shows at once unless the window is already up.
    void open();
    // The words fit that limit from then on, also while the window is up.
    void setLimit(Limit limit);
    Limit limit() const { return mLimit; }

protected:
    void onBuilt() override;

private:
    void showLimitText();

    Limit mLimit = Limit::Any;
};
