#include "dialogs/window_dim.h"

#include "color.h"
#include "dialogs/dialog_window.h"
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
    if (!manager || !mWindow->dimsBehind()) return;
    // Made in the window's first frame, in which it is not seen yet: a picture
    // asked for while drawing reaches the screen a frame later, so the dim
    // comes with the window's first visible frame.
    if (!mSprite) {
        QV::SpriteManager<QV::Sprite>* sprites = ::sprites();
        if (!sprites) return;
        mSprite = sprites->createSprite("ui_sprites_lua", "ui_dim", "default");
        if (!mSprite) return;
    }
    const float alpha = manager->dimBeneath(mWindow);
    if (alpha <= 0.0f) return;
    // Past the design screen on every side: a wider window shows more.
    const QV::Vector2<float> size = screenSize();
    mSprite->setPosition(-size.x, -size.y);
    mSprite->setSize(QV::Vector2<float>(size.x * 3.0f, size.y * 3.0f));
    mSprite->setColor(QV::Color(0.0f, 0.0f, 0.0f, alpha));
    mSprite->updateVertices();
    mSprite->draw();
}
