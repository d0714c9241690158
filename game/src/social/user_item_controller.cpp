/*
 * Pairs a left and a bottom UserItem for one friend and keeps both in step. A tap on either sends
 * one life request through the integration and listens to the dispatcher for the answer with the
 * request's token. When the request is sent, the rows show it and the send time goes into the
 * profile's record; on failure a later tap may try again. isRequested applies a one-day pause per
 * friend.
 */
#include "social/user_item_controller.h"


#include "player/game_properties.h"
#include "player/player_profile.h"
#include "singleton.h"
#include "social/facebook_integration.h"
#include "social/facebook_message.h"
#include "social/facebook_message_dispatcher.h"
#include "social/request_payload.h"
#include "social/user_item.h"
#include "ui/text_manager.h"
#include "ui/wide_string.h"

namespace {

// Seconds in one day, compared with differences of unix times.
constexpr int64_t kRequestPause = 86400;

// The 64-bit id is split into its low and high 32 bits, e.g. 0x100000002 gives (2, 1). Returns
// null without a profile or an entry.
FriendRequestRecord* recordOf(uint64_t friendId) {
    GameProperties* properties = GameProperties::instancePointer();
    PlayerProfile* profile = properties ? properties->profile() : nullptr;
    return profile ? profile->findSocialEntry(uint32_t(friendId), uint32_t(friendId >> 32)) : nullptr;
}

}  // namespace

UserItemController::UserItemController(bool requested, int32_t score, FacebookUser* user, bool leader)
    : user(user), requested(requested) {
    leftItem = new UserItem(user, score, leader, true);
    bottomItem = new UserItem(user, score, leader, false);
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    // The player's own rows get neither a listener nor a requested state, so tapping them sends
    // nothing.
    if (!(fb && user == &fb->user)) {
        for (UserItem* item : {leftItem, bottomItem}) {
            item->showRequested(requested);
            item->addListener(this);
        }
    }
}

UserItemController::~UserItemController() {
    // The rows may outlive the controller inside their lists; they must not call it.
    for (UserItem* item : {leftItem, bottomItem})
        if (item) item->removeListener(this);
}

// No record means not requested; with the last request at 1000 and now 50000, 49000 < 86400, so
// the friend counts as requested.
bool UserItemController::isRequested(uint64_t friendId, int64_t now) {
    const FriendRequestRecord* record = recordOf(friendId);
    return record && now - int64_t(record->lastRequestTime) < kRequestPause;
}

void UserItemController::onItemEvent(QV::UISceneListItem*, const std::string&) { sendLifeRequest(); }

void UserItemController::sendLifeRequest() {
    // requested is set before sending, so further taps are ignored until a failure clears it.
    if (requested) return;
    requested = true;
    requestData = makeRequestData("takeLife");
    const QV::TextManager* texts = QV::Singleton<QV::TextManager>::instancePointer();
    requestText = texts ? QV::toNarrow(texts->translate("SEND_LIFE_REQUEST_TEXT")) : std::string();
    // The listener is added before sendRequest, so an answer delivered during that call is still
    // seen.
    FacebookMessageDispatcher::instance()->addListener(this);
    requestToken = 0;
    // The answer (sent or not) comes back as a message with this token.
    if (FacebookIntegration* fb = FacebookIntegration::instancePointer(); fb && user)
        fb->sendRequest(user->idText, requestData, requestText, requestToken);
}

void UserItemController::onMessage(const FacebookMessage& message) {
    // Messages of other kinds or with another token are ignored.
    if (!FacebookMessage::carriesToken(message.mKind) || message.mRequestToken != requestToken) return;
    if (message.mKind == FacebookMessage::RequestSent) {
        for (UserItem* item : {leftItem, bottomItem})
            if (item) item->showRequested(requested);
        if (FriendRequestRecord* record = user ? recordOf(user->id) : nullptr)
            record->lastRequestTime = currentUnixTime();
    } else {
        requested = false;
    }
    // The listener is removed after either answer, so each request is heard once.
    FacebookMessageDispatcher::instance()->removeListener(this);
}
