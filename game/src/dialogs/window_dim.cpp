#include "dialogs/window_dim.h"

#include "color.h"
#include "dialogs/dialog_window_manager.h"
#include "flow/game_state_manager.h"
#include "sprite.h"
#include "sprite_manager.h"

namespace {

QV::SpriteManager<QV::Sprite>* sprites() { return QV::SpriteManager<QV::Sprite>::instancePointer(); }

QV::Vector2<float> screenSize() {
    if (GameStateManager* states = GameStateManager::instancePointer()) return states->getDesignScreenSize();
    return QV::Vector2<float>(1280.0f, 720.0f);
}

}  // namespace

WindowDim::~WindowDim() {
    if (mSprite && sprites()) sprites()->destroySprite(mSprite);
}

void WindowDim::draw() {
    DialogWindowManager* manager = DialogWindowManager::instancePointer();
    const float alpha = manager ? manager->dimBeneath(mWindow) : 0.0f;
    if (alpha <= 0.0f) return;
    if (!mSprite) {
        QV::SpriteManager<QV::Sprite>* manager = sprites();
        if (!manager) return;
        mSprite = manager->createSprite("ui_sprites_lua", "ui_dim", "default");
        if (!mSprite) return;
    }
    // Past the design screen on every side: a wider window shows more.
    const QV::Vector2<float> size = screenSize();
    mSprite->setPosition(-size.x, -size.y);
    mSprite->setSize(QV::Vector2<float>(size.x * 3.0f, size.y * 3.0f));
    mSprite->setColor(QV::Color(0.0f, 0.0f, 0.0f, alpha));
    mSprite->updateVertices();
    mSprite->draw();
}
