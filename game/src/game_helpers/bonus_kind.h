#pragma once

#include <cstdint>

namespace QV {
class Sprite;
}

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

// A new sprite of the kind's icon (released through the sprite manager by the
// caller); null for a kind outside 0..3.
QV::Sprite* createBoosterSprite(int kind);
