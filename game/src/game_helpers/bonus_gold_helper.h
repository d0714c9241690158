#pragma once

#include <cstdint>
#include <string>

#include "animationeditor/marker.h"
#include "dialogs/buy_bonus_listener.h"
#include "game_helpers/game_helper.h"
#include "tutorial/booster_tutorial_panel.h"
#include "vector2.h"

namespace AE {
class ISceneNode;
}
class Bonus;
class BonusButton;
class BuyBonusWindow;
class GoalsHelper;

// The boosters panel beside the board: a button for each booster the player
// has unlocked, in unlock order, showing its stock or that it can be bought.
// A click posts a booster event to the tutorial, then fires the booster or
// opens its purchase window at the button. The panel lights its buttons once
// when the moves or time run low, checks again whether each booster may be
// used whenever the board comes to rest, and serves the booster lesson.
class BonusGoldHelper : public GameHelper,
                        public AE::MarkerListener,
                        public BuyBonusListener,
                        public BoosterTutorialPanel {
public:
    static constexpr int kSlots = 4;

    explicit BonusGoldHelper(GoalsHelper* goals);
    ~BonusGoldHelper() override;

    void update(float dt) override;
    void render() override;
    void onLevelStart() override;
    // "boosters <kind>:<stock> ..." in slot order, then a second line of what
    // the panel shows: "boosterpanel on|off", off= (disabled buttons' kinds),
    // buy= (kinds offered for sale), lock= (slots showing the lock), hotspot=
    // (low-limit lights this level). Empty without a button.
    std::string describe() const override;
    void onMarkerFinished(AE::Marker*) override {}
    // The purchase window closed.
    void onBonusOfferClosed(int kind, bool bought) override;

    void addBoosterButton(int kind);
    // Shows each button's stock, or "+" and "buy" without one (nothing while
    // a lesson offers it free).
    void refreshButtons();
    // Every button back to its idle look.
    void resetButtons();
    void onButtonClicked(BonusButton* button);
    // Places the panel at layoutPoint, turned by layoutAngle, for the screen's orientation.
    void relayout();

    // BoosterTutorialPanel; a kind without a button: (0, 0), or nothing.
    QV::Vector2<float> getButtonCenter(int32_t kind) override;
    void showButtonHint(int32_t kind) override;
    void useBooster(int32_t kind) override;
    bool canPressBooster(int32_t kind, bool toUse) override;
    void setFreeOffer(int32_t kind) override;

    // The slot whose booster has that kind, -1 when none.
    int slotOf(int kind) const;
    int buttonCount() const { return mButtonCount; }
    BonusButton* button(int slot) const { return slot >= 0 && slot < kSlots ? mButtons[slot] : nullptr; }
    Bonus* booster(int slot) const { return slot >= 0 && slot < kSlots ? mBoosters[slot] : nullptr; }
    AE::ISceneNode* panelScene() const { return mPanelScene; }
    AE::ISceneNode* slotNode(int slot) const { return slot >= 0 && slot < kSlots ? mSlotNodes[slot] : nullptr; }
    BuyBonusWindow* buyWindow() const { return mBuyWindow; }

    QV::Vector2<float> layoutPoint{0.0f, 0.0f};
    float layoutAngle = 0.0f;  // degrees
    // While false the panel takes no input: a booster at work, moves or time
    // on their way, the level ending.
    bool enabled = true;
    // Check each button's usability again once the board is still.
    bool recheckPending = false;

private:
    void openBuyWindow(int slot, bool free);
    // A booster fired in a timed level starts the clock.
    void startTimer();
    void playPanelMarker(const char* name);
    AE::ISceneNode* slotChild(int slot, const char* name) const;

    GoalsHelper* mGoals;                    // not owned
    AE::ISceneNode* mPanelScene = nullptr;  // owned, with the button scenes
    AE::ISceneNode* mSlotNodes[kSlots] = {};
    BonusButton* mButtons[kSlots] = {};
    Bonus* mBoosters[kSlots] = {};
    BuyBonusWindow* mBuyWindow = nullptr;  // owned; none without an interface
    int mButtonCount = 0;
    int mFreeKind = -1;  // the booster a lesson offers free: no price on its button
    bool mHotspotShown = false;
    int mHotspotPlays = 0;
};

// The running level's boosters panel; null when there is none.
BonusGoldHelper* findBoostersPanel();
