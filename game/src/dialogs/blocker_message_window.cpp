#include "dialogs/blocker_message_window.h"

#include <algorithm>
#include <cmath>

#include "animationeditor/scene_node.h"

#include "dialogs/buy_valuta_window.h"
#include "dialogs/translated_format.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/store.h"
#include "ui/text_manager.h"
#include "ui/ui_label.h"
#include "ui/ui_widget.h"

namespace {

constexpr float kAsideMargin = 16.0f;
constexpr float kAsideSpeed = 12.0f;  // a share of the way each second

QV::UILabel* label(QV::UIWidget* root, const std::string& id) {
    QV::UIWidget* widget = root ? root->findChild(id) : nullptr;
    return widget && widget->getType() == QV::kUILabel ? static_cast<QV::UILabel*>(widget) : nullptr;
}

}  // namespace

BlockerMessageWindow::BlockerMessageWindow()
    : DialogWindow("blocker_message_window_ui", "BlockerMessageWindow", "gui") {
    bindButton("btnClose", static_cast<DialogWindow*>(this), &DialogWindow::hide);
    bindButton("btnBuyStars", this, &BlockerMessageWindow::onBuyStarsClicked);
    // Closed, the window lets the map open the path: the button says so.
    bindButton("btnOpenPath", static_cast<DialogWindow*>(this), &DialogWindow::hide);
}

void BlockerMessageWindow::openFor(int32_t starsRequired) {
    mStarsRequired = starsRequired;
    mShownMissing = -1;
    refresh();
    show(true);
}

int32_t BlockerMessageWindow::missingStars() const {
    GameProperties* properties = GameProperties::instancePointer();
    const PlayerProfile* player = properties ? properties->profile() : nullptr;
    return std::max(mStarsRequired - (player ? player->getStars() : 0), 0);
}

// The shop opens over the blocker window, which stays.
void BlockerMessageWindow::onBuyStarsClicked() {
    if (mState != Shown) return;
    if (BuyValutaWindowSingleton* shop = BuyValutaWindowSingleton::instancePointer()) shop->open(kGoodsStars, false);
}

void BlockerMessageWindow::update(float dt) {
    refresh();
    stepAside(dt);
    // Every show brings its widgets back; the purchase goes once nothing is missing.
    if (QV::UIWidget* buy = mRoot ? mRoot->findChild("btnBuyStars") : nullptr) buy->setVisible(mShownMissing > 0);
    if (QV::UIWidget* open = mRoot ? mRoot->findChild("btnOpenPath") : nullptr) open->setVisible(mShownMissing == 0);
}

// While the star shop is open the window stands beside it, so the player
// sees the count of missing stars fall; it comes back when the shop closes.
void BlockerMessageWindow::stepAside(float dt) {
    BuyValutaWindowSingleton* shop = BuyValutaWindowSingleton::instancePointer();
    AE::ISceneNode* panel = mScene->findNode("#panel");
    if (!mRoot || !panel) return;
    const bool aside = shop && shop->mRoot && shop->mState != Hidden;
    if (aside && !mAside) {
        mHome = mRoot->getPosition();
        mMoving = true;
    }
    mAside = aside;
    if (!mMoving) return;
    QV::Vector2<float> target = mHome;
    if (aside) target.x = std::max(kAsideMargin, shop->mRoot->getWorldPosition().x - panel->getSize().x - kAsideMargin);
    QV::Vector2<float> at = mRoot->getPosition();
    at.x += (target.x - at.x) * std::min(1.0f, dt * kAsideSpeed);
    if (std::abs(target.x - at.x) < 0.5f) at.x = target.x;
    mRoot->setPosition(at);
    if (!aside && at.x == target.x) mMoving = false;
}

// Stars bought in the shop above change the words at once.
void BlockerMessageWindow::refresh() {
    const int32_t missing = missingStars();
    if (missing == mShownMissing) return;
    mShownMissing = missing;
    if (QV::UILabel* title = label(mRoot, "title")) title->setText(missing > 0 ? "#BLOCKER_TITLE" : "#BLOCKER_OPEN_TITLE");
    if (QV::UILabel* message = label(mRoot, "message")) {
        if (missing == 0) {
            message->setText("#BLOCKER_OPEN_TEXT");
        } else {
            const QV::TextManager* texts = QV::TextManager::instancePointer();
            const std::string id = missing == 1 ? "BLOCKER_TEXT_ONE" : "BLOCKER_TEXT";
            const std::u16string format = texts ? texts->translate(id) : std::u16string(id.begin(), id.end());
            message->setWideText(formatTranslated(format, "d", int(missing)));
        }
    }
}
