/*
 * Implements the two distortion strategies on top of one shared sprite draw. Each strategy loads
 * its normal-map table once, grows a record's scale in update, and turns the record's remaining
 * life into the sprite's alpha in draw. The explosion grows fast and fades linearly; the torch
 * grows slowly, fades in over its first second and fades out over its life.
 */
#include "board/view/distortion_strategy.h"

#include <algorithm>

#include "color.h"
#include "board/view/drawable_kinds.h"
#include "sprite.h"
#include "sprite_manager.h"

namespace {

float lifeLeft(const DistortionRecord& record) {
    // Fraction of life left: 1 at birth and 0 at the end. A zero duration gives 0, so such a
    // record draws invisible.
    return record.duration > 0.0f ? record.timeLeft / record.duration : 0.0f;
}

}  // namespace

DistortionStrategy::~DistortionStrategy() {
    releaseBoardSprite(sprite);
}

void DistortionStrategy::loadSprite(const char* table) {
    if (!sprite) sprite = boardSprites().createSprite("normalmaps_sprites", table, "default");
}

void DistortionStrategy::drawSprite(const DistortionRecord& record, float alpha) {
    if (!sprite) return;
    const QV::Vector2<float> size = sprite->getSize();
    const float width = size.x * record.scaleX;
    const float height = size.y * record.scaleY;
    sprite->setScale(record.scaleX, record.scaleY);
    // The scaled size is halved and subtracted so the sprite is centred on the record; for
    // example, a 128-pixel sprite at scale 0.5 with x 300 starts at 268.
    sprite->setPosition(record.x - width / 2.0f, record.y - height / 2.0f);
    sprite->setColor(QV::Color(1.0f, 1.0f, 1.0f, alpha));
    sprite->updateVertices();
    sprite->draw();
}

void DistortionStrategy::drawSample() {
    DistortionRecord record;
    // A default record sits at the origin; only the scale is set, so the sprite draws at its own
    // size.
    record.scaleX = record.scaleY = 1.0f;
    drawSprite(record, 1.0f);
}

void DistortionFromExplosionStrategy::loadSprite() { DistortionStrategy::loadSprite("explosion_normalmap"); }

void DistortionFromExplosionStrategy::update(DistortionRecord& record, float dt) {
    // Grows 4 per second, for example from 0.25 to 2.25 over half a second.
    record.scaleX += 4.0f * dt;
    record.scaleY += 4.0f * dt;
}

void DistortionFromExplosionStrategy::draw(const DistortionRecord& record, float alpha) {
    drawSprite(record, alpha * lifeLeft(record));
}

void DistortionFromTorchStrategy::loadSprite() { DistortionStrategy::loadSprite("fire_normalmap"); }

void DistortionFromTorchStrategy::update(DistortionRecord& record, float dt) {
    // Grows only a quarter per second, so the glow barely widens over its life.
    record.scaleX += 0.25f * dt;
    record.scaleY += 0.25f * dt;
}

void DistortionFromTorchStrategy::draw(const DistortionRecord& record, float alpha) {
    // age caps at 1, so alpha ramps up over the first second. For example, with duration 1.5 and 1
    // second left, age 0.5 times life left 2/3 gives a third of alpha.
    const float age = std::min(record.duration - record.timeLeft, 1.0f);
    drawSprite(record, alpha * age * lifeLeft(record));
}
