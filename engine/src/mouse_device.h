#pragma once

#include <cstdint>

#include "vector2.h"

class Application;

namespace QV {

namespace Platform {
class InputSource;
}

// The mouse as seen once per frame: position, both buttons of this poll and
// of the previous one, and the wheel movement of this poll.
class MouseDevice {
public:
    // Where no screen's point is: nothing is under a pointer there.
    static Vector2<int> awayPosition() { return Vector2<int>(-32768, -32768); }

    MouseDevice(Application* application, Platform::InputSource* source);
    // A device placed at a position, which a source's reads then replace.
    MouseDevice(Application* application, Platform::InputSource* source, const Vector2<int>& position);

    // Reads the source once; the previous button states become this poll's old ones.
    void poll();

    bool isLeftDown() const { return mLeft != 0 && !mLeftTaken; }
    bool isLeftPressed() const { return mLeft != 0 && mPreviousLeft == 0 && !mLeftTaken; }
    bool isLeftReleased() const { return mLeft == 0 && mPreviousLeft != 0 && !mLeftTaken; }
    // The left press under way has done its work (it skipped a screen): until
    // the button is let go, and in the frame it is, the button reads as up.
    void takeLeftPress() {
        if (mLeft != 0) mLeftTaken = true;
    }
    bool isRightDown() const { return mRight != 0; }
    bool isRightPressed() const { return mRight != 0 && mPreviousRight == 0; }
    bool isRightReleased() const { return mRight == 0 && mPreviousRight != 0; }

    // 120 per notch, positive away from the user; 0 when the wheel did not move.
    int32_t getWheel() const { return mWheel; }
    // Window client coordinates.
    Vector2<int> getPosition() const { return mPosition; }
    // The position last mapped to workspace coordinates.
    Vector2<int> getWorkspacePosition() const { return mWorkspacePosition; }
    void setWorkspacePosition(const Vector2<int>& position) { mWorkspacePosition = position; }

    Application* getApplication() const { return mApplication; }

private:
    Application* mApplication;
    Vector2<int> mPosition;
    Vector2<int> mWorkspacePosition;
    // 0x80 while down, as the button bytes of a device state.
    uint8_t mLeft = 0;
    uint8_t mRight = 0;
    uint8_t mPreviousLeft = 0;
    uint8_t mPreviousRight = 0;
    bool mLeftTaken = false;
    int32_t mWheel = 0;
    Platform::InputSource* mSource;
};

}  // namespace QV
