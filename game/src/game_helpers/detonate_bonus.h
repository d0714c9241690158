#pragma once

#include "board/view/scene_effect.h"
#include "game_helpers/bonus.h"

namespace AE {
class ISceneNode;
}

// Sets off every bonus chip on the board, one per still board. Offered only
// while the board holds a bonus chip.
class DetonateBonus : public Bonus, public SceneEffectListener {
public:
    static constexpr float kMarkFlight = 0.7f;  // seconds a mark takes to reach its chip

    DetonateBonus();
    ~DetonateBonus() override;

    int use() override { return start(this, false); }
    int getKind() const override { return kBonusDetonate; }
    bool canUse() override;
    void onSceneEffectFinished(SceneEffect* effect) override;

    AE::ISceneNode* detonateScene;  // owned; each mark carries a copy
};
