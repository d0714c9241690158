#pragma once

#include "game_helpers/passive_bonus.h"

// Three random plain chips become bombs of their own colour.
class BoomPassiveBonus : public PassiveBonus {
public:
    int getKind() const override { return kPassiveBoom; }

protected:
    std::string effectMarker() const override { return "plus"; }
    bool holdsBoard() const override { return true; }
    void onEffectEnded() override;
    // "Bomb_<letter>" of the chip's colour; a chip that joins no run of its
    // colour takes one of the level's plain colours; none without any.
    std::string prototypeFor(const Chip* chip) const override;
};
