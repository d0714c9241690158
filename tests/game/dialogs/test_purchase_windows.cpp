/*
 * Tests the booster offer and the moves and time offer in a purchase world backed by a ShopWorld.
 * Results are read from scene nodes, from the profile in memory and from the saved profile file.
 * Small helpers read a named node's text, translation flag or sprite, load the stored profile and
 * look for a shop listener. Each booster case opens the offer at a panel button and waits for
 * Shown before clicking. A refused purchase leaves the profile and its saved bytes unchanged,
 * shows a note and shakes the offer. An accepted purchase charges silver, adds one booster and
 * saves. A free offer hides its close button and charges nothing, and a moves offer short of gold
 * never opens the shop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/buy_bonus_window.h"
#include "dialogs/buy_moves_time_window.h"
#include "dialogs/buy_valuta_window.h"
#include "game/dialogs/purchase_world.h"
#include "game/dialogs/note_checks.h"
#include "game/player/save_test_util.h"
#include "player/player_profile.h"
#include "ui/ui_widget.h"
#include "ui/wide_string.h"

namespace {

using savetest::fileBytes;
using purchasetest::World;
using shoptest::ShopWorld;

std::string textOf(AE::ISceneNode* scene, const char* name) {
    AE::ISceneNode* node = scene ? scene->findNode(name) : nullptr;
    if (!node || node->getType() != AE::kTextNode) return "<none>";
    return QV::toNarrow(static_cast<AE::TextSceneNode*>(node)->mText);
}

// Call this only for a node already known to exist and to be a text node, because the cast is
// unchecked.
bool translated(AE::ISceneNode* scene, const char* name) {
    return static_cast<AE::TextSceneNode*>(scene->findNode(name))->mTranslate;
}

std::string spriteOf(AE::ISceneNode* scene, const char* name) {
    AE::ISceneNode* node = scene->findNode(name);
    return node && node->getType() == AE::kSpriteNode ? static_cast<AE::SpriteSceneNode*>(node)->mResourceName : "<none>";
}

// Loads the profile saved in the world's directory into a fresh PlayerProfile. A failed load is
// recorded as a test failure, but the profile is still returned.
std::unique_ptr<PlayerProfile> stored(ShopWorld& w) {
    auto p = std::make_unique<PlayerProfile>();
    EXPECT_TRUE(savetest::storedProfile(w.dir.path(), *p));
    return p;
}

bool listens(const DialogWindow& shop, DialogWindowListener* listener) {
    const std::vector<DialogWindowListener*> all = shop.listeners();
    return std::find(all.begin(), all.end(), listener) != all.end();
}

// A booster offer opened at the panel's second button.
void openAtButton(World& world, BuyBonusWindow& window, int kind, bool free) {
    window.setPosition(QV::Vector2<float>(1215, 305));
    window.openForBonus(kind, "bonus1", free);
    // Four frames let the offer finish opening. An ASSERT in this helper only returns from the
    // helper, while its failure still counts against the test.
    world.frames(4);
    ASSERT_EQ(window.mState, DialogWindow::Shown);
}

TEST(BoosterOffer, EachKindShowsItsOfferBesideTheButton) {
    World world;
    BuyBonusWindow window;
    struct Case {
        int kind;
        const char* title;
        const char* desc;
        const char* price;
    };
    // Kinds 0 to 3 each have their own title and description keys, shown translated. Their silver
    // prices, 110, 200, 50 and 90, are shown as plain numbers.
    for (const Case& c : {Case{0, "BONUS_GEFEST_TITLE", "BONUS_GEFEST_DESC", "110"}, Case{1, "BONUS_ZEUS_TITLE", "BONUS_ZEUS_DESC", "200"},
                          Case{2, "BONUS_ARTEMIDA_TITLE", "BONUS_ARTEMIDA_DESC", "50"},
                          Case{3, "BONUS_ARES_TITLE", "BONUS_ARES_DESC", "90"}}) {
        SCOPED_TRACE(c.kind);
        openAtButton(world, window, c.kind, false);
        EXPECT_EQ(window.kind(), c.kind);
        EXPECT_EQ(textOf(window.mScene, "#title"), c.title);
        EXPECT_TRUE(translated(window.mScene, "#title"));
        EXPECT_EQ(textOf(window.mScene, "#desc"), c.desc);
        EXPECT_EQ(textOf(window.mScene, "#price"), c.price);
        EXPECT_FALSE(translated(window.mScene, "#price"));
        EXPECT_EQ(spriteOf(window.mScene, "#priceIcon"), "s_bonus_valuta_silver_ui_p_psd");
        EXPECT_EQ(window.mResult, BuyBonusWindow::Pending);
        // Closing and running frames hides the offer, so the next kind opens fresh in the same
        // window.
        window.onCloseClicked();
        world.frames(4);
    }
    // Left of the landscape panel's button, its widgets with it.
    EXPECT_EQ(window.mRoot->getWorldPosition(), QV::Vector2<float>(750, 145));
    // The Buy button sits at (112, 234) from the root: 862 − 750 and 379 − 145.
    EXPECT_EQ(window.mRoot->findChild("btnBuy")->getWorldPosition(), QV::Vector2<float>(862, 379));
    // The panel's centre: what the widgets grow and fade about.
    const QV::Matrix3& centre = window.mScene->findNode("window")->mWorldMatrix;
    // The centre's y of 305 matches the y the offer was opened at, and its x is 200 right of the
    // root.
    EXPECT_EQ(QV::Vector2<float>(centre.m20, centre.m21), QV::Vector2<float>(950, 305));
    // Above the fourth button of an upright panel, kept inside the screen.
    world.states.setOrientation(1);
    window.setPosition(QV::Vector2<float>(705, 1060));
    window.openForBonus(3, "bonus3", false);
    EXPECT_EQ(window.mRoot->getWorldPosition(), QV::Vector2<float>(310, 680));
    // No such booster: nothing changes.
    world.frames(4);
    // Kinds -1 and 4 fall outside 0 to 3 and are ignored, so kind 3 stays open.
    for (int kind : {-1, 4}) window.openForBonus(kind, "bonus0", false);
    EXPECT_EQ(window.kind(), 3);
    EXPECT_EQ(window.mState, DialogWindow::Shown);
}

TEST(BoosterOffer, ExactSilverBuysAndOneLessShakesTheOfferAndSaysSo) {
    World world;
    ShopWorld& w = world.w;
    BuyBonusWindow window;
    const int prices[] = {110, 200, 50, 90};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        // Silver one below the price and a stock of 2 are saved first, so comparing the file bytes
        // shows that a refusal writes nothing.
        w.profile().mSilver = prices[kind] - 1;
        w.profile().mBoosterCounts[kind] = 2;
        ASSERT_TRUE(w.properties.saveProfile());
        const std::vector<uint8_t> before = fileBytes(w.dir.file("profile_0.dat"));
        // The shop's requested currency is reset, so any shop request would show as a change from
        // 0.
        world.shop.mRequestedCurrency = 0;
        openAtButton(world, window, kind, false);

        w.clickWidget(window, "btnBuy", 176, 64);
        // Silver is not for sale: no empty shop, the offer shakes and says what is missing.
        EXPECT_EQ(world.shop.mRequestedCurrency, 0);
        EXPECT_EQ(world.shop.mState, DialogWindow::Hidden);
        EXPECT_EQ(window.mState, DialogWindow::Shown);
        EXPECT_EQ(window.mResult, BuyBonusWindow::Pending);
        EXPECT_EQ(w.profile().mSilver, prices[kind] - 1);
        EXPECT_EQ(w.profile().mBoosterCounts[kind], 2);
        EXPECT_EQ(fileBytes(w.dir.file("profile_0.dat")), before);
        EXPECT_TRUE(window.mNote.isShown());
        EXPECT_EQ(window.mNote.text(), "Not enough silver");
        // It reads inside the window, over the price, clear of the balance it
        // explains, the description and the Buy button.
        shoptest::expectNoteInsideClearOf(window.mNote, window.mScene, {"balance", "silver_icon", "#silver", "#desc"});
        const QV::UIWidget* buy = window.mRoot->findChild("btnBuy");
        // The note's bottom edge stays above the Buy button's top.
        EXPECT_LT(window.mNote.corner().y + window.mNote.size().y, buy->getWorldPosition().y);
        // One frame after the refusal, the root is pushed sideways.
        world.frames(1);
        EXPECT_NE(window.mRoot->mOffset.x, 0.0f) << "the offer shakes";
        // The shake settles and the note goes; the offer takes clicks again.
        world.frames(20);
        EXPECT_EQ(window.mRoot->mOffset.x, 0.0f);
        EXPECT_FALSE(window.mNote.isShown());

        // With exactly the price, the purchase goes through: silver drops to 0, the saved stock
        // goes from 2 to 3, and a nonzero purchase time is stored.
        w.profile().mSilver = prices[kind];
        w.clickWidget(window, "btnBuy", 176, 64);
        // A purchase starts hiding at once and is Hidden four frames later.
        EXPECT_EQ(window.mState, DialogWindow::Hiding);
        EXPECT_EQ(window.mResult, BuyBonusWindow::Bought);
        EXPECT_EQ(window.mNote.text(), "+1") << "the purchase says what it gave";
        EXPECT_TRUE(window.mNote.isShown());
        EXPECT_EQ(textOf(window.mScene, "#silver"), "0");
        std::unique_ptr<PlayerProfile> onDisk = stored(w);
        EXPECT_EQ(onDisk->mSilver, 0);
        EXPECT_EQ(onDisk->mBoosterCounts[kind], 3);
        EXPECT_EQ(onDisk->mBoosterPurchases[kind].purchases, 2u);
        EXPECT_NE(onDisk->mBoosterPurchases[kind].time, 0u);
        world.frames(4);
        EXPECT_EQ(window.mState, DialogWindow::Hidden);
    }
}

// A stock at its ceiling takes no more: the offer says so and nothing is paid.
TEST(BoosterOffer, AStockAtItsCeilingIsNotSoldMore) {
    World world;
    ShopWorld& w = world.w;
    BuyBonusWindow window;
    w.profile().mSilver = 1000;
    // The stock is already at the largest int, so one more would overflow. The offer refuses
    // before it charges anything.
    w.profile().mBoosterCounts[2] = 2147483647;
    ASSERT_TRUE(w.properties.saveProfile());
    const std::vector<uint8_t> before = fileBytes(w.dir.file("profile_0.dat"));
    openAtButton(world, window, 2, false);
    w.clickWidget(window, "btnBuy", 176, 64);
    EXPECT_EQ(window.mNote.text(), "No room for more of this booster");
    shoptest::expectNoteInsideClearOf(window.mNote, window.mScene, {"balance", "silver_icon", "#silver", "#desc"});
    EXPECT_EQ(window.mState, DialogWindow::Shown);
    EXPECT_EQ(window.mResult, BuyBonusWindow::Pending);
    EXPECT_EQ(w.profile().mSilver, 1000);
    EXPECT_EQ(fileBytes(w.dir.file("profile_0.dat")), before);
}

TEST(BoosterOffer, AFreeOfferCannotBeClosedAndCostsNothing) {
    World world;
    ShopWorld& w = world.w;
    BuyBonusWindow window;
    w.profile().mSilver = 30;
    w.profile().mBoosterCounts[2] = -2;  // a damaged count starts again from 0
    ASSERT_TRUE(w.properties.saveProfile());
    const std::vector<uint8_t> before = fileBytes(w.dir.file("profile_0.dat"));
    openAtButton(world, window, 2, true);
    EXPECT_FALSE(window.mScene->findNode("btnClose")->mEnabled);
    // "Free", and no coin or price beside it: nothing is charged.
    EXPECT_EQ(textOf(window.mScene, "#free"), "FREE_PRICE");
    EXPECT_TRUE(translated(window.mScene, "#free"));
    EXPECT_TRUE(window.mScene->findNode("#free")->mEnabled);
    EXPECT_FALSE(window.mScene->findNode("#priceIcon")->mEnabled);
    EXPECT_FALSE(window.mScene->findNode("#price")->mEnabled);

    // With the close button hidden, this click changes nothing: the offer stays Shown and Pending.
    w.clickWidget(window, "btnClose", 48, 48);
    EXPECT_EQ(window.mState, DialogWindow::Shown);
    EXPECT_EQ(window.mResult, BuyBonusWindow::Pending);

    // The free purchase takes the count from -2 to 1. Silver stays at 30, and the saved file keeps
    // its bytes.
    w.clickWidget(window, "btnBuy", 176, 64);
    EXPECT_EQ(window.mState, DialogWindow::Hiding);
    EXPECT_EQ(window.mResult, BuyBonusWindow::Bought);
    EXPECT_EQ(w.profile().mBoosterCounts[2], 1);
    EXPECT_EQ(w.profile().mBoosterPurchases[2].purchases, 2u);
    EXPECT_EQ(w.profile().mSilver, 30);
    EXPECT_EQ(world.shop.mRequestedCurrency, 0);
    EXPECT_EQ(fileBytes(w.dir.file("profile_0.dat")), before);
    world.frames(4);

    // A paid offer brings the close button back; closing answers 2.
    openAtButton(world, window, 2, false);
    EXPECT_TRUE(window.mScene->findNode("btnClose")->mEnabled);
    EXPECT_EQ(textOf(window.mScene, "#price"), "50");
    EXPECT_FALSE(window.mScene->findNode("#free")->mEnabled);
    EXPECT_TRUE(window.mScene->findNode("#priceIcon")->mEnabled);
    EXPECT_TRUE(window.mScene->findNode("#price")->mEnabled);
    w.clickWidget(window, "btnClose", 48, 48);
    // Closing a paid offer hides it with the Closed result and leaves the stock at 1.
    EXPECT_EQ(window.mState, DialogWindow::Hiding);
    EXPECT_EQ(window.mResult, BuyBonusWindow::Closed);
    EXPECT_EQ(w.profile().mBoosterCounts[2], 1);
}

TEST(BoosterOffer, SilverShownFollowsTheProfile) {
    World world;
    BuyBonusWindow window;
    world.w.profile().mSilver = 321;
    openAtButton(world, window, 0, false);
    EXPECT_EQ(textOf(window.mScene, "#silver"), "321");
    world.w.profile().mSilver = 777;
    // One frame is enough for the shown balance to catch up with the profile, without reopening
    // the offer.
    world.frames(1);
    EXPECT_EQ(textOf(window.mScene, "#silver"), "777");
}

// Short of gold, the moves offer shakes and says so; the shop, which sells
// no gold, stays shut, and the offer stays open, unpaid.
TEST(PurchaseWindows, ShortOfGoldTheMovesOfferSaysSoWithoutAnEmptyShop) {
    World world;
    ShopWorld& w = world.w;
    // 249 gold against a price of 250 is one short.
    w.profile().mGold = 249;
    BuyMovesTimeWindow moves;
    moves.price = 250;
    // This window doesn't open through a position the way the booster offer does. It is priced,
    // opened, laid out and shown here, then given four frames.
    moves.openForMoves();
    moves.relayout();
    moves.show(true);
    world.frames(4);
    w.clickWidget(moves, "btnBuy", 176, 64);
    EXPECT_EQ(world.shop.mRequestedCurrency, 0);
    EXPECT_EQ(world.shop.mState, DialogWindow::Hidden);
    // The moves offer is not added as a shop listener either.
    EXPECT_FALSE(listens(world.shop, &moves));
    EXPECT_EQ(moves.mNote.text(), "Not enough gold");
    shoptest::expectNoteInsideClearOf(moves.mNote, moves.mScene, {"balance", "silver_icon", "#silver", "#desc"});
    EXPECT_EQ(moves.mState, DialogWindow::Shown);
    EXPECT_EQ(moves.mResult, BuyMovesTimeWindow::Pending);
    // The refused offer takes no gold.
    EXPECT_EQ(w.profile().mGold, 249);
}

}  // namespace
