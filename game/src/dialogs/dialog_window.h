#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "animationeditor/marker.h"
#include "function.h"
#include "vector2.h"

namespace AE {
class ISceneNode;
}
namespace QV {
class UIWidget;
}
class DialogWindowListener;

// A pop-up window: a widget tree loaded from a UI script whose scene plays
// "show" when the window opens and "hide" when it closes. Its buttons take
// clicks only while it is shown; it closes with a result its listeners read.
class DialogWindow : public AE::MarkerListener {
public:
    enum State : int32_t { Shown = 0, Hidden = 1, Showing = 2, Hiding = 3 };
    // When the widget tree and scene are made: at construction, or when the
    // window first opens (most windows of a session are never opened, and an
    // unopened one holds no widgets, scene or pictures).
    enum class Build { Now, OnFirstOpen };

    // Loads the UI script `resource` (table `windowName`, package "default")
    // as a root widget and takes the scene of its scene widget `childName`;
    // with OnFirstOpen only when the window first opens (`build`).
    DialogWindow(const std::string& resource, const std::string& windowName,
                 const std::string& childName, Build when = Build::Now);
    ~DialogWindow() override;
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    void onMarkerFinished(AE::Marker* marker) override;
    // Opens the window; queued lets the manager hold it back while other
    // windows are on screen.
    virtual void show(bool queued);
    // Starts closing; only a shown window closes.
    virtual void hide();
    // Takes the window off screen at once, in whatever state it is, without
    // telling its listeners: a state that leaves drops its windows unanswered.
    void closeForcibly();
    // The layout markers of the window's scenes, and its place on the screen.
    virtual void relayout();
    // Called each frame while the window is on screen.
    virtual void update(float /*dt*/) {}

    // Makes the widget tree and the scene now, then lets the window take its
    // nodes and apply what it was told before; nothing once they are made.
    void build();
    bool isBuilt() const { return mBuilt; }

    // A loading job adds listeners to the windows it builds while the frame
    // may make a dying listener leave every window: the list is locked.
    void addListener(DialogWindowListener* listener);
    void removeListener(DialogWindowListener* listener);
    std::vector<DialogWindowListener*> listeners() const;
    // Enables or disables the buttons of a widget subtree (null: the whole window).
    void setInputEnabled(bool enabled, QV::UIWidget* widget);
    // How much of the window is on screen (0..1): the opacity of the node its
    // "show" animates, which fades in on show and out on hide.
    float presence() const;
    // A window with a modal widget tree darkens what lies behind it.
    bool dimsBehind() const;

    QV::UIWidget* mRoot = nullptr;      // owned by the UI manager
    AE::ISceneNode* mScene = nullptr;   // owned by the scene widget
    int32_t mState = Hidden;
    AE::Marker* mShowMarker = nullptr;
    AE::Marker* mHideMarker = nullptr;
    bool mReleased = false;  // set by an owner that gives the window up
    int32_t mResult = 0;

protected:
    // A window over a bare scene, without a widget tree: its scene is updated
    // and drawn by whoever owns it.
    DialogWindow(AE::ISceneNode* scene, const std::string& name);

    // The window's own part of `build`: its buttons, the nodes it fills, and
    // whatever it was told before it was built. A window that has one passes
    // OnFirstOpen to this base and calls `build` itself when it is to be built now.
    virtual void onBuilt() {}

    // The widget of that name in the window; a window resource that lacks it is fatal.
    QV::UIWidget* requireWidget(const std::string& name);
    // Makes the window a listener of the marker; the destructor leaves every
    // marker listened to this way, so a marker that ends after the window is
    // gone (its scene lives until the UI manager's next update) tells no one.
    // A window that swaps mShowMarker or mHideMarker listens to the new one here.
    void listenTo(AE::Marker* marker);
    // Leaves every marker listened to; a window that owns its scene calls it
    // before deleting the scene.
    void stopListening();
    // Puts the window where its UI script places it on the landscape screen;
    // upright, at the same place relative to the screen's centre.
    void placeForScreen();
    // The window has finished appearing: it takes input, logs "Window shown:
    // <UI description>" and tells its listeners. False when a listener
    // deleted the window meanwhile.
    bool becomeShown();
    // Binds the button's "clicked" to a member operation of the window.
    template <class T>
    void bindButton(const std::string& name, T* window, void (T::*method)()) {
        connectClicked(requireWidget(name), new QV::Function<T>(window, method));
    }

private:
    void connectClicked(QV::UIWidget* button, QV::IFunction* callback);
    void attachScene(const std::string& name);
    void showTree();
    void hideTree();
    // False when a listener deleted the window.
    template <typename Call>
    bool tellListeners(Call call);

    bool hasListener(DialogWindowListener* listener) const;

    mutable std::mutex mListenersLock;
    std::vector<DialogWindowListener*> mListeners;  // not owned; under mListenersLock
    std::vector<AE::Marker*> mListenedMarkers;  // not owned
    AE::ISceneNode* mPanel = nullptr;          // the node "show" animates; in mScene
    // Set while listeners are told: a listener may delete the window.
    bool* mDestroyed = nullptr;
    std::string mResource;  // for error messages, and the UI script to build from
    std::string mWindowName;
    std::string mChildName;
    bool mBuilt = true;
    QV::Vector2<float> mAuthoredPlace;  // the root's place as the UI script gives it
};
