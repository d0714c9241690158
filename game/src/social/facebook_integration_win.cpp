/*
 * Offline social-network back end. It fills the user and a fixed friend list from built-in tables,
 * and it sets progress and level scores in the remote storage. It announces each step through the
 * dispatcher the way a live service would. The user record, then the friend list, are locked in
 * that order wherever the list is rebuilt or walked. Requests come from a fixed sender table,
 * minus the ones deleteRequest has recorded as answered.
 */
#include "social/facebook_integration_win.h"

#include <algorithm>
#include <map>

#include "format_string.h"
#include "log_system.h"
#include "mutex_lock.h"
#include "player/remote_storage.h"
#include "social/facebook_message.h"
#include "social/facebook_message_dispatcher.h"
#include "social/request_payload.h"
#include "sprite.h"
#include "sprite_manager.h"

namespace {

std::u16string widen(const char* text) {
    std::u16string wide;
    // Each byte becomes one UTF-16 unit, so only single-byte text such as ASCII converts
    // correctly.
    for (const char* c = text; *c; ++c) wide.push_back(static_cast<unsigned char>(*c));
    return wide;
}

// Gives the record its portrait; without sprites (tests, tools) it keeps none.
void givePhoto(FacebookUser& record, const std::string& image) {
    auto* sprites = QV::SpriteManager<QV::Sprite>::instancePointer();
    QV::MutexLock lock(&record.mutex);
    // The lock is taken before the checks, and a record that already has a photo keeps it, so a
    // photo is created at most once.
    if (!sprites || image.empty() || record.photo) return;
    record.photo = sprites->createSpriteFromImage(image, "default");
    record.photoLoaded = record.photo != nullptr;
}

// The stand-in's friends, by position in the list (their id is the position).
constexpr int kFriendCount = 29;
const char* const kFirstNames[kFriendCount] = {
    "Tamsin", "Nell", "Bram", "Odile", "Ferris", "Juno", "Alder", "Perrin", "Wilma", "Casper",
    "Ilse", "Rowan", "Maud", "Lorcan", "Hester", "Emmett", "Signe", "Dario", "Fenna", "Gideon",
    "Linnea", "Otis", "Marit", "Silas", "Esme", "Tobin", "Greta", "Hollis", "Vera"};
// There are 13 last names, reused in turn: friend 14 gets the first one again.
const char* const kLastNames[] = {"Reed", "Carver", "Oakley", "Marsh", "Pell", "Thorne", "Ashby",
                                  "Quill", "Hartley", "Brook", "Linden", "Sallow", "Crane"};
// Each friend's portrait: the four stand-in faces in turn.
constexpr int kFriendFaces = 4;
// The friends the player meets in the game (the two with progress and
// scores): the gifts and asks come from them.
const uint64_t kGiftSenders[] = {1, 3, 1};

// The friends 1 and 3 have both played the first seven levels, so the map
// shows two friends on the seventh; each level's score is its own, a little
// under or over what a first win scores.
std::map<uint64_t, std::map<int32_t, int32_t>> standInLevelScores() {
    std::map<uint64_t, std::map<int32_t, int32_t>> scores;
    // Worked example: friend 1, level 3 scores 700 + 1110 % 900 = 910. Friend 3, level 2 scores
    // 500 + 1060 % 800 = 760.
    for (int32_t level = 0; level < 7; ++level) scores[1][level] = 700 + (level * 370) % 900;
    for (int32_t level = 0; level < 7; ++level) scores[3][level] = 500 + (level * 530) % 800;
    return scores;
}

void dispatch(const FacebookMessage& message) { FacebookMessageDispatcher::instance()->dispatch(message); }

}  // namespace

void FacebookIntegrationWIN::openSession() {
    QV::logLine("FACEBOOK session opened");
    sessionOpen = true;
    FacebookMessage message(FacebookMessage::SessionOpened);
    dispatch(message);
}

void FacebookIntegrationWIN::closeSession() {
    QV::logLine("FACEBOOK session closed");
    {
        // The message is sent while sessionOpen is still true; the flag clears only after the
        // listeners have run.
        FacebookMessage message(FacebookMessage::SessionClosed);
        dispatch(message);
    }
    sessionOpen = false;
}

void FacebookIntegrationWIN::loadUserData() {
    QV::logLine("FACEBOOK: Get facebook user data");
    {
        QV::MutexLock lock(&user.mutex);
        user.firstName = widen("Wren");
        user.middleName = widen("Ash");
        user.lastName = widen("Fernly");
        // The middle name is set but left out of the full name.
        user.name = user.firstName + u" " + user.lastName;
        user.id = 0;
        user.idText = "0";
        user.playsGame = true;
    }
    // A stand-in photo, so the photo streamer has nothing left to wait for.
    givePhoto(user, playerPhotoImage);
    userDataReady = true;
}

void FacebookIntegrationWIN::loadFriends() {
    QV::logLine("FACEBOOK: Get facebook user's friends data");
    friendsReady = true;
    {
        // Rebuilt under the locks the photo streamer walks it with, in their order.
        QV::MutexLock userLock(&user.mutex);
        // The user lock is taken before the list lock here, the same order as loadRequests and the
        // help window's open.
        QV::MutexLock listLock(&friendsMutex);
        // Old records are deleted before rebuilding, so any pointer kept to them is invalid after
        // this.
        for (FacebookUser* record : friends) delete record;
        friends.clear();
        for (int position = 1; position <= kFriendCount; ++position) {
            const uint64_t id = static_cast<uint64_t>(position);
            auto* record = new FacebookUser();
            record->firstName = widen(kFirstNames[position - 1]);
            record->lastName = widen(kLastNames[(position - 1) % (sizeof(kLastNames) / sizeof(kLastNames[0]))]);
            record->name = record->firstName + u" " + record->lastName;
            record->id = id;
            record->idText = QV::formatString("%llu", static_cast<unsigned long long>(id));
            // Only friend 1 plays the game, so only friend 1 can be offered in the help window.
            record->playsGame = position == 1;
            if (!photoImage.empty())
                givePhoto(*record, QV::formatString("%s%d%s", photoImage.c_str(), (position - 1) % kFriendFaces + 1,
                                                    photoSuffix.c_str()));
            friends.push_back(record);
        }
    }
    // The stand-in's progress store: two friends ahead on the map, one not started.
    if (RemoteStorage* storage = RemoteStorage::instancePointer()) {
        storage->friendProgress = {{1, 2400}, {2, 0}, {3, 1350}};
        storage->friendLevelScores = standInLevelScores();
    }
    // FriendsReady is sent only after the storage holds the friends' progress, so listeners find
    // the progress already in place.
    FacebookMessage message(FacebookMessage::FriendsReady);
    dispatch(message);
}

void FacebookIntegrationWIN::loadRequests() {
    if (!sessionOpen) return;
    // kTypes pairs with kGiftSenders by index: takeLife from friend 1, takeSteps from friend 3,
    // giveLife from friend 1.
    static const char* const kTypes[] = {"takeLife", "takeSteps", "giveLife"};
    std::vector<FacebookRequest> requests;
    {
        QV::MutexLock userLock(&user.mutex);
        QV::MutexLock listLock(&friendsMutex);
        for (size_t i = 0; i < 3; ++i) {
            const FacebookUser* sender = nullptr;
            for (const FacebookUser* record : friends)
                if (record->id == kGiftSenders[i]) sender = record;
            if (!sender) continue;
            FacebookRequest request;
            // The request id is the index as text ("0", "1", "2"); deleteRequest stores these ids,
            // which is how answered requests stay hidden.
            request.requestId = QV::formatString("%d", int(i));
            const auto answered = std::find(answeredRequests.begin(), answeredRequests.end(), request.requestId);
            if (answered != answeredRequests.end()) continue;
            request.senderId = sender->id;
            request.senderName = sender->name;
            request.data = makeRequestData(kTypes[i]);
            requests.push_back(std::move(request));
        }
    }
    // The message is sent even when every request has been filtered out.
    FacebookMessage message(FacebookMessage::RequestsReceived, std::move(requests));
    dispatch(message);
}

void FacebookIntegrationWIN::sendRequest(const std::string& recipients, const std::string& data,
                                         const std::string& text, int32_t token) {
    if (!sessionOpen) return;
    QV::logLine(QV::formatString("FACEBOOK request \"%s\" to %s", readRequestData(data).type.c_str(),
                                 recipients.empty() ? "nobody" : recipients.c_str()));
    sent.push_back({recipients, data, text});
    // With answersRequests off, the request is recorded but no RequestSent message follows.
    if (!answersRequests) return;
    FacebookMessage answer(FacebookMessage::RequestSent, int64_t(token));
    dispatch(answer);
}

void FacebookIntegrationWIN::postFeed(const std::string& name, const std::string& caption, const std::string&,
                                      const std::string&) {
    if (!sessionOpen) return;
    QV::logLine(QV::formatString("FACEBOOK feed posted: %s", name.c_str()));
    sent.push_back({"feed", name, caption});
}

void FacebookIntegrationWIN::deleteRequest(const std::string& requestId) {
    // An id is added only once, however many times it is deleted.
    if (std::find(answeredRequests.begin(), answeredRequests.end(), requestId) == answeredRequests.end())
        answeredRequests.push_back(requestId);
}
