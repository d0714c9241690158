#pragma once

#include <vector>

#include "board/task.h"

class Bonus;
class BonusGoldHelper;
class Chip;

// The detonator's work after its marks have flown: each time the board is
// still it sets off the first bonus chip of the pool, until none is left;
// then it hands the panel back. It blocks nothing.
class DetonateTask : public Task {
public:
    static constexpr float kDelay = 1.0f;

    DetonateTask(BonusGoldHelper* panel, Bonus* booster);
    bool update(float dt) override;

    BonusGoldHelper* panel;  // not owned
    Bonus* booster;          // not owned
    int kind;                // the booster's, for the log

private:
    // Chips whose layer refused to go: tried again they would hold the board for ever.
    std::vector<const Chip*> mRefused;
};
