#pragma once

#include <mutex>
#include <vector>

#include "dialogs/dialog_window_listener.h"
#include "singleton.h"

class DialogWindow;

// Lists every window, keeps the windows on screen (the last one on top), lets
// at most one window wait until the screen is free, and updates the visible
// windows. It never owns a window; released windows it forgets and frees.
// Windows are built (and so listed) by loading jobs too, while the frame
// walks the list: the list is locked. Showing, hiding and updating happen on
// the main thread only.
class DialogWindowManager : public QV::Singleton<DialogWindowManager>, public DialogWindowListener {
public:
    DialogWindowManager() = default;
    ~DialogWindowManager() override;

    void registerWindow(DialogWindow* window);
    void unregisterWindow(DialogWindow* window);
    void showWindow(DialogWindow* window, bool queued);
    void onWindowClosed(DialogWindow* window) override;
    void update(float dt);
    // What a state does when it leaves: every window on screen is closed at
    // once without an answer, the waiting one is dropped (never shown later),
    // then every root of the UI manager is hidden.
    void hideAllForcibly();

    // A window is open: one is on screen or one waits.
    bool isWindowOpen() const { return !mVisible.empty() || mPending; }
    bool isOnTop(const DialogWindow* window) const {
        return !mVisible.empty() && mVisible.back() == window;
    }
    // How dark (0..1 black) the layer beneath a window on screen is drawn. The
    // layers together darken what lies behind every window by kWindowDim times
    // the fade of the most present window, and a lower window by the fade of
    // those above it: a window over a window keeps the one dim, nothing is
    // darkened twice, and a window queued behind a closing one takes over
    // its dim without a flicker.
    float dimBeneath(const DialogWindow* window) const;

    // Every listed window, in construction order: a copy, as a job may list one meanwhile.
    std::vector<DialogWindow*> windows() const;
    // The listener leaves every listed window.
    void removeListenerEverywhere(DialogWindowListener* listener);

    std::vector<DialogWindow*> mVisible;  // shown or showing, in the order shown
    DialogWindow* mPending = nullptr;

private:
    mutable std::mutex mWindowsLock;
    std::vector<DialogWindow*> mWindows;  // construction order; not owned; under mWindowsLock

    // The waiting window goes up once nothing is on screen, however the screen emptied.
    void showPendingIfFree();
    // The window's share of the dim, with the hand-over of a queued window.
    float dimPresence(const DialogWindow* window) const;

    // The queued window that took over the dim of the one it waited for.
    const DialogWindow* mDimHeir = nullptr;
};

// How dark the screen behind windows gets.
constexpr float kWindowDim = 0.45f;

// The manager's hideAllForcibly when there is a manager, else the UI manager's.
void hideWindowsForcibly();
