// The episode map's camera: scrolling by drag, wheel and inertia, the glide
// back into the bounds, and the arrows that page to the other episodes.
#include "flow/main_mode_map_state.h"

#include <cmath>

#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_node.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "flow/map_state_helpers.h"
#include "format_string.h"
#include "input_manager.h"
#include "log_system.h"
#include "mouse_device.h"
#include "ui/ui_controller.h"
#include "ui/ui_manager.h"

using namespace map_state;

namespace {

// Speed in map units per second at which a settling camera moves back inside its bounds; at dt =
// 0.02 that is a 6-unit step per frame.
constexpr float kGlideSpeed = 300.0f;
// Velocity added on the y axis for each wheel event: a positive wheel value gives -2000, moving
// the camera up the map, and a negative one gives +2000.
constexpr float kWheelImpulse = 2000.0f;

// A widget (a window's button, the top panel's) took this frame's press.
bool pressTakenByWidget() {
    // No UI manager or no PC controller counts as "not taken", so the map keeps the press; only a
    // nonzero last result from the controller keeps the drag from starting.
    const QV::UIManager* ui = QV::UIManager::instancePointer();
    const QV::UIPCController* controller = ui ? ui->getPCController() : nullptr;
    return controller && controller->mLastResult != 0;
}

}  // namespace

// Each marker on the camera node is read by its name into mCameraConfig, which holds the raw
// portrait and landscape bounds and the overscroll; without a camera the config keeps its earlier
// values.
void MainModeMapState::readCameraBounds() {
    if (!mCamera) return;
    for (const AE::Marker* marker : mCamera->mMarkers) readCameraMarker(marker->mName, &mCameraConfig);
}

// Without a camera the position reads as the origin, and setCameraPosition below ignores the call,
// so every caller works on a map that has no camera.
QV::Vector2<float> MainModeMapState::getCameraPosition() const {
    return mCamera ? mCamera->getPosition() : QV::Vector2<float>();
}

void MainModeMapState::setCameraPosition(const QV::Vector2<float>& position) {
    if (mCamera) mCamera->setPosition(position);
}

// Maps a screen point to map coordinates: its offset from the screen centre is divided by the
// camera's zoom, then added to the map point that sits at the centre. For example, with a
// 1000-wide design, view.x = -200, zoom 2 and screen.x = 700: (500 + 200) + 200 / 2 = 800. A zero
// scale counts as 1 to avoid a division by zero. Without a camera the point comes back as given.
QV::Vector2<float> MainModeMapState::scenePoint(const QV::Vector2<float>& screen) const {
    if (!mCamera) return screen;
    const QV::Vector2<float> size = designSize();
    const QV::Camera view = mCamera->getWorldTransform();
    const float zx = mCamera->getScale().x != 0.0f ? mCamera->getScale().x : 1.0f;
    const float zy = mCamera->getScale().y != 0.0f ? mCamera->getScale().y : 1.0f;
    return QV::Vector2<float>((size.x / 2 - view.x) + (screen.x - size.x / 2) / zx,
                              (size.y / 2 - view.y) + (screen.y - size.y / 2) / zy);
}

// A missing button (null group entry or out-of-range index) or a missing camera falls back to the
// bounds' minimum corner.
QV::Vector2<float> MainModeMapState::cameraPositionForLevel(int32_t part, int32_t level) const {
    AE::ISceneNode* button = buttonAt(part, level);
    if (!button || !mCamera) return QV::Vector2<float>(mBounds.minX, mBounds.minY);
    return cameraPositionFor(worldPoint(button));
}

// Gives the camera position that centres the point on screen, clamped to mBounds. For a point x =
// 900 with a 1000-wide design at zoom 1, that is 900 - 500 = 400, then limited to [minX, maxX].
// Because of the clamp, a point near the map's edge comes out off-centre.
QV::Vector2<float> MainModeMapState::cameraPositionFor(const QV::Vector2<float>& point) const {
    if (!mCamera) return QV::Vector2<float>(mBounds.minX, mBounds.minY);
    const QV::Vector2<float> size = designSize();
    const float zx = mCamera->getScale().x != 0.0f ? mCamera->getScale().x : 1.0f;
    const float zy = mCamera->getScale().y != 0.0f ? mCamera->getScale().y : 1.0f;
    return QV::Vector2<float>(clampTo(point.x - size.x / 2 / zx, mBounds.minX, mBounds.maxX),
                              clampTo(point.y - size.y / 2 / zy, mBounds.minY, mBounds.maxY));
}

void MainModeMapState::placeCameraAtStart() {
    if (!mCamera) return;
    GameStateManager* states = GameStateManager::instancePointer();
    // The raw config bounds are used here, not mBounds, because a page turn lands at the map's
    // real edge; the glide then brings the camera into mBounds.
    const CameraBounds& raw = states && states->getOrientation() ? mCameraConfig.portrait : mCameraConfig.landscape;
    // A page turn lands at that edge of the map, wherever the old camera stood
    // (the origin is a place on our maps, not a missing value).
    if (mCameraJump != 0) {
        // The next arrow (jump 1) lands at the raw bottom, maxY; the previous arrow (jump 2) lands
        // at the raw top, minY. Both use the left edge. The jump is consumed so that later builds
        // do not repeat it.
        mCameraStart = QV::Vector2<float>(raw.minX, mCameraJump == 1 ? raw.maxY : raw.minY);
        mCameraJump = 0;
    }
    // A start of exactly (0, 0), as showEpisode and startOver leave it, is replaced by the view
    // centred on the current level; any other kept start, such as the position unload saved, is
    // reused as it is.
    if (mCameraStart.x == 0.0f && mCameraStart.y == 0.0f)
        mCameraStart = cameraPositionForLevel(mMode->getCurrentPart(), mMode->getCurrentLevel());
    setCameraPosition(mCameraStart);
    // A start outside the bounds (a page turn's edge) glides in.
    mSettling = true;
}

// The glide's own test: a whole-number part outside the bounds' glides.
bool MainModeMapState::isCameraAtRest() const {
    // Without a camera there is nothing to wait for. The comparison truncates like the glide in
    // updateScrolling, so, for example, c.x = 10.7 against minX = 10.2 counts as inside, because
    // both truncate to 10.
    if (!mCamera) return true;
    if (mDragging || mInertia) return false;
    const QV::Vector2<float> c = getCameraPosition();
    const auto inside = [](float v, float low, float high) {
        return std::trunc(v) >= std::trunc(low) && std::trunc(v) <= std::trunc(high);
    };
    return inside(c.x, mBounds.minX, mBounds.maxX) && inside(c.y, mBounds.minY, mBounds.maxY);
}

// Per frame: mouse input, only while no walk and no award flight runs, drives a drag, a fling or
// the wheel. Inertia then moves the camera, the limits clamp it with an overscroll margin, the
// settle glide pulls it back inside, and the result is written as whole numbers. It also runs with
// dt = 0 after builds and layout changes, to apply the bounds at once.
void MainModeMapState::updateScrolling(float dt) {
    if (!mCamera) return;
    QV::InputManager* input = QV::InputManager::instancePointer();
    QV::MouseDevice* mouse = input ? input->getMouse() : nullptr;
    QV::Vector2<float> c = getCameraPosition();
    QV::Vector2<float> m;
    if (mouse) {
        const QV::Vector2<int> p = input->getMousePosition();
        m = QV::Vector2<float>(float(p.x), float(p.y));
    }
    if (mouse && mMovePhase == 0 && !mAwardFlights) {
        if (mDragging) {
            if (input->isMouseReleased()) {
                mDragging = false;
                mSettling = true;
                // The fling speed comes from the last drag point, the release point and dt; a zero
                // result means the camera stops with no inertia and only the glide may run.
                mVelocity = releaseVelocity(mDragLast, m, dt);
                mInertia = mVelocity.x != 0.0f || mVelocity.y != 0.0f;
            } else {
                // The camera moves opposite to the pointer so the map follows it: a pointer moving
                // 10 units right moves the camera 10 units left.
                c.x += mDragLast.x - m.x;
                c.y += mDragLast.y - m.y;
                mDragLast = m;
            }
        } else {
            if (input->isMousePressed()) {
                const bool overInterface = mInterfaceScene && mInterfaceScene->hitTest(int(m.x), int(m.y), false);
                // An arrow takes a press that lands on it with the pointer's move, before it shows hover.
                const auto arrowTakes = [](const MapButton* arrow) {
                    return arrow && (arrow->getState() != MapButton::Regular || arrow->isUnderPointer());
                };
                const bool overArrow = arrowTakes(mNextButton) || arrowTakes(mPrevButton);
                // Returning here also skips inertia, the limits and the camera write for this
                // frame, leaving the camera where it stood.
                if (overArrow) return;
                if (!overInterface && !pressTakenByWidget()) {
                    // A new drag zeroes any fling velocity and turns settling off, so the glide
                    // does not pull against the pointer while it drags.
                    mVelocity = QV::Vector2<float>(0.0f, 0.0f);
                    mDragging = true;
                    mSettling = false;
                    mDragLast = m;
                }
            }
            const int32_t wheel = mouse->getWheel();
            // The wheel works only while no drag is held, and its impulse piles up on the current
            // y velocity, so repeated turns scroll faster.
            if (wheel != 0) {
                mVelocity.y += wheel > 0 ? -kWheelImpulse : kWheelImpulse;
                mSettling = true;
                mInertia = true;
            }
        }
    }
    // inertiaStep moves c by the velocity and damps it; when it returns false the fling ends.
    if (mInertia) mInertia = inertiaStep(&c, &mVelocity, dt);
    // Limits: the margin lets a drag overshoot, but never a walk's camera.
    const float ox = mMovePhase == 0 ? mCameraConfig.overscroll.x : 0.0f;
    const float oy = mMovePhase == 0 ? mCameraConfig.overscroll.y : 0.0f;
    // Hitting a limit zeroes that axis's velocity, so a fling does not keep pressing against the
    // edge; once both axes are zero, the next line ends the inertia.
    if (c.x < mBounds.minX - ox) { c.x = mBounds.minX - ox; mVelocity.x = 0.0f; }
    else if (c.x > mBounds.maxX + ox) { c.x = mBounds.maxX + ox; mVelocity.x = 0.0f; }
    if (c.y < mBounds.minY - oy) { c.y = mBounds.minY - oy; mVelocity.y = 0.0f; }
    else if (c.y > mBounds.maxY + oy) { c.y = mBounds.maxY + oy; mVelocity.y = 0.0f; }
    if (mInertia && mVelocity.x == 0.0f && mVelocity.y == 0.0f) mInertia = false;
    // Each axis outside its truncated bound moves toward it at kGlideSpeed; settling stays on
    // until both axes give zero.
    if (mSettling && !mDragging && !mInertia) {
        const auto glide = [](float v, float low, float high) {
            if (std::trunc(v) < std::trunc(low)) return kGlideSpeed;
            if (std::trunc(v) > std::trunc(high)) return -kGlideSpeed;
            return 0.0f;
        };
        const QV::Vector2<float> g(glide(c.x, mBounds.minX, mBounds.maxX), glide(c.y, mBounds.minY, mBounds.maxY));
        mSettling = g.x != 0.0f || g.y != 0.0f;
        const QV::Vector2<float> s(g.x * dt, g.y * dt);
        c.x += s.x;
        c.y += s.y;
        // A step longer than the remaining distance snaps to the bound. For example, with minX =
        // 0, c.x = -8 and s.x = 5, c becomes -3; since 5 > 3, c.x is set to 0. Inside the bounds s
        // is 0, so nothing snaps.
        if (std::fabs(s.x) > std::fabs(c.x - mBounds.minX)) c.x = mBounds.minX;
        else if (std::fabs(s.x) > std::fabs(c.x - mBounds.maxX)) c.x = mBounds.maxX;
        if (std::fabs(s.y) > std::fabs(c.y - mBounds.minY)) c.y = mBounds.minY;
        else if (std::fabs(s.y) > std::fabs(c.y - mBounds.maxY)) c.y = mBounds.maxY;
    }
    // The camera always holds whole-number positions, which is why isCameraAtRest and the glide
    // compare truncated values.
    setCameraPosition(QV::Vector2<float>(std::trunc(c.x), std::trunc(c.y)));
}

// The previous arrow asks for a landing at the map's top (2) and the next arrow at its bottom (1);
// the landing itself is applied in placeCameraAtStart.
void MainModeMapState::onMapButton(MapButton* button) {
    const int32_t episodes = int32_t(mMode->getEpisodes().size());
    // The jump is asked for before the page turns: the new build runs as a
    // job and may read it at once.
    if (button == mPrevButton) {
        const int32_t index = mEpisodeIndex - 1;
        mCameraJump = 2;
        if (index >= 0) showEpisode(index);
    } else if (button == mNextButton) {
        const int32_t index = mEpisodeIndex + 1;
        mCameraJump = 1;
        if (index < episodes) showEpisode(index);
    }
}

// The marker indexes and the camera start are reset, so the new build places the marker on the
// current level and takes its camera start from the jump or the current level. onDeactivate
// deletes this map at once; onActivate queues the build of the new one.
void MainModeMapState::showEpisode(int32_t index) {
    QV::logLine(QV::formatString("MainModeMapState: episode %d", index));
    mMarkerPart = mMarkerLevel = -1;
    mCameraStart = QV::Vector2<float>(0.0f, 0.0f);
    mEpisodeIndex = index;
    onDeactivate();
    onActivate();
}
