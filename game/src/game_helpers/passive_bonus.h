#pragma once

#include <string>

#include "board/view/scene_effect.h"
#include "vector2.h"

class Chip;
class GameField;
class GameLevel;
class PassiveBonusHelper;

// A passive booster's kind: what getKind answers and the index of its flag
// in the profile.
enum PassiveBonusKind : int {
    kPassiveColor = 0,
    kPassiveMoves = 1,
    kPassiveBoom = 2,
};
constexpr int kPassiveBonusKindCount = 3;

// A booster bought before a level that goes off by itself once the level's
// limit has been counted in: behind an effect scene over the board, one at a
// time per owner, then its profile flag is cleared (and saved).
class PassiveBonus : public SceneEffectListener {
public:
    static constexpr char kEffectScene[] = "bonus_effects_scene_xml";
    static constexpr int kEffectLayer = 3;

    PassiveBonus() = default;
    PassiveBonus(const PassiveBonus&) = delete;
    PassiveBonus& operator=(const PassiveBonus&) = delete;
    // A booster still at work lets the board go and its effect stop telling it.
    ~PassiveBonus() override;

    // Starts a waiting booster once the board has settled.
    virtual void update(float dt);
    virtual void render() {}
    virtual void getSize(QV::Vector2<float>& size) const { size = mSize; }
    virtual int getKind() const = 0;
    // Starts at once when nothing holds the level, else waits as pending.
    virtual void fire();
    virtual void onMoveMade() {}
    void onSceneEffectFinished(SceneEffect* effect) override;

    // Started and not finished: its effect or its work is under way.
    bool isFiring() const { return mStarted && !done; }
    // Its kind's word: "color", "moves", "boom".
    const char* kindName() const;
    // How many chips it placed (colour and boom).
    int placed() const { return mPlaced; }

    PassiveBonusHelper* owner = nullptr;
    bool blocked = false;
    bool done = false;
    bool active = false;
    QV::Vector2<float> position;
    bool pending = false;

protected:
    // The marker of the effect scene that introduces it.
    virtual std::string effectMarker() const = 0;
    // Colour and boom hold the board's falling and refilling while they work.
    virtual bool holdsBoard() const { return false; }
    // The kind's work when the effect scene ends.
    virtual void onEffectEnded() = 0;
    // Lowers the dialog count its start raised, lets the board fall again
    // when it held it, and finishes.
    void release();
    // Colour and boom: up to three plain single-layer chips are replaced by
    // the chip that prototypeFor names for each (none when it names nothing).
    void replacePlainChips();
    virtual std::string prototypeFor(const Chip* chip) const { (void)chip; return std::string(); }

    static GameLevel* level();
    static GameField* field();

    QV::Vector2<float> mSize;  // zero: the boosters draw nothing themselves
    int mPlaced = 0;

private:
    bool canStart() const;
    void start();
    void finish();
    void playEffect(GameField* board);

    bool mStarted = false;
    bool mRaised = false;      // the dialog count this booster raised
    bool mHeldBoard = false;   // the board's falling and refilling it stopped
    SceneEffect* mEffect = nullptr;  // while it plays; the field's effect list owns it
};
