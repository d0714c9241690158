#include "dialogs/dialog_window.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "dialogs/dialog_window_listener.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/panel_follower.h"
#include "dialogs/window_dim.h"
#include "file_system.h"
#include "format_string.h"
#include "flow/game_state_manager.h"
#include "flow/layout_markers.h"
#include "log_system.h"
#include "report_assert.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

namespace {

void stopTree(AE::ISceneNode* node) {
    node->stop(false);
    for (AE::ISceneNode* child : node->mChildren) stopTree(child);
}

}  // namespace

DialogWindow::DialogWindow(const std::string& resource, const std::string& windowName,
                           const std::string& childName, Build when)
    : mResource(resource), mWindowName(windowName), mChildName(childName), mBuilt(false) {
    // Said when the window is made, built or not: the log reads the same either way.
    QV::logLine(QV::formatString("loading ui: %s", resource.c_str()));
    if (when == Build::Now) build();
    if (DialogWindowManager* manager = DialogWindowManager::instancePointer()) manager->registerWindow(this);
}

DialogWindow::DialogWindow(AE::ISceneNode* scene, const std::string& name) : mScene(scene), mResource(name) {
    attachScene(name);
    if (DialogWindowManager* manager = DialogWindowManager::instancePointer()) manager->registerWindow(this);
}

void DialogWindow::build() {
    if (mBuilt) return;
    mBuilt = true;
    mRoot = QV::UIManager::instance()->loadUI(mResource, mWindowName, nullptr, "default");
    mRoot->hideForcibly();
    mAuthoredPlace = mRoot->getPosition();
    QV::UIWidget* child = mRoot->findChild(mChildName);
    if (!child || child->getType() != QV::kUISceneNode) {
        // The description lacks it: the report names its file.
        const QV::ContentFileScope description(mResource, "default");
        QV_FATAL(QV::formatString("Window '%s' has no scene widget '%s'", mResource.c_str(),
                                  mChildName.c_str()));
    }
    auto* sceneWidget = static_cast<QV::UISceneNode*>(child);
    mScene = sceneWidget->getNode();
    if (!mScene) {
        QV_FATAL(QV::formatString("Window '%s' has no scene: ", mResource.c_str()) + sceneWidget->mSceneError);
    }
    attachScene(mResource);
    // The dim comes first: components draw in order, before the children.
    mRoot->addComponent(new WindowDim(this));
    // The widgets follow the node that "show" animates.
    if (mPanel) mRoot->addComponent(new PanelFollower(child, mPanel));
    adaptWidgetLayout(mRoot);  // not the virtual: a window built in its constructor is not made yet
    placeForScreen();
    onBuilt();
}

QV::UIWidget* DialogWindow::requireWidget(const std::string& name) {
    QV::UIWidget* widget = mRoot ? mRoot->findChild(name) : nullptr;
    if (!widget) {
        // A window built from a scene alone has no description to name.
        const QV::ContentFileScope description(mRoot ? QV::contentFileText(mResource, "default") : std::string());
        QV_FATAL(QV::formatString("Window '%s' has no widget '%s'", mResource.c_str(), name.c_str()));
    }
    return widget;
}

void DialogWindow::listenTo(AE::Marker* marker) {
    if (!marker) return;
    marker->addListener(this);
    if (std::find(mListenedMarkers.begin(), mListenedMarkers.end(), marker) == mListenedMarkers.end()) {
        mListenedMarkers.push_back(marker);
    }
}

void DialogWindow::connectClicked(QV::UIWidget* button, QV::IFunction* callback) {
    button->connect("clicked", callback);
}

void DialogWindow::attachScene(const std::string& name) {
    if (!mScene) QV_FATAL(QV::formatString("Window '%s' has no scene", name.c_str()));
    stopTree(mScene);
    // A window that cannot play both would never open or never close.
    mShowMarker = mScene->getMarker("show");
    mHideMarker = mScene->getMarker("hide");
    if (!mShowMarker || !mHideMarker) {
        QV_FATAL(QV::formatString("Window '%s' needs the markers 'show' and 'hide'", name.c_str()));
    }
    listenTo(mShowMarker);
    listenTo(mHideMarker);
    const std::vector<AE::Marker::Entry*>& shown = mShowMarker->getEntries();
    if (!shown.empty()) mPanel = shown.front()->node;
    if (AE::Marker* init = mScene->getMarker("init")) init->play(true);
}

DialogWindow::~DialogWindow() {
    if (mDestroyed) *mDestroyed = true;
    // The scene outlives the window until the UI manager removes the tree:
    // no marker end may reach the window after this.
    stopListening();
    // The UI manager deletes the tree (and with it the scene) at its next update.
    if (mRoot) mRoot->mMarkedForRemoval = true;
    if (DialogWindowManager* manager = DialogWindowManager::instancePointer()) {
        manager->unregisterWindow(this);
    }
}

void DialogWindow::stopListening() {
    for (AE::Marker* marker : mListenedMarkers) marker->removeListener(this);
    mListenedMarkers.clear();
}

void DialogWindow::show(bool queued) {
    if (mState == Shown || mState == Showing) return;
    build();
    if (!queued) {
        // The last close left the buttons disabled, and a disabled widget that
        // is shown leaves its faces and caption as hiding left them: unseen.
        // Enabled while the tree is shown, the window comes up whole; they take
        // no click until "show" has ended.
        setInputEnabled(true, nullptr);
        showTree();
        mHideMarker->stop(false);
        mShowMarker->play(true);
        if (mState != Showing) {
            mState = Showing;
            setInputEnabled(false, nullptr);
        }
    }
    if (DialogWindowManager* manager = DialogWindowManager::instancePointer()) {
        manager->showWindow(this, queued);
    }
}

void DialogWindow::hide() {
    if (mState != Shown) return;
    mShowMarker->stop(false);
    mHideMarker->play(true);
    mState = Hiding;
    setInputEnabled(false, nullptr);
}

void DialogWindow::closeForcibly() {
    if (!mBuilt) {
        mState = Hidden;
        return;
    }
    mShowMarker->stop(false);
    mHideMarker->stop(false);
    mState = Hidden;
    setInputEnabled(false, nullptr);
    hideTree();
}

void DialogWindow::relayout() {
    // A window over a bare scene leaves its layout to the scene's owner; one
    // not built yet is laid out when it is.
    if (!mRoot) return;
    adaptWidgetLayout(mRoot);
    placeForScreen();
}

void DialogWindow::placeForScreen() {
    // Window scripts place their windows on the 1280 x 720 landscape screen.
    constexpr float kAuthoredWidth = 1280.0f;
    constexpr float kAuthoredHeight = 720.0f;
    if (!mRoot) return;
    QV::Vector2<float> at = mAuthoredPlace;
    const GameStateManager* states = GameStateManager::instancePointer();
    if (states && states->getOrientation() == 1) {
        const QV::Vector2<float> screen = states->getDesignScreenSize();
        at.x += (screen.x - kAuthoredWidth) * 0.5f;
        at.y += (screen.y - kAuthoredHeight) * 0.5f;
    }
    mRoot->setPosition(at);
}

template <typename Call>
bool DialogWindow::tellListeners(Call call) {
    bool destroyed = false;
    mDestroyed = &destroyed;
    for (DialogWindowListener* listener : listeners()) {
        // A listener that left the list (or died) meanwhile is not told.
        if (!hasListener(listener)) continue;
        call(listener);
        if (destroyed) return false;
    }
    mDestroyed = nullptr;
    return true;
}

bool DialogWindow::becomeShown() {
    mState = Shown;
    setInputEnabled(true, nullptr);
    // Scripts wait for this line before they press the window's buttons.
    QV::logLine(QV::formatString("Window shown: %s", mResource.c_str()));
    return tellListeners([this](DialogWindowListener* l) { l->onWindowShown(this); });
}

void DialogWindow::onMarkerFinished(AE::Marker* marker) {
    if (mState == Showing && marker == mShowMarker) {
        becomeShown();
    } else if (mState == Hiding && marker == mHideMarker) {
        mState = Hidden;
        setInputEnabled(false, nullptr);
        hideTree();
        tellListeners([this](DialogWindowListener* l) { l->onWindowClosed(this); });
    }
}

void DialogWindow::addListener(DialogWindowListener* listener) {
    if (!listener) return;
    std::lock_guard<std::mutex> lock(mListenersLock);
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) {
        mListeners.push_back(listener);
    }
}

void DialogWindow::removeListener(DialogWindowListener* listener) {
    std::lock_guard<std::mutex> lock(mListenersLock);
    auto it = std::find(mListeners.begin(), mListeners.end(), listener);
    if (it != mListeners.end()) mListeners.erase(it);
}

std::vector<DialogWindowListener*> DialogWindow::listeners() const {
    std::lock_guard<std::mutex> lock(mListenersLock);
    return mListeners;
}

bool DialogWindow::hasListener(DialogWindowListener* listener) const {
    std::lock_guard<std::mutex> lock(mListenersLock);
    return std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end();
}

void DialogWindow::setInputEnabled(bool enabled, QV::UIWidget* widget) {
    if (!widget) widget = mRoot;
    if (!widget) return;
    if (widget->getType() == QV::kUIButton) {
        if (enabled && !widget->isEnabled()) widget->enable();
        if (!enabled && widget->isEnabled()) widget->disable();
        // A button held down when its window stops taking input lets the mouse go.
        QV::UIManager* ui = QV::UIManager::instancePointer();
        if (ui && ui->getCapturedWidget() == widget) ui->setCapturedWidget(nullptr);
    }
    const std::vector<QV::UIWidget*> children = widget->getChildren();
    for (QV::UIWidget* child : children) setInputEnabled(enabled, child);
}

float DialogWindow::presence() const {
    if (mState == Hidden) return 0.0f;
    return mPanel ? float(mPanel->mWorldColor.a) / 255.0f : 1.0f;
}

bool DialogWindow::dimsBehind() const { return mRoot && mRoot->isModal(); }

void DialogWindow::showTree() {
    if (mRoot) mRoot->showForcibly();
}

void DialogWindow::hideTree() {
    if (mRoot) mRoot->hideForcibly();
}
