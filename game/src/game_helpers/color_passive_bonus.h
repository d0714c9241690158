/*
 * A passive bonus of kind kPassiveColor, reporting holdsBoard true and "color" as its marker,
 * whose prototypeFor returns "DestroyColor" for every chip.
 */
#pragma once

#include "game_helpers/passive_bonus.h"

// Three random plain chips become colour destroyers.
class ColorPassiveBonus : public PassiveBonus {
public:
    int getKind() const override { return kPassiveColor; }

protected:
    std::string effectMarker() const override { return "color"; }
    bool holdsBoard() const override { return true; }
    void onEffectEnded() override;
    std::string prototypeFor(const Chip* chip) const override;
};
