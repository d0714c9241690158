#pragma once

#include "board/view/scene_effect.h"
#include "game_helpers/bonus.h"

namespace AE {
class ISceneNode;
}

// Up to five arrows, each destroying one chip; chips that serve the level's
// goals are hit first. Falling targets, generators and rising chips (unless
// rising is a goal) are never hit.
class ArrowBonus : public Bonus, public SceneEffectListener {
public:
    static constexpr int kArrows = 5;

    // The level's two goal kinds (0: none).
    ArrowBonus(int goalKindA, int goalKindB);
    ~ArrowBonus() override;

    int use() override { return start(this, true); }
    int getKind() const override { return kBonusArrow; }
    void onSceneEffectFinished(SceneEffect* effect) override;

    int goalKindA;
    int goalKindB;
    AE::ISceneNode* arrowScene;  // owned; each arrow plays a copy
};
