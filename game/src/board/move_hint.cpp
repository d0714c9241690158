/*
 * Finds one swap on the board that would make a match and, once the player has sat idle long
 * enough, shows a particle effect at both chips of that swap. update does nothing until the board
 * is settled and running with no open dialog. It then searches with findMove only while no points
 * are stored, and turns the hint on once idleTime reaches hintPeriod. draw renders the single
 * effect at each stored point. canSwapMakeMatch tries a swap in place: it exchanges the chips and
 * their positions, runs each chip's selector, and swaps them back. reset clears the points and the
 * shown flag and zeroes the field's idle time, so after any reset the search waits and runs again.
 */
#include "board/move_hint.h"

#include "board/behavior_kind.h"
#include "board/board_fatal.h"
#include "board/board_host.h"
#include "board/chip.h"
#include "board/chip_appearence.h"
#include "board/chip_selector.h"
#include "board/game_field.h"
#include "board/mode.h"
#include "particle_emitter.h"
#include "particle_fx.h"
#include "particle_system.h"

// The effect is built only when a particle system exists, so headless runs keep it null and each
// use of effect below checks for that. A system that yields no effect for "hint_fx" is fatal.
MoveHint::MoveHint(GameField* owner) : field(owner) {
    points.reserve(32);
    if (QV::ParticleSystem* particles = QV::ParticleSystem::instancePointer()) {
        effect = particles->createParticleFX("hint_fx");
        if (!effect) boardFileFatal("particle effect", "hint_fx", "it yields no effect", __FILE__, __LINE__);
    }
    // reset also zeroes the owner's idle timer, so the hint clock starts when the hint is built.
    reset();
}

MoveHint::~MoveHint() {
    if (effect) {
        // The effect goes back to the particle system only if that system still exists.
        if (QV::ParticleSystem* particles = QV::ParticleSystem::instancePointer()) {
            particles->releaseParticleFX(effect);
        }
        effect = nullptr;
    }
}

void MoveHint::reset() {
    shown = false;
    points.clear();
    // With idle time at zero, the next hint waits the full delay again: the search needs more than
    // one second and showing needs hintPeriod.
    if (field) field->idleTime = 0.0f;
    searched = false;
}

void MoveHint::update(float dt) {
    ChipAppearence* appearence = field->appearances ? field->appearances->currentAppearence() : nullptr;
    // While a chip appearance is still running, nothing advances, not even an effect already
    // shown.
    if (appearence && !appearence->isFinished()) return;
    if (!field->levelRunning || field->openDialogCount() > 0 || field->unsettled ||
        field->hasEmptyOrMovingCell()) {
        return;
    }
    // The shown effect animates before the idle checks, so it keeps moving for as long as it is
    // displayed.
    if (shown && effect) effect->update(dt);
    // The search waits for more than a second of idleness, so a quick next move triggers no scan.
    if (!(field->idleTime > 1.0f)) return;
    if (shown || field->isSuspended()) return;
    // The points act as a cache: the scan runs once per reset, not on every frame spent waiting
    // for hintPeriod.
    if (points.empty()) {
        std::pair<Cell*, Cell*> move = findMove();
        if (!searched) searched = true;
        // With no move anywhere, the mode is told. reset then zeroes idle time, so the scan
        // repeats only after another idle second, not on the next frame.
        if (!move.first) {
            if (Mode* mode = field->mode()) mode->onNoPossibleMoves();
            reset();
            return;
        }
        // Chip positions are in cells; for example, a chip at (3, 5) with 64-pixel cells lands at
        // (192, 320) in board pixels.
        const float size = static_cast<float>(field->cellSize);
        points.push_back(move.first->chip->position * size);
        points.push_back(move.second->chip->position * size);
    }
    if (!points.empty() && field->idleTime >= field->hintPeriod) {
        shown = true;
        // Restarting makes each newly shown hint play from its beginning.
        if (effect) effect->restart();
    }
}

void MoveHint::draw() {
    if (!shown || !effect) return;
    // The hint fades with the level's board opacity; with no level it draws fully opaque.
    const float opacity = field->level ? field->level->boardOpacity() : 1.0f;
    // The one effect is drawn at each point, sharing its particles.
    for (const QV::Vector2<float>& point : points) {
        effect->mPosition = point;
        for (QV::ParticleEmitter* emitter : effect->mParticleEmitters) {
            emitter->setAlpha(opacity);
            emitter->render(effect->mPosition);
        }
    }
}

// Scans rows 0 to gridHeight, left to right, trying each cell with its right and lower neighbour,
// so each adjacent pair is tried once. The first swap found is the topmost, then leftmost. Returns
// two nulls when no swap matches.
std::pair<Cell*, Cell*> MoveHint::findMove() const {
    for (int row = 0; row <= field->gridHeight; ++row) {
        for (int column = 0; column < field->gridWidth; ++column) {
            Cell* a = field->cellAt(column, row);
            Cell* right = field->cellAt(column + 1, row);
            Cell* down = field->cellAt(column, row + 1);
            if (canSwapMakeMatch(a, right)) return {a, right};
            if (canSwapMakeMatch(a, down)) return {a, down};
        }
    }
    return {nullptr, nullptr};
}

bool MoveHint::canSwapMakeMatch(Cell* a, Cell* b) const {
    if (!a || !b || !a->chip || !b->chip) return false;
    Chip* first = a->chip;
    Chip* second = b->chip;
    if (!first->canBeSwapped() || !second->canBeSwapped()) return false;
    // A colour-destroying chip swapped with any chip that can group and fall always counts,
    // checked both ways round.
    if (first->hasBehavior(kDestroyColor) && second->canIterateWithGroup() && second->canFall()) return true;
    if (second->hasBehavior(kDestroyColor) && first->canIterateWithGroup() && first->canFall()) return true;
    // Two bonus chips swapped together count without any match test.
    if (isBonusChip(first) && isBonusChip(second)) return true;
    // Chips of the same group change no colours when swapped, so they cannot make a new match.
    if (first->group == second->group) return false;
    if (!first->canFall() || !second->canFall() || !first->canIterateWithGroup() ||
        !second->canIterateWithGroup()) {
        return false;
    }
    // The trial swap exchanges both the positions and the cell contents, so the selectors see the
    // board as it would be after the move. Both are swapped back before returning.
    std::swap(first->position, second->position);
    std::swap(a->chip, b->chip);
    MatchLines firstLines, secondLines;
    if (first->selector) first->selector->select(firstLines, field, first);
    if (second->selector) second->selector->select(secondLines, field, second);
    std::swap(first->position, second->position);
    std::swap(a->chip, b->chip);
    // Any chip collected by either selector means the swap makes a match.
    return firstLines.chipCount() > 0 || secondLines.chipCount() > 0;
}

// A chip counts as a bonus chip if it has any one of these six behaviours.
bool MoveHint::isBonusChip(const Chip* chip) {
    return chip->hasBehavior(kDestroyColor) || chip->hasBehavior(kBombStage1) || chip->hasBehavior(kCross) ||
           chip->hasBehavior(kWaveDSide) || chip->hasBehavior(kWaveHor) || chip->hasBehavior(kWaveVer);
}
