/*
 * Drives the episode map's social layer from the map's own calls. attach binds a new build's
 * widgets and hides every portrait. update runs each frame to keep the mail scroll in step, count
 * down the refresh timer and open the help window once, and refreshSocial fills the photos.
 * mScrollOpen mirrors the direction the scroll marker last played, so the marker plays only on a
 * change. mPlayerPhotoSet records whether the player's photo was put on the current build.
 */
#include "social/map_social.h"

#include <algorithm>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "format_string.h"
#include "log_system.h"
#include "mutex_lock.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/remote_storage.h"
#include "social/facebook_integration.h"
#include "social/facebook_request_wnd.h"
#include "social/help_random_friends_wnd.h"
#include "social/social_photo.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// The timer is reloaded to this after each refresh, not reduced by it, so a long frame's overshoot
// is dropped rather than carried into the next period.
constexpr float kRefreshSeconds = 60.0f;
// The three portrait slots of a level button, filled in this order; a button lacking any one of
// them gets no portraits at all.
constexpr const char* kPortraits[] = {"#portret", "#portret1", "#portret2"};

// A missing integration counts as a closed session for every caller.
bool sessionOpen() {
    const FacebookIntegration* fb = FacebookIntegration::instancePointer();
    return fb && fb->sessionOpen;
}

// The photo pointer is read under the user's own mutex; a null user counts as having no photo.
bool hasPhoto(FacebookUser* user) {
    if (!user) return false;
    QV::MutexLock lock(&user->mutex);
    return user->photo != nullptr;
}

}  // namespace

// When either check fails, both window pointers stay null, and every method tests them before use.
MapSocial::MapSocial() {
    // The windows need the UI and a social layer (a headless map has neither).
    if (!QV::UIManager::instancePointer() || !FacebookIntegration::instancePointer()) return;
    // Built once there is something to show: most sessions never open them.
    mRequestsWindow = new FacebookRequestWnd(DialogWindow::Build::OnFirstOpen);
    mHelpFriendsWindow = new HelpRandomFriendsWnd(DialogWindow::Build::OnFirstOpen);
}

// Deleting a null window is a no-op, and copying is deleted, so each window is freed once.
MapSocial::~MapSocial() {
    delete mRequestsWindow;
    delete mHelpFriendsWindow;
}

// The scroll and mail button follow the new list at once rather than at the next update.
void MapSocial::setRequests(const std::vector<FacebookRequest>& requests) {
    if (mRequestsWindow) mRequestsWindow->setRequests(requests);
    updateScroll();
}

bool MapSocial::hasRequests() const { return mRequestsWindow && mRequestsWindow->itemCount() > 0; }

// Stored requests stay hidden while the session is closed.
void MapSocial::showMail() {
    if (mRequestsWindow && sessionOpen() && hasRequests()) mRequestsWindow->show(true);
}

void MapSocial::attach(QV::UIWidget* interface, AE::ISceneNode* interfaceScene, AE::ISceneNode* playerScene,
                       std::vector<MapLevelButton> buttons) {
    // A null interface or scene leaves the matching pointer null, and every later use checks it.
    mMailButton = interface ? interface->findChild("btnMail") : nullptr;
    mScrollMarker = interfaceScene ? interfaceScene->findMarker("scroll_open") : nullptr;
    mPlayerScene = playerScene;
    mButtons = std::move(buttons);
    mPlayerPhotoSet = false;
    // Until the first refresh nobody's face is on this build: no stand-in picture shows for a frame.
    showPlayerPhoto();
    // showFriendsAtLevel enables these again at the first refresh, for the buttons that have
    // friends.
    for (const MapLevelButton& button : mButtons)
        for (const char* name : {"#portret", "#portret1", "#portret2", "#roller"})
            if (AE::ISceneNode* node = button.button ? button.button->findNode(name) : nullptr) node->setEnabled(false);
    // A new scene rests closed.
    mScrollOpen = false;
    if (mScrollMarker) mScrollMarker->setReversed(false);
    // With requests waiting and a session open, open differs from the reset mScrollOpen, so the
    // scroll plays forward at once; otherwise nothing plays.
    updateScroll();
    // A zero timer makes the next update call refreshSocial straight away.
    mSocialTimer = 0.0f;
}

// The mail button's visibility is set on every call, but the marker plays only when open changes:
// false to true plays forward, true to false plays reversed, and each change is logged once.
void MapSocial::updateScroll() {
    const bool open = sessionOpen() && hasRequests();
    if (mMailButton) mMailButton->setVisible(open);
    if (!mScrollMarker || open == mScrollOpen) return;
    mScrollOpen = open;
    mScrollMarker->setReversed(!open);
    mScrollMarker->play(true);
    QV::logLine(QV::formatString("MapSocial: the mail scroll %s", open ? "opens" : "closes"));
}

void MapSocial::update(float dt) {
    updateScroll();
    mSocialTimer -= dt;
    if (mSocialTimer <= 0.0f) {
        refreshSocial();
        mSocialTimer = kRefreshSeconds;
    }
    GameProperties* properties = GameProperties::instancePointer();
    PlayerProfile* profile = properties ? properties->profile() : nullptr;
    // The flag is set even when open() finds nobody to offer and shows nothing, so each MapSocial
    // tries the help window once, on the first update with an open session and a profile more than
    // one day old.
    if (mHelpFriendsWindow && sessionOpen() && !mHelpFriendsShown && profile && profile->daysSinceCreation() > 1) {
        mHelpFriendsWindow->open();
        mHelpFriendsShown = true;
    }
}

void MapSocial::refreshSocial() {
    if (mRequestsWindow) mRequestsWindow->refreshPhotos();
    if (mHelpFriendsWindow) mHelpFriendsWindow->refreshPhotos();
    refreshPlayerPhoto();
    for (const MapLevelButton& button : mButtons) showFriendsAtLevel(button);
}

// The photo is put at most once per attach: while mPlayerPhotoSet holds it is not put again, and
// losing the photo (closed session or photo gone) clears the flag so a later refresh puts it back.
void MapSocial::refreshPlayerPhoto() {
    AE::ISceneNode* portrait = mPlayerScene ? mPlayerScene->findNode("portret") : nullptr;
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    // Only a session that is open yields a user, so closing it hides the portrait at the next
    // refresh.
    FacebookUser* user = fb && fb->sessionOpen ? &fb->user : nullptr;
    if (!hasPhoto(user)) {
        mPlayerPhotoSet = false;
    } else if (!mPlayerPhotoSet && portrait) {
        putUserPhoto(user, portrait);
        mPlayerPhotoSet = true;
    }
    showPlayerPhoto();
}

void MapSocial::showPlayerPhoto() {
    if (AE::ISceneNode* portrait = mPlayerScene ? mPlayerScene->findNode("portret") : nullptr)
        portrait->setEnabled(mPlayerPhotoSet);
}

// Each friend counts only at the last key of their ordered level map: keys 3, 7 and 12 put the
// friend at level 12 alone. Friends with no levels are skipped, and ids come in the storage's
// order.
std::vector<uint64_t> MapSocial::friendsAtLevel(int32_t levelId) {
    std::vector<uint64_t> ids;
    const RemoteStorage* storage = RemoteStorage::instancePointer();
    if (!storage || !sessionOpen()) return ids;
    for (const auto& [userId, levels] : storage->friendLevelScores)
        if (!levels.empty() && levels.rbegin()->first == levelId) ids.push_back(userId);
    return ids;
}

// Up to three friends are shown, taken in friendsAtLevel order and skipping ids the integration
// does not know. For example, four ids with one unknown fill all three slots. Slots left over are
// hidden.
void MapSocial::showFriendsAtLevel(const MapLevelButton& button) {
    AE::ISceneNode* node = button.button;
    if (!node) return;
    AE::ISceneNode* portraits[3];
    for (int i = 0; i < 3; ++i) {
        portraits[i] = node->findNode(kPortraits[i]);
        if (!portraits[i]) return;
    }
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    const std::vector<uint64_t> ids = friendsAtLevel(button.levelId);
    size_t shown = 0;
    for (uint64_t id : ids) {
        if (shown == 3) break;
        FacebookUser* user = fb ? fb->findUser(id) : nullptr;
        if (!user) continue;
        portraits[shown]->setEnabled(true);
        // The photo goes into the slot's "#trigger" child, not the slot node itself.
        putUserPhoto(user, portraits[shown]->findNode("#trigger"));
        ++shown;
    }
    // The roller appears only when two or three portraits are shown.
    if (AE::ISceneNode* roller = node->findNode("#roller")) roller->setEnabled(shown >= 2);
    for (size_t i = shown; i < 3; ++i) portraits[i]->setEnabled(false);
}
