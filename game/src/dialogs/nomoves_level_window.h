#pragma once

#include <cstdint>
#include <string>

#include "dialogs/dialog_window.h"
#include "dialogs/purchase_note.h"

namespace AE {
class ISceneNode;
class TextSceneNode;
}

// Offers the player who ran out of moves (or time) to go on for silver,
// with how far each goal has come. Closes with Continue (moves or seconds
// bought, mGrantAmount) or EndLevel; short of silver it stays open, shaking,
// and says so, as the purchase windows do.
class NomovesLevelWindow : public DialogWindow {
public:
    enum Result { EndLevel = 0, Continue = 1 };
    static constexpr int32_t kMovesPrice = 250;
    static constexpr int32_t kTimePrice = 4;
    static constexpr int32_t kMovesGrant = 5;
    static constexpr int32_t kTimeGrant = 15;

    explicit NomovesLevelWindow(Build when = Build::Now);

    // The level's goals, number and limit, told at the level's start: kept
    // while the window is not built and shown once it is.
    void setGoals(int firstKind, int secondKind, int firstTarget, int secondTarget, int scoreTarget);
    void setLevelNumber(const std::string& title);
    void setLimitKind(bool timeLimited);
    // Shows the goals' progress (on a level without goal kinds, the score
    // against the score target) and opens the window.
    void updateGoalChecks(int firstProgress, int secondProgress, int score = 0);
    void update(float dt) override;

    void onContinueClicked();
    void onEndLevelClicked();

protected:
    void onBuilt() override;
    // Over a bare scene without buttons (a headless stand-in answers through
    // the two click handlers); the scene is the caller's.
    explicit NomovesLevelWindow(AE::ISceneNode* scene);

public:
    AE::ISceneNode* mGoalPanels[2] = {nullptr, nullptr};
    AE::TextSceneNode* mScoreTargetText = nullptr;
    AE::TextSceneNode* mGoldText = nullptr;
    AE::TextSceneNode* mSilverText = nullptr;
    int32_t mGoalCount = 0;
    int32_t mGoalTargets[2] = {0, 0};
    int32_t mTimeLimited = 0;
    int32_t mGrantAmount = 0;
    PurchaseNote mNote;

private:
    void findNodes();
    void showGoals();
    void showLevelNumber();
    void showLimitKind();

    int32_t mGoalKinds[2] = {0, 0};
    int32_t mScoreTarget = 0;
    bool mGoalsSet = false;
    std::string mLevelTitle;
    bool mLevelTitleSet = false;
    bool mLimitKindSet = false;
};
