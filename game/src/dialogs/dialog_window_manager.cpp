#include "dialogs/dialog_window_manager.h"

#include <algorithm>

#include "dialogs/dialog_window.h"
#include "ui/ui_manager.h"

namespace {

bool contains(const std::vector<DialogWindow*>& list, const DialogWindow* window) {
    return std::find(list.begin(), list.end(), window) != list.end();
}

void eraseFirst(std::vector<DialogWindow*>& list, const DialogWindow* window) {
    auto it = std::find(list.begin(), list.end(), window);
    if (it != list.end()) list.erase(it);
}

}  // namespace

DialogWindowManager::~DialogWindowManager() {
    // Windows given up since the last update are still the manager's to free:
    // their owners are gone, so nobody else ever would.
    std::vector<DialogWindow*> released;
    {
        std::lock_guard<std::mutex> lock(mWindowsLock);
        for (DialogWindow* window : mWindows) {
            window->removeListener(this);
            if (window->mReleased) released.push_back(window);
        }
        mWindows.clear();
    }
    leftEveryWindow();
    mVisible.clear();
    mPending = nullptr;
    for (DialogWindow* window : released) delete window;
}

void DialogWindowManager::registerWindow(DialogWindow* window) {
    std::lock_guard<std::mutex> lock(mWindowsLock);
    mWindows.push_back(window);
}

std::vector<DialogWindow*> DialogWindowManager::windows() const {
    std::lock_guard<std::mutex> lock(mWindowsLock);
    return mWindows;
}

void DialogWindowManager::removeListenerEverywhere(DialogWindowListener* listener) {
    std::lock_guard<std::mutex> lock(mWindowsLock);
    for (DialogWindow* window : mWindows) window->removeListener(listener);
}

void DialogWindowManager::unregisterWindow(DialogWindow* window) {
    {
        std::lock_guard<std::mutex> lock(mWindowsLock);
        if (!contains(mWindows, window)) return;
        eraseFirst(mWindows, window);
    }
    eraseFirst(mVisible, window);
    if (mPending == window) mPending = nullptr;
    if (mDimHeir == window) mDimHeir = nullptr;
    showPendingIfFree();
}

void DialogWindowManager::showWindow(DialogWindow* window, bool queued) {
    if (queued) {
        if (mVisible.empty()) {
            window->show(false);
        } else {
            mPending = window;
            mVisible.back()->hide();
        }
        return;
    }
    if (contains(mVisible, window)) return;
    mVisible.push_back(window);
    window->addListener(this);
    mPending = nullptr;
}

void DialogWindowManager::onWindowClosed(DialogWindow* window) {
    eraseFirst(mVisible, window);
    showPendingIfFree();
}

// Also called when the last visible window is destroyed or released: a
// pending window counts as open to the map and the level, which then take no
// input, so left waiting it would never be shown and the screen would hang.
void DialogWindowManager::showPendingIfFree() {
    if (!mPending || !mVisible.empty()) return;
    mDimHeir = mPending;
    mPending->show(false);
}

float DialogWindowManager::dimPresence(const DialogWindow* window) const {
    // A window closing for a queued one, and the queued one coming up, hold
    // the full dim between them.
    if (mPending && window->mState == DialogWindow::Hiding) return 1.0f;
    if (window == mDimHeir && window->mState == DialogWindow::Showing) return 1.0f;
    return window->presence();
}

float DialogWindowManager::dimBeneath(const DialogWindow* window) const {
    // From the top down: the darkness beneath each window is the dim of the
    // most present window at or above it; each layer adds what the layers
    // above have not already darkened.
    float above = 0.0f;  // darkness the higher layers give
    for (auto it = mVisible.rbegin(); it != mVisible.rend(); ++it) {
        const DialogWindow* entry = *it;
        if (!entry->dimsBehind()) continue;
        const float beneath = std::max(above, kWindowDim * std::min(1.0f, std::max(0.0f, dimPresence(entry))));
        if (entry == window) return above >= 1.0f ? 0.0f : 1.0f - (1.0f - beneath) / (1.0f - above);
        above = beneath;
    }
    return 0.0f;
}

void DialogWindowManager::update(float dt) {
    const std::vector<DialogWindow*> visible = mVisible;
    for (DialogWindow* window : visible) {
        // A window closed or destroyed by an earlier one's update is skipped.
        if (contains(mVisible, window)) window->update(dt);
    }

    std::vector<DialogWindow*> released;
    {
        std::lock_guard<std::mutex> lock(mWindowsLock);
        for (auto it = mWindows.begin(); it != mWindows.end();) {
            if ((*it)->mReleased) {
                released.push_back(*it);
                it = mWindows.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (DialogWindow* window : released) {
        if (mPending == window) mPending = nullptr;
        if (mDimHeir == window) mDimHeir = nullptr;
        eraseFirst(mVisible, window);
    }
    // Nobody holds a released window any more: freeing it here keeps its
    // widget tree from piling up in the UI manager.
    for (DialogWindow* window : released) delete window;
    showPendingIfFree();
}

void DialogWindowManager::hideAllForcibly() {
    mPending = nullptr;
    mDimHeir = nullptr;
    const std::vector<DialogWindow*> visible = mVisible;
    mVisible.clear();
    for (DialogWindow* window : visible) window->closeForcibly();
    if (QV::UIManager* ui = QV::UIManager::instancePointer()) ui->hideAllForcibly();
}

void hideWindowsForcibly() {
    if (DialogWindowManager* windows = DialogWindowManager::instancePointer()) {
        windows->hideAllForcibly();
    } else if (QV::UIManager* ui = QV::UIManager::instancePointer()) {
        ui->hideAllForcibly();
    }
}
