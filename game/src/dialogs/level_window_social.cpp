#include "dialogs/level_window_social.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "flow/episode.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "flow/layout_markers.h"
#include "function.h"
#include "platform/calendar_clock.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/remote_storage.h"
#include "render_data.h"
#include "social/facebook_integration.h"
#include "social/facebook_message.h"
#include "social/facebook_message_dispatcher.h"
#include "social/facebook_message_wnd.h"
#include "social/user_item.h"
#include "social/user_item_controller.h"
#include "sprite.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_widget.h"

namespace {

bool sessionOpen() {
    const FacebookIntegration* fb = FacebookIntegration::instancePointer();
    return fb && fb->sessionOpen;
}

bool portrait() {
    const GameStateManager* states = GameStateManager::instancePointer();
    return states && states->getOrientation() == 1;
}

// The left panel's rows per screen before it scrolls, and its pieces: the
// top (ribbon) and the bottom piece around the stretched middle (the list's
// mask), whose body ends a little above the bottom piece's edge.
constexpr size_t kPanelRows = 4;
constexpr float kPanelWidth = 304.0f;
constexpr float kPanelTop = 64.0f;
constexpr float kPanelSlice = 8.0f;
constexpr float kPanelBottom = 28.0f;
constexpr float kPanelBodyBelow = 8.0f;
constexpr float kRowStep = 84.0f;
constexpr float kRowMargin = 12.0f;
constexpr float kButtonWidth = 176.0f;
constexpr float kButtonHeight = 64.0f;
// The left panel's body stops this far above the level's score bar; the
// bottom strip stands this far up and left of the goals dial, whose picture and
// the limit counter's beside it it covers, and holds its connect button this
// far down, under its title.
constexpr float kScoreGap = 6.0f;
constexpr float kStripMargin = 4.0f;
constexpr float kStripButtonTop = 92.0f;

float rowsHeight(size_t rows) {
    return kRowMargin + kRowStep * float(std::min(std::max<size_t>(rows, 1), kPanelRows));
}

// Stretches the panel's middle (the list's mask) and puts its bottom under it.
void setPanelMiddle(QV::UISceneList* list, float height) {
    AE::ISceneNode* scene = list ? list->getScene() : nullptr;
    AE::ISceneNode* middle = scene ? scene->findNode("#mask") : nullptr;
    AE::ISceneNode* bottom = scene ? scene->findNode("panel_bottom") : nullptr;
    if (!middle || !bottom) return;
    middle->setScaleY(height / kPanelSlice);
    bottom->setPosition(QV::Vector2<float>(bottom->getPosition().x, kPanelTop + height));
    list->mArea.y = height;
}

// The panel's pieces meet edge to edge. Drawn off the pixel grid (while the
// window scales in and out, on a scaled screen), a piece sampled with its
// texture wrapping blends its opposite edge into its own: the body's outline
// over the ribbon's top, a dark line where the bottom meets the middle.
void clampPanelPieces(QV::UISceneList* list) {
    constexpr int32_t kClamp = 2;
    AE::ISceneNode* scene = list ? list->getScene() : nullptr;
    for (const char* name : {"panel_top", "#mask", "panel_bottom"}) {
        AE::ISceneNode* node = scene ? scene->findNode(name) : nullptr;
        if (!node || node->getType() != AE::kSpriteNode) continue;
        QV::Sprite* sprite = static_cast<AE::SpriteSceneNode*>(node)->mSprite;
        if (!sprite) continue;
        for (QV::RenderData* data : {sprite->mQuadData, sprite->mMeshData})
            if (data) data->mAddressMode = kClamp;
    }
}

// The level on screen, if a level window opens over one.
GameLevel* shownLevel() {
    GameStateManager* states = GameStateManager::instancePointer();
    IGameState* level = states ? states->getGameLevel() : nullptr;
    return level && states->getCurrentState() == level ? static_cast<GameLevel*>(level) : nullptr;
}

QV::UISceneList* listNamed(QV::UIWidget* root, const char* name) {
    QV::UIWidget* widget = root ? root->findChild(name) : nullptr;
    return widget && widget->getType() == QV::kUISceneList ? static_cast<QV::UISceneList*>(widget) : nullptr;
}

}  // namespace

void setLevelWindowSocialButtons(QV::UIWidget* root, AE::ISceneNode* scene, bool connectVisible) {
    for (const char* name : {"facebook_btn_left", "facebook_btn_bottom"})
        if (QV::UIWidget* button = root ? root->findChild(name) : nullptr) button->setVisible(connectVisible);
    for (const char* name : {"#left_list_title", "#bottom_list_title"})
        if (AE::ISceneNode* title = scene ? scene->findNode(name) : nullptr) title->setEnabled(!connectVisible);
}

LevelWindowFriends::~LevelWindowFriends() {
    clear();
    delete mMessageWindow;
}

void LevelWindowFriends::open(QV::UIWidget* root, AE::ISceneNode* scene, int32_t levelId, int32_t playerBest) {
    mRoot = root;
    mLevelId = levelId;
    mPlayerBest = playerBest;
    mScene = scene;
    mLeftList = listNamed(root, "leftListFriends");
    mBottomList = listNamed(root, "bottomListFriends");
    clampPanelPieces(mLeftList);
    FacebookMessageDispatcher* dispatcher = FacebookMessageDispatcher::instancePointer();
    if (dispatcher) dispatcher->addListener(this);
    if (!mConnectBound && root && dispatcher) {
        for (const char* name : {"facebook_btn_left", "facebook_btn_bottom"})
            if (QV::UIWidget* button = root->findChild(name))
                button->connect("clicked", new QV::Function<LevelWindowFriends>(this, &LevelWindowFriends::connect));
        mConnectBound = true;
    }
    fill(sessionOpen());
}

void LevelWindowFriends::fill(bool open) {
    clear();
    mSessionOpen = open;
    if (!open) {
        place();
        return;
    }

    FacebookIntegration* fb = FacebookIntegration::instance();
    const RemoteStorage* storage = RemoteStorage::instancePointer();
    GameProperties* properties = GameProperties::instancePointer();
    const PlayerProfile* profile = properties ? properties->profile() : nullptr;
    if (!storage) {
        place();
        return;
    }
    std::vector<FriendProgress> entries;
    if (mLevelId >= 0) {
        // The scores on this level, the player's own among them.
        entries = friendScoresAtLevel(storage->friendLevelScores, mLevelId, fb->user.id);
        entries.push_back({fb->user.id, mPlayerBest});
        std::stable_sort(entries.begin(), entries.end(),
                         [](const FriendProgress& a, const FriendProgress& b) { return a.progress > b.progress; });
    } else {
        entries = buildFriendsProgressList(storage->friendProgress, profile ? profile->mProfileId : 0);
    }
    const int64_t now = QV::Platform::calendarSeconds();
    int32_t best = 0;
    for (const FriendProgress& entry : entries) {
        FacebookUser* user = fb->findUser(entry.userId);
        if (!user) continue;
        const bool leader = entry.progress > 0 && (best == 0 || best == entry.progress);
        auto* controller =
            new UserItemController(UserItemController::isRequested(entry.userId, now), entry.progress, user, leader);
        mControllers.push_back(controller);
        if (mLeftList) mLeftList->addItem(controller->leftItem);
        else delete controller->leftItem, controller->leftItem = nullptr;
        if (mBottomList) mBottomList->addItem(controller->bottomItem);
        else delete controller->bottomItem, controller->bottomItem = nullptr;
        best = std::max(best, entry.progress);
    }
    place();
    for (QV::UISceneList* list : {mLeftList, mBottomList})
        if (list) list->layoutItems();
}

void LevelWindowFriends::place() {
    if (!mRoot) return;
    if (!mPlacesKept) {
        if (mLeftList) mLeftPlace = mLeftList->getPosition();
        if (mBottomList) mBottomPlace = mBottomList->getPosition();
        mPlacesKept = true;
    }
    // Without a social layer (headless runs) the windows show neither buttons nor lists.
    const bool social = FacebookIntegration::instancePointer() != nullptr;
    setLevelWindowSocialButtons(mRoot, mScene, social && !mSessionOpen);
    // One panel per orientation: the left one beside the window, the bottom one
    // under it; without a session it holds the connect button.
    const bool vertical = portrait();
    QV::UIWidget* leftButton = mRoot->findChild("facebook_btn_left");
    QV::UIWidget* bottomButton = mRoot->findChild("facebook_btn_bottom");
    if (leftButton && vertical) leftButton->setVisible(false);
    if (bottomButton && !vertical) bottomButton->setVisible(false);
    // Showing a list enables every node of its rows too, the hidden marks of
    // their ask buttons among them: a list that turns visible with rows in it
    // has them made again.
    bool rowsShown = false;
    for (QV::UISceneList* list : {mLeftList, mBottomList}) {
        const bool shown = social && list == (vertical ? mBottomList : mLeftList);
        if (!list || list->isVisible() == shown) continue;
        list->setVisible(shown);
        rowsShown = rowsShown || (shown && !mControllers.empty());
    }
    if (rowsShown) {
        fill(mSessionOpen);
        return;
    }
    AE::ISceneNode* strip = mBottomList ? mBottomList->getScene() : nullptr;
    if (AE::ISceneNode* title = strip ? strip->findNode("#connect_title") : nullptr) title->setEnabled(!mSessionOpen);
    GameLevel* level = shownLevel();
    const QV::Vector2<float> origin = mRoot->getPosition();
    // Without a session the panel holds the connect button, one row high.
    const size_t rows = mSessionOpen ? mControllers.size() : 1;
    if (mLeftList && !vertical) {
        QV::Vector2<float> at = mLeftPlace + mPlaceOffsets[0];
        float middle = rowsHeight(rows);
        const LevelLayoutMarker goals = level ? level->getLayoutMarker("goals") : LevelLayoutMarker();
        if (goals.found) {
            // Its ribbon and body lie on the goals dial's; more rows than one
            // cover the limit counter under it too, down to the score bar.
            at = QV::Vector2<float>(goals.x, goals.y) - origin;
            const LevelLayoutMarker score = level->getLayoutMarker("score");
            if (rows > 1 && score.found)
                middle = score.y - kScoreGap + kPanelBodyBelow - goals.y - kPanelTop - kPanelBottom;
        }
        mLeftList->setPosition(at);
        setPanelMiddle(mLeftList, middle);
        if (leftButton)
            leftButton->setPosition(at + QV::Vector2<float>((kPanelWidth - kButtonWidth) * 0.5f,
                                                            kPanelTop + (rowsHeight(1) - kButtonHeight) * 0.5f));
    }
    if (mBottomList && vertical) {
        QV::Vector2<float> at = mBottomPlace + mPlaceOffsets[1];
        const LevelLayoutMarker goals = level ? level->getLayoutMarker("goals") : LevelLayoutMarker();
        // Over the goals dial and the limit counter beside it, a little past their edges.
        if (goals.found) at = QV::Vector2<float>(goals.x - kStripMargin, goals.y - kStripMargin) - origin;
        mBottomList->setPosition(at);
        if (bottomButton)
            bottomButton->setPosition(at + QV::Vector2<float>((mBottomList->mArea.x - kButtonWidth) * 0.5f, kStripButtonTop));
    }
}

void LevelWindowFriends::setPlaceOffsets(float left, float bottom) {
    mPlaceOffsets[0] = QV::Vector2<float>(0.0f, left);
    mPlaceOffsets[1] = QV::Vector2<float>(0.0f, bottom);
}

void LevelWindowFriends::clear() {
    for (UserItemController* controller : mControllers) delete controller;
    mControllers.clear();
    for (QV::UISceneList* list : {mLeftList, mBottomList})
        if (list) list->clearItems();
}

void LevelWindowFriends::connect() {
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    if (!fb || fb->sessionOpen) return;
    if (!mMessageWindow && QV::UIManager::instancePointer()) mMessageWindow = new FacebookMessageWnd();
    if (mMessageWindow) {
        mMessageWindow->enterWaiting();
        mMessageWindow->show(false);
    }
    fb->openSession();
}

void LevelWindowFriends::onMessage(const FacebookMessage& message) {
    if (!mRoot) return;
    if (message.mKind == FacebookMessage::SessionOpened) fill(true);
    // The flag is still set while the closing is told: back to the connect buttons.
    if (message.mKind == FacebookMessage::SessionClosed) fill(false);
}
