/*
 * Keeps a list of coins in flight. launch splits an amount into shares, one Coin each, every coin
 * waiting kInterval longer than the one before. update counts each wait down, then moves the
 * coin's node along a bowed path towards its icon. When the flight time is over it erases the coin
 * and reports the coin's currency as a bit. pending and nodesInFlight read the same list, so a
 * share stays pending until its coin is erased.
 */
#include "flow/coin_flights.h"

#include <algorithm>
#include <cmath>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"

namespace {

// The translation row of the node's world matrix; a null node gives the origin.
QV::Vector2<float> worldPoint(const AE::ISceneNode* node) {
    return node ? QV::Vector2<float>(node->mWorldMatrix.m20, node->mWorldMatrix.m21) : QV::Vector2<float>();
}

}  // namespace

int32_t CoinFlights::coinsFor(int32_t currency, int32_t amount) {
    if (amount <= 0) return 0;
    // Enough coins that some are still on their way while the first ones are counted.
    if (currency == 2) return std::min(amount, 5);
    // 37 silver gives 3 coins, raised to 5; 250 gives 25, lowered to 10.
    return std::clamp(amount / 10, 5, 10);
}

void CoinFlights::launch(const AE::ISceneNode* coin, AE::ISceneNode* parent, int32_t currency, int32_t amount,
                         int32_t count, const QV::Vector2<float>& from, AE::ISceneNode* icon) {
    if (amount <= 0) return;
    count = std::max(count, 1);
    for (int32_t i = 0; i < count; ++i) {
        // The last coin carries what the even shares leave over.
        const int32_t share = i + 1 < count ? amount / count : amount - amount / count * (count - 1);
        AE::ISceneNode* node = nullptr;
        if (coin && parent) {
            node = coin->clone(nullptr);
            node->setEnabled(false);
            parent->addChild(node, AE::KeepTransform::Local);
        }
        // The coins fan out: alternately to either side, further for later ones.
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * (30.0f + 14.0f * float(i / 2));
        mCoins.push_back({node, icon, currency, share, float(i) * kInterval, false, 0.0f,
                          QV::Vector2<float>(from.x + float((i * 37) % 21 - 10), from.y + float((i * 53) % 17 - 8)),
                          QV::Vector2<float>(side, -40.0f - 10.0f * float(i % 3))});
    }
}

int CoinFlights::update(float dt, const std::function<QV::Vector2<float>(const QV::Vector2<float>&)>& toMap) {
    int landed = 0;
    for (auto it = mCoins.begin(); it != mCoins.end();) {
        Coin& c = *it;
        if (!c.started) {
            c.wait -= dt;
            if (c.wait > 0.0f) {
                ++it;
                continue;
            }
            // The frame the wait runs out adds nothing to elapsed, so a coin is first placed at
            // its start point.
            c.started = true;
            if (c.node) {
                c.node->setEnabled(true);
                if (AE::Marker* init = c.node->findMarker("init")) init->play(true);
            }
        } else {
            c.elapsed += dt;
        }
        const float t = std::min(c.elapsed / kFlightTime, 1.0f);
        if (c.node) {
            // On a bowed path, slowing a little as it arrives.
            const float e = t * (1.6f - 0.6f * t);
            const QV::Vector2<float> to = worldPoint(c.icon);
            const float bow = 4.0f * e * (1.0f - e);
            const QV::Vector2<float> at(c.from.x + (to.x - c.from.x) * e + c.bend.x * bow,
                                        c.from.y + (to.y - c.from.y) * e + c.bend.y * bow);
            c.node->setPosition(toMap ? toMap(at) : at);
            // It shrinks into the counter, so the counter's flash shows around it.
            const float size = 1.0f - 0.5f * std::clamp((t - 0.6f) / 0.4f, 0.0f, 1.0f);
            c.node->setScaleX(size);
            c.node->setScaleY(size);
        }
        if (t < 1.0f) {
            ++it;
            continue;
        }
        // Coins of one currency landing in the same frame give a single bit.
        landed |= 1 << c.currency;
        if (c.node) c.node->setEnabled(false);
        it = mCoins.erase(it);
    }
    return landed;
}

int32_t CoinFlights::pending(int32_t currency) const {
    int32_t sum = 0;
    for (const Coin& c : mCoins)
        if (c.currency == currency) sum += c.share;
    return sum;
}

std::vector<AE::ISceneNode*> CoinFlights::nodesInFlight() const {
    std::vector<AE::ISceneNode*> nodes;
    for (const Coin& c : mCoins)
        if (c.started && c.node) nodes.push_back(c.node);
    return nodes;
}
