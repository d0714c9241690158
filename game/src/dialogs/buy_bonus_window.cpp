#include "dialogs/buy_bonus_window.h"

#include "ui/ui_label.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/purchase_window_parts.h"
#include "dialogs/window_nodes.h"
#include "format_string.h"
#include "player/owned_amount.h"
#include "game_helpers/bonus_kind.h"
#include "player/player_profile.h"
#include "player/store.h"
#include "ui/ui_label.h"

namespace {

struct Offer {
    const char* title;
    const char* desc;
    int price;  // silver
};

const Offer kOffers[kBonusKindCount] = {
    {"BONUS_GEFEST_TITLE", "BONUS_GEFEST_DESC", 110},
    {"BONUS_ZEUS_TITLE", "BONUS_ZEUS_DESC", 200},
    {"BONUS_ARTEMIDA_TITLE", "BONUS_ARTEMIDA_DESC", 50},
    {"BONUS_ARES_TITLE", "BONUS_ARES_DESC", 90},
};

}  // namespace

BuyBonusWindow::BuyBonusWindow(BuyBonusListener* offerListener, Build when)
    : DialogWindow("buy_bonus_window_ui", "BuyBonusWindow", "gui", Build::OnFirstOpen), mOfferListener(offerListener) {
    // First among its listeners: the offer's listener hears of the close before anyone else.
    addListener(this);
    if (when == Build::Now) build();
}

void BuyBonusWindow::onBuilt() {
    bindButton("btnBuy", this, &BuyBonusWindow::onBuyClicked);
    bindButton("btnClose", this, &BuyBonusWindow::onCloseClicked);
    purchase_window::findNodes(*this);
    if (mAnchorSet) placeAtAnchor();
}

// A listener leaves the shop's list (and every window's) by itself.
BuyBonusWindow::~BuyBonusWindow() = default;

void BuyBonusWindow::openForBonus(int kind, const std::string& name, bool free) {
    // A kind outside 0..3 has no offer and no profile slot.
    if (kind < 0 || kind >= kBonusKindCount) return;
    build();
    if (mIcon) {
        if (QV::Sprite* icon = createBoosterSprite(kind)) mIcon->setSprite(icon);
    }
    const Offer& offer = kOffers[kind];
    mPrice = offer.price;
    mCurrency = kCurrencySilver;
    mFree = free;
    window_nodes::enable(mScene->findNode("btnClose"), !free);
    // Nothing is charged for a free offer: its price row says "Free" without
    // a coin ("#free"), and its button says so too.
    if (!free) {
        if (mPriceIcon) mPriceIcon->loadSprite("ui_sprites_lua", purchase_window::currencySprite(mCurrency));
        window_nodes::setText(mPriceText, QV::formatString("%d", mPrice), false);
    }
    window_nodes::enable(mPriceIcon, !free);
    window_nodes::enable(mPriceText, !free);
    window_nodes::enable(mScene->findNode("#free"), free);
    QV::UIWidget* buy = mRoot ? mRoot->findChild("btnBuy") : nullptr;
    QV::UIWidget* caption = buy ? buy->findChild("caption") : nullptr;
    if (caption && caption->getType() == QV::kUILabel)
        static_cast<QV::UILabel*>(caption)->setText(free ? "#BTN_TAKE_FREE" : "#BTN_BUY");
    window_nodes::setText(mTitle, offer.title, true);
    window_nodes::setText(mDesc, offer.desc, true);
    purchase_window::showBalance(mSilver, mCurrency);
    mName = name;
    mKind = kind;
    relayout();
    if (mState != Shown && mState != Showing) show(true);
    mResult = Pending;
}

void BuyBonusWindow::setPosition(const QV::Vector2<float>& point) {
    mAnchor = point;
    mAnchorSet = true;
    placeAtAnchor();
    relayout();
}

void BuyBonusWindow::placeAtAnchor() {
    if (!mRootGroup) return;
    mRootGroup->setPosition(mAnchor);
    mRootGroup->update(0.0f);
}

void BuyBonusWindow::relayout() {
    purchase_window::playPlacement(mScene, mName + (purchase_window::portrait() ? "v" : "h"));
    purchase_window::followPanel(*this);
}

void BuyBonusWindow::update(float) { purchase_window::showBalance(mSilver, mCurrency); }

void BuyBonusWindow::onWindowClosed(DialogWindow* window) {
    if (window == this) {
        if (mOfferListener) mOfferListener->onBonusOfferClosed(mKind, mResult == Bought);
        return;
    }
    if (window) window->removeListener(this);
    purchase_window::showBalance(mSilver, mCurrency);
}

void BuyBonusWindow::onBuyClicked() {
    if (mState != Shown) return;
    PlayerProfile* profile = purchase_window::profile();
    if (!profile || mKind < 0 || mKind >= kBonusKindCount) return;
    if (!mFree) {
        mResult = Pending;
        // A stock at its ceiling would take the price and not the booster.
        if (profile->mBoosterCounts[mKind] >= std::numeric_limits<int32_t>::max()) {
            purchase_window::refuse(*this, mNote, "#NO_ROOM_BOOSTER", requireWidget("btnBuy"));
            return;
        }
        const int balance = purchase_window::balance(*profile, mCurrency);
        if (balance < mPrice) {
            purchase_window::answerShortfall(*this, mNote, this, mCurrency, requireWidget("btnBuy"));
            return;
        }
    }
    PurchaseRecord& record = profile->mBoosterPurchases[mKind];
    record.purchases = addOwned(record.purchases, 1);
    record.time = currentUnixTime();
    profile->mBoosterCounts[mKind] = addOwned(profile->mBoosterCounts[mKind], 1);
    // The payment saves the profile, booster and record with it; a gift is
    // saved by whoever hands it out.
    if (!mFree) {
        if (mCurrency == kCurrencySilver) {
            profile->setSilver(addOwned(profile->mSilver, -int64_t(mPrice)));
        } else {
            profile->setGold(addOwned(profile->mGold, -int64_t(mPrice)));
        }
    }
    mResult = Bought;
    purchase_window::showBalance(mSilver, mCurrency);
    mNote.showGain("+1", mAnchor);
    hide();
}

void BuyBonusWindow::onCloseClicked() {
    if (mFree) return;
    // Only a shown window closes: a late click must not turn a purchase into a refusal.
    if (mState != Shown) return;
    mResult = Closed;
    hide();
}
