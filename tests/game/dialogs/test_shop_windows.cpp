/*
 * Drives the shop and several small dialog windows inside a ShopWorld, without reading pixels:
 * each test opens a window, advances frames with w.frames, then taps rows, clicks widgets or sends
 * item events directly. It checks the window's state, the text in its scene, the profile in memory
 * and the profile bytes on disk. Windows pass from Showing to Shown and from Hiding to Hidden over
 * frames, so most tests run frames before checking the settled state. The helpers below read text
 * nodes, reload the saved profile, locate a row's buy pill on screen and measure a node's drawn
 * rectangle.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/blocker_message_window.h"
#include "dialogs/buy_valuta_window.h"
#include "dialogs/confirm_window.h"
#include "dialogs/everyday_bonus_window.h"
#include "dialogs/holiday_purchase_window.h"
#include "dialogs/info_passive_bonus_window.h"
#include "game/dialogs/shop_world.h"
#include "game/dialogs/note_checks.h"
#include "game/player/save_test_util.h"
#include "ui/ui_label.h"
#include "ui/wide_string.h"
#include "player/player_profile.h"
#include "ui/scrolling_helper.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_list.h"
#include "ui/wide_string.h"

namespace {

using savetest::fileBytes;
using shoptest::ShopWorld;

std::string textOf(AE::ISceneNode* scene, const char* name) {
    AE::ISceneNode* node = scene ? scene->findNode(name) : nullptr;
    if (!node || node->getType() != AE::kTextNode) return "<none>";
    return QV::toNarrow(static_cast<AE::TextSceneNode*>(node)->mText);
}

// Loads whatever the world last saved into a fresh profile; a failed load is recorded as a
// non-fatal failure and the default-constructed profile is still returned, so the caller's
// comparisons then fail as well.
std::unique_ptr<PlayerProfile> stored(ShopWorld& w) {
    auto p = std::make_unique<PlayerProfile>();
    EXPECT_TRUE(savetest::storedProfile(w.dir.path(), *p));
    return p;
}

// The middle of row i's buy pill on screen.
QV::Vector2<float> buyPill(BuyValutaWindow& shop, int row) {
    // The row index is not bounds-checked, so it must be below the list's item count (four star
    // rows here); the same offset from the pill's world position is used by the screenshot test's
    // tap.
    AE::ISceneNode* pill = shop.mList->getItems()[size_t(row)]->getScene()->findNode("#btn:purchaseItem");
    return pill->getWorldPosition() + QV::Vector2<float>(62, 26);
}

// Opens the star shop in a fresh singleton and runs four frames, after which the tests expect it
// Shown and taking row clicks. It holds the world by reference, so the world must outlive it;
// every test declares the world first, so it is destroyed last.
struct Opened {
    explicit Opened(ShopWorld& w) : world(w) {
        shop = std::make_unique<BuyValutaWindowSingleton>();
        shop->open(kGoodsStars, true);
        world.frames(4);
    }
    ShopWorld& world;
    std::unique_ptr<BuyValutaWindowSingleton> shop;
};

TEST(CurrencyShop, ListsTheStarOffers) {
    ShopWorld w;
    Opened o(w);
    BuyValutaWindow& shop = *o.shop;
    ASSERT_EQ(shop.mState, DialogWindow::Shown);
    EXPECT_EQ(textOf(shop.mScene, "#title"), "WINDOW_SHOPPING_STARS_TITLE");
    EXPECT_TRUE(static_cast<AE::TextSceneNode*>(shop.mScene->findNode("#title"))->mTranslate);
    // The shop's own row objects and the list's items must both number four, because tests index
    // them with the same row number.
    ASSERT_EQ(shop.mRows.size(), 4u);
    ASSERT_EQ(shop.mList->getItems().size(), 4u);
    const int amounts[] = {1, 5, 15, 20};
    const int prices[] = {75, 150, 450, 600};
    for (int i = 0; i < 4; ++i) {
        AE::ISceneNode* row = shop.mList->getItems()[size_t(i)]->getScene();
        EXPECT_EQ(textOf(row, "#amount"), std::to_string(amounts[i]));
        EXPECT_EQ(textOf(row, "#price"), std::to_string(prices[i]));
        // Row names pair up through integer division: rows 0 and 1 are both "item:0", rows 2 and 3
        // both "item:1".
        EXPECT_EQ(shop.mList->getItems()[size_t(i)]->getName(), "item:" + std::to_string(i / 2));
    }
    EXPECT_FALSE(shop.mScene->findNode("#note")->mEnabled);
    // Silver and gold have no offers: the shop keeps its rows and stays
    // closed, whether it was open or not.
    for (bool open : {true, false}) {
        // With open true the shop stays Shown through both calls. With open false it is hidden
        // first; on the gold pass it is already Hidden, so the hide is checked to leave it Hidden
        // too.
        for (int currency : {kCurrencySilver, kCurrencyGold}) {
            SCOPED_TRACE(std::to_string(currency) + (open ? " while open" : " while closed"));
            if (!open) {
                shop.hide();
                w.frames(4);
                ASSERT_EQ(shop.mState, DialogWindow::Hidden);
            }
            // Opening for a currency with no offers must leave the star rows, the title and the
            // hidden note untouched.
            shop.open(currency, false);
            w.frames(4);
            EXPECT_EQ(shop.mState, open ? DialogWindow::Shown : DialogWindow::Hidden);
            EXPECT_EQ(shop.mRows.size(), 4u);
            EXPECT_EQ(textOf(shop.mScene, "#title"), "WINDOW_SHOPPING_STARS_TITLE");
            EXPECT_FALSE(shop.mScene->findNode("#note")->mEnabled);
        }
    }
}

// The well is drawn scaled: its four rows fit, so the wheel only nudges the
// list within its overscroll margin and it springs back to the start.
TEST(CurrencyShop, FourRowsFitTheWellAndTheListStaysPut) {
    ShopWorld w;
    Opened o(w);
    QV::UISceneList* list = o.shop->mList;
    // An area about 392 by 364 with a scroll limit of zero means the four rows need no scrolling
    // distance at all.
    EXPECT_NEAR(list->mArea.x, 392.0f, 1.0f);
    EXPECT_NEAR(list->mArea.y, 364.0f, 1.0f);
    EXPECT_FLOAT_EQ(list->mScrollLimit, 0.0f);
    // Scripted input is keyed by frame index, so the mouse is placed at the current frame before
    // the wheel notches are queued.
    w.world->input().moveMouse(w.world->frameIndex(), 640, 554);  // in the well below the rows
    w.frames(1);
    // Three notches, one on each of the next three frames.
    for (int i = 0; i < 3; ++i) w.world->input().turnWheel(w.world->frameIndex() + i, -1);
    w.frames(3);
    // The list first moves into its overscroll margin (a negative y), then ten more frames bring
    // it back to exactly zero.
    EXPECT_LT(list->listPosition().y, 0.0f) << "the wheel reached the list";
    w.frames(10);
    EXPECT_FLOAT_EQ(list->listPosition().y, 0.0f);
}

// Each offer bought with exactly its price: saved before the window is gone.
TEST(CurrencyShop, BuysEachOfferAndSavesBeforeClosing) {
    const int amounts[] = {1, 5, 15, 20};
    const int prices[] = {75, 150, 450, 600};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        ShopWorld w;
        // Silver equals the row's price so a correct payment leaves zero; gold is set to show that
        // fields the purchase does not touch survive the save.
        w.profile().mSilver = prices[row];
        w.profile().mGold = 7;
        // Saved first so that the disk holds a known profile before the shop opens.
        ASSERT_TRUE(w.properties.saveProfile());
        Opened o(w);
        // Seeded with a nonzero value so the zero checked after closing cannot be left over from
        // construction.
        o.shop->mResult = 5;
        w.tapRow(buyPill(*o.shop, row));
        // Checked right after the tap with no frames run: the payment, the grant and the save all
        // happen within the tap itself.
        ASSERT_EQ(o.shop->mState, DialogWindow::Hiding) << "the purchase starts the close";
        EXPECT_EQ(w.profile().mSilver, 0);
        EXPECT_EQ(w.profile().getStars(), amounts[row]);
        std::unique_ptr<PlayerProfile> onDisk = stored(w);
        EXPECT_EQ(onDisk->mSilver, 0);
        EXPECT_EQ(onDisk->mGold, 7);
        EXPECT_EQ(onDisk->getStars(), amounts[row]);
        // One star is singular; other amounts, such as 5, give "+5 stars".
        EXPECT_EQ(o.shop->mNote.text(), amounts[row] == 1 ? std::string("+1 star") : "+" + std::to_string(amounts[row]) + " stars")
            << "the purchase says what it gave";
        w.frames(4);
        EXPECT_EQ(o.shop->mState, DialogWindow::Hidden);
        EXPECT_EQ(o.shop->mResult, 0);
    }
}

// One silver short: nothing changes in memory or on disk, the shop stays,
// shakes and says silver is missing.
TEST(CurrencyShop, OneSilverShortChangesNothingAndSaysSo) {
    ShopWorld w;
    // One silver below row 1's price of 150.
    w.profile().mSilver = 149;
    ASSERT_TRUE(w.properties.saveProfile());
    // Captured after the save so that any later write to the profile file shows as a difference.
    const std::vector<uint8_t> before = fileBytes(w.dir.file("profile_0.dat"));
    Opened o(w);
    w.tapRow(buyPill(*o.shop, 1));
    w.frames(2);
    EXPECT_EQ(o.shop->mState, DialogWindow::Shown);
    EXPECT_EQ(w.profile().mSilver, 149);
    EXPECT_EQ(w.profile().getStars(), 0);
    EXPECT_EQ(fileBytes(w.dir.file("profile_0.dat")), before);
    // Silver is not for sale: no second, empty shop; the shop shakes and says so.
    EXPECT_EQ(o.shop->mRows[1]->mSubShop, nullptr);
    EXPECT_EQ(w.manager->mVisible, (std::vector<DialogWindow*>{o.shop.get()}));
    EXPECT_EQ(o.shop->mNote.text(), "Not enough silver");
    EXPECT_TRUE(o.shop->mNote.isShown());
}

// Stars past the ceiling are not sold: the row says so (inside its card) and
// nothing is paid; what still fits is sold.
TEST(CurrencyShop, StarsPastTheCeilingAreRefusedBeforeThePayment) {
    struct Case {
        int32_t stars;
        int row;
        bool sold;
    };
    // 2147483647 plus row 0's single star and 2147483640 plus row 3's twenty stars both pass the
    // int32 maximum, so both are refused; 2147483640 plus row 1's five stars is 2147483645 and is
    // sold.
    for (const Case& c : {Case{2147483647, 0, false}, Case{2147483640, 3, false}, Case{2147483640, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars, row " + std::to_string(c.row));
        ShopWorld w;
        w.profile().mSilver = 1000;
        w.profile().mStarsBase = c.stars;
        ASSERT_TRUE(w.properties.saveProfile());
        const std::vector<uint8_t> before = fileBytes(w.dir.file("profile_0.dat"));
        Opened o(w);
        w.tapRow(buyPill(*o.shop, c.row));
        w.frames(2);
        if (c.sold) {
            EXPECT_EQ(stored(w)->getStars(), c.stars + 5);
            // 1000 silver minus row 1's price of 150 leaves 850.
            EXPECT_EQ(stored(w)->mSilver, 850);
            continue;
        }
        EXPECT_EQ(o.shop->mState, DialogWindow::Shown);
        EXPECT_EQ(w.profile().mSilver, 1000);
        EXPECT_EQ(w.profile().getStars(), c.stars);
        EXPECT_EQ(fileBytes(w.dir.file("profile_0.dat")), before);
        EXPECT_EQ(o.shop->mRows[size_t(c.row)]->mSubShop, nullptr);
        ASSERT_TRUE(o.shop->mNote.isShown());
        EXPECT_EQ(o.shop->mNote.text(), "No room for more stars");
        const QV::Vector2<float> corner = o.shop->mNote.corner();
        const QV::Vector2<float> size = o.shop->mNote.size();
        AE::ISceneNode* card = o.shop->mList->getItems()[size_t(c.row)]->getScene()->findNode("card");
        // The card's drawn top-left is taken from the world matrix's m20 and m21, and its
        // horizontal scale from m00; only horizontal containment is checked in this test.
        const QV::Vector2<float> cardCorner(card->mWorldMatrix.m20, card->mWorldMatrix.m21);
        EXPECT_GE(corner.x, cardCorner.x);
        EXPECT_LE(corner.x + size.x, cardCorner.x + card->getSize().x * card->mWorldMatrix.m00);
    }
}

// The screen rectangle a scene node is drawn in: left, top, right, bottom.
struct Box {
    float left, top, right, bottom;
};
// Rotation is ignored; width and height are scaled by the matrix diagonal. Example: a node at
// 100,50 sized 200 by 40 with scale 0.5 gives left 100, top 50, right 200, bottom 70.
Box boxOf(AE::ISceneNode* node) {
    const float left = node->mWorldMatrix.m20, top = node->mWorldMatrix.m21;
    return {left, top, left + node->getSize().x * node->mWorldMatrix.m00,
            top + node->getSize().y * node->mWorldMatrix.m11};
}

// Each row short of silver says so inside its own card, so within the shop's
// panel: never over another row nor past the panel's side.
TEST(CurrencyShop, TheShortfallNoteSitsInsideThePressedRow) {
    ShopWorld w;
    // 40 is below every row's price (the lowest is 75), so every tap is refused.
    w.profile().mSilver = 40;
    Opened o(w);
    const Box panel = boxOf(o.shop->mScene->findNode("#panel"));
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        w.tapRow(buyPill(*o.shop, row));
        ASSERT_TRUE(o.shop->mNote.isShown());
        EXPECT_EQ(o.shop->mNote.text(), "Not enough silver");
        const Box card = boxOf(o.shop->mList->getItems()[size_t(row)]->getScene()->findNode("card"));
        const QV::Vector2<float> corner = o.shop->mNote.corner();
        const QV::Vector2<float> size = o.shop->mNote.size();
        const Box note{corner.x, corner.y, corner.x + size.x, corner.y + size.y};
        EXPECT_GE(note.left, card.left);
        EXPECT_LE(note.right, card.right);
        EXPECT_GE(note.top, card.top);
        EXPECT_LE(note.bottom, card.bottom);
        EXPECT_GE(note.left, panel.left);
        EXPECT_LE(note.right, panel.right);
        // Twelve frames let the note disappear, so each row's note is a fresh placement rather
        // than the previous row's.
        w.frames(12);  // the note has gone
        EXPECT_FALSE(o.shop->mNote.isShown());
    }
    // Four refused taps must leave the silver untouched.
    EXPECT_EQ(w.profile().mSilver, 40);
}

// A click before the show has ended reaches no row.
TEST(CurrencyShop, RowsIgnoreClicksWhileShowing) {
    ShopWorld w;
    w.profile().mSilver = 1000;
    auto shop = std::make_unique<BuyValutaWindowSingleton>();
    // No frames are run after opening, so the window is still showing when the first event
    // arrives.
    shop->open(kGoodsStars, false);
    shop->mRows[0]->onItemEvent(shop->mList->getItems()[0], "purchaseItem");
    EXPECT_EQ(w.profile().mSilver, 1000);
    w.frames(4);
    // After the show has ended, an event with any other name still buys nothing.
    shop->mRows[0]->onItemEvent(shop->mList->getItems()[0], "somethingElse");
    EXPECT_EQ(w.profile().mSilver, 1000);
    shop->mRows[0]->onItemEvent(shop->mList->getItems()[0], "purchaseItem");
    // 1000 minus row 0's price of 75.
    EXPECT_EQ(w.profile().mSilver, 925);
}

// The offer closed as bought, and the purchase on disk: the silver left, the
// booster set for the next level, its purchases counted and stamped.
void expectPassiveBought(ShopWorld& w, const InfoPassiveBonusWindow& offer, int kind, int32_t silver,
                         uint32_t purchases) {
    // Hiding rather than Hidden, because callers check straight after the click without running
    // frames.
    EXPECT_EQ(offer.mState, DialogWindow::Hiding);
    EXPECT_EQ(offer.mResult, InfoPassiveBonusWindow::Bought);
    std::unique_ptr<PlayerProfile> onDisk = stored(w);
    EXPECT_EQ(onDisk->mSilver, silver);
    EXPECT_EQ(onDisk->mPassiveBoosters[kind], 1);
    EXPECT_EQ(onDisk->mPassivePurchases[kind].purchases, purchases);
    // Any nonzero stamp passes, since the purchase time depends on the clock.
    EXPECT_NE(onDisk->mPassivePurchases[kind].time, 0u);
}

TEST(PassiveBoosterOffer, ShortfallSaysSoAndTheOfferStays) {
    ShopWorld w;
    BuyValutaWindowSingleton shop;
    InfoPassiveBonusWindow offer;
    // One silver below kind 2's price of 75.
    w.profile().mSilver = 74;
    ASSERT_TRUE(w.properties.saveProfile());
    const std::vector<uint8_t> before = fileBytes(w.dir.file("profile_0.dat"));
    // Seeded with 7 so that a refused purchase can be seen to leave the result unwritten.
    offer.mResult = 7;
    offer.open(2, "center");
    w.frames(4);
    ASSERT_EQ(offer.mState, DialogWindow::Shown);
    EXPECT_EQ(textOf(offer.mScene, "#price"), "75");
    EXPECT_EQ(textOf(offer.mScene, "#title"), "BOOM_BONUS_TITLE");
    EXPECT_EQ(textOf(offer.mScene, "#silver"), "74") << "what the player has, under the price";

    w.clickWidget(offer, "btnBuy", 176, 64);
    // Zero means the offer never asked the shop for a currency when silver ran short.
    EXPECT_EQ(shop.mRequestedCurrency, 0) << "no empty shop for silver";
    EXPECT_EQ(offer.mNote.text(), "Not enough silver");
    // Inside the narrow panel, over the price: the balance and the description stay readable.
    shoptest::expectNoteInsideClearOf(offer.mNote, offer.mScene, {"balance", "silver_icon", "#silver", "#desc"});
    EXPECT_EQ(offer.mState, DialogWindow::Shown);
    EXPECT_EQ(offer.mResult, 7);
    EXPECT_EQ(w.profile().mSilver, 74);
    EXPECT_EQ(w.profile().mPassiveBoosters[2], 0);
    EXPECT_EQ(fileBytes(w.dir.file("profile_0.dat")), before);
    EXPECT_EQ(shop.mState, DialogWindow::Hidden);
    w.frames(4);

    // With exactly the price in hand the same click now buys, leaving zero silver.
    w.profile().mSilver = 75;
    w.clickWidget(offer, "btnBuy", 176, 64);
    expectPassiveBought(w, offer, 2, 0, 2);
    EXPECT_TRUE(offer.mNote.isShown());
    EXPECT_EQ(offer.mNote.text(), "+1") << "the purchase says what it gave";
}

// One held for the next level is sold again and paid again: the purchase is
// counted, and the booster stays set for the next level. Nothing is added to
// it, so no gain is noted.
TEST(PassiveBoosterOffer, OneHeldIsSoldAndPaidAgain) {
    ShopWorld w;
    InfoPassiveBonusWindow offer;
    w.profile().mSilver = 500;
    // One booster of kind 1 already held, with one purchase counted; at kind 1's price of 50 the
    // buy takes 500 down to 450 and the count to 2.
    w.profile().mPassiveBoosters[1] = 1;
    w.profile().mPassivePurchases[1].purchases = 1;
    offer.open(1, "center");
    w.frames(4);
    ASSERT_EQ(offer.mState, DialogWindow::Shown);
    w.clickWidget(offer, "btnBuy", 176, 64);
    expectPassiveBought(w, offer, 1, 450, 2);
    EXPECT_FALSE(offer.mNote.isShown()) << offer.mNote.text();
}

TEST(PassiveBoosterOffer, KindsAndTheTimeVariant) {
    ShopWorld w;
    InfoPassiveBonusWindow offer;
    struct Case {
        int kind;
        bool timeLimit;
        const char* title;
        const char* price;
    };
    // Kind 1 keeps its price with the time variant but changes its title; the time flag is set
    // before open because open reads it.
    for (const Case& c : {Case{0, false, "PASSIVE_BONUS_COLOR_TITLE", "110"}, Case{1, false, "PASSIVE_BONUS_MOVES_TITLE", "50"},
                          Case{1, true, "PASSIVE_BONUS_TIME_TITLE", "50"}, Case{2, true, "BOOM_BONUS_TITLE", "75"}}) {
        offer.mTimeLimit = c.timeLimit;
        offer.open(c.kind, "left");
        EXPECT_EQ(textOf(offer.mScene, "#title"), c.title);
        EXPECT_EQ(textOf(offer.mScene, "#price"), c.price);
        EXPECT_EQ(offer.mKind, c.kind);
    }
    // Kind 3 is out of range, so the kind stays at 2 from the last case.
    offer.open(3, "left");  // no such booster: ignored
    EXPECT_EQ(offer.mKind, 2);
}

// The blocker says how many stars the way still takes; its stars button opens
// the star shop over it and the blocker stays. Stars bought there open the way,
// and its button then closes it (the map opens the path on that close).
TEST(BlockerMessage, SaysWhatIsMissingAndTheShopOpensOnTop) {
    ShopWorld w;
    BuyValutaWindowSingleton shop;
    BlockerMessageWindow blocker;
    auto label = [&](const char* id) {
        return QV::toNarrow(static_cast<QV::UILabel*>(blocker.mRoot->findChild(id))->getText());
    };
    w.profile().mStarsBase = 3;
    // Eight stars required with three held gives "5 more"; rfind at position 0 checks that the
    // message starts with that phrase.
    blocker.openFor(8);
    w.frames(4);
    EXPECT_EQ(label("title"), "The way is closed");
    EXPECT_EQ(label("message").rfind("You need 5 more stars", 0), 0u) << label("message");
    w.clickWidget(blocker, "btnBuyStars", 176, 64);
    w.frames(4);
    EXPECT_EQ(shop.mState, DialogWindow::Shown);
    EXPECT_EQ(blocker.mState, DialogWindow::Shown);
    // The blocker comes first and the shop after it in the visible list.
    EXPECT_EQ(w.manager->mVisible, (std::vector<DialogWindow*>{&blocker, &shop}));

    // The grant brings the stars to the eight required; one frame is enough for the blocker to
    // swap its buttons and title.
    w.profile().addStarGrant(5, 0);
    w.frames(1);
    EXPECT_EQ(label("title"), "The way is open!");
    EXPECT_FALSE(blocker.mRoot->findChild("btnBuyStars")->isVisible());
    EXPECT_TRUE(blocker.mRoot->findChild("btnOpenPath")->isVisible());

    shop.hide();
    // Thirty frames let the shop finish closing before the blocker's button is clicked.
    w.frames(30);
    ASSERT_EQ(blocker.mState, DialogWindow::Shown);
    w.clickWidget(blocker, "btnOpenPath", 176, 64);
    w.frames(4);
    EXPECT_EQ(blocker.mState, DialogWindow::Hidden);
}

TEST(ConfirmWindows, AcceptAnswersZeroAndRejectOne) {
    ShopWorld w;
    for (const auto& [name, resource] : {std::pair<const char*, const char*>{"ExitQuestionWindow", "exit_question_window_ui"},
                                         {"ConfirmExitLevelWindow", "confirm_exit_level_window_ui"}}) {
        SCOPED_TRACE(name);
        ConfirmWindow window(name, resource);
        for (const auto& [button, result] : {std::pair<const char*, int>{"btnAccept", 0}, {"btnReject", 1}}) {
            // Reset to 9 before every show so each button's answer is freshly written rather than
            // left from the previous pass.
            window.mResult = 9;
            window.show(true);
            w.frames(4);
            w.clickWidget(window, button, 176, 64);
            w.frames(4);
            EXPECT_EQ(window.mState, DialogWindow::Hidden);
            EXPECT_EQ(window.mResult, result) << button;
        }
    }
}

// Each day card shows a coin and an amount for exactly what its pack pays.
TEST(EverydayBonus, DayPanelsShowThePacks) {
    ShopWorld w;
    EverydayBonusWindow window;
    // Day n's pack pays 50 times n silver; only day 5 also pays gold, 5 of it, and other days
    // leave the gold amount empty and disabled.
    const char* silver[] = {"50", "100", "150", "200", "250"};
    for (int day = 1; day <= 5; ++day) {
        SCOPED_TRACE(day);
        AE::ISceneNode* panel = window.mScene->findNode("#day_" + std::to_string(day));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(textOf(panel, "#amount_s"), silver[day - 1]);
        EXPECT_TRUE(panel->findNode("#silver")->mEnabled);
        EXPECT_TRUE(panel->findNode("#amount_s")->mEnabled);
        const bool gold = day == 5;
        EXPECT_EQ(panel->findNode("#gold")->mEnabled, gold);
        EXPECT_EQ(panel->findNode("#amount_g")->mEnabled, gold);
        EXPECT_EQ(textOf(panel, "#amount_g"), gold ? "5" : "");
    }
}

// A window built on first open holds nothing until then; the day marked
// before shows once it is built, beside the packs the building fills in.
TEST(EverydayBonus, BuiltOnFirstOpenWithTheDayMarkedBefore) {
    ShopWorld w;
    EverydayBonusWindow window(DialogWindow::Build::OnFirstOpen);
    EXPECT_FALSE(window.isBuilt());
    EXPECT_EQ(window.mRoot, nullptr);
    EXPECT_EQ(window.mScene, nullptr);
    // The unbuilt window is already registered with the manager, and the test expects the load of
    // its UI resource to be logged.
    EXPECT_EQ(w.manager->windows(), std::vector<DialogWindow*>{&window});
    EXPECT_TRUE(w.world->log().has("loading ui: everyday_bonus_window_ui"));
    // Marking the day, forcing a close and relaying out must all work on an unbuilt window without
    // building it.
    window.markToday(3);
    window.closeForcibly();
    window.relayout();
    w.frames(2);
    EXPECT_FALSE(window.isBuilt());
    EXPECT_EQ(window.mState, DialogWindow::Hidden);

    // Showing builds the window at once, before any frame runs.
    window.show(true);
    ASSERT_TRUE(window.isBuilt());
    w.frames(4);
    EXPECT_EQ(window.mState, DialogWindow::Shown);
    for (int day = 1; day <= EverydayBonusWindow::kDays; ++day) {
        SCOPED_TRACE(day);
        AE::ISceneNode* panel = window.mScene->findNode("#day_" + std::to_string(day));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->findNode("today")->mEnabled, day == 3);
        EXPECT_EQ(textOf(panel, "#amount_s"), std::to_string(50 * day));
    }
    // Marking another day moves the mark: day 5 gains it and day 3 loses it.
    window.markToday(5);
    EXPECT_TRUE(window.mScene->findNode("#day_5")->findNode("today")->mEnabled);
    EXPECT_FALSE(window.mScene->findNode("#day_3")->findNode("today")->mEnabled);
}

// The offer runs from an hour before now until a day after, so it counts as running whenever the
// test shows the window; localtime_r fills the begin and end broken-down times.
std::unique_ptr<StoreOffer> runningOffer(std::vector<std::pair<int32_t, int32_t>> rewards) {
    auto offer = std::make_unique<StoreOffer>();
    offer->name = "winter";
    const std::time_t now = std::time(nullptr);
    const std::time_t from = now - 3600, to = now + 86400;
    localtime_r(&from, &offer->begin);
    localtime_r(&to, &offer->end);
    offer->contents.rewards = std::move(rewards);
    offer->contents.priceText = "4.99";
    offer->contents.currencyText = "EUR";
    return offer;
}

TEST(HolidayOffer, ShowsUpToThreeRewardsOfTheRunningOffer) {
    ShopWorld w;
    HolidayPurchaseWindow window;
    // With no offer in the store, show leaves the window Hidden and nothing visible.
    window.show(true);  // no offer: stays hidden
    EXPECT_EQ(window.mState, DialogWindow::Hidden);
    EXPECT_TRUE(w.manager->mVisible.empty());

    w.store.offers().push_back(runningOffer({{kGoodsGold, 30}}));
    window.show(true);
    // Showing is checked with no frames run, so show has already filled the items, price and
    // currency.
    EXPECT_EQ(window.mState, DialogWindow::Showing);
    EXPECT_TRUE(window.mScene->findNode("#item0")->mEnabled);
    EXPECT_FALSE(window.mScene->findNode("#item1")->mEnabled);
    EXPECT_FALSE(window.mScene->findNode("#item2")->mEnabled);
    EXPECT_EQ(textOf(window.mScene->findNode("#item0"), "#amount"), "30");
    EXPECT_EQ(textOf(window.mScene, "#price"), "4.99");
    EXPECT_EQ(textOf(window.mScene, "#price_valuta"), "EUR");
    w.frames(4);
    window.hide();
    w.frames(4);

    // Four rewards replace the first offer in place; only the first three are shown, with amounts
    // 10, 20 and 30, and the fourth's 40 has no slot.
    w.store.offers().front() = runningOffer({{1, 10}, {2, 20}, {3, 30}, {1, 40}});
    window.show(false);
    for (int i = 0; i < 3; ++i) {
        AE::ISceneNode* item = window.mScene->findNode("#item" + std::to_string(i));
        EXPECT_TRUE(item->mEnabled);
        EXPECT_EQ(textOf(item, "#amount"), std::to_string(10 * (i + 1)));
    }
}

}  // namespace
