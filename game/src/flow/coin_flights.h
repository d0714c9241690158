#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "vector2.h"

namespace AE {
class ISceneNode;
}

// Coins flying over the map from a point of the screen to a counter of the
// top panel, a short time apart, each paying its share of the amount as it
// lands (the counter counts the amount still in the air as not yet paid).
// The coins are copies of an award scene, kept under the map scene, which
// deletes them with itself.
class CoinFlights {
public:
    static constexpr float kFlightTime = 0.7f;
    static constexpr float kInterval = 0.15f;

    // How many coins carry an amount of a currency (1 silver, 2 gold).
    static int32_t coinsFor(int32_t currency, int32_t amount);

    // Sends `amount` of `currency` in `count` coins, copies of `coin` added
    // under `parent`, from the workspace point `from` to the workspace point of
    // `icon` (asked again every frame, so a moving panel is followed).
    void launch(const AE::ISceneNode* coin, AE::ISceneNode* parent, int32_t currency, int32_t amount, int32_t count,
                const QV::Vector2<float>& from, AE::ISceneNode* icon);
    // Moves the coins; `toMap` turns a workspace point into a point of the map
    // scene. Returns the currencies of the coins that landed now, as bits (1 << currency).
    int update(float dt, const std::function<QV::Vector2<float>(const QV::Vector2<float>&)>& toMap);

    // The amount of a currency still in the air.
    int32_t pending(int32_t currency) const;
    bool flying() const { return !mCoins.empty(); }
    // The coins now in the air (their scene nodes).
    std::vector<AE::ISceneNode*> nodesInFlight() const;
    // Forgets every coin: the map scene that held them is gone.
    void clear() { mCoins.clear(); }

private:
    struct Coin {
        AE::ISceneNode* node;
        AE::ISceneNode* icon;
        int32_t currency;
        int32_t share;
        float wait;     // seconds before it leaves
        bool started;
        float elapsed;  // seconds in the air
        QV::Vector2<float> from;
        QV::Vector2<float> bend;  // how far the path bows out, at its middle
    };
    std::vector<Coin> mCoins;
};
