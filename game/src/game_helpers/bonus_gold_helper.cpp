#include "game_helpers/bonus_gold_helper.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/text_scene_node.h"
#include "board/game_field.h"
#include "board/mode.h"
#include "dialogs/buy_bonus_window.h"
#include "dialogs/dialog_window_manager.h"
#include "file_system.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "format_string.h"
#include "game_helpers/arrow_bonus.h"
#include "game_helpers/bonus.h"
#include "game_helpers/bonus_button.h"
#include "game_helpers/booster_support.h"
#include "game_helpers/comet_bonus.h"
#include "game_helpers/detonate_bonus.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/level_board.h"
#include "game_helpers/light_bonus.h"
#include "game_helpers/limit_helper.h"
#include "game_helpers/timer_helper.h"
#include "log_system.h"
#include "player/player_profile.h"
#include "render_system.h"
#include "report_assert.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_manager.h"

namespace {

constexpr char kPanelScene[] = "busters_panel_scene_xml";
// Every button scene is renamed to this when it is hung under a slot, so onLevelStart can find the
// previous level's button by this name and delete it.
constexpr char kButtonRoot[] = "#bonus_root";

AE::ISceneNode* namedNode(const char* name, std::initializer_list<const char*> markers = {}) {
    auto* node = new AE::ISceneNode();
    node->mName = name;
    for (const char* marker : markers) node->addMarker(new AE::Marker(marker));
    return node;
}

// A headless run has no sprites to build the scenes from: these stand in
// with the nodes and markers the panel works with.
AE::ISceneNode* standInPanel() {
    AE::ISceneNode* panel = namedNode(kPanelScene, {"hotspot", "hor", "ver"});
    // One child per slot, named "#bonus:0" to "#bonus:3", each holding a "#lock_icon". These are
    // exactly the nodes the constructor requires.
    for (int i = 0; i < BonusGoldHelper::kSlots; ++i) {
        AE::ISceneNode* slot = namedNode("");
        slot->mName = QV::formatString("#bonus:%d", i);
        slot->addChild(namedNode("#lock_icon"), AE::KeepTransform::Local);
        panel->addChild(slot, AE::KeepTransform::Local);
    }
    return panel;
}

AE::ISceneNode* standInButton(const char* name) {
    AE::ISceneNode* button = namedNode(name, {"regular", "enable", "disable", "hotspot", "regular>select",
                                              "select>pressed", "pressed>regular", "select>regular", "buy"});
    AE::ISceneNode* active = namedNode("#active");
    active->addChild(namedNode("#count"), AE::KeepTransform::Local);
    button->addChild(active, AE::KeepTransform::Local);
    for (const char* child : {"#plus", "#buy", "#center"}) button->addChild(namedNode(child), AE::KeepTransform::Local);
    return button;
}

// The file when the run draws, else the stand-in, with what its load left out.
// A scene that does not load stops the game with a report naming it and why.
AE::ISceneNode* loadPanelScene(const std::string& name, AE::ISceneNode* (*standIn)(const char*),
                               std::vector<AE::DroppedObject>& dropped) {
    dropped.clear();
    if (!QV::RenderSystem::instancePointer()) return standIn(name.c_str());
    std::string why;
    AE::ISceneNode* scene = AE::loadScene(name, &why, &dropped);
    if (!scene) QV_FATAL("The boosters panel's scene " + QV::contentFileText(name) + " does not load: " + why);
    return scene;
}

// What a slot is used and shown by: without it the game stops with a report
// naming the scene (and the slot, when given) and why. A picture lost
// elsewhere (a well, a glow) leaves its node out, with one line, and the level plays.
AE::ISceneNode* requireSlotNode(AE::ISceneNode* within, const std::string& name, const std::string& scene,
                                const std::vector<AE::DroppedObject>& dropped, const std::string& slot = "") {
    // The lambda builds the opening of requireNode's report, ending in " has". The slot part
    // appears only when a slot name was passed, as for the lock icon check.
    return AE::requireNode(within, name, dropped, [&scene, &slot] {
        return "The boosters panel's scene " + QV::contentFileText(scene) + (slot.empty() ? "" : ", slot '" + slot + "',") +
               " has";
    });
}

// Accepts null, since a node whose picture was dropped is left out of the tree.
void enableNode(AE::ISceneNode* node, bool enabled) {
    if (node) node->setEnabled(enabled);
}

// Comet and arrow are given the kinds of the first two goal slots, or 0 for both without a goals
// helper. Other kinds yield null, which addBoosterButton never reaches because bonusKindInfo has
// already rejected them.
Bonus* createBooster(int kind, const GoalsHelper* goals) {
    const int goalA = goals ? goals->slot(0).kind : 0;
    const int goalB = goals ? goals->slot(1).kind : 0;
    switch (kind) {
        case kBonusComet: return new CometBonus(goalA, goalB);
        case kBonusLight: return new LightBonus();
        case kBonusArrow: return new ArrowBonus(goalA, goalB);
        case kBonusDetonate: return new DetonateBonus();
        default: return nullptr;
    }
}

// Shows "-" for an empty list, so describe never prints a blank field (for example off=-).
std::string kindList(const std::string& list) { return list.empty() ? "-" : list; }

// Appends with a comma separator: adding 1 and then 3 gives "1,3".
void addToList(std::string& list, int value) {
    if (!list.empty()) list += ",";
    list += std::to_string(value);
}

}  // namespace

BonusGoldHelper* findBoostersPanel() {
    Mode* mode = Mode::current();
    // dynamic_cast yields null when the mode has no such helper or it is some other type.
    return dynamic_cast<BonusGoldHelper*>(mode ? mode->getHelper(kHelperBoostersPanel) : nullptr);
}

BonusGoldHelper::BonusGoldHelper(GoalsHelper* goals) : mGoals(goals) {
    std::vector<AE::DroppedObject> dropped;
    mPanelScene = loadPanelScene(kPanelScene, [](const char*) { return standInPanel(); }, dropped);
    for (int i = 0; i < kSlots; ++i) {
        const std::string slot = QV::formatString("#bonus:%d", i);
        // Slot nodes are found once here and reused every level. The lock icon is only checked,
        // since refreshButtons looks it up each time.
        mSlotNodes[i] = requireSlotNode(mPanelScene, slot, kPanelScene, dropped);
        requireSlotNode(mSlotNodes[i], "#lock_icon", kPanelScene, dropped, slot);
    }
    // The purchase window is a widget tree: only a run with an interface has one.
    if (QV::UIManager::instancePointer()) {
        mBuyWindow = new BuyBonusWindow(this, DialogWindow::Build::OnFirstOpen);
    }
}

BonusGoldHelper::~BonusGoldHelper() {
    for (int i = 0; i < kSlots; ++i) {
        delete mBoosters[i];
        delete mButtons[i];
    }
    // Slot nodes are not deleted separately: they are found inside mPanelScene and go with it.
    delete mPanelScene;
    delete mBuyWindow;
}

// Tears down the previous level's buttons, including each slot's "#bonus_root" scene, then adds
// one button per unlocked kind. mFreeKind is reset before refreshButtons, so a leftover free offer
// cannot hide a price.
void BonusGoldHelper::onLevelStart() {
    mButtonCount = 0;
    recheckPending = false;
    for (int i = 0; i < kSlots; ++i) {
        delete mBoosters[i];
        mBoosters[i] = nullptr;
        delete mButtons[i];
        mButtons[i] = nullptr;
        if (mSlotNodes[i]) delete mSlotNodes[i]->findNode(kButtonRoot);
    }
    if (PlayerProfile* profile = boosterProfile()) {
        // A damaged profile may list a kind twice: its booster gets one button.
        const std::vector<int32_t> unlocked = profile->mUnlockedBoosters;
        // slotOf scans only the filled slots, so a kind that already has a button returns its slot
        // and is skipped.
        for (int32_t kind : unlocked)
            if (slotOf(kind) < 0) addBoosterButton(kind);
    }
    enabled = true;
    mFreeKind = -1;
    refreshButtons();
    // The hotspot is re-armed so each level can light the buttons once.
    mHotspotShown = false;
    mHotspotPlays = 0;
}

void BonusGoldHelper::addBoosterButton(int kind) {
    const BonusKindInfo* info = bonusKindInfo(kind);
    // Four slots: a profile that lists more boosters shows the first four.
    if (!info || mButtonCount >= kSlots || !mSlotNodes[mButtonCount]) return;
    std::vector<AE::DroppedObject> dropped;
    AE::ISceneNode* scene = loadPanelScene(info->buttonScene, standInButton, dropped);
    // Created only after bonusKindInfo accepted the kind, so bonus is not null here.
    Bonus* bonus = createBooster(kind, mGoals);
    // Renamed so that onLevelStart can find and delete this scene next level.
    scene->mName = kButtonRoot;
    bonus->panel = this;
    // Placed by its slot: the button sits where the slot is, however the panel lies now.
    mSlotNodes[mButtonCount]->addChild(scene, AE::KeepTransform::Local);
    // Checked from the slot after attaching, so any report names the button's own scene.
    for (const char* node : {"#plus", "#count", "#buy", "#active", "#center"})
        requireSlotNode(mSlotNodes[mButtonCount], node, info->buttonScene, dropped);
    auto* record = new BonusButton(scene, this);
    // Gives the new button its idle look before the first refresh.
    record->reset();
    mButtons[mButtonCount] = record;
    mBoosters[mButtonCount] = bonus;
    // Incremented last, so update's loops, which stop at mButtonCount, never reach a half-built
    // slot.
    ++mButtonCount;
}

AE::ISceneNode* BonusGoldHelper::slotChild(int slot, const char* name) const {
    return mSlotNodes[slot] ? mSlotNodes[slot]->findNode(name) : nullptr;
}

void BonusGoldHelper::refreshButtons() {
    // Filled slots hide their lock. The first empty slot shows its lock and ends the loop; since
    // slots fill in order, no booster follows it.
    for (int i = 0; i < kSlots; ++i) {
        enableNode(slotChild(i, "#lock_icon"), !mBoosters[i]);
        if (!mBoosters[i]) break;
        const int stock = boosterStock(mBoosters[i]->getKind());
        // Example: kind 2 with stock 0 and mFreeKind -1 is for sale. If a lesson sets mFreeKind to
        // 2, plus and buy stay hidden.
        const bool forSale = stock <= 0 && mBoosters[i]->getKind() != mFreeKind;
        enableNode(slotChild(i, "#plus"), forSale);
        enableNode(slotChild(i, "#buy"), forSale);
        // The badge of an empty slot is its price tag: what the press buys, and for how much.
        AE::ISceneNode* price = slotChild(i, "#price");
        const BonusKindInfo* info = bonusKindInfo(mBoosters[i]->getKind());
        // The price is written only when the node is a text node.
        if (forSale && info && price && price->getType() == AE::kTextNode)
            static_cast<AE::TextSceneNode*>(price)->setText(QV::formatString("%d", info->price));
        // "#active" and "#count" are shown together, only while the kind has stock.
        enableNode(slotChild(i, "#active"), stock > 0);
        AE::ISceneNode* count = slotChild(i, "#count");
        enableNode(count, stock > 0);
        if (stock > 0 && count && count->getType() == AE::kTextNode)
            static_cast<AE::TextSceneNode*>(count)->setText(QV::formatString("%d", stock));
        if (mButtons[i] && mButtons[i]->enabled == (stock > 0)) recheckPending = true;
    }
}

void BonusGoldHelper::resetButtons() {
    for (BonusButton* button : mButtons)
        if (button) button->reset();
}

void BonusGoldHelper::playPanelMarker(const char* name) {
    // Does nothing when there is no panel or the marker is not found.
    if (AE::Marker* marker = mPanelScene ? mPanelScene->findMarker(name) : nullptr) marker->play(true);
}

void BonusGoldHelper::update(float dt) {
    // The panel scene keeps animating while disabled or behind a dialog; only the button updates,
    // hotspot and recheck stop.
    if (mPanelScene) mPanelScene->update(dt);
    if (!enabled) return;
    if (DialogWindowManager* windows = DialogWindowManager::instancePointer(); windows && windows->isWindowOpen()) return;
    // A null button also ends the loop early.
    for (int i = 0; i < mButtonCount && mButtons[i]; ++i) mButtons[i]->update();

    Mode* mode = Mode::current();
    // A set mButtons[0] means at least one button exists.
    if (!mHotspotShown && mButtons[0] && mode) {
        GameHelper* limit = mode->getHelper(kHelperMoveLimit);
        // The move limit is looked up first and the timer is the fallback; either is treated as a
        // LimitHelper.
        if (!limit) limit = mode->getHelper(kHelperTimer);
        if (limit && static_cast<LimitHelper*>(limit)->isRunningLow()) {
            for (int i = 0; i < mButtonCount && mButtons[i]; ++i) mButtons[i]->playHotspot();
            playPanelMarker("hotspot");
            mHotspotShown = true;
            // mHotspotShown is cleared only by onLevelStart, so this fires at most once a level
            // and describe's hotspot= reads 0 or 1.
            ++mHotspotPlays;
        }
    }

    if (!mode || !mode->isLevelRunning()) return;
    GameField* field = currentGameField();
    if (!field) return;
    const bool moving = field->hasEmptyOrMovingCell() || field->unsettled;
    // Works in two phases: any frame with empty, moving or unsettled cells arms the recheck, and
    // the first still frame after that runs it and clears the flag. Example: after a swap, the
    // frames with falling chips set the flag, and the frame they land on rechecks.
    if (!recheckPending) {
        // Every move is followed by one check once the board is still.
        if (moving) recheckPending = true;
        return;
    }
    if (moving) return;
    for (int i = 0; i < mButtonCount && mButtons[i]; ++i) {
        // Only stocked buttons are switched on or off by canUse here; the rest keep the look
        // refreshButtons gave them.
        if (boosterStock(mBoosters[i]->getKind()) <= 0) continue;
        const bool usable = mBoosters[i]->canUse();
        // setEnabled is called only when the state actually changes.
        if (mButtons[i]->enabled != usable) mButtons[i]->setEnabled(usable);
    }
    recheckPending = false;
}

void BonusGoldHelper::render() {
    // A headless run has no renderer, so nothing is drawn.
    if (mPanelScene && QV::RenderSystem::instancePointer()) AE::drawScene(mPanelScene);
}

int BonusGoldHelper::slotOf(int kind) const {
    // Stops at the first empty slot, since slots fill in order.
    for (int i = 0; i < kSlots && mBoosters[i]; ++i)
        if (mBoosters[i]->getKind() == kind) return i;
    return -1;
}

void BonusGoldHelper::startTimer() {
    Mode* mode = Mode::current();
    auto* timer = static_cast<TimerHelper*>(mode ? mode->getHelper(kHelperTimer) : nullptr);
    if (!timer) return;
    timer->setRunning(true);
    timer->notifyStarted();
}

void BonusGoldHelper::onButtonClicked(BonusButton* button) {
    GameLevel* level = currentGameLevel();
    // Ignored while a dialog is open or the level is fading.
    if (!level || level->openDialogCount() > 0 || level->isFading()) return;
    int slot = -1;
    for (int i = 0; i < kSlots && mButtons[i]; ++i)
        if (mButtons[i] == button) slot = i;
    if (slot < 0 || !mBoosters[slot]) return;
    const int kind = mBoosters[slot]->getKind();
    const int stock = boosterStock(kind);
    // The tutorial hears of the press before the panel acts. The dialog count and lesson state are
    // then read again, since the event itself may have opened one.
    dispatchTutorialEvent(
        new BonusEvent(kind, stock > 0 ? BonusEventAction::PressedWithStock : BonusEventAction::PressedWithoutStock),
        getTutorialSequences());
    // A lesson on screen decides what the press does.
    if (level->openDialogCount() > 0 || isTutorialLessonActive(getTutorialSequences())) return;
    if (stock > 0) {
        mBoosters[slot]->use();
        refreshButtons();  // the badge counts the one at work already
        startTimer();
    } else {
        // With no stock, the press opens the paid form of the purchase window.
        openBuyWindow(slot, false);
    }
}

void BonusGoldHelper::openBuyWindow(int slot, bool free) {
    // Logs the error and returns, because only a run with an interface builds the window.
    if (!mBuyWindow) {
        QV::logLine("ERROR: The boosters panel has no purchase window in a run without an interface");
        return;
    }
    // The window is placed at the button's "#center" in world space.
    mBuyWindow->setPosition(getButtonCenter(mBoosters[slot]->getKind()));
    // The tag is "bonus" followed by the slot, for example "bonus2" for the third slot.
    mBuyWindow->openForBonus(mBoosters[slot]->getKind(), QV::formatString("bonus%d", slot), free);
    // Each open raises the level's dialog count, and onBonusOfferClosed lowers it. That keeps
    // onButtonClicked's guard closed while the window is up.
    if (GameLevel* level = currentGameLevel()) level->increaseDialogCount();
}

void BonusGoldHelper::onBonusOfferClosed(int kind, bool bought) {
    if (GameLevel* level = currentGameLevel()) level->decreaseDialogCount();
    const int slot = slotOf(kind);
    if (slot >= 0) mButtons[slot]->reset();
    if (bought) {
        dispatchTutorialEvent(new BonusEvent(kind, BonusEventAction::Bought), getTutorialSequences());
        // The "buy" marker plays on the button only when the kind still has a slot.
        if (slot >= 0) mButtons[slot]->playMarker("buy");
    }
    // Refreshes so the badge shows the bought stock.
    refreshButtons();
}

void BonusGoldHelper::relayout() {
    GameStateManager* states = GameStateManager::instancePointer();
    // Orientation 1 plays "ver"; any other value, or no state manager, plays "hor".
    playPanelMarker(states && states->getOrientation() == 1 ? "ver" : "hor");
    if (mPanelScene) {
        mPanelScene->setPosition(layoutPoint);
        mPanelScene->setRotation(layoutAngle);
    }
    // The buttons stay upright on a turned panel.
    for (AE::ISceneNode* slot : mSlotNodes)
        if (slot) slot->setRotation(layoutAngle > 0.0f ? -layoutAngle : 0.0f);
    // Runs one update with zero elapsed time, so the panel is refreshed in its new place at once.
    update(0.0f);
    // An open window follows its button to the button's new position.
    if (mBuyWindow && mBuyWindow->mState != DialogWindow::Hidden) {
        mBuyWindow->setPosition(getButtonCenter(mBuyWindow->kind()));
        mBuyWindow->relayout();
    }
}

QV::Vector2<float> BonusGoldHelper::getButtonCenter(int32_t kind) {
    const int slot = slotOf(kind);
    AE::ISceneNode* centre = slot >= 0 ? slotChild(slot, "#center") : nullptr;
    // Returns (0, 0) when the kind has no button or its slot lacks "#center".
    return centre ? centre->getWorldPosition() : QV::Vector2<float>(0.0f, 0.0f);
}

void BonusGoldHelper::showButtonHint(int32_t kind) {
    const int slot = slotOf(kind);
    // Opens the free form of the purchase window, with the same dialog-count bookkeeping as a
    // click.
    if (slot >= 0) openBuyWindow(slot, true);
}

// Follows the same path as a stocked click, but without the tutorial event or the dialog checks.
void BonusGoldHelper::useBooster(int32_t kind) {
    const int slot = slotOf(kind);
    if (slot < 0) return;
    mBoosters[slot]->use();
    refreshButtons();
    startTimer();
}

bool BonusGoldHelper::canPressBooster(int32_t kind, bool toUse) {
    const int slot = slotOf(kind);
    // False for a kind without a button, a disabled panel or a disabled button. With toUse set,
    // the booster itself must also report that it can act now.
    if (slot < 0 || !mButtons[slot] || !enabled || !mButtons[slot]->enabled) return false;
    return !toUse || mBoosters[slot]->canUse();
}

void BonusGoldHelper::setFreeOffer(int32_t kind) {
    // mFreeKind is set to -1 at each level start. The refresh makes the free kind's button drop
    // its price at once.
    mFreeKind = kind;
    refreshButtons();
}

std::string BonusGoldHelper::describe() const {
    // Empty output marks a level without boosters.
    if (mButtonCount == 0) return std::string();
    std::string line = "boosters";
    std::string off, buy, lock;
    // Visits all four slots, unlike slotOf, so the empty slots' lock icons are listed too.
    for (int i = 0; i < kSlots; ++i) {
        AE::ISceneNode* lockIcon = slotChild(i, "#lock_icon");
        if (lockIcon && lockIcon->mEnabled) addToList(lock, i);
        if (!mBoosters[i]) continue;
        const int kind = mBoosters[i]->getKind();
        // Example: kind 2 with a stock of 3 appends " 2:3".
        line += QV::formatString(" %d:%d", kind, boosterStock(kind));
        if (mButtons[i] && !mButtons[i]->enabled) addToList(off, kind);
        AE::ISceneNode* plus = slotChild(i, "#plus");
        AE::ISceneNode* buyNode = slotChild(i, "#buy");
        // A kind counts as for sale only when both its plus and buy nodes are on.
        if (plus && plus->mEnabled && buyNode && buyNode->mEnabled) addToList(buy, kind);
    }
    // The panel's own state on a line of its own, so the first keeps the plain kind:stock pairs.
    line += QV::formatString("\nboosterpanel %s off=%s buy=%s lock=%s hotspot=%d", enabled ? "on" : "off",
                             kindList(off).c_str(), kindList(buy).c_str(), kindList(lock).c_str(), mHotspotPlays);
    return line;
}
