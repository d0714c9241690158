#pragma once

#include <cstdint>

namespace QV {
class Sprite;
}
class BonusGoldHelper;
class SceneEffect;
class SceneEffectListener;

// The four boosters; the value indexes the profile's booster counts, the
// panel's buttons and the purchase window.
enum BonusKind : int32_t {
    kBonusComet = 0,
    kBonusLight = 1,
    kBonusArrow = 2,
    kBonusDetonate = 3,
};
constexpr int kBonusKindCount = 4;

// What each kind is called in resource names, what it costs and which marker
// of "bonus_effects_scene_xml" introduces it.
struct BonusKindInfo {
    const char* word;          // "gefest", "zeus", "artemida", "ares"
    const char* buttonScene;   // "<word>_bonus_button_xml"
    const char* iconSprite;    // in "ui_sprites", package "default"
    int32_t price;             // in silver
    const char* introMarker;   // "meteor", "light", "artem", "ares"
};
// Null for a kind outside 0..3.
const BonusKindInfo* bonusKindInfo(int kind);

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

// A new sprite of the kind's icon (released through the sprite manager by the
// caller); null for a kind outside 0..3.
QV::Sprite* createBoosterSprite(int kind);
