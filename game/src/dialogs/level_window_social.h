#pragma once

#include <cstdint>
#include <vector>

#include "social/facebook_message_listener.h"
#include "vector2.h"

namespace AE {
class ISceneNode;
}
namespace QV {
class UIWidget;
class UISceneList;
}  // namespace QV
class FacebookMessageWnd;
class UserItemController;

// The friends' panels of the level windows: the connect buttons
// "facebook_btn_left" and "facebook_btn_bottom" show exactly when
// `connectVisible`, the list titles exactly when not. Missing ones are skipped.
void setLevelWindowSocialButtons(QV::UIWidget* root, AE::ISceneNode* scene, bool connectVisible);

// The friends' lists of a level window ("leftListFriends" in landscape,
// "bottomListFriends" in portrait): one row pair per friend who played the
// level, with their score there, and the player's own row, best first and the
// leader marked; without a session the panel holds its connect button, which
// connects through the window's own connection window.
//
// On the map the panel stands where the window's description puts it. Over a
// level it covers the level's own panels whole instead of part of them: in
// landscape the goals dial (and, for more than one row, the limit counter
// under it), upright the goals dial and the limit counter beside it.
class LevelWindowFriends : public FacebookMessageListener {
public:
    LevelWindowFriends() = default;
    // Deletes the controllers before their rows go with the lists.
    ~LevelWindowFriends() override;

    // Called when the window opens on a level (its id and the player's best
    // score there): buttons or lists, as the session stands.
    void open(QV::UIWidget* root, AE::ISceneNode* scene, int32_t levelId, int32_t playerBest);
    void clear();
    void connect();
    // Puts the panel and its connect button in their places (again after the
    // window's layout changed).
    void place();
    // How far down the window's panel stands from where its description puts
    // it: at its top (the left panel follows) and at its bottom (the bottom one).
    void setPlaceOffsets(float left, float bottom);
    void onMessage(const FacebookMessage& message) override;

    const std::vector<UserItemController*>& controllers() const { return mControllers; }

private:
    void fill(bool open);

    QV::UIWidget* mRoot = nullptr;
    // The places the window's description gives the lists.
    QV::Vector2<float> mLeftPlace;
    QV::Vector2<float> mBottomPlace;
    bool mPlacesKept = false;
    QV::Vector2<float> mPlaceOffsets[2];
    bool mSessionOpen = false;
    int32_t mLevelId = -1;
    int32_t mPlayerBest = 0;
    AE::ISceneNode* mScene = nullptr;
    QV::UISceneList* mLeftList = nullptr;
    QV::UISceneList* mBottomList = nullptr;
    std::vector<UserItemController*> mControllers;  // owned
    FacebookMessageWnd* mMessageWindow = nullptr;  // owned
    bool mConnectBound = false;
};
