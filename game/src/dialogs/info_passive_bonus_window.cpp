/*
 * Explains one of three passive boosters and sells it for silver. open picks the icon, title and
 * description by kind, describing kind 1 as a time booster when mTimeLimit is set, writes the
 * price and balance and plays the named marker; each update refreshes the balance. A buy checks
 * the silver, records the purchase, sets the booster as held, spends the price, saves and closes
 * with Bought.
 */
#include "dialogs/info_passive_bonus_window.h"

#include <algorithm>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "dialogs/purchase_window_parts.h"
#include "dialogs/window_nodes.h"
#include "format_string.h"
#include "player/owned_amount.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/progress_saver.h"
#include "player/store.h"

namespace {

struct Offer {
    const char* icon;
    const char* title;
    const char* desc;
};

// Any kind other than 0 or 1 gets the bonus offer.
Offer offerOf(int kind, bool timeLimit) {
    switch (kind) {
        case 0:
            return {"s_bonus_minus_tsvet_pass_window_bonus_aktiv_psd", "PASSIVE_BONUS_COLOR_TITLE", "PASSIVE_BONUS_COLOR_DESC"};
        case 1:
            if (timeLimit) {
                return {"s_bonus_plus_time_pass_window_bonus_aktiv_psd", "PASSIVE_BONUS_TIME_TITLE", "PASSIVE_BONUS_TIME_DESC"};
            }
            return {"s_bonus_plus_step_pass_window_bonus_aktiv_psd", "PASSIVE_BONUS_MOVES_TITLE", "PASSIVE_BONUS_MOVES_DESC"};
        default:
            return {"s_bonus_plus_bonus_pass_window_bonus_aktiv_psd", "BOOM_BONUS_TITLE", "BOOM_BONUS_DESC"};
    }
}

}  // namespace

InfoPassiveBonusWindow::InfoPassiveBonusWindow(Build when)
    : DialogWindow("info_passive_bonus_window_ui", "InfoPassiveBonusWindow", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
}

void InfoPassiveBonusWindow::onBuilt() {
    bindButton("btnClose", this, &InfoPassiveBonusWindow::onCloseClicked);
    bindButton("btnBuy", this, &InfoPassiveBonusWindow::onBuyClicked);
    mRootGroup = mScene->findNode("root_group");
    mIcon = mScene->findNode("#icon");
    mTitle = window_nodes::text(mScene, "#title");
    mDesc = window_nodes::text(mScene, "#desc");
    mSilver = window_nodes::text(mScene, "#silver");
}

// The default matches offerOf's, so the price and the offer shown agree for every kind past 1.
int InfoPassiveBonusWindow::price(int kind) {
    switch (kind) {
        case 0: return 110;
        case 1: return 50;
        default: return 75;
    }
}

void InfoPassiveBonusWindow::open(int kind, const std::string& markerName) {
    // Kinds outside 0..2 would index past the profile's records.
    if (kind < 0 || kind >= kPassiveBoosterKinds) return;
    // Showing first builds a window made with OnFirstOpen, so mIcon, mTitle and the other nodes
    // exist before they are filled.
    if (mState != Shown && mState != Showing) show(false);
    const Offer offer = offerOf(kind, mTimeLimit);
    window_nodes::setSprite(mIcon, "ui_sprites_lua", offer.icon);
    window_nodes::setText(mTitle, offer.title, true);
    window_nodes::setText(mDesc, offer.desc, true);
    window_nodes::setText(window_nodes::text(mScene, "#price"), QV::formatString("%d", price(kind)), false);
    window_nodes::setSprite(mScene->findNode("#priceIcon"), "ui_sprites_lua", "s_bonus_valuta_silver_ui_p_psd");
    purchase_window::showBalance(mSilver, kCurrencySilver);
    // mKind is what a later buy charges and records.
    mKind = kind;
    if (AE::Marker* marker = mScene->findMarker(markerName)) marker->play(true);
}

// Rewritten each frame, the balance follows silver spent or gained while the window is up.
void InfoPassiveBonusWindow::update(float) { purchase_window::showBalance(mSilver, kCurrencySilver); }

void InfoPassiveBonusWindow::onCloseClicked() {
    if (mState != Shown) return;
    mResult = Closed;
    hide();
}

void InfoPassiveBonusWindow::onBuyClicked() {
    if (mState != Shown) return;
    GameProperties* properties = GameProperties::instancePointer();
    PlayerProfile* profile = properties ? properties->profile() : nullptr;
    if (!profile) return;
    const int cost = price(mKind);
    // Short of silver, the window stays open and answerShortfall reacts at the buy button; nothing
    // is charged or recorded.
    if (profile->mSilver < cost) {
        purchase_window::answerShortfall(*this, mNote, nullptr, kCurrencySilver, requireWidget("btnBuy"));
        return;
    }
    PurchaseRecord& record = profile->mPassivePurchases[mKind];
    record.purchases = addOwned(record.purchases, 1);
    record.time = currentUnixTime();
    // One held already is sold again, but nothing is added to it.
    const bool gained = profile->mPassiveBoosters[mKind] == 0;
    profile->mPassiveBoosters[mKind] = 1;
    profile->mSilver = addOwned(profile->mSilver, -int64_t(cost));
    // Saving right after both changes keeps the spent silver and the booster in the same save.
    if (ProgressSaver* saver = ProgressSaver::instancePointer()) saver->saveNow();
    mResult = Bought;
    // The "+1" gain rises from the buy button only when the booster was not held before.
    if (gained) mNote.showGain("+1", purchase_window::centreOf(requireWidget("btnBuy")));
    hide();
}
