/*
 * Shows a tutorial window that points at the slot of a newly unlocked passive booster in the level
 * start window. The lesson waits for a LevelWindowShown event that arrives while the profile has
 * the booster unlocked and still carries the unlock notice. It then finds the slot's node in the
 * start window's scene and opens a TutorialWindow with a mask blackout aimed at that slot.
 * LayoutChanged re-aims the window. A press on the slot ends the lesson and passes the click on to
 * the start window. Closing the window clears the profile's notice and marks the lesson done.
 */
#include "tutorial/passive_bonus_tutorial_lesson.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "dialogs/play_level_window.h"
#include "format_string.h"
#include "input_manager.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "tutorial/game_event.h"
#include "tutorial/lesson_support.h"
#include "tutorial/mask_blackout.h"
#include "tutorial/tutorial_window.h"

using namespace lesson_support;

namespace {

// Returns null while the game properties singleton does not exist, so every caller checks the
// result before using it.
PlayerProfile* profile() {
    GameProperties* properties = GameProperties::instancePointer();
    return properties ? properties->profile() : nullptr;
}

// Searches the profile's unlocked list linearly for this booster kind.
bool passiveUnlocked(const PlayerProfile& player, int32_t kind) {
    const auto& unlocked = player.mUnlockedPassiveBoosters;
    return std::find(unlocked.begin(), unlocked.end(), kind) != unlocked.end();
}

}  // namespace

PassiveBonusTutorialLesson::PassiveBonusTutorialLesson(QV::LuaScript2& data, TutorialLessonListener* listener)
    : TutorialLesson(listener) {
    const std::string bonus = readString(data, "bonus");
    // Any other or missing "bonus" value leaves mPassiveKind at its default of -1.
    if (bonus == "color") mPassiveKind = 0;
    else if (bonus == "moves") mPassiveKind = 1;
    else if (bonus == "boom") mPassiveKind = 2;
    // Index 0 holds the landscape markers and index 1 the portrait ones; both fall back to "90"
    // when the data omits them.
    mArrowMarkers[0] = readString(data, "hor", "90");
    mArrowMarkers[1] = readString(data, "ver", "90");
    mFirstOfThreeMarkers = readString(data, "horFirstOfThree");
    mText = readString(data, "text");
    mMaskFile = readString(data, "maskFile");
    mMaskTable = readString(data, "maskTable");
}

// Deleting here covers a lesson that is destroyed while its window is still up.
PassiveBonusTutorialLesson::~PassiveBonusTutorialLesson() { deleteWindow(); }

TutorialLesson* PassiveBonusTutorialLesson::create(QV::LuaScript2& data, TutorialLessonListener* listener) {
    return new PassiveBonusTutorialLesson(data, listener);
}

// Nulling the pointer means a second call, as from onWindowClosed and then the destructor, deletes
// nothing.
void PassiveBonusTutorialLesson::deleteWindow() {
    delete mWindow;
    mWindow = nullptr;
}

// The arrow's aim point lies right of the slot node's world position by half its width less 5, and
// below it by half its height. Example: a node at (100, 200) with size 60x40 gives (125, 220).
// With no slot node the result is the default vector.
QV::Vector2<float> PassiveBonusTutorialLesson::slotPoint() const {
    if (!mSlotNode) return QV::Vector2<float>();
    const QV::Vector2<float> at = mSlotNode->getWorldPosition();
    return QV::Vector2<float>(at.x - 5.0f + mSlotHalfSize.x, at.y + mSlotHalfSize.y);
}

void PassiveBonusTutorialLesson::onGameEvent(GameEvent* event) {
    PlayerProfile* player = profile();
    switch (event->mType) {
        case GameEventType::LevelWindowShown: {
            // Only a waiting lesson reacts, and only once the booster is unlocked; otherwise it
            // keeps waiting for a later start window.
            if (mState != Waiting || !player || !passiveUnlocked(*player, mPassiveKind)) return;
            // An unlock whose notice was already cleared needs no lesson, so the lesson finishes
            // without showing anything.
            if (!player->mPassiveUnlockNotice) {
                setState(Done);
                return;
            }
            PlayLevelWindow* window = static_cast<PlayLevelWindowGameEvent*>(event)->mWindow;
            int32_t slot = -1;
            // Scans the three slots, and the last match wins if the kind appears twice. A null
            // window leaves slot at -1.
            for (int32_t i = 0; window && i < 3; ++i) {
                if (window->mSlotKinds[i] == mPassiveKind) slot = i;
            }
            // A passive booster the start window does not offer has no slot to point at: it waits.
            AE::ISceneNode* holder = slot >= 0 && window->mScene
                                         ? window->mScene->findNode(QV::formatString("#bonus%d", slot))
                                         : nullptr;
            // The slot's "regular" child is the node that is aimed at, sized and hit-tested;
            // without it the lesson stays waiting.
            mSlotNode = holder ? holder->findNode("regular") : nullptr;
            if (!mSlotNode) return;
            mLevelWindow = window;
            mSlot = slot;
            const QV::Vector2<float> size = mSlotNode->getSize();
            // slotPoint uses the half size on every re-aim.
            mSlotHalfSize = QV::Vector2<float>(size.x / 2, size.y / 2);
            setState(Active);
            mWindow = new TutorialWindow(true, true, this);
            // Slot 0 with both other slots filled (kind >= 0) uses the first-of-three landscape
            // markers, when the data gave any.
            const bool firstOfThree = slot == 0 && window->mSlotKinds[1] >= 0 && window->mSlotKinds[2] >= 0;
            mWindow->mArrowMarkers[0] =
                firstOfThree && !mFirstOfThreeMarkers.empty() ? mFirstOfThreeMarkers : mArrowMarkers[0];
            mWindow->mArrowMarkers[1] = mArrowMarkers[1];
            mWindow->setText(mText);
            auto* blackout = new MaskBlackout(mMaskFile, mMaskTable);
            const QV::Vector2<float> mask = blackout->maskSize();
            // Both offsets are minus half the mask size; for example, a 200x100 mask gets (-100,
            // -50).
            blackout->mMaskOffsetH = blackout->mMaskOffsetV = QV::Vector2<float>(-mask.x / 2, -mask.y / 2);
            mWindow->setBlackout(blackout);
            mWindow->setAuraVisible(false);
            // The markers, text and blackout are all set before show, because show aims the window
            // through setTarget, and setTarget reads the markers and places the blackout.
            mWindow->show(slotPoint());
            break;
        }
        case GameEventType::LayoutChanged:
            // Re-aims the window at the slot's new position; a lesson that is not active ignores
            // the event.
            if (mState == Active && mWindow) mWindow->setTarget(slotPoint());
            break;
        case GameEventType::SkipLesson:
            // A skip counts only once the booster is unlocked. Clearing the notice makes a later
            // LevelWindowShown finish the lesson without a window.
            if (mState == Waiting && player && passiveUnlocked(*player, mPassiveKind)) {
                setState(Done);
                player->mPassiveUnlockNotice = 0;
            }
            break;
        default:
            break;
    }
}

void PassiveBonusTutorialLesson::update(float) {
    // Clicks are checked only while the lesson is active and its window and both start-window
    // pointers are set.
    if (mState != Active || !mWindow || !mSlotNode || !mLevelWindow) return;
    QV::InputManager* input = QV::InputManager::instancePointer();
    if (!input || !input->isMousePressed()) return;
    const QV::Vector2<int> mouse = input->getMousePosition();
    if (!mSlotNode->hitTest(mouse.x, mouse.y, true)) return;
    // The start window and slot are copied first, because onWindowClosed deletes the tutorial
    // window and marks the lesson done.
    PlayLevelWindow* window = mLevelWindow;
    const int32_t slot = mSlot;
    onWindowClosed();
    // The click is passed on only while the start window is fully shown.
    if (window->mState == DialogWindow::Shown) window->onSlotClicked(slot);
}

void PassiveBonusTutorialLesson::onWindowClosed() {
    // Clearing the notice keeps the lesson from showing again for this booster.
    if (PlayerProfile* player = profile()) player->mPassiveUnlockNotice = 0;
    deleteWindow();
    setState(Done);
}
