/*
 * Implements the scene-graph node: a tree of parent and child pointers, a local transform whose
 * fields a NodeTimeline drives, markers, and play controls that mostly recurse down the tree.
 * Parent and child links are kept in step by setParent, addChild and removeChild calling one
 * another, and each of them returns early once the link is already as asked, which ends the mutual
 * calls. Twelve named float, vector and colour parameters are bound to the transform fields at
 * construction, so key-frame edits and timeline updates write straight into those fields. Name
 * lookup and descendant collection go breadth first, path lookup depth first.
 */
#include "animationeditor/scene_node.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "animationeditor/marker.h"
#include "animationeditor/node_paths.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/scene_transform.h"
#include "camera.h"
#include "format_string.h"
#include "log_system.h"

namespace AE {

// The timeline has to exist before bindParameters, which binds into it; true also gives it the
// lerp sub-timeline.
ISceneNode::ISceneNode() : mTimeline(new NodeTimeline(true)) {
    bindParameters();
    rebuildTransform();
}

// Copies the source's fields, binds the new timeline to this node's own fields, attaches to the
// parent, clones each child under this node, and copies markers last, once the children exist,
// with one NodePaths cache shared by all marker copies.
ISceneNode::ISceneNode(const ISceneNode& source, ISceneNode* parent)
    : mFileName(source.mFileName),
      mName(source.mName),
      mResourceName(source.mResourceName),
      mPosZ(source.mPosZ),
      mPosition(source.mPosition),
      mWorldPosition(source.mWorldPosition),
      mRotation(source.mRotation),
      mPivotPoint(source.mPivotPoint),
      mScale(source.mScale),
      mColor(source.mColor),
      mWorldColor(source.mWorldColor),
      // The source's camera lies in the source tree, which may go first; the
      // copy picks one of its own cameras at its next update.
      mActiveCamera(nullptr),
      mEnabled(source.mEnabled),
      mTimeline(new NodeTimeline(*source.mTimeline)),
      mLoop(source.mLoop),
      mBackwards(source.mBackwards),
      mFromFrame(source.mFromFrame),
      mToFrame(source.mToFrame),
      mUseCameras(source.mUseCameras),
      mWorldMatrix(source.mWorldMatrix),
      mShear(source.mShear) {
    mReservedFlags[3] = source.mReservedFlags[3];
    bindParameters();
    // The local matrix is rebuilt from the copied fields rather than copied.
    mLocalMatrix = composeTransform(mShear, mScale, mPivotPoint, mPosition, mRotation);
    // Local keeps the copied local values, so the copy sits at the same offset under its new
    // parent.
    setParent(parent, KeepTransform::Local);
    for (const ISceneNode* child : source.mChildren) child->clone(this);
    NodePaths paths;
    for (const Marker* marker : source.mMarkers) addMarker(new Marker(*marker, this, &source, paths));
}

ISceneNode::~ISceneNode() {
    // Each child takes itself out of the list as it goes.
    while (!mChildren.empty()) delete mChildren.back();
    // Markers and the timeline are owned by the node; it then detaches from its parent and leaves
    // the live-scene registry.
    for (Marker* marker : mMarkers) delete marker;
    mMarkers.clear();
    delete mTimeline;
    mTimeline = nullptr;
    setParent(nullptr, KeepTransform::Local);
    unregisterLiveScene(this);
}

void ISceneNode::bindParameters() {
    mTimeline->bindFloat("posX", &mPosition.x);
    mTimeline->bindFloat("posY", &mPosition.y);
    mTimeline->bindFloat("rotation", &mRotation);
    mTimeline->bindFloat("scaleX", &mScale.x);
    mTimeline->bindFloat("scaleY", &mScale.y);
    mTimeline->bindVector2("pivotPoint", &mPivotPoint);
    mTimeline->bindFloat("posZ", &mPosZ);
    mTimeline->bindColor("color", &mColor);
    mTimeline->bindFloat("shear00", &mShear.m00);
    mTimeline->bindFloat("shear01", &mShear.m01);
    mTimeline->bindFloat("shear10", &mShear.m10);
    mTimeline->bindFloat("shear11", &mShear.m11);
}

// Tree.

namespace {

// Children a node scans before it keeps a set of them.
constexpr size_t kScannedChildren = 32;

}  // namespace

// Uses the hash set once the node has had more than kScannedChildren children, otherwise a linear
// scan.
bool ISceneNode::hasChild(const ISceneNode* child) const {
    if (mChildSet) return mChildSet->count(child) != 0;
    return std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end();
}

// Repeats are ignored. The set is built when the list first passes 32 entries and kept up to date
// from then on; removeChild does not drop it. setParent comes last and returns at once when the
// child already names this node.
void ISceneNode::addChild(ISceneNode* child, KeepTransform keep) {
    if (hasChild(child)) return;
    mChildren.push_back(child);
    if (mChildSet) {
        mChildSet->insert(child);
    } else if (mChildren.size() > kScannedChildren) {
        mChildSet = std::make_unique<std::unordered_set<const ISceneNode*>>(mChildren.begin(), mChildren.end());
    }
    child->setParent(this, keep);
}

// Rewrites rotation (in degrees), scale, position and shear so the node keeps the world matrix
// `world` under a parent whose world matrix is parentWorld: local = world × inverse(parentWorld).
// A parent matrix that cannot be inverted, or a failed decomposition, leaves every field as it
// was.
void ISceneNode::keepWorldPlacement(const QV::Matrix3& world, const QV::Matrix3& parentWorld) {
    QV::Matrix3 inverseParent;
    if (!invertMatrix(parentWorld, inverseParent)) return;  // a flat parent: keep the values
    DecomposedTransform d;
    if (!decomposeTransform(world * inverseParent, mRotation, mPivotPoint, d)) return;
    setRotation(d.rotation * kRadiansToDegrees);
    setScaleX(d.scale.x);
    setScaleY(d.scale.y);
    setPosition(d.position);
    mShear = d.shear;
    updateTransform();
}

// Both directions of the link go through mutual calls: removeChild calls back here with null, and
// addChild calls back with the same parent; the parent == mParent check ends each round trip,
// which is why mParent is set before addChild. With KeepTransform::World the local fields are
// recomputed against the new parent's world matrix so the world placement does not move.
void ISceneNode::setParent(ISceneNode* parent, KeepTransform keep) {
    ISceneNode* old = mParent;
    if (parent == old) return;
    if (old) {
        if (!parent && keep == KeepTransform::World) keepWorldPlacement(mWorldMatrix, old->mWorldMatrix);
        old->removeChild(this, keep);
    }
    mParent = parent;
    if (!parent) return;
    if (keep == KeepTransform::World) keepWorldPlacement(mWorldMatrix, parent->mWorldMatrix);
    parent->addChild(this, keep);
}

// A node that is not a child is ignored. Otherwise the child is dropped from every marker on this
// node and on each ancestor, then its parent link is cleared.
void ISceneNode::removeChild(ISceneNode* child, KeepTransform keep) {
    if (!hasChild(child)) return;
    // A child is listed once; from the end, as a tree is taken down.
    const auto at = std::find(mChildren.rbegin(), mChildren.rend(), child);
    mChildren.erase(std::next(at).base());
    if (mChildSet) mChildSet->erase(child);
    for (ISceneNode* holder = this; holder; holder = holder->mParent)
        for (Marker* marker : holder->mMarkers) marker->removeNode(child);
    child->setParent(nullptr, keep);
}

// Breadth first from this node, itself included; the first exact name match wins, so a shallower
// node beats a deeper one.
ISceneNode* ISceneNode::findNode(const std::string& name) {
    std::vector<ISceneNode*> work;
    work.reserve(32);
    work.push_back(this);
    for (size_t i = 0; i < work.size(); ++i) {
        ISceneNode* node = work[i];
        if (node->mName == name) return node;
        work.insert(work.end(), node->mChildren.begin(), node->mChildren.end());
    }
    return nullptr;
}

namespace {

// Depth first in child order: stepPath matches this node's part of the path, the rest is tried in
// each child, and the first hit wins.
ISceneNode* findByPath(ISceneNode* node, const char* path) {
    const PathStep step = stepPath(node, path);
    if (!step.rest) return step.found;
    for (ISceneNode* child : node->mChildren)
        if (ISceneNode* found = findByPath(child, step.rest)) return found;
    return nullptr;
}

}  // namespace

ISceneNode* ISceneNode::findNodeByPath(const std::string& path) { return findByPath(this, path.c_str()); }

// Builds the path below relativeTo, each name preceded by "/": for R > A > B, B relative to R is
// "/A/B". A root returns its bare name, relativeTo itself "/". If relativeTo is not an ancestor,
// or is null, the path runs up to but not including the root.
std::string ISceneNode::getPath(const ISceneNode* relativeTo) const {
    if (this == relativeTo) return "/";
    if (!mParent) return mName;
    // Written once, from its end: putting each name in front would copy the
    // path once a level, and a marker's copy asks for a path for each entry.
    auto below = [relativeTo](const ISceneNode* n) { return n && n != relativeTo && n->mParent; };
    size_t length = 0;
    for (const ISceneNode* n = this; below(n); n = n->mParent) length += 1 + n->mName.size();
    std::string path(length, '/');
    for (const ISceneNode* n = this; below(n); n = n->mParent) {
        length -= n->mName.size();
        std::copy(n->mName.begin(), n->mName.end(), path.begin() + static_cast<std::ptrdiff_t>(length));
        --length;  // its "/"
    }
    return path;
}

// Breadth first: the list grows while it is walked, and indexing rather than iterators keeps the
// walk valid across the inserts' reallocation.
std::vector<ISceneNode*> ISceneNode::collectDescendants() const {
    std::vector<ISceneNode*> list(mChildren.begin(), mChildren.end());
    for (size_t i = 0; i < list.size(); ++i) list.insert(list.end(), list[i]->mChildren.begin(), list[i]->mChildren.end());
    return list;
}

ISceneNode* ISceneNode::getRoot() {
    ISceneNode* node = this;
    while (node->mParent) node = node->mParent;
    return node;
}

// The camera, like the camera flag below, is always read from the root, whichever node asks.
MovieCamera* ISceneNode::getSceneCamera() { return getRoot()->mActiveCamera; }

bool ISceneNode::usesCameras() { return getRoot()->mUseCameras; }

// Transform and colour.

QV::Vector2<float> ISceneNode::getWorldPosition() const {
    const QV::Matrix3& m = mChildren.empty() ? mWorldMatrix : mChildren.front()->mWorldMatrix;
    return QV::Vector2<float>(m.m20, m.m21);
}

void ISceneNode::setRotation(float degrees) {
    mRotation = degrees;
    updateTransform();
}

void ISceneNode::setScaleX(float scale) {
    mScale.x = scale;
    updateTransform();
}

void ISceneNode::setScaleY(float scale) {
    mScale.y = scale;
    updateTransform();
}

void ISceneNode::setPosition(const QV::Vector2<float>& position) { mPosition = position; }

// Converts the world point into parent space through the inverse of the parent's world matrix; if
// that matrix cannot be inverted the position stays as it was, yet the transform is still updated.
void ISceneNode::setWorldPosition(const QV::Vector2<float>& point) {
    QV::Matrix3 inverseParent;
    if (!mParent) {
        setPosition(point);
    } else if (invertMatrix(mParent->mWorldMatrix, inverseParent)) {
        setPosition(inverseParent.transformPoint(point));
    }
    updateTransform();
}

// The other coordinate comes from the world matrix's translation row, so only one axis changes.
void ISceneNode::setWorldX(float x) { setWorldPosition(QV::Vector2<float>(x, mWorldMatrix.m21)); }

void ISceneNode::setWorldY(float y) { setWorldPosition(QV::Vector2<float>(mWorldMatrix.m20, y)); }

// Adds up the local rotations of this node and every ancestor, in degrees; scale and shear play no
// part.
float ISceneNode::getWorldRotation() const {
    float rotation = 0.0f;
    for (const ISceneNode* n = this; n; n = n->mParent) rotation += n->mRotation;
    return rotation;
}

// Each non-root node counts as a 64-unit square scaled by its own scale; a root has no size.
QV::Vector2<float> ISceneNode::getSize() const {
    if (!mParent) return QV::Vector2<float>(0.0f, 0.0f);
    return QV::Vector2<float>(64.0f * mScale.x, 64.0f * mScale.y);
}

namespace {

// Grows low and high by each node's box, from its world position to that position plus its size,
// through the whole subtree.
void extendBounds(const ISceneNode* node, QV::Vector2<float>& low, QV::Vector2<float>& high) {
    const QV::Vector2<float> p = node->mWorldPosition;
    const QV::Vector2<float> far = p + node->getSize();
    low = QV::Vector2<float>(std::fmin(low.x, p.x), std::fmin(low.y, p.y));
    high = QV::Vector2<float>(std::fmax(high.x, far.x), std::fmax(high.y, far.y));
    for (const ISceneNode* child : node->mChildren) extendBounds(child, low, high);
}

}  // namespace

// The box starts at the origin, so the origin is always inside it: one child at (10, 10) with size
// (64, 64) gives (74, 74), not (64, 64).
QV::Vector2<float> ISceneNode::getBoundsSize() const {
    QV::Vector2<float> low(0.0f, 0.0f);
    QV::Vector2<float> high(0.0f, 0.0f);
    extendBounds(this, low, high);
    return high - low;
}

// False for a transparent node when visibleOnly is set, for a node with no children, or for either
// scale below 0.0001; otherwise the children are asked in order.
bool ISceneNode::hitTest(int x, int y, bool visibleOnly) {
    if (visibleOnly && mWorldColor.a == 0) return false;
    if (mChildren.empty()) return false;
    if (mScale.x < 0.0001f || mScale.y < 0.0001f) return false;
    for (size_t i = 0; i < mChildren.size(); ++i)
        if (mChildren[i]->hitTest(x, y, visibleOnly)) return true;
    return false;
}

QV::Camera ISceneNode::getWorldTransform() const { return QV::Camera(); }

// Play control.

void ISceneNode::setPlaying(bool playing, bool recursive) {
    mPlaying = playing;
    mTimeline->mRunning = true;
    if (recursive)
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->setPlaying(playing, true);
}

void ISceneNode::play(bool recursive) { playDirected(false, recursive); }

// Clears the frame range to 0..0 and sets the direction; the timeline's time is not reset, so play
// goes on from where it was.
void ISceneNode::playDirected(bool backwards, bool recursive) {
    mPlaying = true;
    mTimeline->mRunning = true;
    mFromFrame = 0;
    mToFrame = 0;
    mBackwards = backwards;
    if (recursive)
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->playDirected(backwards, true);
}

// Unlike halt, this also rewinds this node's timeline to 0 and runs stopDerived.
void ISceneNode::stop(bool recursive) {
    mPlaying = false;
    mTimeline->mRunning = false;
    mTimeline->mTime = 0.0f;
    stopDerived();
    if (recursive)
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->stop(true);
}

void ISceneNode::halt(bool recursive) {
    mPlaying = false;
    mTimeline->mRunning = false;
    if (recursive)
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->stop(true);
}

// Reaches the whole subtree every time; there is no non-recursive form.
void ISceneNode::setEnabled(bool enabled) {
    mEnabled = enabled;
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->setEnabled(enabled);
}

// Clamps and sets the time, evaluates the timeline once with a zero step so the bound fields take
// their values at that time, then runs the node's own update; recursive sends the same seconds to
// every descendant.
void ISceneNode::setTime(float seconds, bool recursive) {
    mTimeline->setTime(seconds);
    mTimeline->update(0.0f);
    update(0.0f);
    if (recursive)
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->setTime(seconds, true);
}

// Frame 48 at the default 1/24 s becomes 2.0 s; only this node moves.
void ISceneNode::gotoFrame(int frame) {
    setTime(static_cast<float>(frame) * mTimeline->mFrameDuration, false);
}

ISceneNode* ISceneNode::clone(ISceneNode* parent) const { return new ISceneNode(*this, parent); }

// Markers.

void ISceneNode::addMarker(Marker* marker) { mMarkers.push_back(marker); }

Marker* ISceneNode::findMarker(const std::string& name) const {
    for (Marker* marker : mMarkers)
        if (marker->mName == name) return marker;
    return nullptr;
}

// Like findMarker, but a missing name is logged; null is still returned.
Marker* ISceneNode::getMarker(const std::string& name) const {
    Marker* marker = findMarker(name);
    if (!marker) QV::logFormat("ERROR: Can't find marker '%s' in node '%s'", name.c_str(), mName.c_str());
    return marker;
}

void ISceneNode::playMarker(const std::string& name) {
    if (Marker* marker = findMarker(name)) marker->play(true);
}

// FromStart replays each marker before its entries are halted; Subtree repeats this for every
// descendant.
void ISceneNode::resetMarkers(MarkerScope scope, MarkerReplay replay) {
    for (size_t i = 0; i < mMarkers.size(); ++i) {
        if (replay == MarkerReplay::FromStart) mMarkers[i]->play(true);
        mMarkers[i]->haltEntries();
    }
    if (scope == MarkerScope::Subtree)
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->resetMarkers(scope, replay);
}

// Key frames.

void ISceneNode::setKeyValues(int frame, float x, float y, float posZ, float rotation, float scaleX, float scaleY,
                              const QV::Color& color, const QV::Matrix3& shear, const QV::Vector2<float>& pivot) {
    // addKeyFrame does nothing for a frame that already has a key, so the values below overwrite
    // that key; the index is looked up after the add because inserting can shift indices.
    mTimeline->addKeyFrame(frame);
    const int i = mTimeline->keyFrameIndex(frame);
    mTimeline->getFloatKey("posX", i).value = x;
    mTimeline->getFloatKey("posY", i).value = y;
    mTimeline->getFloatKey("rotation", i).value = rotation;
    mTimeline->getFloatKey("scaleX", i).value = scaleX;
    mTimeline->getFloatKey("scaleY", i).value = scaleY;
    mTimeline->getVector2Key("pivotPoint", i).value = pivot;
    mTimeline->getFloatKey("posZ", i).value = posZ;
    mTimeline->getColorKey("color", i).value = color;
    mTimeline->getFloatKey("shear00", i).value = shear.m00;
    mTimeline->getFloatKey("shear01", i).value = shear.m01;
    mTimeline->getFloatKey("shear10", i).value = shear.m10;
    mTimeline->getFloatKey("shear11", i).value = shear.m11;
}

void ISceneNode::addKeyFrame(int frame) {
    setKeyValues(frame, mPosition.x, mPosition.y, mPosZ, mRotation, mScale.x, mScale.y, mColor, mShear, mPivotPoint);
}

// A frame without a key is ignored.
void ISceneNode::removeKeyFrame(int frame) {
    const int index = mTimeline->keyFrameIndex(frame);
    if (index >= 0) mTimeline->removeKeyAt(index);
}

void ISceneNode::moveKeyFrame(int fromFrame, int toFrame) { mTimeline->moveKeyFrame(fromFrame, toFrame); }

// Current key values.

namespace {

// Before the first key, key 0's values are used; the getters declare an index out of range fatal,
// which includes index 0 on a timeline with no keys.
int currentKeyIndex(ISceneNode* node) {
    const int segment = node->mTimeline->findSegment();
    return segment < 0 ? 0 : segment;
}

}  // namespace

float getCurrentKeyFloat(ISceneNode* node, const std::string& name) {
    return node->mTimeline->getFloatKey(name, currentKeyIndex(node)).value;
}

QV::Vector2<float> getCurrentKeyVector2(ISceneNode* node, const std::string& name) {
    return node->mTimeline->getVector2Key(name, currentKeyIndex(node)).value;
}

QV::Color getCurrentKeyColor(ISceneNode* node, const std::string& name) {
    return node->mTimeline->getColorKey(name, currentKeyIndex(node)).value;
}

bool getCurrentKeyBool(ISceneNode* node, const std::string& name) {
    return node->mTimeline->getBoolKey(name, currentKeyIndex(node)).value;
}

}  // namespace AE
