#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/input_source.h"

namespace QV::Platform {

// One thing the player did, as the window system (or a script) reports it.
struct InputEvent {
    enum class Kind { Move, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp };
    Kind kind = Kind::Move;
    int32_t a = 0;  // x; the button (0 left, 1 right); the wheel in 120ths of a notch; the virtual key
    int32_t b = 0;  // y
};

// Turns the stream of input events into the once-a-frame states the game reads,
// so that every click and key tap counts however short it was: a frame takes
// the events in order and stops where a state would change a second time
// (that event and all after it wait for the next frame).
// - Mouse: at most one button change a frame; what follows a change waits, so a
//   press and its release in one frame are a press, then a release in the next,
//   and the moves of a drag made within one frame come with its release.
// - Keys: each key changes at most once a frame.
class InputEventQueue {
public:
    static constexpr size_t kMaxEvents = 4096;

    // Consecutive moves fold into one; beyond kMaxEvents the oldest is dropped.
    void push(const InputEvent& event);
    void clear();
    bool empty() const { return mMouse.empty() && mKeys.empty(); }

    // Applies this frame's mouse events to the state (its wheel starts at 0).
    void takeMouseFrame(MouseSample& state);
    // Applies this frame's key events to the 256-byte state (bit 7 down); the
    // keys that went down are appended to wentDown when given.
    void takeKeyFrame(uint8_t keys[256], std::vector<uint8_t>* wentDown = nullptr);

private:
    static void append(std::deque<InputEvent>& list, const InputEvent& event);

    std::deque<InputEvent> mMouse;
    std::deque<InputEvent> mKeys;
};

}  // namespace QV::Platform
