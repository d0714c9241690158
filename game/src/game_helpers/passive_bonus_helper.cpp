/*
 * Keeps up to kMostBonuses boosters in a fixed array and owns each one from add until a level
 * start or destruction deletes it. Update, render, move notices and firing walk the array in the
 * order the boosters were added. Firing and move notices skip boosters that are done, and both
 * stop once enabled is cleared. Layout and describe only read each booster's size and state.
 */
#include "game_helpers/passive_bonus_helper.h"

#include <algorithm>

#include "game_helpers/passive_bonus.h"

PassiveBonusHelper::~PassiveBonusHelper() { deleteBonuses(); }

// Each slot is nulled so that bonus() and later loops never reach a deleted booster.
void PassiveBonusHelper::deleteBonuses() {
    for (int i = 0; i < mCount; ++i) {
        delete mBonuses[i];
        mBonuses[i] = nullptr;
    }
    mCount = 0;
}

// Re-enables the helper and drops the previous level's boosters, so add must come after this call.
void PassiveBonusHelper::onLevelStart() {
    enabled = true;
    deleteBonuses();
}

bool PassiveBonusHelper::add(PassiveBonus* bonus) {
    if (!bonus) return false;
    // When the array is full the given booster is deleted, so the caller must not touch it after a
    // false return.
    if (mCount >= kMostBonuses) {
        delete bonus;
        return false;
    }
    // The owner link lets a booster reach setOthersBlocked and its siblings.
    bonus->owner = this;
    mBonuses[mCount++] = bonus;
    return true;
}

void PassiveBonusHelper::layout() {
    // Width is the sizes plus one gap between neighbours; with the boosters' zero sizes, three
    // give 20, so they sit at panel x -10, 0 and 10; none gives 0.
    float total = static_cast<float>(std::max(mCount - 1, 0)) * kSpacing;
    for (int i = 0; i < mCount; ++i) {
        QV::Vector2<float> size;
        mBonuses[i]->getSize(size);
        total += size.x;
    }
    float x = -total / 2.0f;
    for (int i = 0; i < mCount; ++i) {
        QV::Vector2<float> size;
        mBonuses[i]->getSize(size);
        mBonuses[i]->position = QV::Vector2<float>(mPanel.x + x, mPanel.y);
        x += size.x + kSpacing;
    }
}

void PassiveBonusHelper::triggerPending() {
    if (!enabled) return;
    // fire itself chooses between starting at once and waiting as pending.
    for (int i = 0; i < mCount; ++i)
        if (!mBonuses[i]->done) mBonuses[i]->fire();
}

void PassiveBonusHelper::onMoveMade() {
    if (!enabled) return;
    for (int i = 0; i < mCount; ++i)
        if (!mBonuses[i]->done) mBonuses[i]->onMoveMade();
}

bool PassiveBonusHelper::isFiring() const {
    for (int i = 0; i < mCount; ++i)
        if (mBonuses[i]->isFiring()) return true;
    return false;
}

void PassiveBonusHelper::setOthersBlocked(PassiveBonus* except, bool isBlocked) {
    for (int i = 0; i < mCount; ++i)
        if (mBonuses[i] != except) mBonuses[i]->blocked = isBlocked;
}

void PassiveBonusHelper::update(float dt) {
    for (int i = 0; i < mCount; ++i) mBonuses[i]->update(dt);
}

void PassiveBonusHelper::render() {
    for (int i = 0; i < mCount; ++i) mBonuses[i]->render();
}

std::string PassiveBonusHelper::describe() const {
    if (mCount == 0) return std::string();
    std::string line = "passive";
    for (int i = 0; i < mCount; ++i) {
        const PassiveBonus* bonus = mBonuses[i];
        // Done outranks playing, and playing outranks pending, so a finished booster with pending
        // still set reads "done".
        const char* state = bonus->done ? "done" : bonus->isFiring() ? "playing" : bonus->pending ? "pending" : "idle";
        line += std::string(" ") + bonus->kindName() + "=" + state;
        // A moves booster places no chips, so it gets no chip count.
        if (bonus->done && bonus->getKind() != kPassiveMoves) line += std::string(" ") + bonus->kindName() + "_chips=" + std::to_string(bonus->placed());
    }
    return line;
}
