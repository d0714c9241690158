#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animationeditor/marker.h"
#include "dialogs/dialog_window_listener.h"
#include "flow/coin_flights.h"
#include "flow/counting_number.h"
#include "flow/game_state.h"
#include "social/map_social.h"
#include "flow/map_button.h"
#include "flow/map_camera.h"
#include "flow/music_loop.h"
#include "vector2.h"

namespace AE {
class ISceneNode;
}
namespace QV {
class UIWidget;
}
class BlockerMessageWindow;
class BuyHeartWindow;
class EverydayBonusWindow;
class HolidayPurchaseWindow;
class MapMenuWindow;
class MainMode;
class PlayerProfile;
class PlayLevelWindow;
struct EpisodePart;

// The level buttons of one part of the shown episode, in level order.
struct LevelButtonGroup {
    std::vector<AE::ISceneNode*> buttons;  // owned by the map scene
    AE::ISceneNode* blocker = nullptr;
    const EpisodePart* part = nullptr;
};

// The everyday bonus due at `now` (seconds since 1970): 0 when the profile has
// had today's already (or its day lies ahead), otherwise the day of the new
// pack: the day after the last one continues the run up to 5, any other day
// starts again at 1.
int32_t dueEverydayBonusDay(const PlayerProfile& profile, uint64_t now);

// The episode map's state "MainModeMap": one episode's map scene with one
// level button per level (locked, open, or completed with its stars), the
// blockers between parts, the player's marker, the top panel (silver, gold,
// stars, hearts and the countdown to the next one), the arrows to the other
// episodes and the map's windows. The camera scrolls by drag, wheel and
// inertia and glides back into its bounds. After a won level the stars and
// silver fly to their counters, a part opens once the stars suffice, and the
// marker walks on to the next level. Escape (or the command "showMenu") opens
// the map menu.
class MainModeMapState : public IGameState,
                         public AE::MarkerListener,
                         public DialogWindowListener,
                         public MapButtonListener {
public:
    explicit MainModeMapState(MainMode* mode);
    ~MainModeMapState() override;

    void load() override;
    void unload() override;
    void update(float dt) override;
    void render() override;
    void onActivate() override;
    void onDeactivate() override;
    std::string getName() const override { return "MainModeMap"; }
    void onOrientationChanged(int portrait) override;
    void onWindowClosed(DialogWindow* window) override;
    void onMarkerFinished(AE::Marker* marker) override;
    void onMapButton(MapButton* button) override;

    // Commands.
    void showMenu();
    // After the progress is reset: the next visit shows the player's episode,
    // the marker on their level and the camera at its start, as a first visit
    // does, and nothing the old game's wins asked for is still to come: no
    // walk, no level window opening by itself, no part opening, no award flight.
    void startOver();
    void showBuyGoldWindow();
    void showBuySilverWindow();
    void showBuyStarsWindow();
    void buyHolidayPurchase();
    void showMail() { mSocial->showMail(); }
    // The received requests, for the requests window.
    void setRequests(const std::vector<FacebookRequest>& requests) { mSocial->setRequests(requests); }
    MapSocial& social() { return *mSocial; }

    // Opens the level start window on that level of the shown episode (the
    // heart window first when no heart is left).
    void selectLevel(int32_t part, int32_t level);
    // Pages to another episode: the map is built again around it.
    void showEpisode(int32_t index);

    // Told by the main mode after a won level: the stars gained fly first,
    // then (when its win window closes) the silver, and the marker moves on.
    void startAwardFlights(int32_t stars);
    void addPendingSilver(int32_t silver);
    void requestPlayerMove(bool walk, bool autoAdvance);

    // The camera position that centres that level's button, in the bounds.
    QV::Vector2<float> cameraPositionForLevel(int32_t part, int32_t level) const;
    // The camera position that centres a map point, in the bounds.
    QV::Vector2<float> cameraPositionFor(const QV::Vector2<float>& point) const;
    // The map point under a workspace point.
    QV::Vector2<float> scenePoint(const QV::Vector2<float>& screen) const;
    void updateScrolling(float dt);
    // The camera stands still within its bounds: no drag, no fling, nothing to glide back.
    bool isCameraAtRest() const;

    AE::ISceneNode* getMapRoot() const { return mMapRoot; }
    int getEpisodeIndex() const { return mEpisodeIndex; }
    EverydayBonusWindow* getBonusWindow() const { return mBonusWindow; }
    PlayLevelWindow* getLevelWindow() const { return mLevelWindow; }
    const std::vector<LevelButtonGroup>& getLevelButtonGroups() const { return mGroups; }
    AE::ISceneNode* getHoveredButton() const { return mHoveredButton; }
    int32_t getSelectedPart() const { return mSelectedPart; }
    int32_t getSelectedLevel() const { return mSelectedLevel; }
    AE::ISceneNode* getCamera() const { return mCamera; }
    AE::ISceneNode* getInterfaceScene() const { return mInterfaceScene; }
    QV::Vector2<float> getCameraPosition() const;
    const CameraBounds& getBounds() const { return mBounds; }
    const CameraConfig& getCameraConfig() const { return mCameraConfig; }
    bool isSettling() const { return mSettling; }
    bool hasInertia() const { return mInertia; }
    bool isDragging() const { return mDragging; }
    AE::ISceneNode* getPlayerScene() const { return mPlayerScene; }
    int32_t getMovePhase() const { return mMovePhase; }
    int32_t getOpenPhase() const { return mOpenPhase; }
    bool hasAwardFlights() const { return mAwardFlights; }
    AE::ISceneNode* getAwardStar() const { return mAwardStar; }
    const CoinFlights& getBonusCoins() const { return mBonusCoins; }
    int32_t getMarkerPart() const { return mMarkerPart; }
    int32_t getMarkerLevel() const { return mMarkerLevel; }
    BuyHeartWindow* getHeartWindow() const { return mHeartWindow; }
    BlockerMessageWindow* getBlockerWindow() const { return mBlockerWindow; }
    MapButton* getNextButton() const { return mNextButton; }
    MapButton* getPrevButton() const { return mPrevButton; }

    // The job's build step.
    void buildMap();

private:
    void initializeAsync();
    void bindCommands();
    void unbindCommands();
    void buildLevelButtons();
    void refreshLevelButtons();
    // Hover and clicks on the level buttons; true when the pointer input was used.
    bool handleButtonInput();
    // A closed part's gate explains itself once the way up to it is won:
    // the part before it, or for an episode's first part the episode before.
    bool gateMayBeAsked(size_t group) const;
    // The level start window closed with Play: the one place where the map
    // hands the selected level to the main mode.
    void startSelectedLevel();
    void refreshTopPanel();
    void refreshHearts();
    // What the top panel's counters show: the profile's totals less what is still in the air.
    int32_t silverShown() const;
    int32_t goldShown() const;
    int32_t starsShown() const;
    // Sends the everyday bonus's coins from its window's day card to their counters.
    void sendBonusCoins(int32_t day, int32_t currency, int32_t amount);
    void updateBonusCoins(float dt);
    void offerEverydayBonus();
    void readCameraBounds();
    void placeCameraAtStart();
    void setCameraPosition(const QV::Vector2<float>& position);
    void buildBlockers();
    void loadAwardScenes();
    AE::ISceneNode* buttonAt(int32_t part, int32_t level) const;
    // The open level that a walk asked for but not yet begun goes to.
    bool isWalkTarget(int32_t part, int32_t level) const;
    void checkEpisodeOpening();
    // The camera position that shows the way on to the next episode.
    QV::Vector2<float> episodeEndView() const;
    void updateEpisodeOpening(float dt);
    void beginPlayerMove();
    // The marker, and a walk under way, back on their spots after the map's layout moved them.
    void followLayoutWithPlayer();
    void updatePlayerMove(float dt);
    void updateAwardFlights(float dt);
    void listen(AE::Marker* marker);
    void stopListening(AE::Marker* marker);

    MainMode* mMode;
    int mEpisodeIndex = -1;
    AE::ISceneNode* mMapRoot = nullptr;  // owned
    QV::UIWidget* mInterface = nullptr;  // owned by the UI manager
    AE::ISceneNode* mInterfaceScene = nullptr;
    AE::ISceneNode* mSilverText = nullptr;
    AE::ISceneNode* mGoldText = nullptr;
    AE::ISceneNode* mStarsText = nullptr;
    AE::ISceneNode* mActionPanel = nullptr;
    AE::ISceneNode* mTopPanel = nullptr;
    // The top panel's "+" (a widget over the scene) and where it sits on the panel, kept when the panel moves.
    QV::UIWidget* mBuyStarsButton = nullptr;
    QV::Vector2<float> mBuyStarsOnPanel;
    AE::ISceneNode* mTimeText = nullptr;
    AE::ISceneNode* mHeartText = nullptr;
    AE::ISceneNode* mPlayerScene = nullptr;  // under the map root
    BuyHeartWindow* mHeartWindow = nullptr;  // owned
    BlockerMessageWindow* mBlockerWindow = nullptr;  // owned, per build
    EverydayBonusWindow* mBonusWindow = nullptr;  // owned
    std::unique_ptr<MapSocial> mSocial = std::make_unique<MapSocial>();
    HolidayPurchaseWindow* mHolidayWindow = nullptr;  // owned
    PlayLevelWindow* mLevelWindow = nullptr;  // owned
    MapMenuWindow* mMenuWindow = nullptr;  // owned; made when first opened
    std::vector<LevelButtonGroup> mGroups;
    AE::ISceneNode* mHoveredButton = nullptr;
    // The level whose start window was opened last; kept across unloading.
    int32_t mSelectedPart = -1;
    int32_t mSelectedLevel = -1;
    // The day whose pack the open bonus window pays when it closes; 0 when none.
    int32_t mBonusDay = 0;
    bool mBonusChecked = false;
    // The build has said which episode now takes input (once its camera first rests).
    bool mShownLogged = false;

    // Camera and scrolling.
    AE::ISceneNode* mCamera = nullptr;  // the map's "#camera"
    QV::Vector2<float> mCameraStart;    // kept across unloading
    CameraBounds mBounds;
    CameraConfig mCameraConfig;  // both orientations' bounds and the overscroll
    bool mDragging = false;
    bool mSettling = false;
    QV::Vector2<float> mDragLast;
    bool mInertia = false;
    QV::Vector2<float> mVelocity;
    MapButton* mPrevButton = nullptr;  // owned, per build
    MapButton* mNextButton = nullptr;  // owned, per build
    int32_t mCameraJump = 0;           // 1: the next build starts at the bottom, 2: at the top

    // The marker's walk after a won level.
    bool mMoveRequest = false;
    bool mWalk = false;
    bool mAutoAdvance = false;
    int32_t mMovePhase = 0;
    float mTimer = 0.0f;
    QV::Vector2<float> mPlayerStart;
    QV::Vector2<float> mPlayerTarget;
    QV::Vector2<float> mCameraTarget;
    AE::Marker* mPendingShow = nullptr;
    // The nodes mPlayerStart and mPlayerTarget were read from (a stone's "#user",
    // the way on): a layout that moves them takes the marker along. Null for a
    // point kept from an earlier build.
    AE::ISceneNode* mPlayerStartSpot = nullptr;
    AE::ISceneNode* mPlayerTargetSpot = nullptr;
    // The walk to the episode's end: the camera goes along with the marker.
    bool mCameraWalks = false;
    int32_t mMarkerPart = -1;
    int32_t mMarkerLevel = -1;

    // Stars and silver flying to their counters.
    bool mAwardFlights = false;
    int32_t mPendingStars = 0;
    int32_t mPendingSilver = 0;
    float mFlightTimer = 0.0f;
    float mSilverDelay = 0.0f;
    AE::ISceneNode* mAwardStar = nullptr;
    AE::ISceneNode* mAwardSilver = nullptr;
    AE::ISceneNode* mSilverIcon = nullptr;
    AE::ISceneNode* mStarIcon = nullptr;
    AE::ISceneNode* mGoldIcon = nullptr;
    AE::ISceneNode* mAwardGold = nullptr;  // under the map root, the template of the bonus's gold coins

    // The top panel's numbers count to their values; the bonus's coins fly to them.
    CountingNumber mSilverCount;
    CountingNumber mGoldCount;
    CountingNumber mStarsCount;
    CountingNumber mHeartsCount;
    CoinFlights mBonusCoins;

    // A part opening once the stars suffice.
    int32_t mOpenPhase = 0;
    AE::Marker* mBlockerOpenMarker = nullptr;
    std::vector<AE::Marker*> mListened;  // markers this state listens to
    MusicLoop mMusic;
};
