/*
 * Fills the level start window from a LevelPreview: goal panels or a score target, the level
 * number, stars, friends' panels, and up to three passive booster slots whose buttons are laid
 * over the scene's wells. A slot click either sells back a booster already bought for the next
 * level, or opens the owned InfoPassiveBonusWindow placed over the goals. When that window closes
 * with Bought, matching slots play their buy animation. The end of the show marker sends a
 * tutorial event before the window counts as shown and plays its stars. Play sets the Play result
 * before hiding.
 */
#include "dialogs/play_level_window.h"

#include <algorithm>
#include <string>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/info_passive_bonus_window.h"
#include "dialogs/level_window_social.h"
#include "dialogs/window_nodes.h"
#include "format_string.h"
#include "player/owned_amount.h"
#include "game_helpers/level_goal_kind.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/progress_saver.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_widget.h"

namespace {

// Placement names given to the info window for slots 0, 1 and 2.
const char* const kPlacements[] = {"left", "center", "right"};
constexpr float kInfoWindowGap = 8.0f;

PlayerProfile* profile() {
    GameProperties* properties = GameProperties::instancePointer();
    return properties ? properties->profile() : nullptr;
}

// Kinds 0 and 1 have their own icons, and kind 1 differs between timed and move levels. Every
// other kind shares one icon.
const char* slotIcon(int32_t kind, bool timeLimited) {
    switch (kind) {
        case 0: return "s_bonus_minus_tsvet_ui_p_psd";
        case 1: return timeLimited ? "s_bonus_plus_time_ui_p_psd" : "s_bonus_plus_step_ui_p_psd";
        default: return "s_bonus_plus_bonus_ui_p_psd";
    }
}

void playIfPresent(AE::ISceneNode* node, const std::string& name) {
    if (AE::Marker* marker = node ? node->findMarker(name) : nullptr) marker->play(true);
}

// Jumps straight to the marker's last frame, so a slot shows as bought or unbought without
// animating.
void skipToEndIfPresent(AE::ISceneNode* node, const std::string& name) {
    if (AE::Marker* marker = node ? node->findMarker(name) : nullptr) marker->skipToEnd();
}

// Played from the start and stopped at once: its nodes rest at the start.
void rewind(AE::Marker* marker) {
    if (!marker) return;
    marker->setReversed(false);
    marker->play(true);
    marker->stop(true);
}

// Where a node of the scene stands in the window's widget tree: its place and
// its parents', but not the scene root's (the screen place of the root widget).
QV::Vector2<float> placeInWindow(const AE::ISceneNode* node) {
    QV::Vector2<float> at;
    // The walk stops at the node without a parent, so the root's place is left out. For example, a
    // well at (10, 5) inside a slot at (100, 200) under the root gives (110, 205).
    for (; node && node->mParent; node = node->mParent) at = at + node->getPosition();
    return at;
}

void placeWidget(QV::UIWidget* root, const char* widget, const AE::ISceneNode* node) {
    QV::UIWidget* found = root ? root->findChild(widget) : nullptr;
    if (found && node) found->setPosition(placeInWindow(node));
}

// Slot 0 maps to btnBonusBuy1, the same name bound in onBuilt.
std::string slotButtonName(int slot) { return QV::formatString("btnBonusBuy%d", slot + 1); }

// A missing profile, or any kind out of range (including -1 for an empty slot), counts as not
// bought.
bool boughtForNextLevel(int32_t kind) {
    const PlayerProfile* player = profile();
    return player && kind >= 0 && kind < kPassiveBoosterKinds && player->mPassiveBoosters[kind] != 0;
}

}  // namespace

// Same build choice as the base. The info window is created with it and listened to for its close.
PlayLevelWindow::PlayLevelWindow(Build when)
    : DialogWindow("play_level_window_ui", "PlayLevelWindow", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
    mInfoWindow = new InfoPassiveBonusWindow(when);
    mInfoWindow->addListener(this);
}

void PlayLevelWindow::onBuilt() {
    bindButton("btnPlay", this, &PlayLevelWindow::onPlayClicked);
    bindButton("btnClose", this, &PlayLevelWindow::onCloseClicked);
    bindButton("btnBonusBuy1", this, &PlayLevelWindow::onSlot0Clicked);
    bindButton("btnBonusBuy2", this, &PlayLevelWindow::onSlot1Clicked);
    bindButton("btnBonusBuy3", this, &PlayLevelWindow::onSlot2Clicked);
    mGoalPanels[0] = mScene->findNode("#target1");
    mGoalPanels[1] = mScene->findNode("#target2");
    mScoreTargetText = window_nodes::text(mScene, "#score_target_text");
    mLeftPanelMarker = mScene->findMarker("leftPanel");
    mBottomPanelMarker = mScene->findMarker("bottomPanel");
    // Both panel markers report their finish to this window and are unhooked in the destructor.
    if (mLeftPanelMarker) mLeftPanelMarker->addListener(this);
    if (mBottomPanelMarker) mBottomPanelMarker->addListener(this);
    // The slot nodes are numbered from 0, while their buttons are numbered from 1.
    for (int i = 0; i < 3; ++i) mSlotNodes[i] = mScene->findNode(QV::formatString("#bonus%d", i));
    mSilverText = window_nodes::text(mScene, "#silver");
}

// The markers belong to the scene; only the info window is owned and deleted here.
PlayLevelWindow::~PlayLevelWindow() {
    if (mLeftPanelMarker) mLeftPanelMarker->removeListener(this);
    if (mBottomPanelMarker) mBottomPanelMarker->removeListener(this);
    delete mInfoWindow;
}

// Used when a second click returns a booster bought for the next level; every kind past 1 gets 75.
int32_t PlayLevelWindow::sellBackPrice(int32_t kind) {
    switch (kind) {
        case 0: return 110;
        case 1: return 50;
        default: return 75;
    }
}

void PlayLevelWindow::openForLevel(const LevelPreview& level, bool showCurrencyPanel) {
    build();
    mLevel = level;
    // The result is reset on every open, so only a later Play click turns it into Play.
    mResult = Closed;
    window_nodes::enable(mScene->findNode("#time_limit_icon"), level.timeLimited);
    mInfoWindow->mTimeLimit = level.timeLimited;
    setPassiveSlots(level.passiveSlots, level.timeLimited);

    mGoalKinds[0] = level.goalKinds[0];
    mGoalKinds[1] = level.goalKinds[1];
    // Each goal kind fills the panel at its own index. Goal counts are looked up by kind, not by
    // index.
    const std::vector<int32_t> panels = goalPanelKinds(level);
    for (size_t i = 0; i < panels.size(); ++i) {
        AE::ISceneNode* panel = mGoalPanels[i];
        if (!panel) continue;
        const int32_t kind = panels[i];
        window_nodes::setSprite(panel->findNode("#icon"), "targets_sprites_lua", getLevelGoalSpriteName(kind));
        if (AE::TextSceneNode* text = window_nodes::text(panel, "#text")) {
            // Translation is turned off because the text arrives already translated, with its
            // number in it.
            text->mTranslate = false;
            text->setText(translatedWithNumber(getLevelGoalTextId(kind), level.goalCounts[kind]));
        }
        panel->setEnabled(true);
    }
    // Panels past the goal count are hidden. With no goal panels, the score target text shows the
    // first star threshold in their place.
    for (size_t i = panels.size(); i < 2; ++i) window_nodes::enable(mGoalPanels[i], false);

    window_nodes::enable(mScoreTargetText, panels.empty());
    if (mScoreTargetText) {
        mScoreTargetText->mTranslate = false;
        mScoreTargetText->setText(translatedWithNumber("SCORE_TARGET", level.starThresholds[0]));
    }
    if (panels.size() == 1) playIfPresent(mScene, "goals1");
    if (panels.size() == 2) playIfPresent(mScene, "goals2");

    // The stars are only counted here. stars0 plays now, and the earned stars' marker waits for
    // the end of the show in onMarkerFinished.
    mStars = starsForScore(level.starThresholds, level.bestScore);
    playIfPresent(mScene, "stars0");
    if (AE::TextSceneNode* number = window_nodes::text(mScene, "#levelNum")) {
        number->mTranslate = false;
        number->setText(levelNumberText(level));
    }
    // Rewound on every open, so both panels start again from their first frame.
    rewind(mLeftPanelMarker);
    rewind(mBottomPanelMarker);
    mFriends.open(mRoot, mScene, level.levelId, level.bestScore);
    mShowCurrencyPanel = showCurrencyPanel;
    if (showCurrencyPanel) playIfPresent(mScene, "show_valuta_panel");
    // Opening again while showing or shown refills the window without restarting its show.
    if (mState != Shown && mState != Showing) show(true);
}

void PlayLevelWindow::setPassiveSlots(const int32_t kinds[3], bool timeLimited) {
    // Slots are counted up to the first -1, and kinds after it are ignored. For example, kinds {2,
    // 0, -1} give a count of 2 and the marker bonuses2.
    int32_t count = 0;
    while (count < 3 && kinds[count] != -1) ++count;
    playIfPresent(mScene, QV::formatString("bonuses%d", count));
    // Without boosters the window is shorter: its short panel, the buttons
    // where the scene's marker put their places.
    window_nodes::setImage(mScene->findNode("#panel"), count > 0 ? "level_panel_png" : "level_panel_short_png");
    placeButtons();
    mSlotCount = count;
    // Slots at or past the count get kind -1, a disabled node and a hidden button. Filled slots
    // get an icon, a bought or unbought final frame, and their button over the well.
    for (int i = 0; i < 3; ++i) {
        mSlotKinds[i] = i < count ? kinds[i] : -1;
        // An empty slot's button draws nothing and stands where its script or
        // an earlier layout put it, over Play or another slot: hidden, it takes
        // no press of theirs.
        if (QV::UIWidget* button = mRoot ? mRoot->findChild(slotButtonName(i)) : nullptr) button->setVisible(i < count);
        AE::ISceneNode* slot = mSlotNodes[i];
        if (!slot) continue;
        slot->setEnabled(i < count);
        if (i >= count) continue;
        window_nodes::setSprite(slot->findNode("regular"), "ui_sprites_lua", slotIcon(kinds[i], timeLimited));
        skipToEndIfPresent(slot, boughtForNextLevel(kinds[i]) ? "buy" : "sell");
        placeSlotButton(i);
    }
}

// Reached only for filled slots whose node was found, so mSlotNodes[slot] is not null here.
void PlayLevelWindow::placeSlotButton(int slot) {
    // The scene lays the slots out by their count; each button covers its slot's well.
    placeWidget(mRoot, slotButtonName(slot).c_str(), mSlotNodes[slot]->findNode("well"));
}

void PlayLevelWindow::placeButtons() {
    placeWidget(mRoot, "btnPlay", mScene->findNode("play_place"));
    placeWidget(mRoot, "btnClose", mScene->findNode("close_place"));
    // The friends panels keep to the panel's top and bottom.
    const AE::ISceneNode* header = mScene->findNode("header");
    const AE::ISceneNode* footer = mScene->findNode("footer");
    // A missing header or footer gives an offset of 0.
    mFriends.setPlaceOffsets(header ? header->getPosition().y : 0.0f, footer ? footer->getPosition().y : 0.0f);
}

void PlayLevelWindow::onPlayClicked() {
    if (mState != Shown) return;
    mResult = Play;
    hide();
}

void PlayLevelWindow::onCloseClicked() {
    if (mState != Shown) return;
    hide();
}

void PlayLevelWindow::onSlotClicked(int slot) {
    // Clicks on an empty or out-of-range slot, or while the window is not Shown, do nothing.
    if (mState != Shown || slot < 0 || slot >= mSlotCount) return;
    const int32_t kind = mSlotKinds[slot];
    PlayerProfile* player = profile();
    // A booster already bought takes one purchase off its count (never below 0) and is cleared.
    // Its sell-back price goes into silver through addOwned, and the progress is saved at once.
    if (player && boughtForNextLevel(kind)) {
        // A second click on a bought booster gives it back for its price.
        PurchaseRecord& record = player->mPassivePurchases[kind];
        if (record.purchases > 0) record.purchases -= 1;
        player->mPassiveBoosters[kind] = 0;
        player->mSilver = addOwned(player->mSilver, sellBackPrice(kind));
        if (ProgressSaver* saver = ProgressSaver::instancePointer()) saver->saveNow();
        playIfPresent(mSlotNodes[slot], "sell");
        return;
    }
    // Otherwise the offer window opens, and the slot is remembered so that later relayouts can
    // place the offer again.
    mInfoWindow->open(kind, kPlacements[slot]);
    mSelectedSlot = slot;
    placeInfoWindow();
}

void PlayLevelWindow::placeInfoWindow() {
    // Nothing is placed before a slot is chosen, or while the info window has no root.
    if (mSelectedSlot < 0 || !mSlotNodes[mSelectedSlot] || !mInfoWindow->mRoot) return;
    AE::ISceneNode* offerPanel = mInfoWindow->mScene->findNode("#panel");
    AE::ISceneNode* panel = mScene->findNode("#panel");
    AE::ISceneNode* goals = mScene->findNode("goal_well");
    if (!offerPanel || !panel || !goals) return;
    // Centred on the window, over the goals: the title and its close button stay
    // clear, and the offer's own close button never sits beside the window's.
    const float middle = panel->getWorldPosition().x + panel->getSize().x * 0.5f;
    // For example, a panel at x 200 with width 600 and an offer 400 wide give a middle of 500 and
    // a left of 300. Left and top are clamped at 0, so the offer never starts past the screen's
    // left or top edge.
    const float left = std::max(0.0f, middle - offerPanel->getSize().x * 0.5f);
    const float top = std::max(0.0f, goals->getWorldPosition().y - kInfoWindowGap);
    // Its own layout first: it would put the window back at its script's place.
    mInfoWindow->relayout();
    mInfoWindow->mRoot->setPosition(QV::Vector2<float>(left, top));
    // A zero-time update refreshes the offer's scene at its new place without advancing it.
    mInfoWindow->mScene->update(0.0f);
}

void PlayLevelWindow::onWindowClosed(DialogWindow* window) {
    // Any other window, or an offer closed without buying, changes nothing. A purchase plays buy
    // on every slot of the bought kind.
    if (window != mInfoWindow || mInfoWindow->mResult != InfoPassiveBonusWindow::Bought) return;
    for (int i = 0; i < mSlotCount; ++i)
        if (mSlotKinds[i] == mInfoWindow->mKind) playIfPresent(mSlotNodes[i], "buy");
}

void PlayLevelWindow::onMarkerFinished(AE::Marker* marker) {
    if (marker == mShowMarker && mState == Showing) {
        dispatchTutorialEvent(new PlayLevelWindowGameEvent(this), getTutorialSequences());
        // The tutorial may have closed the window meanwhile.
        if (mState == Showing) {
            // If the window cannot become shown, both the stars marker and the base handler are
            // skipped.
            if (!becomeShown()) return;
            playIfPresent(mScene, QV::formatString("stars%d", mStars));
        }
    }
    // After "show" the base finds the window shown already and does nothing.
    DialogWindow::onMarkerFinished(marker);
}

void PlayLevelWindow::hide() {
    if (mState != Shown) return;
    // The currency panel leaves with the window only when it was shown on open.
    if (mShowCurrencyPanel) playIfPresent(mScene, "hide_valuta_panel");
    DialogWindow::hide();
}

void PlayLevelWindow::update(float) {
    // Silver is rewritten every frame while the currency panel is up, so a sale shows at once.
    if (!mShowCurrencyPanel || !mSilverText) return;
    if (const PlayerProfile* player = profile()) mSilverText->setText(QV::formatString("%d", player->mSilver));
}

void PlayLevelWindow::relayout() {
    // After the base layout, the friends panels and any open offer are placed again, since both
    // follow the window's place.
    DialogWindow::relayout();
    mFriends.place();
    if (mInfoWindow->mState != Hidden) placeInfoWindow();
}

void PlayLevelWindow::setConnectButtonsVisible(bool visible) {
    setLevelWindowSocialButtons(mRoot, mScene, visible);
}
