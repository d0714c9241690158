/*
 * Once its effect ends, this passive bonus replaces plain chips and then releases itself.
 * prototypeFor names the bomb each replaced chip becomes, by colour.
 */
#include "game_helpers/boom_passive_bonus.h"

#include "board/behavior.h"
#include "board/board_random.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"

// Chips are replaced before release, after the effect's animation has ended.
void BoomPassiveBonus::onEffectEnded() {
    replacePlainChips();
    release();
}

std::string BoomPassiveBonus::prototypeFor(const Chip* chip) const {
    int colour = chip->group;
    // Groups 0 to 5 have a letter. Any other group, or a chip that cannot iterate with its group,
    // takes a random level colour instead.
    if (!chip->canIterateWithGroup() || colour < 0 || colour > 5) {
        // Drawn from the colours the level's chips come in, so the bomb matches something on the board.
        GameField* board = field();
        const std::vector<ChipPrototype*>* colours = board && board->chipManager ? &board->chipManager->colourPrototypes : nullptr;
        if (!colours || colours->empty()) return std::string();
        // Example: with three colour prototypes and boardRand giving 7, the index is 7 % 3 = 1,
        // the second prototype.
        colour = (*colours)[static_cast<size_t>(boardRand()) % colours->size()]->group;
        if (colour < 0 || colour > 5) return std::string();
    }
    return std::string("Bomb_") + groupLetter(colour);
}
