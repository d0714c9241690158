#pragma once

#include <cstdint>

#include "dialogs/dialog_window.h"
#include "vector2.h"

// Shown when the player presses a blocker on the map: how many stars the way
// still takes and a way to the star shop. Once the player holds enough (bought
// while it is open), it says the way opens and its button opens the path.
class BlockerMessageWindow : public DialogWindow {
public:
    BlockerMessageWindow();

    // Shows the window (queued) for a part that opens at `starsRequired` stars.
    void openFor(int32_t starsRequired);
    void onBuyStarsClicked();
    void update(float dt) override;

    // Stars still missing (0 once the player has enough).
    int32_t missingStars() const;

    int32_t mStarsRequired = 0;

private:
    void refresh();
    void stepAside(float dt);

    int32_t mShownMissing = -1;
    bool mAside = false;
    bool mMoving = false;
    QV::Vector2<float> mHome;
};
