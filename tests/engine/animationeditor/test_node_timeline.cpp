/*
 * Tests AE::NodeTimeline mostly through Track, which binds a float "x" and a stepped int "held"
 * and then keys them at two frames. Each test sets mTime, mLoop or mRunning directly, calls
 * update, and reads back the bound variables, the segment and the stored time. Other tests cover
 * editing the key frame list (single, batch, move, remove), reusing containers by name when
 * binding, deep copies that are rebound, the easing timeline mLerpTimeline, and a write/read round
 * trip through VectorStream. Track binds before it adds key frames, and the read test binds its
 * names before read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "animationeditor/node_timeline.h"
#include "animationeditor/vector_stream.h"

namespace {

using V = QV::Vector2<float>;

// A timeline with one float parameter "x" keyed 0 at the first frame and 100 at the second.
struct Track {
    // Owned by the fixture; x and held start at -1 so a test can tell whether update wrote them.
    AE::NodeTimeline timeline;
    float x = -1;
    int held = -1;
    Track(int first, int second) {
        timeline.bindFloat("x", &x);
        // The cases expect held to jump from 1 to 2 at the second key and never take a value in
        // between.
        timeline.bindInt("held", &held, false);
        timeline.addKeyFrame(first);
        timeline.addKeyFrame(second);
        // Keys are addressed by key frame index: index 1 is the second frame's key, and index 0
        // keeps its default 0.
        timeline.getFloatKey("x", 1).value = 100;
        timeline.getIntKey("held", 0).value = 1;
        timeline.getIntKey("held", 1).value = 2;
    }
};

// Time is in seconds at 24 frames per second. Frames 0 and 24 span 1 s, so 0.5 s is frame 12,
// halfway, and x is 50.
TEST(NodeTimeline, SegmentsAndCoefficients) {
    struct Case {
        const char* what;
        int first, second;
        bool loop;
        float time;
        int segment;
        // The keys are 0 and 100, so x is 100 times the coefficient between them.
        float x;  // 100 x coefficient
        float timeAfter;
        int held;
    } cases[] = {
        {"middle of the segment", 0, 24, false, 0.5f, 0, 50, 0.5f, 1},
        {"exactly on the first key", 0, 24, false, 0.0f, 0, 0, 0.0f, 1},
        {"exactly on the last key", 0, 24, false, 1.0f, 1, 100, 1.0f, 2},
        {"before the first key", 10, 20, false, 0.2f, -1, 0, 0.2f, 1},
        {"past the last key", 0, 24, false, 1.5f, 1, 100, 1.5f, 2},
        {"past the last key, looped", 0, 24, true, 1.5f, 0, 50, 0.5f, 1},
        {"a whole duration does not wrap", 0, 24, true, 1.0f, 1, 100, 1.0f, 2},
        {"several turns", 0, 24, true, 3.25f, 0, 25, 0.25f, 1},
    };
    // Each case builds a fresh Track, so no time or key carries over between cases.
    for (const Case& c : cases) {
        Track t(c.first, c.second);
        t.timeline.mLoop = c.loop;
        t.timeline.mTime = c.time;
        // update(0) applies the values at the set time without advancing it. With mLoop set it
        // also wraps mTime into the duration: 1.5 becomes 0.5 and 3.25 becomes 0.25, but 1.0 stays
        // 1.0.
        t.timeline.update(0);
        // Frames 10 and 20 start at 10/24 ≈ 0.417 s, so 0.2 s lies before the first key and gives
        // -1. Past the last key the result is the last index, 1.
        EXPECT_EQ(t.timeline.findSegment(), c.segment) << c.what;
        EXPECT_NEAR(t.x, c.x, 1e-3f) << c.what;
        EXPECT_NEAR(t.timeline.mTime, c.timeAfter, 1e-5f) << c.what;
        EXPECT_EQ(t.held, c.held) << c.what;
    }
}

// At 0.25 s from frame 0 toward 24 the coefficient is 0.25, so x is 25. The next step is ignored
// because mRunning is false.
TEST(NodeTimeline, StepsAdvanceOnlyWhileRunning) {
    Track t(0, 24);
    t.timeline.update(0.25f);
    EXPECT_FLOAT_EQ(t.x, 25);
    t.timeline.mRunning = false;
    t.timeline.update(0.25f);
    EXPECT_FLOAT_EQ(t.timeline.mTime, 0.25f);
    t.timeline.mRunning = true;
    // 0.25 minus 0.5 leaves mTime at -0.25. update keeps the negative time, but x holds the first
    // key's 0.
    t.timeline.update(-0.5f);  // negative time: the first key applies
    EXPECT_FLOAT_EQ(t.timeline.mTime, -0.25f);
    EXPECT_FLOAT_EQ(t.x, 0);
    EXPECT_FLOAT_EQ(t.timeline.mDuration, 1.0f);
    // Unlike update, setTime clamps a negative time to 0.
    t.timeline.setTime(-3);
    EXPECT_EQ(t.timeline.mTime, 0.0f);
}

// With no key frames, update leaves both the bound value and mTime untouched.
TEST(NodeTimeline, WithoutKeyFramesNothingChanges) {
    AE::NodeTimeline timeline;
    float x = 42;
    timeline.bindFloat("x", &x);
    timeline.mTime = 0.5f;
    timeline.update(1.0f);
    EXPECT_EQ(x, 42);
    EXPECT_EQ(timeline.mTime, 0.5f);
    EXPECT_FALSE(timeline.isLooping());
    timeline.mLoop = true;
    EXPECT_FALSE(timeline.isLooping());  // looping needs a key frame
}

// The easing timeline multiplies the segment's coefficient by its "mLerpCoeff" key, and the
// product is clamped to 1.
TEST(NodeTimeline, EasingSubTimelineScalesTheCoefficient) {
    Track t(0, 24);
    ASSERT_NE(t.timeline.mLerpTimeline, nullptr);
    EXPECT_TRUE(t.timeline.mLerpTimeline->mSub);
    t.timeline.mLerpTimeline->addKeyFrame(0);
    t.timeline.mLerpTimeline->getFloatKey("mLerpCoeff", 0).value = 0.5f;
    t.timeline.mTime = 0.5f;
    t.timeline.update(0);
    EXPECT_FLOAT_EQ(t.x, 25);  // 0.5 x 0.5
    t.timeline.mLerpTimeline->getFloatKey("mLerpCoeff", 0).value = 4.0f;
    t.timeline.update(0);
    EXPECT_FLOAT_EQ(t.x, 100);  // clamped to 1
}

// Frames added together, in any order and with repeats, give the keys one
// addKeyFrame each would: around the keys already there, sorted as frame
// numbers without sign, new keys taking the last key's value, and every key
// found by its frame.
TEST(NodeTimeline, KeyFramesAddedTogetherMatchOneAtATime) {
    // The batch has duplicates (5 and 30), a frame already keyed (10), a negative frame and no
    // ordering.
    const std::vector<int32_t> frames = {30, 5, -2, 10, 5, 0, 40, 12, 30};
    Track together(10, 20);
    Track single(10, 20);
    together.timeline.addKeyFrames(frames);
    for (int32_t frame : frames) single.timeline.addKeyFrame(frame);
    // -2 sorts last because frames compare as unsigned, where -2 becomes 4294967294.
    const std::vector<int32_t> expected = {0, 5, 10, 12, 20, 30, 40, -2};
    for (const Track* t : {&together, &single}) {
        EXPECT_EQ(t->timeline.mKeyFrames, expected);
        // keyFrameIndex gives a frame's position in mKeyFrames, and -1 for a frame that has no
        // key.
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(t->timeline.keyFrameIndex(expected[i]), int(i));
        EXPECT_EQ(t->timeline.keyFrameIndex(7), -1);
        EXPECT_EQ(t->timeline.keyFrameIndex(-3), -1);
    }
    // Both timelines must serialise to identical bytes, so the batch path leaves the same
    // containers and keys as one call per frame.
    std::vector<uint8_t> a, b;
    AE::VectorStream outA(&a), outB(&b);
    together.timeline.write(outA);
    single.timeline.write(outB);
    EXPECT_EQ(a, b);
    EXPECT_EQ(together.timeline.getFloatKey("x", 2).value, 0.0f);
    EXPECT_EQ(together.timeline.getFloatKey("x", 3).value, 100.0f);  // the last key's, not 10's
    // Key frames are stored unsigned, so -2 reads back as uint32_t(-2).
    EXPECT_EQ(together.timeline.getIntKey("held", 7).frame, uint32_t(-2));
}

// Adding a frame that is already keyed returns false and keeps its existing key value.
TEST(NodeTimeline, KeyFrameListEditing) {
    Track t(10, 20);
    EXPECT_FALSE(t.timeline.addKeyFrame(10));
    EXPECT_EQ(t.timeline.getFloatKey("x", 0).value, 0.f);
    t.timeline.addKeyFrame(21);
    // Frames 20 and 21 stay where they are, and the moved frame lands on 22, the next free frame
    // after them.
    EXPECT_TRUE(t.timeline.moveKeyFrame(10, 20));  // 20 and 21 are taken
    EXPECT_EQ(t.timeline.mKeyFrames, (std::vector<int32_t>{20, 21, 22}));
    // Keys moved with their frames: the old first key (x 0) now sits last.
    EXPECT_EQ(t.timeline.getFloatKey("x", 2).value, 0.f);
    EXPECT_EQ(t.timeline.getFloatKey("x", 2).frame, 22u);
    // Moving a frame that has no key, or moving a frame onto itself, returns false.
    EXPECT_FALSE(t.timeline.moveKeyFrame(5, 6));
    EXPECT_FALSE(t.timeline.moveKeyFrame(20, 20));
    // The index refers to mKeyFrames, and each container loses that key. The later index 5 lies
    // past the end and changes nothing.
    t.timeline.removeKeyAt(0);
    EXPECT_EQ(t.timeline.mKeyFrames, (std::vector<int32_t>{21, 22}));
    EXPECT_EQ(t.timeline.findContainer("x")->keyCount(), 2u);
    t.timeline.removeKeyAt(5);
    EXPECT_EQ(t.timeline.mKeyFrames.size(), 2u);
}

// A second bind of "x" reuses the first container and drives both targets, so three binds give two
// containers. The bool key's default makes flag false, and bool containers do not interpolate.
TEST(NodeTimeline, BindingReusesContainersByName) {
    AE::NodeTimeline timeline;
    float a = 0, b = 0;
    bool flag = true;
    timeline.bindFloat("x", &a);
    timeline.bindFloat("x", &b);
    timeline.bindBool("flag", &flag);
    ASSERT_EQ(timeline.mContainers.size(), 2u);
    timeline.addKeyFrame(0);
    timeline.getFloatKey("x", 0).value = 3;
    timeline.update(0);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_FALSE(flag);
    auto* held = dynamic_cast<AE::SceneNodeAnimation::Container<bool>*>(timeline.findContainer("flag"));
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->mInterpolate);
}

// The copy shares no keys with the source. With key 1 at 200, time 0.5 gives x 100. After the
// easing key 0.5 is added, 0.5 × 0.5 × 200 gives 50.
TEST(NodeTimeline, CopyIsDeepAndRebindable) {
    Track t(0, 24);
    t.timeline.mLoop = true;
    t.timeline.mTime = 0.5f;
    AE::NodeTimeline copy(t.timeline);
    float x = -1;
    copy.bindFloat("x", &x);
    copy.getFloatKey("x", 1).value = 200;
    copy.update(0);
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_EQ(t.timeline.getFloatKey("x", 1).value, 100);  // the source keeps its keys
    EXPECT_TRUE(copy.mLoop);
    ASSERT_NE(copy.mLerpTimeline, nullptr);
    copy.mLerpTimeline->addKeyFrame(0);
    copy.mLerpTimeline->getFloatKey("mLerpCoeff", 0).value = 0.5f;
    copy.update(0);
    EXPECT_FLOAT_EQ(copy.mLerpCoeff, 0.5f);  // bound to the copy, not the source
    EXPECT_FLOAT_EQ(x, 50);  // a quarter of the way from 0 to 200
}

// The stream carries key frames, loop flag, time, bezier flags, key values and the easing
// timeline. The test expects read to consume every byte written.
TEST(NodeTimeline, StreamRoundTrip) {
    Track source(4, 30);
    source.timeline.mLoop = true;
    source.timeline.mTime = 0.75f;
    source.timeline.getFloatKey("x", 0).bezierFlag = true;
    source.timeline.mLerpTimeline->addKeyFrame(3);
    source.timeline.mLerpTimeline->getFloatKey("mLerpCoeff", 0).value = 0.5f;
    std::vector<uint8_t> bytes;
    AE::VectorStream out(&bytes);
    source.timeline.write(out);

    AE::NodeTimeline fresh;
    float x = -1;
    int held = -1;
    fresh.bindFloat("x", &x);
    fresh.bindInt("held", &held, false);
    AE::VectorStream in(&bytes);
    fresh.read(in);
    EXPECT_EQ(in.position(), bytes.size());
    EXPECT_EQ(fresh.mKeyFrames, source.timeline.mKeyFrames);
    EXPECT_TRUE(fresh.mLoop);
    EXPECT_EQ(fresh.mTime, 0.75f);
    EXPECT_TRUE(fresh.getFloatKey("x", 0).bezierFlag);
    EXPECT_EQ(fresh.getFloatKey("x", 1).value, 100);
    ASSERT_NE(fresh.mLerpTimeline, nullptr);
    EXPECT_EQ(fresh.mLerpTimeline->mKeyFrames, (std::vector<int32_t>{3}));
    fresh.update(0);
    // 0.75 s is frame 18, which lies between frames 4 and 30, so held keeps the first key's 1.
    EXPECT_EQ(held, 1);  // frame 18 lies in the first segment
    source.timeline.update(0);
    // Equal x from the source and the read copy shows that the bezier flag and the easing key
    // survived the trip.
    EXPECT_GT(x, 0);
    EXPECT_EQ(x, source.x);  // the same keys, easing and time give the same value
}

}  // namespace
