/*
 * Splits pushed events into a key deque and a mouse deque, so each kind's frame is drained on its
 * own. Each take method applies events from the front to caller-held state and pops them. It
 * returns early at the first event that would flip a state already changed this frame, leaving
 * that event at the front.
 */
#include "platform/input_event_queue.h"

namespace QV::Platform {

void InputEventQueue::append(std::deque<InputEvent>& list, const InputEvent& event) {
    // Only a move directly after another move is replaced, so a move queued after a button event
    // stays separate and keeps its place in order.
    if (event.kind == InputEvent::Kind::Move && !list.empty() && list.back().kind == InputEvent::Kind::Move) {
        list.back() = event;
        return;
    }
    if (list.size() >= kMaxEvents) list.pop_front();
    list.push_back(event);
}

void InputEventQueue::push(const InputEvent& event) {
    const bool key = event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::KeyUp;
    append(key ? mKeys : mMouse, event);
}

void InputEventQueue::clear() {
    mMouse.clear();
    mKeys.clear();
}

void InputEventQueue::takeMouseFrame(MouseSample& state) {
    state.wheel = 0;
    while (!mMouse.empty()) {
        const InputEvent& e = mMouse.front();
        if (e.kind == InputEvent::Kind::Move) {
            state.x = e.a;
            state.y = e.b;
        } else if (e.kind == InputEvent::Kind::Wheel) {
            state.wheel += e.a;
        } else {
            const bool down = e.kind == InputEvent::Kind::ButtonDown;
            // Any button value other than 1 is treated as the left button.
            bool& button = e.a == 1 ? state.right : state.left;
            // An event that repeats the current state is popped without ending the frame; the
            // first real change is applied and popped, and the frame ends right after it.
            if (button != down) {
                button = down;
                mMouse.pop_front();
                return;
            }
        }
        mMouse.pop_front();
    }
}

void InputEventQueue::takeKeyFrame(uint8_t keys[256], std::vector<uint8_t>* wentDown) {
    bool changed[256] = {};
    while (!mKeys.empty()) {
        const InputEvent& e = mKeys.front();
        const uint8_t key = static_cast<uint8_t>(e.a);
        const bool down = e.kind == InputEvent::Kind::KeyDown;
        if (((keys[key] & 0x80) != 0) != down) {
            // For example, with the queue down A, up A, down B, only A's press applies now; A's
            // release and B's press wait for the next frame.
            if (changed[key]) return;
            changed[key] = true;
            keys[key] = down ? 0x80 : 0;
            if (down && wentDown) wentDown->push_back(key);
        }
        mKeys.pop_front();
    }
}

}  // namespace QV::Platform
