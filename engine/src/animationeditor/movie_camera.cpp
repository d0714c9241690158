/*
 * A movie camera copies its node transform into the camera record other nodes view through. It
 * keeps an ascending list of activation frames that decides which camera among siblings becomes
 * the parent's active camera. setTime rebuilds the activation clock and reselects the camera;
 * updateDerived advances the clock while playing. Key frame edits keep the activation list in step
 * with the timeline's key frames.
 */
#include "animationeditor/movie_camera.h"

#include <algorithm>
#include <cmath>

namespace AE {

namespace {

void clearCameraReferences(ISceneNode* node, const MovieCamera* camera) {
    // Walks the whole tree from the root, since any node may hold the active camera.
    if (node->mActiveCamera == camera) node->mActiveCamera = nullptr;
    for (ISceneNode* child : node->mChildren) clearCameraReferences(child, camera);
}

}  // namespace

MovieCamera::MovieCamera() {
    // Parallax applies only where the scene enables it on the camera.
    mParallax = false;
}

MovieCamera::~MovieCamera() {
    // Nodes of the scene keep the active camera; none may point at a deleted one.
    clearCameraReferences(getRoot(), this);
}

void MovieCamera::updateDerived(float dt) {
    // Refreshed on each update from the node's own values, so values written by key frames reach
    // the view record.
    mCamera.x = -mPosition.x;
    mCamera.y = -mPosition.y;
    mCamera.angle = mRotation;
    mCamera.scaleX = mScale.x;
    mCamera.scaleY = mScale.y;
    if (!mPlaying || !usesCameras()) return;
    mClock += dt;
    // Advances at most one activation per update: once the clock passes the next activation, it
    // becomes the latest value, and the next listed frame, converted to seconds by the frame rate,
    // becomes the next one.
    if (mNextActivation < mClock && static_cast<float>(mActivationFrames.size()) > mActivationIndex) {
        mActivationValue = mNextActivation;
        mNextActivation = static_cast<float>(mActivationFrames[static_cast<size_t>(mActivationIndex)]) /
                          mTimeline->mFrameRate;
        mActivationIndex += 1.0f;
    }
}

void MovieCamera::setRotation(float degrees) {
    ISceneNode::setRotation(degrees);
    mCamera.angle = degrees;
}

void MovieCamera::setScaleX(float scale) {
    ISceneNode::setScaleX(scale);
    mCamera.scaleX = scale;
}

void MovieCamera::setScaleY(float scale) {
    ISceneNode::setScaleY(scale);
    mCamera.scaleY = scale;
}

void MovieCamera::setPosition(const QV::Vector2<float>& position) {
    mPosition = position;
    mCamera.x = -mWorldPosition.x;
    mCamera.y = -mWorldPosition.y;
}

void MovieCamera::moveKeyFrame(int fromFrame, int toFrame) {
    // The moved activation is re-sorted so the list stays ascending.
    ISceneNode::moveKeyFrame(fromFrame, toFrame);
    auto it = std::find(mActivationFrames.begin(), mActivationFrames.end(), fromFrame);
    if (it != mActivationFrames.end()) {
        *it = toFrame;
        std::sort(mActivationFrames.begin(), mActivationFrames.end());
    }
}

void MovieCamera::addKeyFrame(int frame) {
    // Records the camera's current transform as the frame's key values.
    setKeyValues(frame, mRotation, mPosition.x, mPosition.y, mScale.x, mScale.y);
}

void MovieCamera::removeKeyFrame(int frame) {
    ISceneNode::removeKeyFrame(frame);
    removeActivationFrame(frame);
}

void MovieCamera::setKeyValues(int frame, float rotation, float x, float y, float scaleX, float scaleY) {
    mTimeline->addKeyFrame(frame);
    // The index of the frame in the timeline's key list, looked up after the frame is added.
    const int i = mTimeline->keyFrameIndex(frame);
    mTimeline->getFloatKey("posX", i).value = x;
    mTimeline->getFloatKey("posY", i).value = y;
    mTimeline->getFloatKey("rotation", i).value = rotation;
    mTimeline->getFloatKey("scaleX", i).value = scaleX;
    mTimeline->getFloatKey("scaleY", i).value = scaleY;
    // The shear is stored too, unchanged by this call.
    mTimeline->getFloatKey("shear00", i).value = mShear.m00;
    mTimeline->getFloatKey("shear01", i).value = mShear.m01;
    mTimeline->getFloatKey("shear10", i).value = mShear.m10;
    mTimeline->getFloatKey("shear11", i).value = mShear.m11;
    // Only the camera that getSceneCamera reports gains an activation at the new key frame.
    if (mParent && getSceneCamera() == this) addActivationFrame(frame);
}

void MovieCamera::addActivationFrame(int frame) {
    // Only existing key frames, each once; the list stays ascending because setTime and
    // selectCameraAtTime walk it in order.
    if (!mTimeline->hasKeyFrame(frame)) return;
    if (std::find(mActivationFrames.begin(), mActivationFrames.end(), frame) != mActivationFrames.end()) return;
    mActivationFrames.push_back(frame);
    std::sort(mActivationFrames.begin(), mActivationFrames.end());
}

void MovieCamera::addActivationFrames(std::vector<int32_t> frames) {
    // The input is sorted and deduplicated, then frames that are not key frames or are already
    // listed are dropped; binary_search depends on the list being sorted.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [this](int32_t frame) {
                                    return !mTimeline->hasKeyFrame(frame) ||
                                           std::binary_search(mActivationFrames.begin(), mActivationFrames.end(), frame);
                                }),
                 frames.end());
    const size_t before = mActivationFrames.size();
    mActivationFrames.insert(mActivationFrames.end(), frames.begin(), frames.end());
    // Merges the two sorted runs instead of sorting after each insertion.
    std::inplace_merge(mActivationFrames.begin(), mActivationFrames.begin() + static_cast<std::ptrdiff_t>(before),
                       mActivationFrames.end());
}

void MovieCamera::removeActivationFrame(int frame) {
    auto it = std::find(mActivationFrames.begin(), mActivationFrames.end(), frame);
    if (it != mActivationFrames.end()) mActivationFrames.erase(it);
}

void MovieCamera::setTime(float seconds, bool recursive) {
    // The clock is set first so that the camera selection below uses the new time.
    mClock = seconds;
    ISceneNode::setTime(seconds, recursive);
    selectCameraAtTime();
    mActivationValue = 0.0f;
    mActivationIndex = 0.0f;
    if (mActivationFrames.empty()) return;
    const float rate = mTimeline->mFrameRate;
    size_t i = 0;
    // Example: frames {10, 40} at 20 fps are 0.5 s and 2.0 s; at 1.0 s the latest value is 0.5,
    // the next is 2.0 and the index is 1. At exactly 0.5 s, frame 10 is not yet counted.
    while (i < mActivationFrames.size() && mClock > static_cast<float>(mActivationFrames[i]) / rate) {
        mActivationValue = static_cast<float>(mActivationFrames[i]) / rate;
        ++i;
    }
    if (i == mActivationFrames.size()) return;
    mNextActivation = static_cast<float>(mActivationFrames[i]) / rate;
    mActivationIndex = static_cast<float>(i);
}

void MovieCamera::selectCameraAtTime() {
    ISceneNode* parent = mParent;
    if (!parent || !usesCameras()) return;
    const float frames = mTimeline->mFrameRate * mClock;
    // Frame counts outside about two billion, and NaN, for which both comparisons fail, are taken
    // as frame 0, so the int conversion stays in range.
    const int now = (frames > -2.0e9f && frames < 2.0e9f) ? static_cast<int>(std::trunc(frames)) : 0;
    // best starts at now, so any camera with an activation at or before now qualifies; on equal
    // distances the later child wins. When none qualifies, the parent has no active camera.
    int best = now;
    MovieCamera* chosen = nullptr;
    for (ISceneNode* child : parent->mChildren) {
        MovieCamera* camera = dynamic_cast<MovieCamera*>(child);
        if (!camera || camera->mActivationFrames.empty()) continue;
        const std::vector<int32_t>& list = camera->mActivationFrames;
        if (now < list.front()) continue;
        size_t k = 0;
        while (k + 1 < list.size() && list[k + 1] <= now) ++k;
        const int distance = now - list[k];
        if (distance <= best) {
            best = distance;
            chosen = camera;
        }
    }
    parent->mActiveCamera = chosen;
}

}  // namespace AE
