#pragma once

#include <cstdint>

#include "game_helpers/bonus_kind.h"

class BonusGoldHelper;
class SceneEffect;
class SceneEffectListener;

// A one-shot power fired from the boosters panel. The panel creates one per
// unlocked kind, sets `panel` and owns it. Each booster class derives from
// Bonus and then from SceneEffectListener (its introduction scene's end).
class Bonus {
public:
    Bonus() = default;
    Bonus(const Bonus&) = delete;
    Bonus& operator=(const Bonus&) = delete;
    // An introduction still on the board forgets this booster.
    virtual ~Bonus();
    // Starts the booster; the base only takes one from the profile's count.
    // The caller has checked that the count is above 0. Returns the kind.
    virtual int use();
    virtual int getKind() const = 0;
    // Whether the panel may offer it now.
    virtual bool canUse() { return true; }

    BonusGoldHelper* panel = nullptr;  // not owned

protected:
    // What every booster's use does: the introduction scene over the board
    // (its end tells `listener`), the panel locked, one more open dialog, the
    // board held still when `holdBoard`, then one taken from the stock.
    int start(SceneEffectListener* listener, bool holdBoard);
    // The introduction has ended; it is the board's to delete.
    void introEnded() { mIntro = nullptr; }

private:
    SceneEffect* mIntro = nullptr;  // owned by the board's effect list
};
