#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "flow/coin_flights.h"
#include "flow/counting_number.h"
#include "ui/wide_string.h"

namespace {

std::string shownText(const AE::TextSceneNode& text) { return QV::toNarrow(text.mDisplayedText); }

// Counting from one value to another at the game's frame time: every frame
// shows a value between the two, never going back, and the last one is reached
// within the roll time.
TEST(CountingNumber, CountsThroughEveryChangeWithinItsRollTimeAndNeverJumps) {
    struct Case {
        int from, to;
    } cases[] = {{350, 400}, {0, 1}, {400, 350}, {20, 19}, {0, 100000}};
    for (const Case& c : cases) {
        AE::TextSceneNode text("", u"");
        CountingNumber number;
        number.attach(&text, c.from);
        EXPECT_EQ(shownText(text), std::to_string(c.from));
        number.setTarget(c.to);
        const int step = c.to > c.from ? 1 : -1;
        int last = c.from, frames = 0, distinct = 0;
        while (number.counting() && frames < 100) {
            number.update(0.02f);
            ++frames;
            const int now = std::stoi(shownText(text));
            EXPECT_EQ(now, number.shown());
            EXPECT_GE((now - last) * step, 0) << c.from << " to " << c.to << " went back at frame " << frames;
            EXPECT_LE((now - c.to) * step, 0) << "passed the target";
            distinct += now != last;
            last = now;
        }
        EXPECT_EQ(last, c.to) << c.from << " to " << c.to;
        EXPECT_LE(frames, int(CountingNumber::kRollTime / 0.02f) + 1) << c.from << " to " << c.to;
        // A large change shows values on its way; a single step within a twentieth of a second.
        if (std::abs(c.to - c.from) >= 50) {
            EXPECT_GE(distinct, 20) << c.from << " to " << c.to;
        }
        if (std::abs(c.to - c.from) == 1) {
            EXPECT_LE(frames, 3);
        }
    }
}

// A new target while counting goes on from the value shown, not from the old start.
TEST(CountingNumber, ANewTargetMidCountGoesOnFromWhatIsShown) {
    AE::TextSceneNode text("", u"");
    CountingNumber number;
    number.attach(&text, 350);
    number.setTarget(400);
    for (int i = 0; i < 10; ++i) number.update(0.02f);
    const int mid = number.shown();
    EXPECT_GT(mid, 350);
    EXPECT_LT(mid, 400);
    number.setTarget(450);
    number.update(0.02f);
    EXPECT_GE(number.shown(), mid);
    for (int i = 0; i < 40; ++i) number.update(0.02f);
    EXPECT_EQ(shownText(text), "450");
    // Attached again (a new screen), the number shows at once.
    number.attach(&text, 7);
    EXPECT_EQ(shownText(text), "7");
    EXPECT_FALSE(number.counting());
}

TEST(CoinFlights, AnAmountIsSplitOverItsCoinsAndEachPaysItsShareAsItLands) {
    EXPECT_EQ(CoinFlights::coinsFor(1, 0), 0);
    EXPECT_EQ(CoinFlights::coinsFor(1, 20), 5);
    EXPECT_EQ(CoinFlights::coinsFor(1, 50), 5);
    EXPECT_EQ(CoinFlights::coinsFor(1, 80), 8);
    EXPECT_EQ(CoinFlights::coinsFor(1, 250), 10);
    EXPECT_EQ(CoinFlights::coinsFor(2, 5), 5);
    EXPECT_EQ(CoinFlights::coinsFor(2, 2), 2);

    AE::ISceneNode map, coin, icon;
    icon.setPosition(QV::Vector2<float>(900, 40));
    icon.updateTransform();
    CoinFlights coins;
    coins.launch(&coin, &map, 1, 50, 3, QV::Vector2<float>(500, 400), &icon);
    coins.launch(&coin, &map, 2, 5, 5, QV::Vector2<float>(600, 400), &icon);
    ASSERT_EQ(map.mChildren.size(), 8u);
    EXPECT_EQ(coins.pending(1), 50);
    EXPECT_EQ(coins.pending(2), 5);
    // None is out before its turn; the first leaves at once.
    EXPECT_FALSE(map.mChildren[1]->mEnabled);

    const auto same = [](const QV::Vector2<float>& p) { return p; };
    std::vector<int> silverLeft;
    int frames = 0, silverLandings = 0;
    while (coins.flying() && frames < 200) {
        const int landed = coins.update(0.02f, same);
        ++frames;
        if (landed & (1 << 1)) {
            ++silverLandings;
            silverLeft.push_back(coins.pending(1));
        }
        // A coin in the air stays between the window and the counter.
        for (AE::ISceneNode* node : map.mChildren)
            if (node->mEnabled) {
                EXPECT_GE(node->getPosition().x, 400.0f);
                EXPECT_LE(node->getPosition().y, 420.0f);
            }
    }
    EXPECT_FALSE(coins.flying());
    EXPECT_EQ(coins.pending(1), 0);
    EXPECT_EQ(coins.pending(2), 0);
    // 16 + 16 + 18: each landing a share, the remainder with the last.
    EXPECT_EQ(silverLeft, (std::vector<int>{34, 18, 0}));
    EXPECT_EQ(silverLandings, 3);
    // The last of the five gold coins leaves four intervals after the first, then flies its time.
    EXPECT_LE(frames, int((4 * CoinFlights::kInterval + CoinFlights::kFlightTime) / 0.02f) + 2);
    // Landed coins rest hidden on the counter.
    for (AE::ISceneNode* node : map.mChildren) {
        EXPECT_FALSE(node->mEnabled);
        EXPECT_NEAR(node->getPosition().x, 900.0f, 0.01f);
        EXPECT_NEAR(node->getPosition().y, 40.0f, 0.01f);
    }
}

}  // namespace
