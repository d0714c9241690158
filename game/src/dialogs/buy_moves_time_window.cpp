/*
 * Takes payment for extra moves or extra seconds; granting them is left to the opener. The opener
 * sets price and grantFits, calls openForMoves or openForTime to fill the texts and icons, and
 * then shows the window. onBuyClicked refuses the purchase when the grant would not fit and sends
 * a short balance to the shared shortfall answer. Otherwise it takes the price from the matching
 * profile field, saves and closes with Paid. Closing sets Closed, and the opener reads mResult
 * after the window has closed.
 */
#include "dialogs/buy_moves_time_window.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/purchase_window_parts.h"
#include "dialogs/window_nodes.h"
#include "flow/game_state_manager.h"
#include "format_string.h"
#include "player/owned_amount.h"
#include "player/player_profile.h"
#include "player/progress_saver.h"
#include "player/store.h"

namespace {

// The names and text ids that set one offer apart.
struct Offer {
    const char* icon;
    const char* title;
    const char* desc;
    const char* noRoom;
};

const Offer kMoves = {"s_bonus_plus_step_pass_window_bonus_aktiv_psd", "BUY_MOVES_TITLE", "BUY_MOVES_DESC",
                      "#NO_ROOM_MOVES"};
const Offer kTime = {"s_plus_15_time_icon_select_ui_p_psd", "BUY_TIME_TITLE", "BUY_TIME_DESC", "#NO_ROOM_TIME"};

}  // namespace

// The base waits so that build reaches this class's onBuilt.
BuyMovesTimeWindow::BuyMovesTimeWindow(Build when)
    : DialogWindow("buy_bonus_window_ui", "BuyBonusWindow", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
}

void BuyMovesTimeWindow::onBuilt() {
    bindButton("btnBuy", this, &BuyMovesTimeWindow::onBuyClicked);
    bindButton("btnClose", this, &BuyMovesTimeWindow::onCloseClicked);
    purchase_window::findNodes(*this);
}

// A listener leaves the shop's list (and every window's) by itself.
BuyMovesTimeWindow::~BuyMovesTimeWindow() = default;

namespace {

// It builds first, so the nodes found in onBuilt exist before they are filled. It always sets gold
// as the currency, replacing any earlier value. The price text is read here, so price must already
// be set.
void fill(BuyMovesTimeWindow& window, const Offer& offer) {
    window.build();
    window.currency = kCurrencyGold;
    window.mNoRoomText = offer.noRoom;
    if (window.mIcon) window.mIcon->loadSprite("ui_sprites_lua", offer.icon);
    if (window.mPriceIcon) window.mPriceIcon->loadSprite("ui_sprites_lua", purchase_window::currencySprite(window.currency));
    window_nodes::setText(window.mPriceText, QV::formatString("%d", window.price), false);
    window_nodes::setText(window.mTitle, offer.title, true);
    window_nodes::setText(window.mDesc, offer.desc, true);
    purchase_window::showBalanceIcon(window.mScene, window.currency);
    purchase_window::showBalance(window.mSilver, window.currency);
}

}  // namespace

void BuyMovesTimeWindow::openForMoves() { fill(*this, kMoves); }

void BuyMovesTimeWindow::openForTime() { fill(*this, kTime); }

// Without a state manager the root group is centred at (640, 360).
void BuyMovesTimeWindow::relayout() {
    GameStateManager* states = GameStateManager::instancePointer();
    const QV::Vector2<float> design = states ? states->getDesignScreenSize() : QV::Vector2<float>(1280.0f, 720.0f);
    if (mRootGroup) {
        mRootGroup->setPosition(QV::Vector2<float>(design.x * 0.5f, design.y * 0.5f));
        mRootGroup->update(0.0f);
    }
    purchase_window::playPlacement(mScene, purchase_window::portrait() ? "center_v" : "center_h");
    purchase_window::followPanel(*this);
}

void BuyMovesTimeWindow::update(float) { purchase_window::showBalance(mSilver, currency); }

// This window listens to the currency shop it may open on a shortfall. When that shop closes, it
// stops listening and redraws the balance, which a purchase there may have changed.
void BuyMovesTimeWindow::onWindowClosed(DialogWindow* window) {
    if (window) window->removeListener(this);
    purchase_window::showBalance(mSilver, currency);
}

void BuyMovesTimeWindow::onBuyClicked() {
    if (mState != Shown) return;
    PlayerProfile* profile = purchase_window::profile();
    if (!profile) return;
    // Each click starts again from Pending, so an earlier refusal does not carry over.
    mResult = Pending;
    if (!grantFits) {
        purchase_window::refuse(*this, mNote, mNoRoomText, requireWidget("btnBuy"));
        return;
    }
    const int balance = purchase_window::balance(*profile, currency);
    if (balance < price) {
        purchase_window::answerShortfall(*this, mNote, this, currency, requireWidget("btnBuy"));
        return;
    }
    // The remaining balance goes back into the profile field it was read from.
    const int left = addOwned(balance, -int64_t(price));
    if (currency == kCurrencySilver) {
        profile->mSilver = left;
    } else {
        profile->mGold = left;
    }
    if (ProgressSaver* saver = ProgressSaver::instancePointer()) saver->saveNow();
    mResult = Paid;
    purchase_window::showBalance(mSilver, currency);
    hide();
}

void BuyMovesTimeWindow::onCloseClicked() {
    // Only a shown window closes: a late click must not turn a payment into a refusal.
    if (mState != Shown) return;
    mResult = Closed;
    hide();
}
