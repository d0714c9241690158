/*
 * A fixed table indexed by BonusKind gives each booster its resource names, price and intro
 * marker. bonusKindInfo bounds-checks the index, and createBoosterSprite loads the icon named
 * there.
 */
#include "game_helpers/bonus_kind.h"

#include "sprite.h"
#include "sprite_manager.h"

namespace {

const BonusKindInfo kKinds[kBonusKindCount] = {
    {"gefest", "gefest_bonus_button_xml", "s_buster_gefest_busters_psd", 110, "meteor"},
    {"zeus", "zeus_bonus_button_xml", "s_buster_zeus_busters_psd", 200, "light"},
    {"artemida", "artemida_bonus_button_xml", "s_buster_artem_busters_psd", 50, "artem"},
    {"ares", "ares_bonus_button_xml", "s_buster_ares_busters_psd", 90, "ares"},
};

}  // namespace

const BonusKindInfo* bonusKindInfo(int kind) {
    // The kind is the table index, so the rows must stay in enum order: comet at 0 through
    // detonate at 3.
    return kind >= 0 && kind < kBonusKindCount ? &kKinds[kind] : nullptr;
}

QV::Sprite* createBoosterSprite(int kind) {
    const BonusKindInfo* info = bonusKindInfo(kind);
    auto* sprites = QV::SpriteManager<QV::Sprite>::instancePointer();
    if (!info || !sprites) return nullptr;
    return sprites->loadSprite("ui_sprites_lua", info->iconSprite, "default");
}
