#pragma once

#include "game_helpers/passive_bonus.h"

class GoalsHelper;
class LimitHelper;

// Five more moves, or 15 seconds in a time-limited level, counted in by the
// limit's own flight.
class MovesPassiveBonus : public PassiveBonus {
public:
    static constexpr int kMoves = 5;
    static constexpr float kSeconds = 15.0f;

    // The limit and the goals are the level's, not owned.
    MovesPassiveBonus(LimitHelper* limit, GoalsHelper* goals);

    int getKind() const override { return kPassiveMoves; }

protected:
    std::string effectMarker() const override { return mIsTime ? "times" : "moves"; }
    void onEffectEnded() override;

private:
    LimitHelper* mLimit = nullptr;
    bool mIsTime = false;
    [[maybe_unused]] GoalsHelper* mGoals = nullptr;  // kept for the booster's rules; nothing reads it yet
};
