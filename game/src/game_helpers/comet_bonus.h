#pragma once

#include "board/view/scene_effect.h"
#include "game_helpers/bonus.h"

// Three meteors, each clearing one column from the top down; a column that
// serves the level's goals is taken first when there is one.
class CometBonus : public Bonus, public SceneEffectListener {
public:
    // The level's two goal kinds (0: none).
    CometBonus(int goalKindA, int goalKindB);

    int use() override { return start(this, true); }
    int getKind() const override { return kBonusComet; }
    void onSceneEffectFinished(SceneEffect* effect) override;

    int goalKindA;
    int goalKindB;
};
