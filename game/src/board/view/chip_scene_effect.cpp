/*
 * Moves an owned scene in a straight line from a start point to a chip's pixel position over
 * duration seconds, then keeps it on the chip. The effect finishes once the chip is null or
 * destroyed, and after that draw shows nothing.
 */
#include "board/view/chip_scene_effect.h"

#include <algorithm>

#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "board/chip.h"

ChipSceneEffect::ChipSceneEffect(AE::ISceneNode* scene, Chip* chip, const QV::Vector2<float>& start, float duration,
                                 int cellSize)
    : GameFieldEffect(kLayer),
      duration(duration),
      remaining(duration),
      start(start),
      scene(scene),
      chip(chip),
      cellSize(cellSize) {
    // Placing the scene at start here means a draw that comes before the first update shows it at
    // the start.
    if (scene) scene->setPosition(start);
}

ChipSceneEffect::~ChipSceneEffect() { delete scene; }

// Chip positions are in cells; for example, (2.5, 4) with 64-pixel cells is (160, 256).
QV::Vector2<float> ChipSceneEffect::chipCentre() const {
    const float c = static_cast<float>(cellSize);
    return QV::Vector2<float>(chip->position.x * c, chip->position.y * c);
}

void ChipSceneEffect::update(float dt) {
    if (finished) return;
    if (!chip || chip->destroyed) {
        finished = true;
        return;
    }
    // The target is read each frame, so a chip that moves during the flight is still reached.
    const QV::Vector2<float> at = chipCentre();
    if (!arrived) {
        remaining = std::max(remaining - dt, 0.0f);
        // k falls from 1 to 0 as time runs out; for example, 0.25 remaining of a 1-second duration
        // puts the scene three quarters of the way to the chip. A zero duration arrives on the
        // first update.
        const float k = duration > 0.0f ? remaining / duration : 0.0f;
        if (scene) scene->setPosition(QV::Vector2<float>(at.x - (at.x - start.x) * k, at.y - (at.y - start.y) * k));
        // remaining is clamped at zero above, so this exact comparison is reached.
        if (remaining == 0.0f) arrived = true;
    } else if (scene) {
        scene->setPosition(at);
    }
    if (scene) scene->update(dt);
}

void ChipSceneEffect::draw() {
    if (scene && !finished) AE::drawScene(scene);
}
