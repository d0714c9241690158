/*
 * Runs the booster lesson as a state machine over mStep, mAside, the owned window and the base
 * state. LevelBegun on the lesson's level either finishes at once, waits aside behind another
 * lesson, or opens the first window. Closing that window grants the price once and opens the
 * panel's purchase hint; a Bought event then opens the second window. Closing the second window
 * uses the booster and finishes the lesson. update moves the lesson aside while the button cannot
 * be pressed and back when it can.
 */
#include "tutorial/bonus_tutorial_lesson.h"

#include "board/mode.h"
#include "game_helpers/game_helper.h"
#include "player/game_properties.h"
#include "player/owned_amount.h"
#include "player/player_profile.h"
#include "tutorial/booster_tutorial_panel.h"
#include "tutorial/game_event.h"
#include "tutorial/lesson_support.h"
#include "tutorial/mask_blackout.h"
#include "tutorial/tutorial_registry.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial/tutorial_window.h"

using namespace lesson_support;

namespace {

// One entry per booster kind, indexed by mBonusKind: the name matched against "bonusType", the
// name in the grant key, and the silver granted.
struct BoosterTeaching {
    const char* dataName;
    const char* grantName;
    int32_t silver;
};

// Kept as the profiles already written name them.
constexpr BoosterTeaching kBoosters[4] = {
    {"comet", "gefest", 110}, {"light", "zeus", 200}, {"arrow", "artemoda", 50}, {"detonator", "ares", 90}};

PlayerProfile* profile() {
    GameProperties* properties = GameProperties::instancePointer();
    return properties ? properties->profile() : nullptr;
}

// Guards every kBoosters index; the -1 left by an unmatched type fails.
bool validKind(int32_t kind) { return kind >= 0 && kind < 4; }

// Whether a lesson other than `self` shows its window now.
bool otherLessonActive(const TutorialLesson* self) {
    // Only the current lesson of each sequence counts, and only when Active; waiting lessons block
    // nothing.
    for (const TutorialSequence* sequence : getTutorialSequences()) {
        const TutorialLesson* lesson = sequence->mCurrentLesson;
        if (lesson && lesson != self && lesson->mState == TutorialLesson::Active) return true;
    }
    return false;
}

}  // namespace

// Null when there is no mode, no helper of that kind, or a helper that is not a
// BoosterTutorialPanel.
BoosterTutorialPanel* findBoosterTutorialPanel() {
    Mode* mode = Mode::current();
    GameHelper* helper = mode ? mode->getHelper(kHelperBoostersPanel) : nullptr;
    return dynamic_cast<BoosterTutorialPanel*>(helper);
}

BonusTutorialLesson::BonusTutorialLesson(QV::LuaScript2& data, TutorialLessonListener* listener)
    : TutorialLesson(listener) {
    const std::string type = readString(data, "bonusType");
    // A type that matches no entry leaves mBonusKind at -1.
    for (int32_t kind = 0; kind < 4; ++kind) {
        if (type == kBoosters[kind].dataName) mBonusKind = kind;
    }
    mFirstArrowMarkers[0] = readString(data, "hor1", "90");
    mFirstArrowMarkers[1] = readString(data, "ver1", "90");
    mSecondArrowMarkers[0] = readString(data, "hor2", "90");
    mSecondArrowMarkers[1] = readString(data, "ver2", "90");
    mTexts[0] = readString(data, "text1");
    mTexts[1] = readString(data, "text2");
    mLevel = readString(data, "level");
    mMaskFile = readString(data, "maskFile");
    mMaskTable = readString(data, "maskTable");
    // A single "maskOffset" sets both orientations; otherwise each is read from its own key.
    if (hasKey(data, "maskOffset")) {
        mMaskOffsetH = mMaskOffsetV = readPoint(data, "maskOffset");
    } else {
        mMaskOffsetH = readPoint(data, "horMaskOffset");
        mMaskOffsetV = readPoint(data, "verMaskOffset");
    }
}

BonusTutorialLesson::~BonusTutorialLesson() { deleteWindow(); }

TutorialLesson* BonusTutorialLesson::create(QV::LuaScript2& data, TutorialLessonListener* listener) {
    return new BonusTutorialLesson(data, listener);
}

// The lesson's booster name follows the prefix, e.g. kind 2 gives "MoneyHasBeenIssued:artemoda";
// an invalid kind leaves the name empty.
std::string BonusTutorialLesson::grantKey() const {
    return std::string("MoneyHasBeenIssued:") + (validKind(mBonusKind) ? kBoosters[mBonusKind].grantName : "");
}

// For example, kind 1 grants 200; an invalid kind grants 0.
int32_t BonusTutorialLesson::grantAmount() const { return validKind(mBonusKind) ? kBoosters[mBonusKind].silver : 0; }

// Resetting the pointer lets repeat calls and the destructor run without deleting twice.
void BonusTutorialLesson::deleteWindow() {
    delete mWindow;
    mWindow = nullptr;
}

QV::Vector2<float> BonusTutorialLesson::buttonPoint() const {
    BoosterTutorialPanel* panel = findBoosterTutorialPanel();
    return panel ? panel->getButtonCenter(mBonusKind) : QV::Vector2<float>();
}

// Entering Waiting restarts from the first window, and every change through here clears mAside.
// The aside moves call TutorialLesson::setState directly to keep both mStep and mAside.
void BonusTutorialLesson::setState(int32_t state) {
    if (state == Waiting) mStep = FirstWindow;
    mAside = false;
    TutorialLesson::setState(state);
}

// Any earlier window is replaced. A blackout is added only when a mask file is named.
void BonusTutorialLesson::openWindow(const std::string arrowMarkers[2], const std::string& text) {
    deleteWindow();
    mWindow = new TutorialWindow(true, false, this);
    mWindow->mArrowMarkers[0] = arrowMarkers[0];
    mWindow->mArrowMarkers[1] = arrowMarkers[1];
    if (!mMaskFile.empty()) {
        auto* blackout = new MaskBlackout(mMaskFile, mMaskTable);
        blackout->mMaskOffsetH = mMaskOffsetH;
        blackout->mMaskOffsetV = mMaskOffsetV;
        mWindow->setBlackout(blackout);
    }
    mWindow->show(buttonPoint());
    mWindow->setText(text);
}

// Passing -1 tells the panel that nothing is on offer.
void BonusTutorialLesson::showFreeOffer(bool offered) {
    if (BoosterTutorialPanel* panel = findBoosterTutorialPanel()) panel->setFreeOffer(offered ? mBonusKind : -1);
}

void BonusTutorialLesson::openStepWindow() {
    if (mStep == SecondWindow) openWindow(mSecondArrowMarkers, mTexts[1]);
    else openWindow(mFirstArrowMarkers, mTexts[0]);
}

void BonusTutorialLesson::update(float) {
    if (mStep != FirstWindow && mStep != SecondWindow) return;
    // When not aside, only an Active lesson with a window that is not hiding is checked.
    if (!mAside && (mState != Active || !mWindow || mWindow->isHiding())) return;
    // Without a panel (a run without the level's rule objects) nothing tells.
    BoosterTutorialPanel* panel = findBoosterTutorialPanel();
    if (!panel) return;
    // At the second step the press must also have something to work on.
    const bool works = panel->canPressBooster(mBonusKind, mStep == SecondWindow);
    if (!mAside && !works) {
        // The lesson asks for a press that cannot be made (a detonator with no
        // bonus chip to set off): it must not hold the level, so it waits aside.
        deleteWindow();
        mAside = true;
        // The base setState keeps mAside true and mStep unchanged, which the override would reset.
        TutorialLesson::setState(Waiting);
        // Aside, a press buys the booster at its price.
        if (mStep == FirstWindow) showFreeOffer(false);
    } else if (mAside && works && openDialogCount() <= 0 && !otherLessonActive(this)) {
        mAside = false;
        if (mStep == FirstWindow) showFreeOffer(true);
        openStepWindow();
        TutorialLesson::setState(Active);
        reposition();
    }
}

void BonusTutorialLesson::reposition() {
    if (mWindow && (mStep == FirstWindow || mStep == SecondWindow)) mWindow->setTarget(buttonPoint());
}

void BonusTutorialLesson::onGameEvent(GameEvent* event) {
    PlayerProfile* player = profile();
    switch (event->mType) {
        case GameEventType::LevelBegun: {
            // Only a known, unlocked booster on a matching level starts the lesson.
            if (!player || !validKind(mBonusKind)) return;
            if (!levelMatches(mLevel, static_cast<BeginLevelGameEvent*>(event)->mLevelName)) return;
            if (!player->isBoosterUnlocked(mBonusKind)) return;
            // A window still up from an earlier start of the level goes first.
            deleteWindow();
            // A completed level, an owned booster or an earlier grant ends the lesson without a
            // window.
            if (levelCompleted() || player->mBoosterCounts[mBonusKind] > 0 || player->hasStringKey(grantKey())) {
                setState(Done);
                return;
            }
            mStep = FirstWindow;
            if (otherLessonActive(this)) {
                // A lesson of the level's new board element speaks first: this
                // one waits aside and opens once that window has closed.
                mAside = true;
                TutorialLesson::setState(Waiting);
                return;
            }
            mAside = false;
            showFreeOffer(true);
            openWindow(mFirstArrowMarkers, mTexts[0]);
            setState(Active);
            reposition();
            break;
        }
        case GameEventType::BoosterEvent: {
            auto* booster = static_cast<BonusEvent*>(event);
            if (mAside && booster->mBonusKind == mBonusKind &&
                booster->mAction == BonusEventAction::PressedWithStock) {
                // Used while the lesson stood aside: that was the lesson's end.
                mStep = Finished;
                setState(Done);
                return;
            }
            // While waiting and not aside, booster events are ignored.
            if (mState == Waiting) return;
            if (booster->mBonusKind != mBonusKind) return;
            if (booster->mAction == BonusEventAction::PressedWithoutStock ||
                booster->mAction == BonusEventAction::PressedWithStock) {
                // A press of the lesson's booster, with or without stock, closes the current
                // window.
                if (mWindow) mWindow->close();
            } else if (booster->mAction == BonusEventAction::Bought) {
                showFreeOffer(false);
                openWindow(mSecondArrowMarkers, mTexts[1]);
                // The purchase count for this booster is set to 1.
                if (player) player->mBoosterPurchases[mBonusKind].purchases = 1;
                mStep = SecondWindow;
                // With mStep now SecondWindow, the check uses toUse, so a detonator with no bonus
                // chip sends the lesson aside at once.
                update(0.0f);
            }
            break;
        }
        case GameEventType::LayoutChanged:
            reposition();
            break;
        case GameEventType::SkipLesson:
            // Only a waiting lesson on its own unlocked booster's level is ended by a skip.
            if (mState == Waiting && player && validKind(mBonusKind) &&
                levelMatches(mLevel, static_cast<BeginLevelGameEvent*>(event)->mLevelName) &&
                player->isBoosterUnlocked(mBonusKind))
                setState(Done);
            break;
        default:
            break;
    }
}

bool BonusTutorialLesson::isCellAllowed(int32_t, int32_t) {
    // Board cells are blocked only while the window's root is both visible and shown.
    return !(mWindow && mWindow->mRoot && mWindow->mRoot->isVisible() && mWindow->mRoot->isShown());
}

void BonusTutorialLesson::onWindowClosed() {
    PlayerProfile* player = profile();
    GameProperties* properties = GameProperties::instancePointer();
    // Only the two window steps react; a close at any other step changes nothing.
    if (mStep == FirstWindow) {
        if (player && !player->hasStringKey(grantKey())) {
            // The grant and its key reach the disk in one save: never granted twice.
            player->mSilver = addOwned(player->mSilver, grantAmount());
            player->mBoughtOffers[grantKey()] = "true";
            if (properties) properties->saveProfile();
        }
        if (BoosterTutorialPanel* panel = findBoosterTutorialPanel()) panel->showButtonHint(mBonusKind);
        // At PurchaseOpen, update and reposition do nothing, so no window shows until a Bought
        // event.
        mStep = PurchaseOpen;
        deleteWindow();
    } else if (mStep == SecondWindow) {
        if (BoosterTutorialPanel* panel = findBoosterTutorialPanel()) panel->useBooster(mBonusKind);
        // Nothing of the window is touched after it told us: it is deleted here.
        deleteWindow();
        mStep = Finished;
        setState(Done);
        // The finished state and the booster's use are saved together with the profile.
        if (properties) properties->saveProfile();
    }
}
