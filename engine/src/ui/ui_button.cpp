/*
 * Handles input messages for buttons and check boxes. A button enters its pressed state on a held
 * message whose press point lies inside it, taking non-exclusive capture. On release it clicks
 * only when both the press point and the current pointer are inside, and a click hands its
 * callbacks to the UI manager's queue instead of calling them. A check box toggles on a release
 * over it or on a scripted click, and its update shows the thumb child only while checked.
 */
#include "ui/ui_button.h"

#include <algorithm>

#include "function.h"
#include "ui/ui_controller.h"
#include "ui/ui_manager.h"

namespace QV {

namespace {

UIPCController* controller(UIManager* ui) { return ui->getPCController(); }

}  // namespace

UIButton::~UIButton() {
    // The queue forgets this button first, so no pending entry points at the freed list.
    if (UIManager* ui = Singleton<UIManager>::instancePointer()) ui->forgetWidget(this);
    for (IFunction* callback : mClickedCallbacks) delete callback;
}

void UIButton::connect(const std::string& event, IFunction* callback) {
    // The button owns every callback passed in: one for any other event is deleted at once.
    if (event != "clicked") {
        delete callback;
        return;
    }
    // A callback already connected is not added again, so the destructor deletes it only once.
    if (std::find(mClickedCallbacks.begin(), mClickedCallbacks.end(), callback) == mClickedCallbacks.end()) {
        mClickedCallbacks.push_back(callback);
    }
}

void UIButton::click() {
    UIManager* ui = Singleton<UIManager>::instance();
    ui->queueCallbacks(this, &mClickedCallbacks);
    ui->playClickSound();
}

int32_t UIButton::processMessage(int32_t message) {
    UIManager* ui = Singleton<UIManager>::instance();
    UIPCController* pc = controller(ui);
    switch (uiMessageCode(message)) {
    case kUIMessagePress:
        // Press is taken without a state change; the button reacts from the held message on.
        return 1;
    case kUIMessageHeld:
        if (!pc || !hitTest(pc->mPressPoint)) return 0;
        setState("onPress");
        ui->captureNonExclusive(this);
        return 1;
    case kUIMessageRelease:
        // Both points must be inside, so dragging in from outside or out and back does not click.
        if (pc && hitTest(pc->mPointerPosition) && hitTest(pc->mPressPoint)) click();
        setState("onSelect");
        ui->releaseCapture(this);
        return 1;
    case kUIMessageClick:
        click();
        return 1;
    default:
        return 0;
    }
}

int32_t UICheckBox::processMessage(int32_t message) {
    UIManager* ui = Singleton<UIManager>::instance();
    UIPCController* pc = controller(ui);
    switch (uiMessageCode(message)) {
    case kUIMessagePress:
        setState("onPress");
        ui->captureNonExclusive(this);
        return 1;
    case kUIMessageRelease:
        if (pc && hitTest(pc->mPointerPosition)) {
            mChecked = !mChecked;
            ui->playClickSound();
        }
        setState("onSelect");
        ui->releaseCapture(this);
        return 1;
    // A click without a position (a script's) toggles as a release over the box does.
    case kUIMessageClick:
        mChecked = !mChecked;
        ui->playClickSound();
        return 1;
    default:
        return 0;
    }
}

void UICheckBox::update(float) {
    // The thumb is looked up by name only on the first update; if it is not found then, it stays
    // null.
    if (!mThumbResolved) {
        mThumb = findChild(mThumbName);
        mThumbResolved = true;
    }
    if (mThumb) mThumb->setVisible(mChecked);
}

void UICheckBox::load(LuaScript2& script) {
    UIManager::loadWidgetProperties(this, script);
    UIManager::loadCheckBoxKeys(this, script);
}

}  // namespace QV
