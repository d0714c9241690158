/*
 * When the effect ends, plain chips are replaced with "DestroyColor" prototypes, then the bonus is
 * released.
 */
#include "game_helpers/color_passive_bonus.h"

void ColorPassiveBonus::onEffectEnded() {
    replacePlainChips();
    release();
}

std::string ColorPassiveBonus::prototypeFor(const Chip*) const { return "DestroyColor"; }
