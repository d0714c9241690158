#include "dialogs/blocker_message_window.h"

#include <algorithm>

#include "dialogs/buy_valuta_window.h"
#include "dialogs/translated_format.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/store.h"
#include "ui/text_manager.h"
#include "ui/ui_label.h"
#include "ui/ui_widget.h"

namespace {

QV::UILabel* label(QV::UIWidget* root, const std::string& id) {
    QV::UIWidget* widget = root ? root->findChild(id) : nullptr;
    return widget && widget->getType() == QV::kUILabel ? static_cast<QV::UILabel*>(widget) : nullptr;
}

}  // namespace

BlockerMessageWindow::BlockerMessageWindow()
    : DialogWindow("blocker_message_window_ui", "BlockerMessageWindow", "gui") {
    bindButton("btnClose", static_cast<DialogWindow*>(this), &DialogWindow::hide);
    bindButton("btnBuyStars", this, &BlockerMessageWindow::onBuyStarsClicked);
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

void BlockerMessageWindow::update(float) {
    refresh();
    // Every show brings its widgets back; the purchase goes once nothing is missing.
    if (QV::UIWidget* buy = mRoot ? mRoot->findChild("btnBuyStars") : nullptr) buy->setVisible(mShownMissing > 0);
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
