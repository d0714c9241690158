#include "dialogs/reset_question_window.h"

#include <algorithm>
#include <cmath>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/window_nodes.h"
#include "format_string.h"
#include "input_manager.h"
#include "log_system.h"
#include "timer_manager.h"

namespace {

constexpr float kSlack = 0.001f;
// How far the pressed face is drawn lower than the face at rest.
constexpr float kPressedSink = 2.0f;

}  // namespace

ResetQuestionWindow::ResetQuestionWindow(Build when)
    : DialogWindow("reset_question_window_ui", "ResetQuestionWindow", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
}

void ResetQuestionWindow::onBuilt() {
    bindButton("btnReject", static_cast<DialogWindow*>(this), &DialogWindow::hide);
    mAcceptNode = mScene ? mScene->findNode("btnAccept") : nullptr;
    mTimerText = window_nodes::text(mScene, "#timer");
    mAcceptFace = mScene ? mScene->findNode("acceptFace") : nullptr;
    mAcceptPressed = mScene ? mScene->findNode("acceptPressed") : nullptr;
    mAcceptText = mScene ? mScene->findNode("acceptText") : nullptr;
    if (mAcceptText) mCaptionY = mAcceptText->getPosition().y;
}

void ResetQuestionWindow::show(bool queued) {
    mResult = 1;
    mHolding = 0;
    mHeldSeconds = 0.0f;
    DialogWindow::show(queued);
    window_nodes::enable(mTimerText, false);
    showPressed(false);
}

void ResetQuestionWindow::showPressed(bool pressed) {
    // Without its pressed face the pill keeps its face at rest.
    if (!mAcceptPressed) return;
    window_nodes::enable(mAcceptPressed, pressed);
    window_nodes::enable(mAcceptFace, !pressed);
    if (mAcceptText) mAcceptText->setPosition({mAcceptText->getPosition().x, mCaptionY + (pressed ? kPressedSink : 0.0f)});
}

void ResetQuestionWindow::showCount(int count) {
    window_nodes::setText(mTimerText, QV::formatString("%d", count), false);
    if (count == mShownCount) return;
    mShownCount = count;
    QV::logLine(QV::formatString("Reset question: the countdown shows %d", count));
}

void ResetQuestionWindow::update(float dt) {
    QV::InputManager* input = QV::InputManager::instancePointer();
    if (!input) return;
    const QV::Vector2<int> mouse = input->getMousePosition();
    if (input->isMousePressed()) {
        if (mAcceptNode && mAcceptNode->hitTest(mouse.x, mouse.y, true)) {
            mHolding = 1;
            mHeldSeconds = 0.0f;
            mShownCount = -1;
            window_nodes::enable(mTimerText, true);
            showPressed(true);
            showCount(static_cast<int>(kHoldSeconds));
        }
        return;
    }
    if (!mHolding) return;
    if (input->isMouseReleased()) {
        window_nodes::enable(mTimerText, false);
        showPressed(false);
        mHolding = 0;
        return;
    }
    // Timed by the clock, not by the game's capped frame time, which runs slow
    // on a busy machine and would stretch some numbers (under a fixed frame
    // time the clock steps by exactly that much).
    const QV::TimerManager* timer = QV::Singleton<QV::TimerManager>::instancePointer();
    mHeldSeconds = heldAfter(mHeldSeconds, timer ? timer->getFrameDelta() : dt);
    const int count = countAfter(mHeldSeconds);
    showCount(count);
    if (count == 0) {
        mHolding = 0;
        showPressed(false);
        mResult = 0;
        hide();
    }
}

float ResetQuestionWindow::heldAfter(float held, float dt) {
    // A frame may bring the next number, never skip one: a stalled frame
    // (a return to the window) ends just short of the second after next.
    const float limit = std::floor(held + kSlack) + 2.0f - 2.0f * kSlack;
    return std::min(held + std::max(dt, 0.0f), limit);
}

int ResetQuestionWindow::countAfter(float held) {
    // Summed frame times fall a hair short of whole seconds (ten 0.1 s frames
    // make 0.99999994): a millisecond's slack keeps the count on the frame.
    const int elapsed = static_cast<int>(held + kSlack);
    return std::max(static_cast<int>(kHoldSeconds) - elapsed, 0);
}
