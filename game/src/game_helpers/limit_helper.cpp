/*
 * Base of the level's move or time limit. The constructor loads whatever panel, buy window,
 * preview card and flight sound the run can show. A count-in runs announce (board paused, dialog
 * count raised, card shown at mHome), then the preview's "init" marker end (onMarkerFinished,
 * kFlying), then stepFlight each frame until the timer reaches 0. At that point the state is
 * kCounting, the subclass's arrive() adds the amount, the board resumes and the listeners hear
 * onLimitReady. Buying is offered only in kCounting, and a Paid close of the buy window calls
 * grantPurchase.
 */
#include "game_helpers/limit_helper.h"

#include <algorithm>

#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "board/board_sound.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/task.h"
#include "dialogs/buy_moves_time_window.h"
#include "dialogs/dialog_window_manager.h"
#include "file_system.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "format_string.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/limit_helper_listener.h"
#include "log_system.h"
#include "render_system.h"
#include "report_assert.h"
#include "sound_system/sound_manager.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

namespace {

constexpr char kPackage[] = "default";
constexpr char kPreviewScene[] = "limit_preview_xml";
constexpr char kFlightSound[] = "flight_silver_star_the_level_sound";
constexpr char kBuyWindowUi[] = "buy_bonus_window_ui";

// False as well when there is no file system at all.
bool hasResource(const std::string& name) {
    QV::FileSystem* files = QV::FileSystem::instancePointer();
    return files && files->hasFile(kPackage, name);
}

}  // namespace

// Each node is set only when it is found and has the expected type. The title and caption are
// string ids, so they are translated.
void LimitHelper::label(const char* titleId, const char* iconSprite, const char* captionId) {
    auto setText = [](AE::ISceneNode* scene, const char* node, const char* id) {
        AE::ISceneNode* found = scene ? scene->findNode(node) : nullptr;
        if (!found || found->getType() != AE::kTextNode) return;
        auto* text = static_cast<AE::TextSceneNode*>(found);
        text->mTranslate = true;
        text->setText(id);
    };
    setText(mPanelScene, "#title", titleId);
    setText(mPreview, "#limit_title", captionId);
    AE::ISceneNode* icon = mPreview ? mPreview->findNode("#limit_icon") : nullptr;
    if (icon && icon->getType() == AE::kSpriteNode) static_cast<AE::SpriteSceneNode*>(icon)->loadSprite("game_field_sprites", iconSprite);
}

// Null when there is no state manager. Callers then skip the dialog count and pausing.
GameLevel* LimitHelper::level() {
    GameStateManager* states = GameStateManager::instancePointer();
    return states ? static_cast<GameLevel*>(states->getGameLevel()) : nullptr;
}

// Every piece is optional and checked on its own. The panel needs a UI manager and its resource,
// the buy window also needs the dialog window manager, and the preview needs a renderer. The
// counting logic runs the same without them.
LimitHelper::LimitHelper(const std::string& uiResource, const std::string& uiTable, float countDuration)
    : mCountDuration(countDuration) {
    // The panel exists only where the interface can be shown.
    QV::UIManager* ui = QV::UIManager::instancePointer();
    if (ui && hasResource(uiResource)) {
        mRoot = ui->loadUI(uiResource, uiTable, nullptr, kPackage);
        if (mRoot) {
            mRoot->show();
            QV::UIWidget* scene = mRoot->findChild("scene");
            if (scene && scene->getType() == QV::kUISceneNode) {
                auto* sceneWidget = static_cast<QV::UISceneNode*>(scene);
                mPanelScene = sceneWidget->getNode();
                // No level plays without its count: a panel scene that did not load names its file and why.
                if (!mPanelScene)
                    QV_FATAL("The moves and time panel of " + QV::contentFileText(uiResource) + " has no scene: " +
                             sceneWidget->mSceneError);
            }
            // The panel's buy button opens the offer through showBuyWindow.
            if (QV::UIWidget* buy = mRoot->findChild("btnBuy"))
                buy->connect("clicked", new QV::Function<LimitHelper>(this, &LimitHelper::showBuyWindow));
            AE::ISceneNode* text = mPanelScene ? mPanelScene->findNode("#textNode") : nullptr;
            if (!text || text->getType() != AE::kTextNode) {
                // The report says which scene lacks the node.
                QV::ContentFileScope content(QV::contentFileText(mPanelScene ? mPanelScene->mFileName : uiResource));
                QV::reportAssert("QV", "#textNode node does not found", "limit_helper", 23);
                QV::breakpointTrap();
            }
            mCounterText = static_cast<AE::TextSceneNode*>(text);
            mCounterText->mTranslate = false;
            playPanelMarker("init", false);
            if (AE::ISceneNode* buyNode = mPanelScene->findNode("btnBuy")) buyNode->setEnabled(false);
        }
        // Windows are listed by the dialog window manager: none, nothing to sell.
        if (hasResource(kBuyWindowUi) && DialogWindowManager::instancePointer()) {
            mBuyWindow = new BuyMovesTimeWindow(DialogWindow::Build::OnFirstOpen);
            mBuyWindow->addListener(this);
        }
    }
    // A headless run draws nothing and has no sprites to build the card from.
    if (hasResource(kPreviewScene) && QV::RenderSystem::instancePointer()) {
        mPreview = AE::loadScene(kPreviewScene);
        if (mPreview) {
            mPreview->setEnabled(false);
            // Ending the preview's "init" marker is what starts the card's flight
            // (onMarkerFinished).
            if (AE::Marker* init = mPreview->findMarker("init")) init->addListener(this);
            // The flight's target. Without it the card flies to mHome, so it stays in place.
            if (mPanelScene) mCentreNode = mPanelScene->findNode("#widget_center");
        }
    }
    // Nothing registers the flight sound beforehand: the first limit loads it.
    if (QV::SoundManager* sound = QV::SoundManager::instancePointer()) {
        QV::SoundDescription description;
        description.fileName = kFlightSound;
        description.group = 1;
        mFlightSound = sound->acquireOrLoadResource(description);
    }
}

// The buy window and the UI root are only flagged for their managers to free. The preview is
// owned, so its marker listener is removed before it is deleted.
LimitHelper::~LimitHelper() {
    // The manager frees the window; a listener leaves every window's list by itself.
    if (mBuyWindow) mBuyWindow->mReleased = true;
    if (mPreview) {
        if (AE::Marker* init = mPreview->findMarker("init")) init->removeListener(this);
        delete mPreview;
    }
    if (mFlightSound) {
        if (QV::SoundManager* sound = QV::SoundManager::instancePointer()) sound->releaseResource(mFlightSound);
    }
    if (mRoot) mRoot->mMarkedForRemoval = true;
    // A count-in cut short must not leave the board blocked.
    if (mRaisedDialogCount) {
        if (GameLevel* gameLevel = level()) {
            gameLevel->decreaseDialogCount();
            pauseBoard(false);
        }
    }
}

// Null and repeated listeners are ignored. Listeners are not owned and are told in the order they
// were added.
void LimitHelper::addListener(LimitHelperListener* listener) {
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

// mHome is where each count-in starts, and also the flight's target when there is no centre node.
void LimitHelper::setPosition(const QV::Vector2<float>& point) {
    mHome = point;
    if (mPreview) mPreview->setPosition(point);
}

void LimitHelper::showBuyWindow() {
    if (!mBuyWindow || !hasRemaining()) return;
    // An amount on its way, a booster or merge at work, the level's end or a
    // lesson would meet a purchase half way.
    if (mState != kCounting) return;
    // Also refused while any dialog is open or the board has tasks queued or is busy.
    if (GameLevel* gameLevel = level()) {
        if (gameLevel->openDialogCount() > 0) return;
        GameField* field = gameLevel->getField();
        if (field && (field->taskManager->size() > 0 || field->busy)) return;
    }
    if (isTutorialLessonActive(getTutorialSequences())) return;
    mBuyWindow->price = buyPrice();
    fillBuyWindow(*mBuyWindow);
    mBuyWindow->relayout();
    mBuyWindow->show(true);
    // Cleared after showing, so onWindowClosed sees Paid only from this offer.
    mBuyWindow->mResult = 0;
}

void LimitHelper::onWindowClosed(DialogWindow* window) {
    // Other windows, and any result other than Paid, grant nothing.
    if (window && window == mBuyWindow && mBuyWindow->mResult == BuyMovesTimeWindow::Paid) grantPurchase();
}

void LimitHelper::render() {
    if (mPreview) AE::drawScene(mPreview);
}

void LimitHelper::playPanelMarker(const char* name, bool logMissing) {
    // Missing markers are logged only when asked, since some panels lack optional markers.
    if (!mPanelScene) return;
    if (AE::Marker* marker = mPanelScene->findMarker(name)) {
        marker->play(true);
    } else if (logMissing) {
        QV::logLine(QV::formatString("ERROR: Can't find marker '%s' in node '%s'", name, mPanelScene->mName.c_str()));
    }
}

void LimitHelper::showCounter(const std::string& text) {
    if (mCounterText) mCounterText->setText(text);
}

void LimitHelper::pauseBoard(bool paused) {
    GameLevel* gameLevel = level();
    GameField* field = gameLevel ? gameLevel->getField() : nullptr;
    if (!field) return;
    // Pausing stops the board's task manager. The effect list is touched only when the board has a
    // renderer.
    field->taskManager->enabled = paused ? 0 : 1;
    if (GameFieldEffectList* effects = field->renderer ? field->effectList() : nullptr) effects->enabled = !paused;
}

void LimitHelper::announce(const std::string& amountText) {
    if (GameLevel* gameLevel = level()) {
        // The flag keeps a second announce before arrival from raising the count twice; stepFlight
        // or the destructor lowers it once.
        if (!mRaisedDialogCount) gameLevel->increaseDialogCount();
        mRaisedDialogCount = true;
    }
    // No booster while moves or time are on their way.
    if (BonusGoldHelper* boosters = findBoostersPanel()) {
        boosters->enabled = false;
        boosters->resetButtons();
    }
    pauseBoard(true);
    // kAnnounced lets onMarkerFinished start the flight. Any other state makes it a no-op.
    mState = kAnnounced;
    if (mPreview) {
        mPreview->setEnabled(true);
        if (AE::Marker* init = mPreview->findMarker("init")) init->play(true);
        mPreview->setPosition(mHome);
        if (AE::ISceneNode* text = mPreview->findNode("#limit_text")) {
            if (text->getType() == AE::kTextNode) {
                auto* node = static_cast<AE::TextSceneNode*>(text);
                node->mTranslate = false;
                node->setText(amountText);
            }
        }
    }
    // Without the preview's "init" marker the card leaves at once.
    if (!mPreview || !mPreview->findMarker("init")) onMarkerFinished(nullptr);
}

void LimitHelper::onMarkerFinished(AE::Marker*) {
    // An "init" marker ending outside a count-in, such as the one played on the panel, starts
    // nothing.
    if (mState != kAnnounced) return;
    mFlightTimer = kFlightTime;
    mState = kFlying;
    playBoardSound(mFlightSound, kFlightSound);
}

// The timer counts down from kFlightTime (0.41 s). The frame that finds it already at 0 does the
// arrival, so arrival comes one frame after the last move.
bool LimitHelper::stepFlight(float dt) {
    if (mState != kFlying) return false;
    if (mFlightTimer == 0.0f) {
        // Arrival order: kCounting first, so a buy offer from a listener can pass. Then boosters
        // and board resume, the amount is added, the dialog count is lowered, and last the
        // listeners are told.
        mState = kCounting;
        if (BonusGoldHelper* boosters = findBoostersPanel()) boosters->enabled = true;
        pauseBoard(false);
        if (mPreview) mPreview->setEnabled(false);
        playPanelMarker("showCounter", false);
        arrive();
        if (mRaisedDialogCount) {
            mRaisedDialogCount = false;
            if (GameLevel* gameLevel = level()) gameLevel->decreaseDialogCount();
        }
        tellReady();
        return true;
    }
    mFlightTimer = std::max(mFlightTimer - dt, 0.0f);
    if (mPreview) {
        // k runs from 1 to 0, moving the card from mHome to the centre. With home (100, 50),
        // centre (300, 250) and 0.205 s left, k is 0.5 and the card is at (200, 150).
        const float k = mFlightTimer / kFlightTime;
        const QV::Vector2<float> centre = mCentreNode ? mCentreNode->getWorldPosition() : mHome;
        mPreview->setPosition(QV::Vector2<float>(centre.x - k * (centre.x - mHome.x), centre.y - k * (centre.y - mHome.y)));
    }
    return false;
}

void LimitHelper::tellReady() {
    // Iterates a copy, so a listener that adds listeners while being told does not disturb the
    // loop.
    const std::vector<LimitHelperListener*> listeners = mListeners;
    for (LimitHelperListener* listener : listeners) listener->onLimitReady();
}

void LimitHelper::tellChanged(int oldValue, int newValue) {
    const std::vector<LimitHelperListener*> listeners = mListeners;
    for (LimitHelperListener* listener : listeners) listener->onLimitChanged(oldValue, newValue);
}

void LimitHelper::tellReached() {
    const std::vector<LimitHelperListener*> listeners = mListeners;
    for (LimitHelperListener* listener : listeners) listener->onLimitReached();
}

void LimitHelper::notifyStarted() {
    const std::vector<LimitHelperListener*> listeners = mListeners;
    for (LimitHelperListener* listener : listeners) listener->onLimitStarted();
}
