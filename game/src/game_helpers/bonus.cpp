/*
 * Holds what all boosters share. start shows the introduction scene, locks the panel, adds an open
 * dialog, optionally holds the board and then takes one from the stock. use alone only takes one
 * from the profile's stock and saves it. While the introduction is pending, mIntro points at it.
 * The destructor uses that pointer to mark the effect finished, but only when the board's effect
 * list still holds it.
 */
#include "game_helpers/bonus.h"

#include <algorithm>

#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/view/scene_effect.h"
#include "flow/game_level.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/booster_support.h"
#include "game_helpers/level_board.h"
#include "player/player_profile.h"
#include "player/owned_amount.h"

namespace {

constexpr char kIntroScene[] = "bonus_effects_scene_xml";
constexpr int kBoosterLayer = 1000;

}  // namespace

Bonus::~Bonus() {
    // mIntro is null before start or after introEnded, and then there is nothing to look for.
    if (!mIntro) return;
    // The effect outlives this booster on the board: it must not tell it.
    if (GameField* field = currentGameField()) {
        const std::vector<GameFieldEffect*>& effects = field->effectList()->getEffects();
        // The pointer is only touched after it is found in the effect list, since the list may
        // already have deleted the effect.
        if (std::find(effects.begin(), effects.end(), mIntro) != effects.end()) mIntro->finished = true;
    }
}

int Bonus::use() {
    const int kind = getKind();
    PlayerProfile* profile = boosterProfile();
    // The kind is range-checked before it indexes mBoosterCounts.
    if (profile && kind >= 0 && kind < kBoosterKinds) {
        // Never below 0, however the booster came to be fired.
        profile->mBoosterCounts[kind] = addOwned(profile->mBoosterCounts[kind], -1);
        saveBoosterStock();
    }
    return kind;
}

int Bonus::start(SceneEffectListener* listener, bool holdBoard) {
    GameLevel* level = currentGameLevel();
    GameField* field = level ? level->getField() : nullptr;
    const BonusKindInfo* info = bonusKindInfo(getKind());
    // With no field or an unknown kind, nothing is shown and nothing is taken from the stock.
    if (!field || !info) return getKind();
    // A chip the player picked before pressing the booster is let go: the
    // booster changes the board under it.
    field->clearSelection();
    const float c = static_cast<float>(field->cellSize);
    // Horizontally at the board's centre. Vertically at the centre of gridHeight+1 rows, plus one
    // cell when gridHeight is even. With 80-pixel cells, gridHeight 9 gives y = 400 and gridHeight
    // 8 gives 360 + 80 = 440.
    const QV::Vector2<float> at(static_cast<float>(field->gridWidth) * c * 0.5f,
                                static_cast<float>(field->gridHeight + 1) * c * 0.5f +
                                    static_cast<float>((field->gridHeight - 1) % 2) * c);
    auto* intro = new SceneEffect(loadBoosterScene(kIntroScene, {"meteor", "light", "artem", "ares"}), kIntroScene,
                                  kBoosterLayer, at, 0.0f, info->introMarker);
    intro->addListener(listener);
    field->effectList()->add(intro);
    mIntro = intro;
    if (panel) {
        panel->enabled = false;
        panel->resetButtons();
    }
    level->increaseDialogCount();
    if (holdBoard) {
        field->refillEnabled = false;
        field->fallEnabled = false;
    }
    logBoosterFired(getKind());
    // The call is qualified because a derived use() calls start, so a virtual call here would
    // recurse.
    return Bonus::use();
}

