/*
 * Builds and drives the tutorial panel from the "tutorial_window_ui" layout. The constructor loads
 * the layout and adds the blackout renderer as the root's first child. It also wires the close
 * button and finds the scene with its required "show" and "hide" markers, leaving everything
 * hidden. show plays the setup markers, makes the root visible and starts "show", then aims the
 * panel through setTarget, which tries direction markers until the panel fits on screen. When
 * "show" ends the listener hears the window is shown; when "hide" ends the window hides and the
 * listener hears it closed.
 */
#include "tutorial/tutorial_window.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "format_string.h"
#include "function.h"
#include "report_assert.h"
#include "tutorial/blackout.h"
#include "tutorial/tutorial_window_listener.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"

namespace {

// Keeps the close button on the panel's corner wherever the arrow markers
// put the panel (the button is a widget, the panel a scene node).
class CloseButtonFollower : public QV::UIComponent {
public:
    CloseButtonFollower(QV::UIWidget* button, AE::ISceneNode* corner) : mButton(button), mCorner(corner) {}
    // Each update centres the button on the corner node, relative to the owner's world position.
    // Example: a corner at (300, 120), an owner at (200, 100) and a 40x40 button give (80, 0).
    void update(float) override {
        if (!mButton || !mCorner) return;
        const QV::Vector2<float> size = mButton->getSize();
        mButton->setPosition(QV::Vector2<float>(mCorner->mWorldPosition.x - mOwner->getWorldPosition().x - size.x / 2,
                                                mCorner->mWorldPosition.y - mOwner->getWorldPosition().y - size.y / 2));
    }

private:
    QV::UIWidget* mButton;
    AE::ISceneNode* mCorner;
};

AE::Marker* requireMarker(AE::ISceneNode* scene, const char* name) {
    AE::Marker* marker = scene ? scene->findMarker(name) : nullptr;
    // A missing "show" or "hide" marker is fatal here rather than returned as null.
    if (!marker) QV_FATAL(QV::formatString("tutorial_window_ui has no marker '%s'", name));
    return marker;
}

bool isPlaying(const AE::Marker* marker) { return marker && marker->getState() == AE::Marker::kPlaying; }

// Where a node of the scene stands from the scene's origin, at rest (the show's scaling aside).
QV::Vector2<float> placeInScene(const AE::ISceneNode* node) {
    QV::Vector2<float> at;
    // Sums the local positions up the parent chain; any scale is ignored.
    for (; node; node = node->mParent) at = at + node->getPosition();
    return at;
}

}  // namespace

TutorialWindow::BlackoutRenderer::BlackoutRenderer(QV::UIWidget* parent) : QV::UIWidget("blackout", parent) {
    mModal = false;
}

TutorialWindow::BlackoutRenderer::~BlackoutRenderer() { delete mBlackout; }

void TutorialWindow::BlackoutRenderer::drawSelf() {
    // Draws only while visible; show makes the renderer visible, and the end of the hide animation
    // hides it again.
    if (mBlackout && isVisible()) mBlackout->draw();
}

void TutorialWindow::BlackoutRenderer::update(float frameTime) {
    if (mBlackout) mBlackout->update(frameTime);
}

TutorialWindow::TutorialWindow(bool arrowShown, bool closeButtonShown, TutorialWindowListener* listener)
    : mArrowShown(arrowShown ? 1 : 0), mCloseButtonShown(closeButtonShown ? 1 : 0), mListener(listener) {
    mRoot = QV::UIManager::instance()->loadUI("tutorial_window_ui", "TutorialWindow", nullptr, "default");
    mRoot->mModal = true;
    mRenderer = new BlackoutRenderer(nullptr);
    mRenderer->setVisible(false);  // until the window shows
    // Index 0, so the blackout is drawn beneath the panel.
    mRoot->addChild(mRenderer, 0);
    QV::UIWidget* close = mRoot->findChild("btnClose");
    if (close) close->connect("clicked", new QV::Function<TutorialWindow>(this, &TutorialWindow::onCloseClicked));
    QV::UIWidget* gui = mRoot->findChild("gui");
    if (!gui || gui->getType() != QV::kUISceneNode) QV_FATAL("tutorial_window_ui has no scene widget 'gui'");
    mScene = static_cast<QV::UISceneNode*>(gui)->getNode();
    // Stops the scene so that nothing plays before show.
    mScene->stop(true);
    mShowMarker = requireMarker(mScene, "show");
    mHideMarker = requireMarker(mScene, "hide");
    mShowMarker->addListener(this);
    mHideMarker->addListener(this);
    // The follower is added only when a close button exists; with no "#closeCorner" node its
    // update does nothing.
    if (close) mRoot->addComponent(new CloseButtonFollower(close, mScene->findNode("#closeCorner")));
    mRoot->hideForcibly();
    // Without an arrow, the "center" marker is played if the scene has one.
    if (!mArrowShown) playIfPresent("center");
    setAuraVisible(true);
}

TutorialWindow::~TutorialWindow() {
    // The scene lives until the UI manager removes the tree: no marker end may reach us.
    mShowMarker->removeListener(this);
    mHideMarker->removeListener(this);
    // The tree is only marked here; the UI manager removes it later, and the renderer it owns goes
    // with it.
    mRoot->mMarkedForRemoval = true;
}

void TutorialWindow::playIfPresent(const std::string& name) {
    if (AE::Marker* marker = mScene->findMarker(name)) marker->play(true);
}

bool TutorialWindow::isHiding() const { return isPlaying(mHideMarker); }
bool TutorialWindow::isShowing() const { return isPlaying(mShowMarker); }

void TutorialWindow::setText(const std::string& textId) {
    AE::ISceneNode* node = mScene->findNode("#text");
    if (!node || node->getType() != AE::kTextNode) return;
    auto* text = static_cast<AE::TextSceneNode*>(node);
    text->mTranslate = true;
    text->setText(textId);
    text->refreshText();
}

void TutorialWindow::setBlackout(Blackout* blackout) {
    // Replacing a blackout deletes the old one; passing the same pointer again keeps it.
    if (mRenderer->mBlackout != blackout) delete mRenderer->mBlackout;
    mRenderer->mBlackout = blackout;
}

void TutorialWindow::setAuraVisible(bool visible) {
    if (AE::ISceneNode* aura = mScene->findNode("#aura")) aura->setEnabled(visible);
}

void TutorialWindow::show(const QV::Vector2<float>& target) {
    playIfPresent("init");
    playIfPresent(mArrowShown ? "show_arrow" : "hide_arrow");
    playIfPresent(mCloseButtonShown ? "show_button" : "hide_button");
    if (QV::UIWidget* close = mRoot->findChild("btnClose")) {
        // Keeps the button's enabled and visible state in line with mCloseButtonShown.
        if (mCloseButtonShown && !close->isEnabled()) close->enable();
        if (!mCloseButtonShown && close->isEnabled()) close->disable();
        close->setVisible(mCloseButtonShown != 0);
    }
    mRoot->showForcibly();
    mRenderer->setVisible(true);
    mShowMarker->play(true);
    setTarget(target);
}

bool TutorialWindow::panelOnScreen() const {
    const AE::ISceneNode* panel = mScene->findNode("#panel");
    if (!panel) return true;
    const QV::Vector2<float> screen = tutorialScreenSize();
    // The panel's screen rectangle: the target plus the panel's rest offset, extended by its size.
    const QV::Vector2<float> from = mTarget + placeInScene(panel), to = from + panel->getSize();
    float left = from.x, top = from.y, right = to.x, bottom = to.y;
    const QV::UIWidget* close = mRoot->findChild("btnClose");
    const AE::ISceneNode* corner = mScene->findNode("#closeCorner");
    if (mCloseButtonShown && close && corner) {
        // Where the follower puts it, as large as the faces it draws.
        const QV::Vector2<float> at = mTarget + placeInScene(corner) - close->getSize() * 0.5f;
        QV::Vector2<float> size = close->getSize();
        for (const QV::UIWidget* face : close->mChildren) {
            size.x = std::max(size.x, face->getSize().x);
            size.y = std::max(size.y, face->getSize().y);
        }
        left = std::min(left, at.x);
        top = std::min(top, at.y);
        right = std::max(right, at.x + size.x);
        bottom = std::max(bottom, at.y + size.y);
    }
    // Example: on a 1280x720 screen, a panel reaching x = 1350 does not fit.
    return left >= 0.0f && top >= 0.0f && right <= screen.x && bottom <= screen.y;
}

void TutorialWindow::pointPanel(const std::string& directions) {
    size_t from = 0;
    for (;;) {
        const size_t comma = directions.find(',', from);
        // Plays the comma-separated markers in turn and stops at the first whose panel fits, or
        // after the last. For "0,0_high", "0_high" is tried only if "0" does not fit.
        playIfPresent(directions.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos || panelOnScreen()) return;
        from = comma + 1;
    }
}

void TutorialWindow::setTarget(const QV::Vector2<float>& target) {
    // The blackout follows the target even when no arrow is shown.
    if (mRenderer->mBlackout) mRenderer->mBlackout->place(target);
    mTarget = target;
    if (mArrowShown) {
        // Orientation 1 picks the portrait markers and any other value the landscape ones; the
        // root stands at the target.
        pointPanel(mArrowMarkers[tutorialOrientation() == 1 ? 1 : 0]);
        mRoot->setPosition(mTarget);
    } else {
        const QV::Vector2<float> screen = tutorialScreenSize();
        // Without an arrow the window stands at the screen's centre.
        mRoot->setPosition(QV::Vector2<float>(screen.x / 2, screen.y / 2));
    }
}

void TutorialWindow::close() {
    // A repeated close does not restart the hide animation.
    if (!isPlaying(mHideMarker)) mHideMarker->play(true);
}

void TutorialWindow::onCloseClicked() {
    // Clicks during the show or hide animation are ignored.
    if (isPlaying(mHideMarker) || isPlaying(mShowMarker)) return;
    mHideMarker->play(true);
}

void TutorialWindow::onMarkerFinished(AE::Marker* marker) {
    if (marker == mShowMarker) {
        if (mListener) mListener->onWindowShown();
        return;
    }
    // Any other marker ending here is "hide", the only other one listened to, so the window hides
    // before the listener runs.
    mRenderer->setVisible(false);
    mRoot->hideForcibly();
    // The lesson may delete the window in here: nothing of it is touched afterwards.
    if (TutorialWindowListener* listener = mListener) listener->onWindowClosed();
}
