#pragma once

#include "board/task.h"

class Bonus;
class BonusGoldHelper;

// The comet's, the light's and the arrow's last step: once due it hands the
// board and the panel back. It holds the board's match search and falls while
// it waits, so the board settles only after it.
class UnlockerTask : public Task {
public:
    UnlockerTask(BonusGoldHelper* panel, Bonus* booster, float delay);
    bool update(float dt) override;

    BonusGoldHelper* panel;  // not owned
    Bonus* booster;          // not owned
    int kind;                // the booster's, for the log
};
