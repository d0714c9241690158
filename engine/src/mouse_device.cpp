/*
 * Turns one input-source sample per frame into button bytes, wheel and position, and moves the
 * last poll's buttons into the previous ones so that the header's press and release tests compare
 * two polls.
 */
#include "mouse_device.h"

#include "platform/input_source.h"

namespace QV {

MouseDevice::MouseDevice(Application* application, Platform::InputSource* source)
    : mApplication(application), mSource(source) {}

MouseDevice::MouseDevice(Application* application, Platform::InputSource* source, const Vector2<int>& position)
    : mApplication(application), mPosition(position), mWorkspacePosition(position), mSource(source) {}

void MouseDevice::poll() {
    // A taken press ends with the frame that saw its release.
    if (mLeftTaken && mLeft == 0) mLeftTaken = false;
    mPreviousLeft = mLeft;
    mPreviousRight = mRight;
    // These are cleared before the source check, so with no source the buttons read as up and the
    // wheel as still, while the position keeps its last value.
    mLeft = 0;
    mRight = 0;
    mWheel = 0;
    if (!mSource) return;
    Platform::MouseSample sample = mSource->readMouse();
    mLeft = sample.left ? 0x80 : 0;
    mRight = sample.right ? 0x80 : 0;
    mWheel = sample.wheel;
    mPosition = Vector2<int>(sample.x, sample.y);
}

}  // namespace QV
