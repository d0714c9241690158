/*
 * Checks the store against a profile held by GameProperties in a throwaway folder. Each buy must
 * either change the profile and save it before returning, or change nothing and leave the saved
 * file byte for byte as it was. A fixture bundles the folder, the properties, a progress saver and
 * the store. None of these is handed to the store, yet its purchases change the profile the
 * properties hold. Tables of cases cover prices, currencies, ceilings and unknown goods, and the
 * fixed reward and unlock tables are compared with literal lists.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/player/save_test_util.h"
#include "player/game_properties.h"
#include "player/progress_saver.h"
#include "player/store.h"
#include "support/temp_dir.h"

using savetest::fileBytes;

namespace {

// dir is declared before properties because properties is built from its path, and members are
// built in declaration order.
struct StoreFixture {
    qvtest::TempDir dir;
    GameProperties properties{dir.path()};
    ProgressSaver saver;
    Store store;
    PlayerProfile& profile() { return *properties.profile(); }
    // Reads the profile back from the saved file rather than from memory, so it proves what buy
    // wrote; a failed read is reported but still returns a default profile.
    std::unique_ptr<PlayerProfile> stored() {
        auto p = std::make_unique<PlayerProfile>();
        EXPECT_TRUE(savetest::storedProfile(dir.path(), *p));
        return p;
    }
};

// As the case names below show, goods 1, 2 and 3 are silver, gold and stars, currency 1 and 2 are
// silver and gold, and 7 is the outside currency.
StoreItem item(int goods, int amount, float price, int currency) {
    StoreItem i;
    i.goods = goods;
    i.amount = amount;
    i.price = price;
    i.currency = currency;
    return i;
}

TEST(Store, PurchasesTable) {
    struct Case {
        const char* what;
        int silver, gold;
        StoreItem item;
        bool bought;
        int silverAfter, goldAfter, starsAfter;
    };
    // Worked rows: gold for gold pays 25 of 30 and adds 10, so 30 - 25 + 10 = 15; silver for
    // silver gives 60 - 50 + 100 = 110; a price of 74.9 is cut to 74, leaving 100 - 74 = 26. At
    // the ceiling 2147483647, paying 50 and gaining 100 would overflow, so it is refused, while
    // gaining 50 returns exactly to the ceiling. Likewise 2147483600 + 47 reaches 2147483647 and +
    // 50 is refused.
    const std::vector<Case> cases = {
        {"5 stars for 150 silver with exactly 150", 150, 20, item(3, 5, 150, 1), true, 0, 20, 5},
        {"5 stars for 150 silver with 149", 149, 20, item(3, 5, 150, 1), false, 149, 20, 0},
        {"gold for gold: granted from what is left", 0, 30, item(2, 10, 25, 2), true, 0, 15, 0},
        {"silver for silver: granted from what is left", 60, 20, item(1, 100, 50, 1), true, 110, 20, 0},
        {"silver for gold, one short", 0, 4, item(1, 100, 5, 2), false, 0, 4, 0},
        {"a price of 74.9 takes 74", 100, 20, item(3, 1, 74.9f, 1), true, 26, 20, 1},
        {"outside currency pays nothing", 0, 0, item(2, 50, 99999, 7), true, 0, 50, 0},
        {"outside currency over its balance", 0, 0, item(2, 50, 100501, 7), false, 0, 0, 0},
        {"unknown goods: paid, nothing granted", 10, 20, item(9, 5, 10, 1), true, 0, 20, 0},
        // Goods that would pass their ceiling are refused before the payment.
        {"silver for silver past the ceiling", 2147483647, 20, item(1, 100, 50, 1), false, 2147483647, 20, 0},
        {"silver for silver up to the ceiling", 2147483647, 20, item(1, 50, 50, 1), true, 2147483647, 20, 0},
        {"gold for outside currency past the ceiling", 0, 2147483600, item(2, 50, 99999, 7), false, 0, 2147483600, 0},
        {"gold for outside currency up to the ceiling", 0, 2147483600, item(2, 47, 99999, 7), true, 0, 2147483647, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFixture f;
        f.profile().mSilver = c.silver;
        f.profile().mGold = c.gold;
        // Saved first so a refused purchase has a baseline file to compare against.
        ASSERT_TRUE(f.properties.saveProfile());
        const std::vector<uint8_t> before = fileBytes(f.dir.file("profile_0.dat"));

        EXPECT_EQ(f.store.buy(c.item), c.bought);
        EXPECT_EQ(f.profile().mSilver, c.silverAfter);
        EXPECT_EQ(f.profile().mGold, c.goldAfter);
        EXPECT_EQ(f.profile().getStars(), c.starsAfter);
        if (!c.bought) {
            // A refused purchase writes nothing at all to the profile file.
            EXPECT_EQ(fileBytes(f.dir.file("profile_0.dat")), before);
            continue;
        }
        // Written before buy returned.
        std::unique_ptr<PlayerProfile> stored = f.stored();
        EXPECT_EQ(stored->mSilver, c.silverAfter);
        EXPECT_EQ(stored->mGold, c.goldAfter);
        EXPECT_EQ(stored->getStars(), c.starsAfter);
    }
}

TEST(Store, GoldCounterAndStarGrants) {
    StoreFixture f;
    f.profile().mSilver = 1000;
    EXPECT_TRUE(f.store.buy(item(2, 1, 10, 1)));
    EXPECT_TRUE(f.store.buy(item(2, 1, 10, 1)));
    // Two gold purchases on a fresh profile leave the counter at 14.
    EXPECT_EQ(f.profile().mGoldPurchaseCounter, 14u);
    EXPECT_TRUE(f.store.buy(item(3, 15, 450, 1)));
    ASSERT_EQ(f.profile().mStarGrants.size(), 1u);
    EXPECT_EQ(f.profile().mStarGrants[0].amount, 15);
    // The grant is stamped with the current Unix time, checked to within 5 seconds.
    EXPECT_NEAR(double(f.profile().mStarGrants[0].time), double(currentUnixTime()), 5.0);
    // Both the grant and the counter have reached the saved file.
    EXPECT_EQ(f.stored()->mStarGrants.size(), 1u);
    EXPECT_EQ(f.stored()->mGoldPurchaseCounter, 14u);
}

// Stars that would pass the ceiling are not sold: such a purchase is refused
// before it pays, and what fits is still sold. The gold purchase counter,
// which is no goods, stops at its own ceiling.
TEST(Store, StarsPastTheCeilingAreRefusedBeforeThePayment) {
    StoreFixture f;
    f.profile().mSilver = 1000;
    // 2147483640 leaves room for 7 more stars below 2147483647.
    f.profile().mStarsBase = 2147483640;
    // Three below the maximum, so the gold purchase at the end runs the counter into its ceiling.
    f.profile().mGoldPurchaseCounter = UINT64_MAX - 3;
    ASSERT_TRUE(f.properties.saveProfile());
    const std::vector<uint8_t> before = fileBytes(f.dir.file("profile_0.dat"));
    // goodsFit can be asked without buying: 2147483640 + 20 would pass 2147483647.
    EXPECT_FALSE(Store::goodsFit(item(3, 20, 600, 1)));
    EXPECT_FALSE(f.store.buy(item(3, 20, 600, 1)));
    EXPECT_EQ(f.profile().mSilver, 1000);
    EXPECT_TRUE(f.profile().mStarGrants.empty());
    EXPECT_EQ(fileBytes(f.dir.file("profile_0.dat")), before);

    EXPECT_TRUE(f.store.buy(item(3, 5, 150, 1)));
    EXPECT_TRUE(f.store.buy(item(3, 2, 75, 1)));
    // 5 then 2 stars add the 7 that fit, ending exactly at 2147483647.
    EXPECT_EQ(f.stored()->getStars(), 2147483647);
    // At the ceiling not even one star is sold.
    EXPECT_FALSE(f.store.buy(item(3, 1, 75, 1)));
    // Only the two accepted purchases were paid: 1000 - 150 - 75 = 775.
    EXPECT_EQ(f.profile().mSilver, 775);
    EXPECT_EQ(f.stored()->mSilver, 775);

    EXPECT_TRUE(f.store.buy(item(2, 1, 10, 1)));
    // The counter ends at UINT64_MAX rather than wrapping past it.
    EXPECT_EQ(f.stored()->mGoldPurchaseCounter, UINT64_MAX);
}

TEST(Store, FixedTables) {
    // Levels 1 to 5 have a pack; 0 and 6 give empty lists.
    EXPECT_EQ(Store::getBonusPack(1), (std::vector<std::pair<int, int>>{{50, 1}}));
    EXPECT_EQ(Store::getBonusPack(5), (std::vector<std::pair<int, int>>{{250, 1}, {5, 2}}));
    EXPECT_TRUE(Store::getBonusPack(6).empty());
    EXPECT_TRUE(Store::getBonusPack(0).empty());

    // Argument 3 yields four star packs priced in silver; argument 1 yields none.
    std::vector<StoreItem> stars = Store::getStarOffers(3);
    ASSERT_EQ(stars.size(), 4u);
    const int packs[4][2] = {{1, 75}, {5, 150}, {15, 450}, {20, 600}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stars[i].amount, packs[i][0]);
        EXPECT_FLOAT_EQ(stars[i].price, float(packs[i][1]));
        EXPECT_EQ(stars[i].currency, 1);
        EXPECT_EQ(stars[i].goods, 3);
    }
    EXPECT_TRUE(Store::getStarOffers(1).empty());

    const int requirements[8] = {0, 6, 18, 40, 60, 85, 110, 135};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Store::getStarsRequirement(i), requirements[i]);
    // Indices outside 0 to 7 give 0 rather than failing.
    EXPECT_EQ(Store::getStarsRequirement(8), 0);
    EXPECT_EQ(Store::getStarsRequirement(-1), 0);

    // The episode's levels 6 to 9 bring arrow, detonator, comet, light; 4, 5, 10 moves, boom, colour.
    const std::vector<std::vector<int32_t>> boosters = {{}, {}, {}, {}, {}, {2}, {3}, {0}, {1}, {}, {}, {}};
    const std::vector<std::vector<int32_t>> passives = {{}, {}, {}, {1}, {2}, {}, {}, {}, {}, {0}, {}, {}};
    for (int id = 0; id < int(boosters.size()); ++id) {
        EXPECT_EQ(Store::getBoostersUnlockedAtLevel(id), boosters[id]) << id;
        EXPECT_EQ(Store::getPassiveBonusesUnlockedAtLevel(id), passives[id]) << id;
    }
    EXPECT_TRUE(Store::getBoostersUnlockedAtLevel(-1).empty());

    EXPECT_EQ(Store::getChipReward({1, 15, 24}), std::make_pair(5, 1));
    EXPECT_EQ(Store::getChipReward({24}), std::make_pair(12, 1));
    EXPECT_EQ(Store::getChipReward({11}).first, 4);
    EXPECT_EQ(Store::getChipReward({17}).first, 6);
    EXPECT_EQ(Store::getChipReward({18}).first, 7);
    EXPECT_EQ(Store::getChipReward({21}).first, 8);
    EXPECT_EQ(Store::getChipReward({23}).first, 10);
    EXPECT_EQ(Store::getChipReward({1, 2, 22}), std::make_pair(0, 1));
}

TEST(Store, OfferTimeAndKeys) {
    StoreOffer offer;
    offer.name = "winter";
    offer.a = 3;
    offer.b = 4;
    offer.begin.tm_year = 120;
    offer.begin.tm_mon = 0;
    offer.begin.tm_mday = 1;
    offer.end = offer.begin;
    offer.end.tm_mday = 2;
    std::tm b = offer.begin;
    const std::time_t begin = std::mktime(&b);
    // keyKind 0 gives the bare name, 1 appends b and 2 appends a, each after a colon.
    EXPECT_EQ(offer.key(), "winter");
    offer.keyKind = 1;
    EXPECT_EQ(offer.key(), "winter:4");
    offer.keyKind = 2;
    EXPECT_EQ(offer.key(), "winter:3");

    PlayerProfile profile;
    // begin and end differ by one day, 86400 seconds; before begin and after end the offer has 0
    // seconds left.
    EXPECT_EQ(offer.secondsLeft(&profile, begin - 1), 0);
    EXPECT_EQ(offer.secondsLeft(&profile, begin + 3600), 86400 - 3600);
    EXPECT_EQ(offer.secondsLeft(&profile, begin + 86401), 0);
    // A bought entry under the offer's current key, winter:3 with keyKind 2, ends the offer for
    // that profile.
    profile.mBoughtOffers["winter:3"] = "1";
    EXPECT_EQ(offer.secondsLeft(&profile, begin + 3600), 0);
}

}  // namespace
