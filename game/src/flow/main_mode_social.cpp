// The main mode as a listener of the social layer.
#include "flow/episode.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/remote_storage.h"
#include "social/facebook_integration.h"
#include "social/facebook_message.h"

// A closed session clears the profile's friend requests, if there is a profile; received requests
// go to the map state, if one exists. Any other message kind is ignored.
void MainMode::onMessage(const FacebookMessage& message) {
    if (message.mKind == FacebookMessage::SessionClosed) {
        GameProperties* properties = GameProperties::instancePointer();
        if (PlayerProfile* profile = properties ? properties->profile() : nullptr) profile->clearFriendRequests();
    } else if (message.mKind == FacebookMessage::RequestsReceived) {
        if (mMapState) mMapState->setRequests(message.mRequests);
    }
}

// Returns true only when the friend-passed window was opened. It needs an open session, the remote
// storage, a level, a new score above the old best and an installed opener.
bool MainMode::openFriendPassed(int32_t oldBest, const LevelWindowRequest& win) {
    const FacebookIntegration* fb = FacebookIntegration::instancePointer();
    const RemoteStorage* storage = RemoteStorage::instancePointer();
    if (!fb || !fb->sessionOpen || !storage || !win.level || oldBest >= win.score ||
        !hasLevelWindowOpener("FriendPassedWnd"))
        return false;
    FriendProgress passed;
    // Friends' scores at this level, with the player's own id passed so it can be left out.
    const auto scores = friendScoresAtLevel(storage->friendLevelScores, win.level->mId, fb->user.id);
    if (!findPassedFriend(scores, oldBest, win.score, &passed)) return false;
    // A copy of the win request, plus the passed friend's id and progress, so the window shows
    // both results.
    LevelWindowRequest request = win;
    request.friendId = passed.userId;
    request.friendScore = passed.progress;
    openLevelWindow("FriendPassedWnd", request);
    return true;
}
