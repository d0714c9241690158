#pragma once

#include <string>

#include "game_helpers/game_helper.h"
#include "vector2.h"

class PassiveBonus;

// The level's passive boosters (at most one of each kind): updated in the
// order they were added, fired together once the limit has been counted in,
// and going off one at a time. Owns them; a level start deletes them.
class PassiveBonusHelper : public GameHelper {
public:
    static constexpr int kMostBonuses = 3;
    static constexpr float kSpacing = 10.0f;

    PassiveBonusHelper() = default;
    ~PassiveBonusHelper() override;

    void update(float dt) override;
    void render() override;
    void onLevelStart() override;
    int getKind() const override { return 6; }
    // "passive <kind>=<idle|pending|playing|done> ..." with "<kind>_chips=<n>"
    // for a colour or boom booster that is done; empty without boosters.
    std::string describe() const override;

    // Takes the booster; false (and deleted) when all places are taken.
    bool add(PassiveBonus* bonus);
    // Places the boosters in a row centred on the panel point.
    void layout();
    void setPanelPoint(const QV::Vector2<float>& point) { mPanel = point; }
    // When enabled, fires every booster that is not done.
    void triggerPending();
    // Tells the boosters not done of a move while enabled.
    void onMoveMade();
    // Some booster has started and not finished.
    bool isFiring() const;
    // Blocks (or unblocks) every booster but the one given.
    void setOthersBlocked(PassiveBonus* except, bool isBlocked);

    int count() const { return mCount; }
    PassiveBonus* bonus(int index) const { return index >= 0 && index < mCount ? mBonuses[index] : nullptr; }

    // Cleared when the level's end begins: no booster starts or hears a move after that.
    bool enabled = true;

private:
    void deleteBonuses();

    PassiveBonus* mBonuses[kMostBonuses] = {};
    int mCount = 0;
    QV::Vector2<float> mPanel;
};
