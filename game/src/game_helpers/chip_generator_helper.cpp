/*
 * Keeps a list of generator chips and, after a move once the board is still, counts each one down;
 * at zero the generator turns one nearby plain chip into a "StuffChip". collectGenerators fills
 * the list at level begin, and mMoved requests the countdown. onNeighbourDestroyed sets mHit when
 * it is given a stuff or generator chip, and a move with a hit skips the countdown for every
 * generator. Entries keep the chip's generation, so reused chips drop out.
 */
#include "game_helpers/chip_generator_helper.h"

#include <algorithm>

#include "board/behavior.h"
#include "board/behavior_kind.h"
#include "board/board_random.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/move_hint.h"
#include "board/task.h"
#include "format_string.h"
#include "game_helpers/level_board.h"

namespace {

// Fall pause set when a plain chip is removed to make room for the stuff.
constexpr float kRefillPause = 0.3f;

}  // namespace

// An entry is dead once its chip is destroyed or its generation has changed since it was
// collected.
bool ChipGeneratorHelper::alive(const Entry& entry) const {
    return entry.chip->generation == entry.generation && !entry.chip->destroyed;
}

void ChipGeneratorHelper::collectGenerators() {
    mGenerators.clear();
    mHit = false;
    mMade = 0;
    GameField* field = currentGameField();
    if (field && field->chipManager) {
        for (Chip* chip : field->chipManager->pool)
            if (!chip->destroyed && chip->hasBehavior(kChipGenerator)) mGenerators.push_back({chip, chip->generation});
    }
    // Cleared last, so a countdown requested before collection does not run against the new list.
    mMoved = false;
}

void ChipGeneratorHelper::onLevelStart() {
    mGenerators.clear();
    mHit = false;
}

// Returns true only when it destroyed a stuff chip itself. A generator sets mHit but returns false
// and is left alone; null returns false.
bool ChipGeneratorHelper::onNeighbourDestroyed(Chip* neighbour) {
    if (!neighbour) return false;
    const bool stuff = neighbour->hasBehavior(kStuffChip);
    if (stuff || neighbour->hasBehavior(kChipGenerator)) mHit = true;
    if (!stuff) return false;
    neighbour->destroy(currentGameField(), false, false);
    return true;
}

void ChipGeneratorHelper::update(float) {
    if (!mMoved) return;
    GameField* field = currentGameField();
    if (!field || field->taskManager->size() != 0) return;
    // With no dialog open, a true result from destroyMatches(true) makes the countdown wait, with
    // mMoved still set.
    if (levelDialogCount() <= 0 && field->destroyMatches(true)) return;
    mMoved = false;
    if (mHit) {
        mHit = false;
        return;
    }
    for (const Entry& entry : mGenerators) {
        if (!alive(entry)) continue;
        Chip* generator = entry.chip;
        // An unset "limitLeft" starts from "limit". For example, limit 3 stores 2, 1, then 0 and
        // generates on the third move before resetting to 3. Because the test is <= 0, a limit of
        // 0 or 1 generates on every move.
        int left = chipIntProperty(generator, "limitLeft", chipIntProperty(generator, "limit")) - 1;
        if (left <= 0) {
            generate(generator);
            left = chipIntProperty(generator, "limit");
        }
        setChipIntProperty(generator, "limitLeft", left);
    }
}

std::string ChipGeneratorHelper::describe() const {
    if (mGenerators.empty()) return std::string();
    std::string line = QV::formatString("generators count=%d made=%d hit=%d moved=%d", static_cast<int>(mGenerators.size()),
                                        mMade, mHit ? 1 : 0, mMoved ? 1 : 0);
    // Dead entries are skipped in the listing, although count includes them.
    for (const Entry& entry : mGenerators) {
        if (!alive(entry)) continue;
        const Chip* chip = entry.chip;
        line += QV::formatString(" %d,%d:left=%d", static_cast<int>(chip->position.x), static_cast<int>(chip->position.y),
                                 chipIntProperty(chip, "limitLeft", chipIntProperty(chip, "limit")));
    }
    return line;
}

// Picks one live, unlocked, plain single-layer chip near the generator, deletes its only layer,
// and puts a new StuffChip in its cell. Rows 0 to gridHeight are searched, so the extra top row is
// included.
void ChipGeneratorHelper::generate(Chip* generator) {
    GameField* field = currentGameField();
    if (!field || !field->chipManager || field->rows.empty()) return;
    const int x = static_cast<int>(generator->position.x);
    const int y = static_cast<int>(generator->position.y);
    // A reach past the grid adds only copies of the same cells.
    const int radius = std::min(chipIntProperty(generator, "radius"), std::max(field->gridWidth, field->gridHeight + 1));
    std::vector<Cell*> candidates;
    // Each pass covers the whole square out to d, so a cell at distance k is listed radius-k+1
    // times and nearer cells are more likely to be drawn. With radius 2, a neighbour is listed
    // twice and a cell two away once.
    for (int d = 1; d <= radius; ++d) {
        for (int dy = -d; dy <= d; ++dy) {
            for (int dx = -d; dx <= d; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const int column = x + dx, row = y + dy;
                if (column < 0 || column >= field->gridWidth || row < 0 || row > field->gridHeight) continue;
                Cell* cell = field->cellAt(column, row);
                const Chip* chip = cell ? cell->chip : nullptr;
                if (!chip || chip->destroyed || chip->destroyInProgress || chip->destroyScheduled ||
                    chip->hasProperty("lock"))
                    continue;
                if (!chip->hasBehavior(kSimple) || chip->behaviors.size() > 1) continue;
                candidates.push_back(cell);
            }
        }
    }
    if (candidates.empty()) return;
    Cell* cell = candidates[static_cast<size_t>(boardRand()) % candidates.size()];
    Chip* old = cell->chip;
    // The plain chip gives way without scoring: it becomes the stuff.
    if (!old->behaviors.empty()) {
        delete old->behaviors.items.back();
        old->behaviors.items.pop_back();
    }
    // The board has changed, so the current move hint is reset.
    field->moveHint->reset();
    // A chip left without layers is taken off the field and marked destroyed by hand.
    if (old->behaviors.empty()) {
        field->forgetChip(old);
        old->selected = 0;
        old->destroyed = 1;
        field->fallPauseTime = kRefillPause;
    }
    // The stuff chip starts at the cell centre with position equal to target, so it does not slide
    // in. mMade counts only chips actually created.
    Chip* stuff = field->chipManager->createChip("StuffChip", cell->column, cell->row);
    if (stuff) {
        stuff->moveState = 1;
        stuff->position = stuff->target = {cell->column + 0.5f, cell->row + 0.5f};
        cell->chip = stuff;
        ++mMade;
    }
    // Every layer of the generator plays its "generate" node after a cell was picked.
    for (Behavior* layer : generator->behaviors) layer->activateSceneNode("generate");
}
