#pragma once

#include <cstdint>
#include <vector>

#include "social/facebook_message_listener.h"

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
// leader marked; without a session the connect buttons instead, which connect
// through the window's own connection window.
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
    void onMessage(const FacebookMessage& message) override;

    const std::vector<UserItemController*>& controllers() const { return mControllers; }

private:
    void fill(bool open);

    QV::UIWidget* mRoot = nullptr;
    int32_t mLevelId = -1;
    int32_t mPlayerBest = 0;
    AE::ISceneNode* mScene = nullptr;
    QV::UISceneList* mLeftList = nullptr;
    QV::UISceneList* mBottomList = nullptr;
    std::vector<UserItemController*> mControllers;  // owned
    FacebookMessageWnd* mMessageWindow = nullptr;  // owned
    bool mConnectBound = false;
};
