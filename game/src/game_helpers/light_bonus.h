#pragma once

#include "board/view/scene_effect.h"
#include "game_helpers/bonus.h"

// Lightning along every second row, from the middle of the row outward.
class LightBonus : public Bonus, public SceneEffectListener {
public:
    LightBonus();

    int use() override { return start(this, true); }
    int getKind() const override { return kBonusLight; }
    void onSceneEffectFinished(SceneEffect* effect) override;
};
