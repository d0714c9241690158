#pragma once

#include "board/game_field_effect.h"
#include "vector2.h"

namespace AE {
class ISceneNode;
}
class Chip;

// Carries a scene in a straight line from a point to a chip over a time, then
// rides on the chip until it is destroyed. Positions are board pixels.
class ChipSceneEffect : public GameFieldEffect {
public:
    static constexpr int kLayer = 1000;

    // Takes the scene.
    ChipSceneEffect(AE::ISceneNode* scene, Chip* chip, const QV::Vector2<float>& start, float duration, int cellSize);
    ~ChipSceneEffect() override;

    void update(float dt) override;
    void draw() override;

    float duration;
    float remaining;
    QV::Vector2<float> start;
    AE::ISceneNode* scene;  // owned
    Chip* chip;             // not owned
    bool arrived = false;

private:
    QV::Vector2<float> chipCentre() const;
    int cellSize;
};
