/*
 * Sells one heart for gold to a player whose mode has none, and shows the countdown to the next
 * free one. Each frame, update reads the hearts and heart time stamp of the MainMode it is given.
 * It hides the countdown when the count is full, enables the buy button only at zero hearts, and
 * closes the window as soon as a heart is there. A buy click takes the gold from the profile, adds
 * a heart when there is room, saves and hides. Asking friends sends one request to every friend
 * who plays.
 */
#include "dialogs/buy_heart_window.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "dialogs/purchase_window_parts.h"
#include "dialogs/window_nodes.h"
#include "flow/main_mode.h"
#include "format_string.h"
#include "platform/calendar_clock.h"
#include "player/owned_amount.h"
#include "mutex_lock.h"
#include "singleton.h"
#include "social/facebook_integration.h"
#include "social/request_payload.h"
#include "ui/text_manager.h"
#include "ui/wide_string.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/progress_saver.h"
#include "player/store.h"
#include "ui/ui_widget.h"

// The unsigned compare also treats a negative count as full. Otherwise it returns the seconds
// left: with heartTime 1000 and now 1500 that is 1000 + 1200 - 1500 = 700; once the time has
// passed it returns 0.
int64_t heartCountdownSeconds(int32_t hearts, int64_t heartTime, int64_t now) {
    if (uint32_t(hearts) >= uint32_t(kMaxHearts)) return -1;
    return std::max<int64_t>(heartTime + kHeartRefillSeconds - now, 0);
}

// The -1 of a full count reads "00:00". Minutes are not wrapped into hours: 700 gives "11:40" and
// 1200 gives "20:00".
std::string heartCountdownText(int64_t seconds) {
    const int64_t s = std::max<int64_t>(seconds, 0);
    return QV::formatString("%02d:%02d", int(s / 60), int(s % 60));
}

// The base is told to wait so that build, and the onBuilt it calls, runs here, where this class's
// override is reached.
BuyHeartWindow::BuyHeartWindow(MainMode* owner, Build when)
    : DialogWindow("buy_heart_window_ui", "BuyHeartWindow", "gui", Build::OnFirstOpen), mOwner(owner) {
    if (when == Build::Now) build();
}

void BuyHeartWindow::onBuilt() {
    mBuyButton = requireWidget("btnBuy");
    bindButton("btnBuy", this, &BuyHeartWindow::onBuyClicked);
    bindButton("btnClose", static_cast<DialogWindow*>(this), &DialogWindow::hide);
    bindButton("btnAskFriends", this, &BuyHeartWindow::onAskFriendsClicked);
    mBuyNode = mScene->findNode("btnBuy");
    mTimeText = mScene->findNode("#timeText");
    mTimeTextTitle = mScene->findNode("#timeTextTitle");
    // The price is shown as a cost, e.g. "-11".
    window_nodes::setText(window_nodes::text(mScene, "#heart_price"), QV::formatString("-%d", kHeartPrice), false);
    window_nodes::setText(window_nodes::text(mScene, "#title"), "HEART_WINDOW_TITLE", true);
    window_nodes::setText(window_nodes::text(mScene, "#timeTextTitle"), "HEART_WINDOW_NEXT", true);
    window_nodes::setText(window_nodes::text(mScene, "#priceCaption"), "HEART_WINDOW_PRICE", true);
}

void BuyHeartWindow::update(float) {
    // A closed or closing window does no work, so its texts keep their last values.
    if (!mOwner || (mState != Shown && mState != Showing)) return;
    // The count is clamped in the mode itself; a negative count turns huge as unsigned and is set
    // to the maximum too.
    if (uint32_t(mOwner->getHearts()) > uint32_t(kMaxHearts)) mOwner->setHearts(kMaxHearts);
    const int32_t hearts = mOwner->getHearts();
    const int64_t seconds = heartCountdownSeconds(hearts, mOwner->getHeartTime(), QV::Platform::calendarSeconds());
    window_nodes::setText(window_nodes::text(mScene, "#timeText"), heartCountdownText(seconds), false);
    // Both countdown nodes vanish with a full count, because the countdown is then -1.
    window_nodes::enable(mTimeText, seconds != -1);
    window_nodes::enable(mTimeTextTitle, seconds != -1);
    const bool empty = hearts == 0;
    if (mBuyButton) {
        // Enable and disable are only called on a change. The button's parent is shown only while
        // the player has no hearts.
        if (empty && !mBuyButton->isEnabled()) mBuyButton->enable();
        if (!empty && mBuyButton->isEnabled()) mBuyButton->disable();
        if (QV::UIWidget* parent = mBuyButton->getParent()) parent->setVisible(empty);
    }
    // hide acts only on a Shown window, so a heart arriving during the show animation closes the
    // window once that animation ends.
    if (hearts > 0 && mState == Shown) hide();
}

void BuyHeartWindow::onBuyClicked() {
    if (mState != Shown || !mOwner) return;
    GameProperties* properties = GameProperties::instancePointer();
    PlayerProfile* profile = properties ? properties->profile() : nullptr;
    if (!profile) return;
    if (profile->mGold < kHeartPrice) {
        // Without enough gold nothing is taken; the shortfall answer is left to the shared
        // purchase parts.
        purchase_window::answerShortfall(*this, mNote, nullptr, kCurrencyGold, mBuyButton);
        return;
    }
    profile->mGold = addOwned(profile->mGold, -int64_t(kHeartPrice));
    // The price is paid whatever the count; full hearts take no more.
    const int32_t hearts = mOwner->getHearts();
    // The unsigned compare keeps a negative count from gaining.
    const bool gained = uint32_t(hearts) < uint32_t(kMaxHearts);
    if (gained) mOwner->setHearts(hearts + 1);
    // The heart lives in the mode's section: saved with the gold in one write.
    if (ProgressSaver* saver = ProgressSaver::instancePointer()) saver->saveNow();
    else if (properties) properties->saveProfile();
    // The gain note appears only when a heart was really added.
    if (gained) mNote.showGain("#HEART_GAINED", purchase_window::centreOf(mBuyButton));
    hide();
}

// The friends who play are asked for a life through the social service.
void BuyHeartWindow::onAskFriendsClicked() {
    // askedData and askedText are set before the friend list is read, so they keep the last
    // request even when no one is asked.
    if (mState != Shown) return;
    askedData = makeRequestData("giveLife");
    if (askedData.empty()) return;
    const QV::TextManager* texts = QV::Singleton<QV::TextManager>::instancePointer();
    askedText = texts ? QV::toNarrow(texts->translate("ASK_FOR_LIFES_REQUEST_TEXT")) : std::string();
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    if (!fb) return;
    std::string recipients;
    {
        // The user lock is taken before the friends lock, and both are held while the list is
        // walked.
        QV::MutexLock userLock(&fb->user.mutex);
        QV::MutexLock listLock(&fb->friendsMutex);
        for (const FacebookUser* record : fb->friends) {
            if (!record->playsGame) continue;
            // The recipients form one comma-separated list of ids, e.g. "a,b,c".
            if (!recipients.empty()) recipients += ",";
            recipients += record->idText;
        }
    }
    // No friend's row waits for this answer: a token none of them holds.
    if (!recipients.empty()) fb->sendRequest(recipients, askedData, askedText, -1);
}
