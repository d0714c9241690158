/*
 * Builds and runs the episode map screen. buildMap runs as a job: it loads the episode's map
 * scene, replaces placeholder nodes with cloned level buttons and gates, adds the player's marker,
 * loads the interface and its counters, and places the marker and the camera. unload deletes all
 * of that and clears every pointer into it, so a page turn or deactivation is an unload followed
 * by a fresh build. Each frame, update offers the everyday bonus, runs award flights, the marker's
 * walk and part openings, then button input or scrolling, the counters and the escape menu. Closed
 * dialog windows come back through onWindowClosed, which starts the chosen level, reselects it
 * after a heart purchase, or pays the bonus day. mGroups holds one group per part of the shown
 * episode, with its buttons indexed by level, and may end with a button-less group for the next
 * episode's first part.
 */
#include "flow/main_mode_map_state.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "animationeditor/marker.h"
#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/text_scene_node.h"
#include "animationeditor/movie_camera.h"
#include "dialogs/blocker_message_window.h"
#include "dialogs/buy_heart_window.h"
#include "dialogs/buy_valuta_window.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/everyday_bonus_window.h"
#include "dialogs/holiday_purchase_window.h"
#include "dialogs/level_preview.h"
#include "dialogs/map_menu_window.h"
#include "dialogs/window_nodes.h"
#include "dialogs/play_level_window.h"
#include "file_system.h"
#include "format_string.h"
#include "function.h"
#include "platform/calendar_clock.h"
#include "player/game_properties.h"
#include "flow/game_state_manager.h"
#include "input_manager.h"
#include "mouse_device.h"
#include "job_manager.h"
#include "flow/layout_markers.h"
#include "lex_binded_function_manager.h"
#include "lex_binder.h"
#include "log_system.h"
#include "flow/episode.h"
#include "flow/level_buttons.h"
#include "flow/main_mode.h"
#include "flow/mesh_scene_node.h"
#include "player/owned_amount.h"
#include "player/player_profile.h"
#include "player/store.h"
#include "render_system.h"
#include "report_assert.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"
#include "tutorial/tutorial_registry.h"

#include "flow/map_state_helpers.h"

using namespace map_state;

namespace {

// The escape key's code, checked on release in update to open the menu.
constexpr uint8_t kEscapeKey = 0x1B;
// Seconds in a day; bonus days are counted in whole days, each starting at a multiple of this
// value in Unix time.
constexpr uint64_t kDay = 86400;
// The streak of everyday bonus days counts up to this day and then stays on it.
constexpr int32_t kBonusDays = 5;
constexpr char kLevelButtonScene[] = "level_scene_xml";
// Must name the same commands bindCommands registers, since unbindCommands unregisters exactly
// this list.
constexpr const char* kCommands[] = {"showMenu", "showMail", "showBuyGoldWindow", "showBuySilverWindow",
                                     "showBuyStarsWindow", "buyHolidayPurchase"};

// The currency codes are 1 for silver, 2 for gold and 3 for stars, as the show* commands pass
// them; without the shop singleton nothing opens.
void openShop(int currency) {
    if (BuyValutaWindowSingleton* shop = BuyValutaWindowSingleton::instancePointer()) shop->open(currency, true);
}

}  // namespace

// Returns the bonus day due now, or 0. today is the start of now's day. A today not later than the
// stamp means today's bonus was taken. A stamp exactly one day earlier continues the streak: for
// example, index 2 gives 3, a negative index gives 1, and an index of 5 or more gives 5. A zero
// stamp or a missed day starts over at 1.
int32_t dueEverydayBonusDay(const PlayerProfile& profile, uint64_t now) {
    const uint64_t today = now - now % kDay;
    if (today <= profile.mDayStamp) return 0;
    if (profile.mDayStamp != 0 && today - profile.mDayStamp == kDay)
        return profile.mDayIndex < kBonusDays ? std::max(profile.mDayIndex, 0) + 1 : kBonusDays;
    return 1;
}

// The three windows exist only when a UI manager does. Registering as their listener routes each
// window's close to onWindowClosed. The menu, holiday and blocker windows are made later, when
// first needed.
MainModeMapState::MainModeMapState(MainMode* mode) : mMode(mode) {
    if (QV::UIManager::instancePointer()) {
        // Built when they first open, not with the map.
        mBonusWindow = new EverydayBonusWindow(DialogWindow::Build::OnFirstOpen);
        mBonusWindow->addListener(this);
        mLevelWindow = new PlayLevelWindow(DialogWindow::Build::OnFirstOpen);
        mLevelWindow->addListener(this);
        mHeartWindow = new BuyHeartWindow(mode, DialogWindow::Build::OnFirstOpen);
        mHeartWindow->addListener(this);
    }
}

// The state owns its windows and deletes them. unload then releases the map, and does nothing when
// no map is loaded.
MainModeMapState::~MainModeMapState() {
    delete mBonusWindow;
    mBonusWindow = nullptr;
    delete mHolidayWindow;
    mHolidayWindow = nullptr;
    delete mLevelWindow;
    mLevelWindow = nullptr;
    delete mMenuWindow;
    mMenuWindow = nullptr;
    delete mHeartWindow;
    mHeartWindow = nullptr;
    unload();
}

// load and onActivate both only queue the build; onDeactivate removes it. Callers must not touch
// map nodes until isLoaded turns true.
void MainModeMapState::load() { initializeAsync(); }

void MainModeMapState::onActivate() { initializeAsync(); }

void MainModeMapState::onDeactivate() { unload(); }

// buildMap runs as a job that is started here if the manager has not started it yet. Because
// buildMap returns at once when already loaded, a repeated request builds only once.
void MainModeMapState::initializeAsync() {
    QV::logLine("void MainModeMapState::initializeAsync() -begin");
    QV::Job* job = QV::JobManager::instance()->addJob(new QV::Function<MainModeMapState>(this, &MainModeMapState::buildMap));
    if (job && !job->isStarted()) job->start();
    QV::logLine("void MainModeMapState::initializeAsync() -end");
}

void MainModeMapState::buildMap() {
    if (isLoaded()) return;
    // Timers, hover and opening or walk state from any earlier build refer to deleted nodes, so
    // they are cleared before anything new is made.
    mFlightTimer = 0.0f;
    mHoveredButton = nullptr;
    mOpenPhase = 0;
    mBlockerOpenMarker = nullptr;
    mPendingShow = nullptr;
    mMovePhase = 0;
    mCameraWalks = false;
    mListened.clear();
    if (QV::UIManager::instancePointer() && !mBlockerWindow) mBlockerWindow = new BlockerMessageWindow();
    // Progress is brought up to date first, because the current episode, part and level read below
    // come from it.
    mMode->updateProgress();
    // -1 (set by startOver) means no episode was chosen, so the player's current episode is shown.
    if (mEpisodeIndex == -1) mEpisodeIndex = mMode->getCurrentEpisode();
    const EpisodeList& episodes = mMode->getEpisodes();
    // A finished episode whose successor the stars open: its opening plays at the end of the finished map.
    if (mEpisodeIndex > 0 && size_t(mEpisodeIndex) < episodes.size()) {
        const Episode* shown = episodes[size_t(mEpisodeIndex)];
        const PlayerProfile* player = profile();
        // For example, if episode 3 is current, its first part is still closed, episode 2 is
        // complete and the stars suffice, then episode 2 is built, and checkEpisodeOpening plays
        // its end gate there.
        if (!shown->mParts.empty() && shown->mParts[0]->mClosed && episodeComplete(episodes[size_t(mEpisodeIndex) - 1]) &&
            player && player->getStars() >= Store::getStarsRequirement(shown->mParts[0]->mId))
            mEpisodeIndex -= 1;
    }
    // Without its map the game would show an empty black screen over the player's progress.
    if (mEpisodeIndex < 0 || size_t(mEpisodeIndex) >= episodes.size()) {
        const std::string problem = mMode->contentProblem();
        QV_FATAL(!problem.empty() ? problem
                                  : QV::formatString("The main mode has no episode %d to show", mEpisodeIndex));
    }
    std::string why;
    // why receives the loader's reason, which goes into the fatal report.
    mMapRoot = AE::loadScene(episodes[size_t(mEpisodeIndex)]->mMapScene, &why);
    if (!mMapRoot) QV_FATAL(MainMode::mapSceneText(*episodes[size_t(mEpisodeIndex)]) + " does not load: " + why);
    mMapRoot->update(0.0f);
    loadAwardScenes();
    if (AE::Marker* init = mMapRoot->getMarker("init")) init->play(true);
    buildLevelButtons();
    mCamera = mMapRoot->findNode("#camera");
    // Only a movie camera becomes its parent's active camera and provides bounds; otherwise
    // mCamera stays null and every camera helper falls back to its no-camera result.
    if (mCamera && mCamera->getType() == AE::kMovieCamera) {
        if (mCamera->mParent) mCamera->mParent->mActiveCamera = static_cast<AE::MovieCamera*>(mCamera);
        readCameraBounds();
    } else {
        mCamera = nullptr;
        QV::logLine(QV::formatString("ERROR: The map of episode %d has no camera '#camera'; it does not scroll",
                                     mEpisodeIndex));
    }
    mPlayerScene = AE::loadScene("player_scene_xml");
    if (mPlayerScene) {
        playMarker(mPlayerScene, "init");
        mMapRoot->addChild(mPlayerScene, AE::KeepTransform::Local);
    }
    // The scene runs once more at zero time with the buttons and the player scene in it, before
    // the gates are placed and refreshLevelButtons reads world points from the buttons.
    mMapRoot->update(0.0f);
    buildBlockers();
    refreshLevelButtons();
    mDragging = mSettling = mInertia = false;
    // The parts already passed show their map's opening.
    const Episode& episode = *episodes[size_t(mEpisodeIndex)];
    // Each part before the current one plays its open marker from the map scene, when the map has
    // that marker.
    for (int32_t k = 0; k < mMode->getCurrentPart() && size_t(k) < episode.mParts.size(); ++k)
        if (AE::Marker* open = mMapRoot->findMarker(episode.mParts[size_t(k)]->mOpenMarker)) open->play(true);
    bindCommands();

    if (QV::UIManager* ui = QV::UIManager::instancePointer()) {
        mInterface = ui->loadUI("map_interface_ui", "MapInterface", nullptr, "default");
        if (mInterface) mInterface->show();
    }
    QV::UIWidget* gui = mInterface ? mInterface->findChild("gui") : nullptr;
    // Only a scene-node widget named "gui" gives access to the interface scene; otherwise every
    // interface node below stays null.
    if (gui && gui->getType() == QV::kUISceneNode) mInterfaceScene = static_cast<QV::UISceneNode*>(gui)->getNode();
    if (mInterfaceScene) {
        mInterfaceScene->stop(true);
        mTopPanel = mInterfaceScene->findNode("top_panel");
        mTimeText = mInterfaceScene->findNode("#timeText");
        mHeartText = mInterfaceScene->findNode("#heartText");
        mSilverText = mInterfaceScene->findNode("#silver");
        mGoldText = mInterfaceScene->findNode("#gold");
        mStarsText = mInterfaceScene->findNode("#stars");
        mActionPanel = mInterfaceScene->findNode("#action_panel");
        mSilverIcon = mInterfaceScene->findNode("#silverIcon");
        mStarIcon = mInterfaceScene->findNode("#starIcon");
        mGoldIcon = mInterfaceScene->findNode("#goldIcon");
        mBuyStarsButton = mTopPanel ? mInterface->findChild("btnBuyStars") : nullptr;
        // The buy-stars button is a UI widget, not part of the panel's scene, so its offset from
        // the panel is kept here and onOrientationChanged puts it back after each layout change.
        if (mBuyStarsButton) mBuyStarsOnPanel = mBuyStarsButton->getPosition() - mTopPanel->getPosition();
    } else if (mInterface && (!gui || gui->getType() != QV::kUISceneNode)) {
        // A scene widget whose scene did not load was named, with why, by the UI loader.
        QV::logLine("ERROR: The map interface 'map_interface_ui' has no scene widget 'gui'; the top panel is not shown");
    }
    mSelectedPart = mMode->getCurrentPart();
    mSelectedLevel = mMode->getCurrentLevel();
    // A marker of -1 means a fresh placement (showEpisode and startOver set it). With auto-advance
    // the marker starts one level back, on the won level, so the walk can begin there: current
    // level 4 gives 3, and current level 0 gives -1, clamped to 0.
    if (mMarkerLevel == -1) {
        mMarkerPart = mMode->getCurrentPart();
        mMarkerLevel = mMode->getCurrentLevel() - (mAutoAdvance ? 1 : 0);
        if (mMarkerLevel < 0) mMarkerLevel = 0;
    }
    GameStateManager* states = GameStateManager::instancePointer();
    // The orientation sets mBounds, which placeCameraAtStart needs because cameraPositionForLevel
    // clamps to them.
    onOrientationChanged(states ? states->getOrientation() : 0);
    placeCameraAtStart();
    if (mMapRoot) {
        replaceMeshPlaceholders(mMapRoot);
        // Applies the bounds and whole-number rounding to the start position before the first
        // frame.
        updateScrolling(0.0f);
        mMapRoot->update(0.0f);
    }
    // The award scenes stay hidden until a flight enables one of them.
    if (mAwardStar) mAwardStar->setEnabled(false);
    if (mAwardSilver) mAwardSilver->setEnabled(false);
    if (mAwardGold) mAwardGold->setEnabled(false);
    // A new screen shows its numbers as they are; from now on they count.
    std::vector<MapLevelButton> levelButtons;
    // The next episode's group has no buttons, so only this episode's buttons, paired with their
    // level ids, go to the social layer.
    for (const LevelButtonGroup& group : mGroups)
        for (size_t i = 0; group.part && i < group.buttons.size() && i < group.part->mLevels.size(); ++i)
            levelButtons.push_back({group.part->mLevels[i]->mId, group.buttons[i]});
    mSocial->attach(mInterface, mInterfaceScene, mPlayerScene, std::move(levelButtons));
    mSilverCount.attach(mSilverText, silverShown());
    mGoldCount.attach(mGoldText, goldShown());
    mStarsCount.attach(mStarsText, starsShown());
    mHeartsCount.attach(mHeartText, mMode->getHearts());
    refreshTopPanel();
    if (mMapRoot) {
        if (AE::ISceneNode* next = mMapRoot->findNode("@nextEpisode")) {
            // The arrows exist only where the map has their nodes; unload deletes them.
            mNextButton = new MapButton(next, this);
            playMarker(next, "regular");
        }
        if (AE::ISceneNode* prev = mMapRoot->findNode("@prevEpisode")) {
            mPrevButton = new MapButton(prev, this);
            playMarker(prev, "regular");
        }
    }
    // Cleared at each build, so every visit checks the bonus once and logs once when it takes
    // input.
    mBonusChecked = false;
    mShownLogged = false;
    mMusic.play("map_music_sound");
    // Set last: update and render do nothing until the whole build is in place.
    setLoaded(true);
}

// For each group i, the map's "#blocker:i" placeholder is replaced by a clone of the gate scene
// that takes the placeholder's name and position under the same parent. A group without a
// placeholder keeps a null gate, which checkEpisodeOpening treats as a part that opens at once.
// The template is deleted after cloning.
void MainModeMapState::buildBlockers() {
    AE::ISceneNode* blockerScene = AE::loadScene("blocker_scene_xml");
    for (size_t i = 0; i < mGroups.size(); ++i) {
        AE::ISceneNode* place = mMapRoot->findNode(QV::formatString("#blocker:%d", int(i)));
        mGroups[i].blocker = nullptr;
        if (!place || !place->mParent || !blockerScene) continue;
        AE::ISceneNode* blocker = blockerScene->clone(nullptr);
        blocker->mName = place->mName;
        blocker->setPosition(place->getPosition());
        blocker->updateTransform();
        place->mParent->addChild(blocker, AE::KeepTransform::World);
        delete place;
        mGroups[i].blocker = blocker;
    }
    delete blockerScene;
}

// Fills mGroups with one group per part of the shown episode, in order. Each group's buttons are
// indexed like the part's levels, with null where a level has no button. A last group without
// buttons is added for the next episode's first part, so that its gate can be placed and clicked.
void MainModeMapState::buildLevelButtons() {
    mGroups.clear();
    mHoveredButton = nullptr;
    const EpisodeList& episodes = mMode->getEpisodes();
    const Episode* episode = episodes[size_t(mEpisodeIndex)];
    // The template, the nodes and marker the map uses on every button, and the
    // open stone's face, the only one a click can hit, stop the game with a
    // report naming the file and why. Any other lost picture (the locked or won
    // face too) is decoration: its node is left out, with one line.
    std::string why;
    std::vector<AE::DroppedObject> dropped;
    AE::ISceneNode* levelScene = AE::loadScene(kLevelButtonScene, &why, &dropped);
    const std::string buttons = "The map's level buttons " + QV::contentFileText(kLevelButtonScene);
    if (!levelScene) QV_FATAL(buttons + " do not load: " + why);
    const auto owner = [&buttons] { return buttons + " have"; };
    AE::ISceneNode* prototype = AE::requireNode(levelScene, "level", dropped, owner);
    for (const char* node : {"#user", "#center", "#roller"}) AE::requireNode(prototype, node, dropped, owner);
    if (!prototype->findMarker("select")) QV_FATAL(buttons + " have no marker 'select' on their node 'level'");
    if (const AE::DroppedObject* face = AE::findDropped(dropped, "open_face"))
        QV_FATAL(buttons + " have no stone face 'open_face': " + face->why);
    prototype->stop(true);
    // Holds the clones made so far, so that a repeated level entry finding a clone by name is
    // recognised.
    std::set<AE::ISceneNode*> made;
    for (const EpisodePart* part : episode->mParts) {
        LevelButtonGroup group;
        group.part = part;
        for (const EpisodeLevel* level : part->mLevels) {
            AE::ISceneNode* place = mMapRoot->findNode("#" + level->mFile);
            // A level listed again finds the button its first entry made: never its place.
            if (made.count(place)) place = nullptr;
            AE::ISceneNode* button = nullptr;
            // A place without a parent gives a null button without an error line.
            if (place && place->mParent && prototype) {
                button = prototype->clone(nullptr);
                button->mName = place->mName;
                button->setPosition(place->getPosition());
                // The clone's world matrix must hold its new place before the parent keeps it.
                button->updateTransform();
                place->mParent->addChild(button, AE::KeepTransform::World);
                playMarker(button, "init");
                made.insert(button);
                delete place;
            } else if (!place) {
                QV::logLine(QV::formatString("ERROR: The map has no place '#%s' for its level button", level->mFile.c_str()));
            }
            // A level without its place keeps its index, so the next levels keep their buttons.
            group.buttons.push_back(button);
        }
        mGroups.push_back(group);
    }
    // Added only when a next episode with at least one part exists.
    if (size_t(mEpisodeIndex) + 1 < episodes.size() && !episodes[size_t(mEpisodeIndex) + 1]->mParts.empty()) {
        LevelButtonGroup next;
        next.part = episodes[size_t(mEpisodeIndex) + 1]->mParts[0];
        mGroups.push_back(next);
    }
    // The template scene is deleted here; the clones were added to the map.
    delete levelScene;
}

// True for the button that a requested walk will reach; refreshLevelButtons keeps that button
// greyed so its "show" can play on arrival.
bool MainModeMapState::isWalkTarget(int32_t part, int32_t level) const {
    return mMoveRequest && mWalk && mEpisodeIndex == mMode->getCurrentEpisode() && part == mMode->getCurrentPart() &&
           level == mMode->getCurrentLevel();
}

// Gives null for any index out of range, including levels asked of the next episode's button-less
// group.
AE::ISceneNode* MainModeMapState::buttonAt(int32_t part, int32_t level) const {
    if (part < 0 || size_t(part) >= mGroups.size()) return nullptr;
    const LevelButtonGroup& group = mGroups[size_t(part)];
    if (level < 0 || size_t(level) >= group.buttons.size()) return nullptr;
    return group.buttons[size_t(level)];
}

// Sets every gate and button to the pose the progress gives, then clears any walk or opening and
// places the player's marker. It is called after each build, when all earlier animation state
// belongs to deleted nodes.
void MainModeMapState::refreshLevelButtons() {
    const EpisodeList& episodes = mMode->getEpisodes();
    const Episode& episode = *episodes[size_t(mEpisodeIndex)];
    for (const LevelButtonGroup& group : mGroups) {
        if (!group.blocker || !group.part) continue;
        if (AE::TextSceneNode* stars = window_nodes::text(group.blocker, "#stars"))
            stars->setText(QV::formatString("%d", Store::getStarsRequirement(group.part->mId)));
        playMarker(group.blocker, "init");
        if (!group.part->mClosed)
            if (AE::Marker* open = group.blocker->findMarker("open")) open->skipToEnd();
    }
    // Limited to this episode's parts, so the next episode's group gets no level poses.
    for (size_t g = 0; g < mGroups.size() && g < episode.mParts.size(); ++g) {
        const EpisodePart* part = episode.mParts[g];
        for (size_t l = 0; l < mGroups[g].buttons.size(); ++l) {
            AE::ISceneNode* button = mGroups[g].buttons[l];
            if (!button) continue;
            if (AE::Marker* select = button->findMarker("select")) {
                // "select" is started and its entries halted at once, so every button starts from
                // the same point before its pose is applied.
                select->play(true);
                select->haltEntries();
            }
            const EpisodeLevel* level = part->mLevels[l];
            switch (levelButtonPose(episode, int32_t(g), int32_t(l))) {
                case LevelButtonPose::Completed: {
                    // Thresholds its failed script did not give would make up a star count: none is shown.
                    const int32_t stars =
                        level->mStarThresholdsRead ? starsForScore(level->mStarThresholds, level->mBestScore) : 0;
                    if (AE::Marker* marker = button->getMarker(QV::formatString("star%d", stars))) marker->play(true);
                    break;
                }
                case LevelButtonPose::Open:
                    // The stone a pending walk goes to opens once, as the marker comes ("show"):
                    // drawn open now, it would turn grey when the walk starts.
                    if (isWalkTarget(int32_t(g), int32_t(l))) playMarker(button, "disable");
                    else if (AE::Marker* show = button->findMarker("show")) show->skipToEnd();
                    break;
                case LevelButtonPose::Locked:
                    playMarker(button, "disable");
                    break;
            }
            AE::ISceneNode* text = button->findNode("text");
            if (text && text->getType() == AE::kTextNode) {
                auto* title = static_cast<AE::TextSceneNode*>(text);
                title->mTranslate = level->mTitleIsTextId;
                title->setText(level->mTitle);
            }
        }
    }
    // A build abandons any walk or opening in progress: the phases start at zero.
    mTimer = 0.0f;
    mMovePhase = 0;
    mPendingShow = nullptr;
    mBlockerOpenMarker = nullptr;
    mOpenPhase = 0;
    // Nodes of the map before this build are gone.
    mPlayerStartSpot = mPlayerTargetSpot = nullptr;
    if (!mPlayerScene) return;
    // The player's marker stands where the player is: on this map only.
    const bool current = mEpisodeIndex == mMode->getCurrentEpisode();
    mPlayerScene->setEnabled(false);
    // On another episode's map the marker shows only in one case: this is the episode just before
    // the current one, and the current one's first part is still closed. The marker then stands on
    // this episode's last level, where the episode opening walks from; otherwise it stays hidden.
    if (!current) {
        const int32_t next = mEpisodeIndex + 1;
        if (next == mMode->getCurrentEpisode() && size_t(next) < episodes.size() && !episodes[size_t(next)]->mParts.empty() &&
            episodes[size_t(next)]->mParts[0]->mClosed && !episode.mParts.empty()) {
            const int32_t last = int32_t(episode.mParts.size()) - 1;
            AE::ISceneNode* button = buttonAt(last, int32_t(episode.mParts.back()->mLevels.size()) - 1);
            if (button) {
                mPlayerScene->setEnabled(true);
                mPlayerStartSpot = button->findNode("#user");
                mPlayerStart = worldPoint(mPlayerStartSpot);
                mPlayerScene->setWorldPosition(mPlayerStart);
            }
        }
        return;
    }
    int32_t part = mMode->getCurrentPart(), level = mMode->getCurrentLevel();
    // A current part still closed behind its gate puts the marker on the previous part's last
    // level; for example, part 2 closed after an 8-level part 1 gives (1, 7).
    if (part > 0 && size_t(part) < episode.mParts.size() && episode.mParts[size_t(part)]->mClosed) {
        part -= 1;
        level = int32_t(episode.mParts[size_t(part)]->mLevels.size()) - 1;
    }
    AE::ISceneNode* button = buttonAt(part, level);
    if (!button) return;
    mPlayerScene->setEnabled(true);
    // With a walk requested, no "select" is played and the start spot stays null; the marker
    // stands at the start point kept from before, until beginPlayerMove sets the real one.
    if (!mMoveRequest) {
        playMarker(button, "select");
        mPlayerStartSpot = button->findNode("#user");
        mPlayerStart = worldPoint(mPlayerStartSpot);
    }
    mPlayerScene->setWorldPosition(mPlayerStart);
}

// Handles hover and clicks on the map's buttons and gates. It returns true when the pointer's
// press, hold or release was used, so update skips scrolling. It does nothing while a window is
// open, a fling or walk runs, a stone is opening, or the pointer is over the interface.
bool MainModeMapState::handleButtonInput() {
    QV::InputManager* input = QV::InputManager::instancePointer();
    if (!input || !input->getMouse() || !mMapRoot || windowsOpen()) return false;
    if (mInertia || mMovePhase != 0 || mPendingShow) return false;
    if (mInterface && mInterface->isHovered()) return false;
    const QV::Vector2<int> pointer = input->getMousePosition();
    const QV::Vector2<float> at = scenePoint(QV::Vector2<float>(float(pointer.x), float(pointer.y)));
    const int x = int(std::trunc(at.x)), y = int(std::trunc(at.y));
    // Kind 1 is a press or hold, 2 is a release, 0 is neither. Actions fire only on release, but a
    // press on a button still returns true, so no drag starts there.
    const int kind = input->isMousePressed() || input->isMouseDown() ? 1 : input->isMouseReleased() ? 2 : 0;
    const Episode& episode = *mMode->getEpisodes()[size_t(mEpisodeIndex)];

    // Leaving the hovered button resets its subtree's markers and plays "onRegular"; a new hover
    // is searched for only once none is held.
    if (mHoveredButton && !mHoveredButton->hitTest(x, y, true)) {
        mHoveredButton->resetMarkers(AE::MarkerScope::Subtree, AE::MarkerReplay::No);
        playMarker(mHoveredButton, "onRegular");
        mHoveredButton = nullptr;
    }
    // The hover search covers only open level buttons and stops at the first closed part.
    for (size_t g = 0; !mHoveredButton && g < mGroups.size() && g < episode.mParts.size(); ++g) {
        if (episode.mParts[g]->mClosed) break;
        for (size_t l = 0; l < mGroups[g].buttons.size(); ++l) {
            AE::ISceneNode* button = mGroups[g].buttons[l];
            if (!button || !isLevelButtonOpen(episode, int32_t(g), int32_t(l)) || !button->hitTest(x, y, true)) continue;
            mHoveredButton = button;
            playMarker(button, "onSelect");
            break;
        }
    }
    if (kind == 0) return false;
    // Every group, the next episode's first part included, up to the first closed part.
    for (size_t g = 0; g < mGroups.size(); ++g) {
        const LevelButtonGroup& group = mGroups[g];
        if (!group.part) continue;
        // A closed gate answers only when its part's predecessor is complete; a release opens the
        // window with the star requirement.
        if (group.part->mClosed && group.blocker && gateMayBeAsked(g) && group.blocker->hitTest(x, y, true)) {
            if (kind == 2 && mBlockerWindow) {
                QV::logLine(QV::formatString("MainModeMapState: the gate of part %d asks for %d stars", group.part->mId,
                                             Store::getStarsRequirement(group.part->mId)));
                mBlockerWindow->openFor(Store::getStarsRequirement(group.part->mId));
            }
            return true;
        }
        for (AE::ISceneNode* button : group.buttons) {
            AE::ISceneNode* roller = button ? button->findNode("#roller") : nullptr;
            // A roller hit is taken before the button under it is tested, so a click on the roller
            // never selects the level.
            if (!roller || !roller->mEnabled || !roller->hitTest(x, y, true)) continue;
            // Only a roller at rest unrolls: a click while it moves is taken and does nothing.
            if (kind == 2 && roller->getWorldColor().a >= 200) {
                QV::logLine(QV::formatString("MainModeMapState: the friends at %s unroll", button->mName.c_str()));
                playMarker(button, "expand");
            }
            return true;
        }
        for (size_t l = 0; l < group.buttons.size(); ++l) {
            AE::ISceneNode* button = group.buttons[l];
            if (!button || !button->hitTest(x, y, true)) continue;
            // A hit is used even when the level may not be opened yet.
            if (kind == 2 && g < episode.mParts.size() &&
                isLevelClickable(episode, int32_t(g), int32_t(l), mMode->getCurrentLevel()))
                selectLevel(int32_t(g), int32_t(l));
            return true;
        }
        // The search stops after the first closed group, so nothing behind a gate can be clicked.
        if (group.part->mClosed) break;
    }
    return false;
}

bool MainModeMapState::gateMayBeAsked(size_t group) const {
    // Group g's gate answers once part g-1 is complete; for g = 0 it depends on the previous
    // episode, and the first episode's first gate never answers.
    if (group > 0) return partComplete(mGroups[group - 1].part);
    // The first part's gate stands between this episode and the one before it.
    const EpisodeList& episodes = mMode->getEpisodes();
    return mEpisodeIndex > 0 && size_t(mEpisodeIndex) <= episodes.size() &&
           episodeComplete(episodes[size_t(mEpisodeIndex) - 1]);
}

// Ignores indexes outside the episode. Both the selected level and the marker move to the chosen
// level, so the next walk starts from it. Without hearts the heart window opens instead, and its
// close calls this again. Otherwise the level's preview is read and the level window opens with
// it.
void MainModeMapState::selectLevel(int32_t part, int32_t level) {
    const EpisodeList& episodes = mMode->getEpisodes();
    if (mEpisodeIndex < 0 || size_t(mEpisodeIndex) >= episodes.size()) return;
    const Episode& episode = *episodes[size_t(mEpisodeIndex)];
    if (part < 0 || size_t(part) >= episode.mParts.size()) return;
    const EpisodePart& parts = *episode.mParts[size_t(part)];
    if (level < 0 || size_t(level) >= parts.mLevels.size()) return;
    mSelectedPart = part;
    mSelectedLevel = level;
    mMarkerPart = part;
    mMarkerLevel = level;
    // Without a heart the heart window comes first; its close brings the level window.
    if (mMode->getHearts() <= 0 && mHeartWindow) {
        QV::logLine(QV::formatString("MainModeMapState: no heart for part %d level %d", part, level));
        mHeartWindow->show(false);
        return;
    }
    if (!mLevelWindow) return;
    const EpisodeLevel& record = *parts.mLevels[size_t(level)];
    // The level's script name is its file name, the mode's suffix and "_lua".
    const std::string script = record.mFile + mMode->getSuffix() + "_lua";
    LevelPreview preview;
    if (!readLevelPreview(record, script, &preview)) return;  // it said why
    if (const PlayerProfile* player = profile()) fillPassiveSlots(*player, &preview);
    QV::logLine(QV::formatString("MainModeMapState: level window of part %d level %d", part, level));
    mLevelWindow->openForLevel(preview, false);
}

void MainModeMapState::startSelectedLevel() {
    QV::logLine(QV::formatString("MainModeMapState: starting episode %d, part %d, level %d", mEpisodeIndex,
                                 mSelectedPart, mSelectedLevel));
    // A failed start is only logged; the map stays as it is.
    if (!mMode->startLevel(mEpisodeIndex, mSelectedPart, mSelectedLevel))
        QV::logLine(QV::formatString("ERROR: The level %d of part %d of episode %d could not be started", mSelectedLevel,
                                     mSelectedPart, mEpisodeIndex));
}

void MainModeMapState::bindCommands() {
    QV::LexBindedFunctionManager* commands = QV::LexBindedFunctionManager::instance();
    using Binder = QV::LexBinder<MainModeMapState>;
    // Each command calls the method of this instance. unbindCommands removes them by the names in
    // kCommands, so the two lists must stay equal.
    commands->registerBinder("showMenu", new Binder(this, &MainModeMapState::showMenu));
    commands->registerBinder("showMail", new Binder(this, &MainModeMapState::showMail));
    commands->registerBinder("showBuyGoldWindow", new Binder(this, &MainModeMapState::showBuyGoldWindow));
    commands->registerBinder("showBuySilverWindow", new Binder(this, &MainModeMapState::showBuySilverWindow));
    commands->registerBinder("showBuyStarsWindow", new Binder(this, &MainModeMapState::showBuyStarsWindow));
    commands->registerBinder("buyHolidayPurchase", new Binder(this, &MainModeMapState::buyHolidayPurchase));
}

void MainModeMapState::unbindCommands() {
    QV::LexBindedFunctionManager* commands = QV::LexBindedFunctionManager::instancePointer();
    // The pointer form may give null; then there is nothing to unbind.
    if (!commands) return;
    for (const char* name : kCommands) commands->unregisterBinder(name);
}

// Releases everything buildMap made. Markers stop calling this state before the map that owns them
// is deleted. The camera position is saved into mCameraStart, which the next build reuses unless a
// page-turn jump or a reset replaces it. Every pointer into the map or the interface is cleared,
// because each of those nodes goes with its root.
void MainModeMapState::unload() {
    if (!isLoaded()) return;
    // Windows left open stay with this state: none waits to pop up in the next.
    hideWindowsForcibly();
    // The bonus window closed unanswered: the day is offered again next time.
    mBonusDay = 0;
    unbindCommands();
    mSocial->attach(nullptr, nullptr, nullptr, {});
    for (AE::Marker* marker : mListened) marker->removeListener(this);
    mListened.clear();
    mCameraStart = getCameraPosition();
    mGroups.clear();
    mHoveredButton = nullptr;
    delete mMapRoot;
    mMapRoot = nullptr;
    mCamera = nullptr;
    mPlayerScene = mAwardStar = mAwardSilver = mAwardGold = nullptr;
    mPlayerStartSpot = mPlayerTargetSpot = nullptr;
    mPendingShow = mBlockerOpenMarker = nullptr;
    // Coins in the air went with the map; the profile has their amounts already.
    mBonusCoins.clear();
    delete mNextButton;
    mNextButton = nullptr;
    delete mPrevButton;
    mPrevButton = nullptr;
    // One blocker window per visit: the next build makes its own.
    delete mBlockerWindow;
    mBlockerWindow = nullptr;
    if (QV::UIManager* ui = QV::UIManager::instancePointer(); ui && mInterface) ui->destroyWidget(mInterface);
    mInterface = nullptr;
    mInterfaceScene = mSilverText = mGoldText = mStarsText = mActionPanel = nullptr;
    mTopPanel = mTimeText = mHeartText = mSilverIcon = mStarIcon = mGoldIcon = nullptr;
    mBuyStarsButton = nullptr;
    // The counters are detached from the deleted text nodes and reset to 0.
    for (CountingNumber* count : {&mSilverCount, &mGoldCount, &mStarsCount, &mHeartsCount}) count->attach(nullptr, 0);
    mMusic.stop();
    setLoaded(false);
}

// The counter shows the profile's silver minus what is still to arrive: for example, 500 silver
// with 40 award silver pending and 30 bonus silver in flight shows 430, rising as each lands.
int32_t MainModeMapState::silverShown() const {
    const PlayerProfile* player = profile();
    return player ? player->mSilver - mPendingSilver - mBonusCoins.pending(1) : 0;
}

int32_t MainModeMapState::goldShown() const {
    const PlayerProfile* player = profile();
    return player ? player->mGold - mBonusCoins.pending(2) : 0;
}

int32_t MainModeMapState::starsShown() const {
    const PlayerProfile* player = profile();
    return player ? player->getStars() - mPendingStars : 0;
}

// Needs a profile; the counters only get new targets here, and their update makes them count
// toward those.
void MainModeMapState::refreshTopPanel() {
    if (!profile()) return;
    mSilverCount.setTarget(silverShown());
    mGoldCount.setTarget(goldShown());
    mStarsCount.setTarget(starsShown());
    refreshHearts();
}

void MainModeMapState::refreshHearts() {
    mHeartsCount.setTarget(mMode->getHearts());
    const int64_t seconds = heartCountdownSeconds(mMode->getHearts(), mMode->getHeartTime(), QV::Platform::calendarSeconds());
    // With every heart there, the countdown's well says so instead of standing empty.
    if (mTimeText && mTimeText->getType() == AE::kTextNode) {
        auto* text = static_cast<AE::TextSceneNode*>(mTimeText);
        // A negative countdown means every heart is there; the text then shows a translated text
        // id instead of a time.
        text->mTranslate = seconds < 0;
        text->setText(seconds < 0 ? std::string("MAP_HEARTS_FULL") : heartCountdownText(seconds));
    }
}

void MainModeMapState::offerEverydayBonus() {
    // The check is marked first, so it runs once per build even when no day is due. A nonzero
    // mBonusDay means an offer is already open and is left as it is.
    mBonusChecked = true;
    const PlayerProfile* player = profile();
    if (!player || !mBonusWindow || mBonusDay != 0) return;
    mBonusDay = dueEverydayBonusDay(*player, currentUnixTime());
    if (mBonusDay == 0) return;
    QV::logLine(QV::formatString("MainModeMapState: everyday bonus of day %d", mBonusDay));
    mBonusWindow->markToday(mBonusDay);
    mBonusWindow->show(true);
}

void MainModeMapState::update(float dt) {
    if (!isLoaded()) return;
    // Said once the map stands still: a build that starts outside the bounds (a
    // page turn lands at the map's edge) glides in first, and a click sent
    // while it glides would miss an arrow or a stone where it comes to rest.
    if (!mShownLogged && isCameraAtRest()) {
        mShownLogged = true;
        QV::logLine(QV::formatString("MainModeMapState: the map of episode %d takes input", mEpisodeIndex));
    }
    if (!mBonusChecked) offerEverydayBonus();
    mSocial->update(dt);
    if (mMapRoot) mMapRoot->update(dt);
    if (mMapRoot) {
        // A pending walk is started before the opening check and the flights; its first phase
        // waits for the flights, and the walk's later phases run below only while no window is
        // open.
        if (mMoveRequest) beginPlayerMove();
        checkEpisodeOpening();
        if (mAwardFlights) updateAwardFlights(dt);
        updateBonusCoins(dt);
    }
    if (!windowsOpen() && mMapRoot) {
        updatePlayerMove(dt);
        updateEpisodeOpening(dt);
        // While dragging, the buttons are skipped so the drag keeps the pointer; otherwise
        // scrolling runs only when no button used the input.
        if (mDragging || !handleButtonInput()) updateScrolling(dt);
    } else if (mDragging) {
        // A window came up over a drag: the drag ends where it is, without a fling.
        mDragging = false;
        mInertia = false;
        mVelocity = QV::Vector2<float>(0.0f, 0.0f);
        mSettling = true;
    }
    // During award flights only the hearts refresh, so the star and silver counters step up with
    // each landing in updateAwardFlights instead of jumping.
    if (!mAwardFlights) refreshTopPanel();
    else refreshHearts();
    for (CountingNumber* count : {&mSilverCount, &mGoldCount, &mStarsCount, &mHeartsCount}) count->update(dt);
    QV::InputManager* input = QV::InputManager::instancePointer();
    const QV::KeyboardDevice* keyboard = input ? input->getKeyboard() : nullptr;
    // Escape opens the menu only on a still map with no window open and no tutorial lesson
    // running.
    if (keyboard && keyboard->isKeyReleased(kEscapeKey) && !windowsOpen() && !mAwardFlights && mMovePhase == 0 &&
        mOpenPhase == 0 && !isTutorialLessonActive(getTutorialSequences()))
        showMenu();
    // A page turn rebuilds the map: nothing of this build may be touched after it.
    if (!windowsOpen() && mNextButton) mNextButton->update();
    if (isLoaded() && !windowsOpen() && mPrevButton) mPrevButton->update();
}

// Flying awards and bonus coins are hidden while the map draws, then drawn after the interface, so
// they pass over the top panel; with a window open they stay in the map's draw, under the window.
void MainModeMapState::render() {
    if (!isLoaded()) return;
    // What flies into the top panel is drawn over it, unless a window stands in front of both.
    std::vector<AE::ISceneNode*> flying;
    if (!windowsOpen()) {
        flying = mBonusCoins.nodesInFlight();
        for (AE::ISceneNode* award : {mAwardStar, mAwardSilver})
            if (award && award->mEnabled) flying.push_back(award);
    }
    for (AE::ISceneNode* node : flying) node->setEnabled(false);
    if (mMapRoot) AE::drawScene(mMapRoot);
    for (AE::ISceneNode* node : flying) node->setEnabled(true);
    // While a window is up or waiting, the counters' panel is drawn once more right after the map.
    if (mTopPanel && windowsOpen()) AE::drawScene(mTopPanel);
    if (QV::UIManager* ui = QV::UIManager::instancePointer()) ui->draw();
    for (AE::ISceneNode* node : flying) AE::drawScene(node);
}

// Applies the new layout to the map and the interface, then computes the camera bounds for the
// orientation. The raw bounds are the map's extent: minX drops by a, and maxX drops by the screen
// width less 2a. For example, [0, 3000] with width 1000 and a = 0 gives [0, 2000]; a = 50 gives
// [-50, 2100]. An axis with equal raw bounds is not adjusted.
void MainModeMapState::onOrientationChanged(int portrait) {
    if (mMapRoot) {
        adaptSceneLayout(mMapRoot);
        followLayoutWithPlayer();
    }
    if (mInterface) {
        if (mInterfaceScene) adaptSceneLayout(mInterfaceScene);
        for (QV::UIWidget* child : mInterface->mChildren) adaptWidgetLayout(child);
        if (mBuyStarsButton && mTopPanel) mBuyStarsButton->setPosition(mTopPanel->getPosition() + mBuyStarsOnPanel);
    }
    mSettling = true;
    mBounds = portrait ? mCameraConfig.portrait : mCameraConfig.landscape;
    const QV::Vector2<float> size = designSize();
    float a = 0.0f, b = 0.0f;
    if (QV::RenderSystem* render = QV::Singleton<QV::RenderSystem>::instancePointer()) {
        QV::Vector2<float> fitSize, fitOffset;
        float scale = 1.0f;
        render->getWorkspaceFit(fitSize, fitOffset, scale);
        if (scale > 0.0f) {
            // a and b are the part of the design that a negative fit offset pushes off screen, in
            // design units: fitOffset.x = -100 at scale 2 gives a = 50. A positive offset gives 0.
            a = -std::min(fitOffset.x, 0.0f) / scale;
            b = -std::min(fitOffset.y, 0.0f) / scale;
        }
    }
    if (mBounds.minX != mBounds.maxX) {
        mBounds.minX -= a;
        mBounds.maxX -= size.x - 2 * a;
    }
    if (mBounds.minY != mBounds.maxY) {
        mBounds.minY -= b;
        mBounds.maxY -= size.y - 2 * b;
    }
    // A map narrower or shorter than the screen on an axis stands still there,
    // centred, instead of gliding back and forth between crossed bounds.
    if (mBounds.minX > mBounds.maxX) mBounds.minX = mBounds.maxX = (mBounds.minX + mBounds.maxX) / 2;
    if (mBounds.minY > mBounds.maxY) mBounds.minY = mBounds.maxY = (mBounds.minY + mBounds.maxY) / 2;
    // Reapplies the limits at once, so the camera obeys the new bounds before the next frame.
    if (isLoaded() || mMapRoot) updateScrolling(0.0f);
}

void MainModeMapState::onWindowClosed(DialogWindow* window) {
    if (window == mMenuWindow) {
        // Only result 0 leaves for the main menu; any other close keeps the map.
        if (mMenuWindow->mResult == 0) {
            if (GameStateManager* states = GameStateManager::instancePointer()) states->setState("MainMenu");
        }
        return;
    }
    if (window == mLevelWindow) {
        // Opened over a level (a replay), the window is the main mode's to answer.
        if (isLoaded() && mLevelWindow->mResult == PlayLevelWindow::Play && mSelectedLevel != -1) startSelectedLevel();
        return;
    }
    if (window == mHeartWindow) {
        // Closed without a heart, the level window would only bring the heart window back.
        if (isLoaded() && mMode->getHearts() > 0) selectLevel(mSelectedPart, mSelectedLevel);
        return;
    }
    // Only the bonus window with an offered day pays; the day is cleared first, so the payment
    // happens once.
    if (window != mBonusWindow || mBonusDay == 0) return;
    PlayerProfile* player = profile();
    const int32_t day = mBonusDay;
    mBonusDay = 0;
    if (!player) return;
    // The day counts as taken only once its pack is paid.
    player->mDayStamp = currentUnixTime() / kDay * kDay;
    player->mDayIndex = day;
    // Paid at once, in one save; the counters catch up as the coins land ("getSilver", "getGold").
    for (const auto& [amount, currency] : Store::getBonusPack(day)) {
        // Currency 1 is silver and 2 is gold; any other currency in the pack is skipped.
        int32_t* owned = currency == 1 ? &player->mSilver : currency == 2 ? &player->mGold : nullptr;
        if (!owned) continue;
        const int32_t before = *owned;
        *owned = addOwned(before, amount);
        // Only what was added flies: at the ceiling nothing does.
        sendBonusCoins(day, currency, *owned - std::max(before, 0));
    }
    // One save after all currencies are paid, together with the day stamp.
    if (GameProperties* properties = GameProperties::instancePointer()) properties->saveProfile();
    QV::logLine(QV::formatString("MainModeMapState: everyday bonus of day %d paid", day));
}

void MainModeMapState::showMenu() {
    // The map must be still: no award in the air, no walk, no part opening.
    // The press is dropped, not kept for later.
    const char* busy = mAwardFlights     ? "award flights run"
                       : mMovePhase != 0 ? "the marker moves"
                       : mOpenPhase != 0 ? "a part opens"
                                         : nullptr;
    if (busy) {
        QV::logLine(std::string("MainModeMapState: the menu is refused while ") + busy);
        return;
    }
    // The menu window is made when first needed and listened to, so its close reaches
    // onWindowClosed.
    if (!mMenuWindow) {
        if (!QV::UIManager::instancePointer()) return;
        mMenuWindow = new MapMenuWindow();
        mMenuWindow->addListener(this);
    }
    mMenuWindow->open();
}

// Gold is code 2, silver 1 and stars 3 in openShop.
void MainModeMapState::showBuyGoldWindow() { openShop(2); }
void MainModeMapState::showBuySilverWindow() { openShop(1); }
void MainModeMapState::showBuyStarsWindow() { openShop(3); }

void MainModeMapState::buyHolidayPurchase() {
    // Our interface keeps the holiday action's panel disabled: no holiday runs here.
    if (!mActionPanel || !mActionPanel->mEnabled) return;
    // The holiday window is made when first needed and deleted by the destructor.
    if (!mHolidayWindow) mHolidayWindow = new HolidayPurchaseWindow();
    mHolidayWindow->show(false);
}
