#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/buy_moves_time_window.h"
#include "game/dialogs/purchase_world.h"
#include "game/player/save_test_util.h"
#include "game_helpers/move_limit_helper.h"
#include "game_helpers/timer_helper.h"
#include "player/player_profile.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_widget.h"
#include "ui/wide_string.h"

namespace {

using purchasetest::World;
using shoptest::ShopWorld;

std::string textOf(AE::ISceneNode* scene, const char* name) {
    AE::ISceneNode* node = scene ? scene->findNode(name) : nullptr;
    if (!node || node->getType() != AE::kTextNode) return "<none>";
    return QV::toNarrow(static_cast<AE::TextSceneNode*>(node)->mText);
}

std::string spriteOf(AE::ISceneNode* scene, const char* name) {
    AE::ISceneNode* node = scene->findNode(name);
    return node && node->getType() == AE::kSpriteNode ? static_cast<AE::SpriteSceneNode*>(node)->mResourceName : "<none>";
}

int storedGold(ShopWorld& w) {
    PlayerProfile p;
    EXPECT_TRUE(savetest::storedProfile(w.dir.path(), p));
    return p.mGold;
}

struct LimitCase {
    const char* name;
    std::function<std::unique_ptr<LimitHelper>()> make;
    std::function<float(LimitHelper&)> left;
    int price;
    const char* title;
    const char* icon;
    float granted;
};

std::vector<LimitCase> limitCases() {
    return {
        {"moves", [] { return std::make_unique<MoveLimitHelper>("limit_helper_ui", "LimitHelper", 10, 0.6f); },
         [](LimitHelper& l) { return float(static_cast<MoveLimitHelper&>(l).remaining()); }, 250, "BUY_MOVES_TITLE",
         "s_bonus_plus_step_pass_window_bonus_aktiv_psd", 5.0f},
        {"time", [] { return std::make_unique<TimerHelper>("limit_helper_ui", "LimitHelper", 30.0f, 1.0f); },
         [](LimitHelper& l) { return static_cast<TimerHelper&>(l).remaining(); }, 4, "BUY_TIME_TITLE",
         "s_plus_15_time_icon_select_ui_p_psd", 15.0f},
    };
}

// The level's limit counted in and at rest.
std::unique_ptr<LimitHelper> countedIn(World& world, const LimitCase& c) {
    std::unique_ptr<LimitHelper> limit = c.make();
    limit->showInitialCount();
    world.frames(8, limit.get());
    EXPECT_EQ(limit->state(), LimitHelper::kCounting);
    EXPECT_EQ(world.level->openDialogCount(), 0);
    return limit;
}

void clickPanelBuy(World& world, LimitHelper& limit) {
    const QV::Vector2<float> at = limit.panel()->findChild("btnBuy")->getWorldPosition();
    world.w.world->clickAt(at.x + 24, at.y + 24);
    world.frames(8, &limit);
}

TEST(LimitPurchase, GoldBuysMovesOrTimeThroughTheLimitsButton) {
    for (const LimitCase& c : limitCases()) {
        SCOPED_TRACE(c.name);
        World world;
        ShopWorld& w = world.w;
        std::unique_ptr<LimitHelper> limit = countedIn(world, c);
        const float before = c.left(*limit);
        w.profile().mGold = c.price - 1;
        ASSERT_TRUE(w.properties.saveProfile());

        clickPanelBuy(world, *limit);
        BuyMovesTimeWindow& window = *limit->buyWindow();
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        EXPECT_EQ(window.price, c.price);
        EXPECT_EQ(textOf(window.mScene, "#price"), std::to_string(c.price));
        EXPECT_EQ(textOf(window.mScene, "#title"), c.title);
        EXPECT_EQ(spriteOf(window.mScene, "#icon"), c.icon);
        EXPECT_EQ(spriteOf(window.mScene, "#priceIcon"), "s_bonus_valuta_gold_ui_p_psd");
        // The balance beside the price is the gold it charges, not the silver.
        w.profile().mSilver = 777;
        world.frames(1, limit.get());
        EXPECT_EQ(spriteOf(window.mScene, "silver_icon"), "s_bonus_valuta_gold_ui_p_psd");
        EXPECT_EQ(textOf(window.mScene, "#silver"), std::to_string(c.price - 1));
        // Centred on the screen.
        EXPECT_EQ(window.mRoot->getWorldPosition(), QV::Vector2<float>(440, 200));

        w.clickWidget(window, "btnBuy", 176, 64);
        // Gold is not for sale: the window says so and stays; no empty shop opens.
        EXPECT_EQ(world.shop.mRequestedCurrency, 0);
        EXPECT_EQ(window.mNote.text(), "Not enough gold");
        EXPECT_EQ(window.mState, DialogWindow::Shown);
        EXPECT_EQ(window.mResult, BuyMovesTimeWindow::Pending);
        EXPECT_EQ(w.profile().mGold, c.price - 1);
        world.frames(5, limit.get());
        ASSERT_EQ(world.shop.mState, DialogWindow::Hidden);

        w.profile().mGold = c.price;
        w.clickWidget(window, "btnBuy", 176, 64);
        EXPECT_EQ(storedGold(w), 0);
        window.onCloseClicked();  // too late: the payment stands
        EXPECT_EQ(window.mResult, BuyMovesTimeWindow::Paid);
        world.frames(3, limit.get());
        EXPECT_EQ(window.mState, DialogWindow::Hidden);
        EXPECT_EQ(window.mResult, BuyMovesTimeWindow::Paid);
        EXPECT_EQ(world.level->openDialogCount(), 1) << "the amount flies in";
        world.frames(8, limit.get());
        EXPECT_FLOAT_EQ(c.left(*limit), before + c.granted);
        EXPECT_EQ(world.level->openDialogCount(), 0);

        // Closed without paying: nothing granted, nothing spent.
        w.profile().mGold = 1000;
        clickPanelBuy(world, *limit);
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        EXPECT_EQ(window.mResult, BuyMovesTimeWindow::Pending);
        w.clickWidget(window, "btnClose", 48, 48);
        world.frames(8, limit.get());
        EXPECT_EQ(window.mState, DialogWindow::Hidden);
        EXPECT_EQ(window.mResult, BuyMovesTimeWindow::Closed);
        EXPECT_FLOAT_EQ(c.left(*limit), before + c.granted);
        EXPECT_EQ(w.profile().mGold, 1000);
        EXPECT_EQ(world.level->openDialogCount(), 0);
    }
}

// Moves or seconds the limit cannot take are not sold: near an int's ceiling
// of moves, and so far up a float's range that 15 seconds round away. The
// window says so and keeps the gold.
TEST(LimitPurchase, AnAmountTheLimitCannotTakeIsNotSold) {
    const std::vector<LimitCase> cases = {
        {"moves", [] { return std::make_unique<MoveLimitHelper>("limit_helper_ui", "LimitHelper", 2147483645, 0.6f); },
         [](LimitHelper& l) { return float(static_cast<MoveLimitHelper&>(l).remaining()); }, 250, "", "", 0.0f},
        {"time", [] { return std::make_unique<TimerHelper>("limit_helper_ui", "LimitHelper", 5.0e8f, 1.0f); },
         [](LimitHelper& l) { return static_cast<TimerHelper&>(l).remaining(); }, 4, "", "", 0.0f},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        ShopWorld& w = world.w;
        std::unique_ptr<LimitHelper> limit = countedIn(world, c);
        const float before = c.left(*limit);
        w.profile().mGold = 1000;
        clickPanelBuy(world, *limit);
        BuyMovesTimeWindow& window = *limit->buyWindow();
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        w.clickWidget(window, "btnBuy", 176, 64);
        EXPECT_EQ(window.mNote.text(), std::string("No room for more ") + c.name);
        EXPECT_EQ(window.mState, DialogWindow::Shown);
        EXPECT_EQ(window.mResult, BuyMovesTimeWindow::Pending);
        EXPECT_EQ(w.profile().mGold, 1000);
        EXPECT_EQ(c.left(*limit), before);
    }
}

// No window while nothing is left, while an amount is still on its way (it
// would be replaced by the bought one) or while something else is at work.
TEST(LimitPurchase, TheBuyButtonWaitsForALimitAtRestWithSomethingLeft) {
    World world;
    auto limit = std::make_unique<MoveLimitHelper>("limit_helper_ui", "LimitHelper", 1, 0.6f);
    limit->showInitialCount();
    limit->showBuyWindow();  // 0 left, the count-in on its way
    limit->setCount(1, true);
    limit->showBuyWindow();  // 1 left, still on its way
    world.frames(8, limit.get());
    ASSERT_EQ(limit->remaining(), 2);
    EXPECT_EQ(limit->buyWindow()->mState, DialogWindow::Hidden);

    world.level->increaseDialogCount();  // a booster at work
    clickPanelBuy(world, *limit);
    EXPECT_EQ(limit->buyWindow()->mState, DialogWindow::Hidden);
    world.level->decreaseDialogCount();

    limit->onMoveMade();
    limit->onMoveMade();
    ASSERT_EQ(limit->remaining(), 0);
    clickPanelBuy(world, *limit);
    EXPECT_EQ(limit->buyWindow()->mState, DialogWindow::Hidden);
    EXPECT_TRUE(world.w.manager->mVisible.empty());
}

// The limit gives its window up when it goes; a close that ends afterwards
// reaches no one.
TEST(LimitPurchase, AWindowClosingAfterItsLimitIsGoneTellsNoOne) {
    World world;
    std::unique_ptr<LimitHelper> limit = countedIn(world, limitCases()[0]);
    clickPanelBuy(world, *limit);
    BuyMovesTimeWindow* window = limit->buyWindow();
    ASSERT_EQ(window->mState, DialogWindow::Shown);
    world.w.profile().mGold = 500;
    window->onBuyClicked();
    ASSERT_EQ(window->mState, DialogWindow::Hiding);
    limit.reset();
    ASSERT_TRUE(window->mReleased);
    // In the game the hide may end before the manager's next update lets the window go.
    window->onMarkerFinished(window->mHideMarker);
    EXPECT_EQ(window->mState, DialogWindow::Hidden);
    world.frames(2);
    EXPECT_TRUE(world.w.manager->mVisible.empty());
    EXPECT_EQ(world.level->openDialogCount(), 0);
}

}  // namespace

namespace {

// Nothing else registers the count-in's flight sound: the limit loads it (in
// the music group) and gives it back when it goes.
TEST(LimitFlight, TheLimitLoadsItsFlightSound) {
    World world;
    QV::SoundOutput output;
    output.loopback = true;
    output.sampleRate = 22050;
    QV::SoundManager sound(output);
    const char name[] = "flight_silver_star_the_level_sound";
    {
        MoveLimitHelper limit("limit_helper_ui", "LimitHelper", 10, 0.6f);
        const int id = sound.acquireResource(name);
        ASSERT_GT(id, 0);
        EXPECT_EQ(sound.getResource(id)->group, 1);
        EXPECT_EQ(sound.getResource(id)->references, 2);
        sound.releaseResource(id);
    }
    EXPECT_EQ(sound.acquireResource(name), 0);
}

}  // namespace
