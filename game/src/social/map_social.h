#pragma once

#include <cstdint>
#include <vector>

namespace AE {
class ISceneNode;
class Marker;
}  // namespace AE
namespace QV {
class UIWidget;
}
class FacebookRequestWnd;
class HelpRandomFriendsWnd;
struct FacebookRequest;

// A level button of the shown map and the id of its level.
struct MapLevelButton {
    int32_t levelId = 0;
    AE::ISceneNode* button = nullptr;
};

// The episode map's social part: the requests window ("showMail") and the
// mail scroll that opens while requests wait, the help window offered once to
// a player of two days or more, and the refresh, at the first update and then
// every 60 s, of the windows' photos, the player's photo on the marker and the
// friends' portraits on the level buttons.
class MapSocial {
public:
    MapSocial();
    ~MapSocial();
    MapSocial(const MapSocial&) = delete;
    MapSocial& operator=(const MapSocial&) = delete;

    void setRequests(const std::vector<FacebookRequest>& requests);
    // The Lua command "showMail": the requests, when connected and there are some.
    void showMail();
    bool hasRequests() const;
    // A new map build (all null when it goes): the interface with its mail
    // button "btnMail" and the scroll's marker "scroll_open", the player's
    // marker scene and the level buttons. Refreshed at the first update.
    void attach(QV::UIWidget* interface, AE::ISceneNode* interfaceScene, AE::ISceneNode* playerScene,
                std::vector<MapLevelButton> buttons);
    void update(float dt);
    void refreshSocial();
    // The marker's pin shows the photo only once the refresh has put it there,
    // else its own star; called again after the marker scene was enabled with
    // its children (placed, walking).
    void showPlayerPhoto();
    // The friends who stand at a level: those whose furthest played level it is.
    static std::vector<uint64_t> friendsAtLevel(int32_t levelId);

    FacebookRequestWnd* mRequestsWindow = nullptr;      // owned
    HelpRandomFriendsWnd* mHelpFriendsWindow = nullptr;  // owned
    bool mHelpFriendsShown = false;
    float mSocialTimer = 0.0f;
    QV::UIWidget* mMailButton = nullptr;  // the map interface's
    AE::Marker* mScrollMarker = nullptr;  // the interface scene's "scroll_open"
    bool mScrollOpen = false;
    AE::ISceneNode* mPlayerScene = nullptr;
    bool mPlayerPhotoSet = false;
    std::vector<MapLevelButton> mButtons;

private:
    // Plays the scroll forward when requests wait, backward when they are gone.
    void updateScroll();
    void refreshPlayerPhoto();
    void showFriendsAtLevel(const MapLevelButton& button);
};
