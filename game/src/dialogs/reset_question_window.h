#pragma once

#include <cstdint>

#include "dialogs/dialog_window.h"

namespace AE {
class ISceneNode;
class TextSceneNode;
}  // namespace AE

// Asks before the game starts over: the accept area must be held for three
// seconds while a countdown shows 3, 2, 1 and the pill shows its pressed face.
// Closes with 0 after a completed hold, 1 otherwise.
class ResetQuestionWindow : public DialogWindow {
public:
    static constexpr float kHoldSeconds = 3.0f;

    explicit ResetQuestionWindow(Build when = Build::Now);

    void show(bool queued) override;
    void update(float dt) override;

    AE::ISceneNode* mAcceptNode = nullptr;     // the scene node "btnAccept" (no button binding)
    AE::TextSceneNode* mTimerText = nullptr;   // "#timer"
    AE::ISceneNode* mAcceptFace = nullptr;     // "acceptFace", the pill at rest
    AE::ISceneNode* mAcceptPressed = nullptr;  // "acceptPressed", its pressed face
    AE::ISceneNode* mAcceptText = nullptr;     // "acceptText", the caption
    uint8_t mHolding = 0;
    // The hold's length, summed from the clock's frame times so that a
    // scripted run with a fixed frame time repeats exactly.
    float mHeldSeconds = 0.0f;

    // The hold's length after a frame of dt, and the number shown for a hold
    // of that length (0 once the hold is complete).
    static float heldAfter(float held, float dt);
    static int countAfter(float held);

protected:
    void onBuilt() override;

private:
    void showCount(int count);
    // The pill pressed (its pressed face, the caption sunk with it) or at rest.
    void showPressed(bool pressed);

    int mShownCount = -1;  // the number last shown, logged once as it changes
    float mCaptionY = 0.0f;  // the caption's place at rest
};
