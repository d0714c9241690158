/*
 * Plays a node's keyed animation: update advances the time, wraps it when looping, finds the
 * key-frame segment that holds it, computes a blend fraction and hands the two key indices and
 * that fraction to each bound container. Frames are compared as unsigned 32-bit values everywhere,
 * so mKeyFrames is kept sorted under that order and keyFrameIndex's binary search relies on it.
 * Binding makes or reuses a container by name and adds a target pointer to it, and every key edit
 * is passed to all containers alongside the change to mKeyFrames. An optional sub-timeline
 * animates mLerpCoeff, which scales the blend fraction.
 */
#include "animationeditor/node_timeline.h"

#include <algorithm>
#include <cmath>

#include "animationeditor/vector_stream.h"
#include "report_assert.h"

namespace AE {

using namespace SceneNodeAnimation;

namespace {

// Orders frames as unsigned, so a negative frame sorts after every non-negative one; -1 compares
// as 4294967295.
bool frameLess(int32_t a, int32_t b) { return static_cast<uint32_t>(a) < static_cast<uint32_t>(b); }

// Start time in seconds of a frame, read as unsigned like frameLess; at 1/24 s a frame, frame 48
// starts at 2.0 s.
float frameTime(float frameDuration, int32_t frame) {
    return frameDuration * static_cast<float>(static_cast<uint32_t>(frame));
}

}  // namespace

// The sub-timeline is built with withLerp false, which is what keeps createLerpTimeline from
// recursing without end.
NodeTimeline::NodeTimeline(bool withLerp) {
    if (withLerp) createLerpTimeline();
}

NodeTimeline::NodeTimeline(const NodeTimeline& source)
    : mKeyFrames(source.mKeyFrames),
      mLoop(source.mLoop),
      mRunning(source.mRunning),
      mFrameRate(source.mFrameRate),
      mSub(source.mSub),
      mTime(source.mTime),
      mCurrentKey(source.mCurrentKey),
      mDuration(source.mDuration),
      mFrameDuration(source.mFrameDuration),
      mLerpCoeff(source.mLerpCoeff) {
    // Containers are cloned rather than shared because the destructor deletes each one; the copied
    // sub-timeline is then bound to this timeline's own mLerpCoeff so its updates reach this
    // object.
    for (const IContainer* container : source.mContainers) mContainers.push_back(container->clone());
    if (source.mLerpTimeline) {
        mLerpTimeline = new NodeTimeline(*source.mLerpTimeline);
        mLerpTimeline->bindFloat("mLerpCoeff", &mLerpCoeff);
    }
}

NodeTimeline::~NodeTimeline() {
    for (IContainer* container : mContainers) delete container;
    delete mLerpTimeline;
}

// mSub marks this as a sub-timeline; bind copies the flag into each container it creates here.
void NodeTimeline::createLerpTimeline() {
    mLerpTimeline = new NodeTimeline(false);
    mLerpTimeline->mSub = true;
    mLerpTimeline->bindFloat("mLerpCoeff", &mLerpCoeff);
}

void NodeTimeline::setTime(float seconds) { mTime = seconds > 0.0f ? seconds : 0.0f; }

// Linear scan over consecutive key pairs: returns i when key i's time ≤ mTime < key i+1's time, -1
// when mTime is before the first key, and the last index at or past the last key. With keys 0, 24,
// 48 at 1/24 s, 1.5 s gives 1 and 3 s gives 2. A single key gives 0 at any time.
int NodeTimeline::findSegment() const {
    const int count = static_cast<int>(mKeyFrames.size());
    if (count == 0) return -1;
    if (count == 1) return 0;
    for (int i = 0; i + 1 < count; ++i) {
        const float a = frameTime(mFrameDuration, mKeyFrames[i]);
        const float b = frameTime(mFrameDuration, mKeyFrames[i + 1]);
        if (a <= mTime && mTime < b) return i;
        if (mTime < a) return -1;
    }
    return count - 1;
}

// Blend fraction inside the segment: seconds since mCurrentKey's start divided by the segment's
// length, capped at 1. Keys 24 and 48 at 24 fps with the time at 1.5 s give frac 0.5, span 1.0, f
// 0.5. At the last key the span is 0 and f stays 1; before the first key f is 0.
float NodeTimeline::coefficient(bool before, int current) {
    const int count = static_cast<int>(mKeyFrames.size());
    const float frac = mTime - frameTime(mFrameDuration, mCurrentKey);
    float span = 0.0f;
    if (current <= count - 1) {
        const uint32_t from = static_cast<uint32_t>(mKeyFrames[current]);
        const uint32_t to = current + 1 < count ? static_cast<uint32_t>(mKeyFrames[current + 1]) : from;
        span = (1.0f / mFrameRate) * static_cast<float>(to - from);
    }
    float f = 1.0f;
    // A span no larger than the float epsilon counts as zero, so the division cannot blow up.
    if (std::fabs(span) > 1.1920929e-07f) {
        f = frac / span;
        if (f > 1.0f) f = 1.0f;
    }
    if (before) f = 0.0f;
    // The sub-timeline is evaluated at the same time to refresh mLerpCoeff, which then scales f;
    // when it has no keys the coefficient is forced to 1 so f passes through, and the product is
    // clamped to [0, 1].
    if (mLerpTimeline) {
        mLerpTimeline->mTime = std::max(mTime, 0.0f);
        mLerpTimeline->update(0.0f);
        if (mLerpTimeline->mKeyFrames.empty()) mLerpCoeff = 1.0f;
        f = std::min(std::max(mLerpCoeff * f, 0.0f), 1.0f);
    }
    return f;
}

// Nothing happens without keys; the duration is the last key's start, so keys up to frame 48 at
// 1/24 s last 2 s.
void NodeTimeline::update(float step) {
    if (mKeyFrames.empty()) return;
    const int count = static_cast<int>(mKeyFrames.size());
    mDuration = frameTime(mFrameDuration, mKeyFrames.back());
    mTime += mRunning ? step : 0.0f;
    // Looping removes whole durations: 5.0 s with a 2.0 s duration becomes 1.0 s. A zero duration
    // resets to 0 instead of dividing by it. Without looping the time keeps growing and
    // findSegment stays on the last key.
    if (mLoop && mTime > mDuration) {
        if (mDuration > 0.0f) {
            const float turns = std::trunc(mTime / mDuration);
            mTime -= turns * mDuration;
        } else {
            mTime = 0.0f;
        }
    }
    const int segment = findSegment();
    // next never passes the last index, so at the last key current and next are the same key.
    const int next = std::min(segment + 1, count - 1);
    const bool before = segment < 0;
    const int current = std::max(segment, 0);
    if (current < count) mCurrentKey = mKeyFrames[current];
    const float f = coefficient(before, current);
    // Containers are evaluated and notify their listeners one at a time, in binding order.
    for (IContainer* container : mContainers) {
        container->evaluate(current, next, f);
        container->notifyListeners();
    }
}

bool NodeTimeline::hasKeyFrame(int frame) const { return keyFrameIndex(frame) >= 0; }

// Binary search under frameLess; -1 means the frame has no key.
int NodeTimeline::keyFrameIndex(int frame) const {
    // The list is sorted and holds each frame once.
    const auto at = std::lower_bound(mKeyFrames.begin(), mKeyFrames.end(), frame, frameLess);
    if (at == mKeyFrames.end() || *at != frame) return -1;
    return static_cast<int>(at - mKeyFrames.begin());
}

// A frame that already has a key is refused with false; otherwise every container gets a key
// before mKeyFrames is re-sorted.
bool NodeTimeline::addKeyFrame(int frame) {
    if (hasKeyFrame(frame)) return false;
    for (IContainer* container : mContainers) container->addKey(frame, false);
    mKeyFrames.push_back(frame);
    std::sort(mKeyFrames.begin(), mKeyFrames.end(), frameLess);
    return true;
}

// Sorting, removing repeats and dropping frames that already have keys first means each container
// gets one addKey per new frame and is sorted only once.
void NodeTimeline::addKeyFrames(std::vector<int32_t> frames) {
    std::sort(frames.begin(), frames.end(), frameLess);
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    frames.erase(std::remove_if(frames.begin(), frames.end(), [this](int32_t frame) { return hasKeyFrame(frame); }),
                 frames.end());
    if (frames.empty()) return;
    // Each new key copies the last key's value, as addKeyFrame's do.
    for (IContainer* container : mContainers) {
        for (int32_t frame : frames) container->addKey(frame, true);
        container->sortKeys();
    }
    // The new frames are already sorted under frameLess, so merging them with the sorted old list
    // keeps the order in linear time.
    const size_t before = mKeyFrames.size();
    mKeyFrames.insert(mKeyFrames.end(), frames.begin(), frames.end());
    std::inplace_merge(mKeyFrames.begin(), mKeyFrames.begin() + static_cast<std::ptrdiff_t>(before), mKeyFrames.end(),
                       frameLess);
}

void NodeTimeline::removeKeyAt(int index) {
    // The unsigned cast also turns a negative index into a huge one, so it is rejected here too.
    if (static_cast<uint32_t>(index) >= mKeyFrames.size()) return;
    mKeyFrames.erase(mKeyFrames.begin() + index);
    for (IContainer* container : mContainers) container->removeKey(index);
    std::sort(mKeyFrames.begin(), mKeyFrames.end(), frameLess);
}

// Equal frames or a missing fromFrame return false. A taken toFrame is bumped one frame at a time
// until free: moving to 10 with keys at 10 and 11 lands on 12.
bool NodeTimeline::moveKeyFrame(int fromFrame, int toFrame) {
    if (fromFrame == toFrame) return false;
    const int index = keyFrameIndex(fromFrame);
    if (index < 0) return false;
    while (hasKeyFrame(toFrame)) ++toFrame;
    mKeyFrames[index] = toFrame;
    for (IContainer* container : mContainers) container->moveKey(fromFrame, toFrame);
    std::sort(mKeyFrames.begin(), mKeyFrames.end(), frameLess);
    return true;
}

IContainer* NodeTimeline::findContainer(const std::string& name) const {
    for (IContainer* container : mContainers)
        if (container->mName == name) return container;
    return nullptr;
}

// A container with the same name is reused and gains another target; one of another type is fatal.
// New containers inherit mSub. Interpolation is switched on at every bind, and bindInt and
// bindBool override it afterwards.
template <class T>
Container<T>* NodeTimeline::bind(const std::string& name, T* target) {
    Container<T>* container = nullptr;
    if (IContainer* found = findContainer(name)) {
        container = dynamic_cast<Container<T>*>(found);
        if (!container) QV_FATAL("Parameter has another type than the one asked for");
    } else {
        container = new Container<T>(name);
        container->mSubTimeline = mSub;
        mContainers.push_back(container);
    }
    container->mInterpolate = true;
    container->mTargets.push_back(target);
    return container;
}

void NodeTimeline::bindFloat(const std::string& name, float* target) { bind(name, target); }
void NodeTimeline::bindVector2(const std::string& name, QV::Vector2<float>* target) { bind(name, target); }
void NodeTimeline::bindColor(const std::string& name, QV::Color* target) { bind(name, target); }
void NodeTimeline::bindInt(const std::string& name, int* target, bool interpolate) {
    bind(name, target)->mInterpolate = interpolate;
}
void NodeTimeline::bindBool(const std::string& name, bool* target) { bind(name, target)->mInterpolate = false; }

Key<float>& NodeTimeline::getFloatKey(const std::string& name, int index) {
    return findKey<float>(mContainers, name, index);
}
Key<QV::Vector2<float>>& NodeTimeline::getVector2Key(const std::string& name, int index) {
    return findKey<QV::Vector2<float>>(mContainers, name, index);
}
Key<QV::Color>& NodeTimeline::getColorKey(const std::string& name, int index) {
    return findKey<QV::Color>(mContainers, name, index);
}
Key<int>& NodeTimeline::getIntKey(const std::string& name, int index) {
    return findKey<int>(mContainers, name, index);
}
Key<bool>& NodeTimeline::getBoolKey(const std::string& name, int index) {
    return findKey<bool>(mContainers, name, index);
}
float& NodeTimeline::getFloatKeyBezierOffset(const std::string& name, int index) {
    return getFloatKey(name, index).bezierOffset;
}
float& NodeTimeline::getFloatKeyBezierCoeff(const std::string& name, int index) {
    return getFloatKey(name, index).bezierCoeff;
}
bool& NodeTimeline::getFloatKeyBezierFlag(const std::string& name, int index) {
    return getFloatKey(name, index).bezierFlag;
}

// The field order here must match read exactly; bools go out as single bytes.
void NodeTimeline::write(DataStream& stream) const {
    for (const IContainer* container : mContainers) container->write(stream);
    writeIntVector(stream, mKeyFrames);
    writeValue<uint8_t>(stream, mLoop ? 1 : 0);
    writeValue<uint8_t>(stream, mRunning ? 1 : 0);
    writeValue(stream, mFrameRate);
    writeValue<uint8_t>(stream, mSub ? 1 : 0);
    writeValue(stream, mTime);
    writeValue(stream, mCurrentKey);
    writeValue(stream, mDuration);
    writeValue(stream, mFrameDuration);
    writeValue(stream, mLerpCoeff);
    writeValue<uint8_t>(stream, mLerpTimeline ? 1 : 0);
    if (mLerpTimeline) mLerpTimeline->write(stream);
}

void NodeTimeline::read(DataStream& stream) {
    for (IContainer* container : mContainers) container->read(stream);
    readIntVector(mKeyFrames, stream);
    mLoop = readValue<uint8_t>(stream) != 0;
    mRunning = readValue<uint8_t>(stream) != 0;
    mFrameRate = readValue<float>(stream);
    mSub = readValue<uint8_t>(stream) != 0;
    mTime = readValue<float>(stream);
    mCurrentKey = readValue<int32_t>(stream);
    mDuration = readValue<float>(stream);
    mFrameDuration = readValue<float>(stream);
    mLerpCoeff = readValue<float>(stream);
    // Only a flag of 1 rebuilds the sub-timeline: the old one is deleted and a fresh one, already
    // bound to mLerpCoeff, reads the nested data. A flag of 0 leaves any existing sub-timeline in
    // place.
    if (readValue<uint8_t>(stream) == 1) {
        delete mLerpTimeline;
        createLerpTimeline();
        mLerpTimeline->read(stream);
    }
}

}  // namespace AE
