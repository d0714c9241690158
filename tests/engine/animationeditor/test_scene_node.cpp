/*
 * Tests ISceneNode: its defaults, world transforms under turned, scaled and mirrored parents,
 * reparenting with KeepTransform, breadth-first and path lookups, and how children and marker
 * entries stay in step at small and large counts. It also covers playback flags, setTime, sizes
 * and hits, cloning, deleting a camera, marker logging, the scene loader and the live scene list.
 * Nodes are built with scenetest::node(name, parent) under a root held by a unique_ptr. Nodes a
 * test removes from the tree go into their own unique_ptr or are deleted directly. The logging
 * tests read QV.log after the calls they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "engine/animationeditor/scene_test_support.h"

namespace {

using AE::ISceneNode;
using AE::KeepTransform;
using V = QV::Vector2<float>;
using scenetest::node;

// Compares both coordinates within 1e-3 and labels any failure with what.
void expectNear(const V& a, const V& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST(SceneNode, ConstructionDefaults) {
    ISceneNode n;
    EXPECT_EQ(n.mName, "default");
    EXPECT_EQ(n.mResourceName, "default");
    // A plain node reports type 0, and cloned cameras report it too.
    EXPECT_EQ(n.getType(), 0);
    EXPECT_EQ(n.mColor.word(), 0xFFFFFFFFu);
    EXPECT_TRUE(n.mEnabled);
    EXPECT_TRUE(n.mParallax);
    EXPECT_TRUE(n.mUseCameras);
    EXPECT_EQ(n.mTimeline->mContainers.size(), 12u);  // the twelve parameters, in binding order
    EXPECT_EQ(n.mTimeline->mContainers[0]->mName, "posX");
    EXPECT_EQ(n.mTimeline->mContainers[7]->mName, "color");
    EXPECT_EQ(n.mTimeline->mContainers[11]->mName, "shear11");
}

// The child's world position is the parent's rotation and scale applied to the child's position,
// plus the parent's position. Turned 90, (10, 0) becomes (0, 10), and adding (0, 10) gives (0,
// 20). Mirrored, (10, 4) becomes (-10, 4), and adding (100, 0) gives (90, 4).
TEST(SceneNode, ChildUnderTurnedParent) {
    struct Case {
        const char* what;
        V parentPosition;
        float parentRotation;
        V parentScale;
        V childPosition;
        V childWorld;
    } cases[] = {
        {"turned 90 at (0, 10)", {0, 10}, 90, {1, 1}, {10, 0}, {0, 20}},
        {"turned 180", {5, 5}, 180, {1, 1}, {10, 0}, {-5, 5}},
        {"scaled", {0, 0}, 0, {2, 3}, {10, 10}, {20, 30}},
        {"mirrored", {100, 0}, 0, {-1, 1}, {10, 4}, {90, 4}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ISceneNode> root(node("root"));
        ISceneNode* child = node("child", root.get());
        root->setPosition(c.parentPosition);
        root->mRotation = c.parentRotation;
        root->mScale = c.parentScale;
        child->setPosition(c.childPosition);
        root->update(0);
        expectNear(child->mWorldPosition, c.childWorld, c.what);
        // The world matrix holds the translation in m20 and m21.
        expectNear(V(child->mWorldMatrix.m20, child->mWorldMatrix.m21), c.childWorld, c.what);
    }
}

TEST(SceneNode, SmallMovesKeepTheOldMatrices) {
    std::unique_ptr<ISceneNode> root(node("root"));
    ISceneNode* child = node("child", root.get());
    // The first update places the matrices at the origin, the baseline for the small-move
    // threshold.
    root->update(0);
    root->setPosition(V(0.0005f, 0));
    root->update(0);
    EXPECT_EQ(root->mWorldMatrix.m20, 0.0f);  // moved by 0.001 or less: kept
    EXPECT_FALSE(root->mTransformChanged);
    root->setPosition(V(0.002f, 0));
    root->update(0);
    EXPECT_FLOAT_EQ(root->mWorldMatrix.m20, 0.002f);
    EXPECT_TRUE(root->mTransformChanged);
    // The child's inputs did not move, but it follows its parent.
    EXPECT_FLOAT_EQ(child->mWorldMatrix.m20, 0.002f);
    EXPECT_TRUE(child->mTransformChanged);
}

// With World, child's world matrix must match before and after the move within 1e-3 on all nine
// entries, so its local values are recomputed against b. With Local, position, rotation and scale
// stay, and the world matrix changes.
TEST(SceneNode, ReparentingKeepsLocalOrWorldPlacement) {
    for (KeepTransform keep : {KeepTransform::World, KeepTransform::Local}) {
        std::unique_ptr<ISceneNode> root(node("root"));
        ISceneNode* a = node("a", root.get());
        ISceneNode* b = node("b", root.get());
        a->setPosition(V(100, 0));
        a->mRotation = 30;
        a->mScale = V(2, 2);
        b->setPosition(V(-50, 20));
        b->mRotation = -45;
        ISceneNode* child = node("child", a);
        child->setPosition(V(10, 5));
        child->mRotation = 10;
        root->update(0);
        // A copy taken before the move, for the World comparison.
        const QV::Matrix3 before = child->mWorldMatrix;

        b->addChild(child, keep);
        root->update(0);
        ASSERT_EQ(child->mParent, b);
        ASSERT_EQ(a->mChildren.size(), 0u);
        ASSERT_EQ(b->mChildren.size(), 1u);
        if (keep == KeepTransform::World) {
            const float* p = child->mWorldMatrix.data();
            const float* q = before.data();
            for (int i = 0; i < 9; ++i) EXPECT_NEAR(p[i], q[i], 1e-3f) << i;
        } else {
            EXPECT_EQ(child->mPosition, V(10, 5));
            EXPECT_EQ(child->mRotation, 10);
            EXPECT_EQ(child->mScale, V(1, 1));
            EXPECT_NE(child->mWorldMatrix, before);
        }
        // Detached: re-derived against the parent it leaves, so the local values stay.
        const V local = child->mPosition;
        b->removeChild(child, KeepTransform::World);
        // After removal child hangs under nothing, so the test takes ownership here.
        std::unique_ptr<ISceneNode> orphan(child);
        EXPECT_EQ(child->mParent, nullptr);
        expectNear(child->mPosition, local, "detached");
    }
}

// A parent with zero scale cannot be inverted. setWorldPosition and reparenting with World both
// leave the local position as it was, and rotation and scale stay finite.
TEST(SceneNode, FlatParentLeavesValuesAlone) {
    std::unique_ptr<ISceneNode> root(node("root"));
    root->mScale = V(0, 0);  // common in scenes that pop things in
    ISceneNode* child = node("child", root.get());
    child->setPosition(V(3, 4));
    root->update(0);
    child->setWorldPosition(V(50, 50));
    EXPECT_EQ(child->mPosition, V(3, 4));
    std::unique_ptr<ISceneNode> other(node("other"));
    other->addChild(child, KeepTransform::World);
    EXPECT_EQ(child->mPosition, V(3, 4));
    EXPECT_TRUE(std::isfinite(child->mRotation));
    EXPECT_TRUE(std::isfinite(child->mScale.x));
}

// Parent at (0, 10) turned 90: world (0, 20) maps back to local (10, 0), and the world position is
// updated without another update call. setWorldX and setWorldY change one axis each.
TEST(SceneNode, WorldPositionSetters) {
    std::unique_ptr<ISceneNode> root(node("root"));
    root->setPosition(V(0, 10));
    root->mRotation = 90;
    ISceneNode* child = node("child", root.get());
    root->update(0);
    child->setWorldPosition(V(0, 20));
    expectNear(child->mPosition, V(10, 0), "inverse of the parent");
    expectNear(child->mWorldPosition, V(0, 20), "placed at once");
    child->setWorldX(-5);
    expectNear(child->mWorldPosition, V(-5, 20), "x only");
    child->setWorldY(30);
    expectNear(child->mWorldPosition, V(-5, 30), "y only");
    EXPECT_FLOAT_EQ(child->getWorldRotation(), 90);
}

// node() already attached a, so the second addChild must not add another entry.
TEST(SceneNode, AddChildTwiceKeepsOneEntry) {
    std::unique_ptr<ISceneNode> root(node("root"));
    ISceneNode* a = node("a", root.get());
    root->addChild(a, KeepTransform::World);
    EXPECT_EQ(root->mChildren.size(), 1u);
}

// The tree is root→a,b; a→a1,x; a1→x; b→x. Breadth-first search finds a's x before the deeper one,
// and before b's because a was added first. findNode also matches the node it starts from.
TEST(SceneNode, FindNodeIsBreadthFirst) {
    std::unique_ptr<ISceneNode> root(node("root"));
    ISceneNode* a = node("a", root.get());
    ISceneNode* b = node("b", root.get());
    ISceneNode* deep = node("x", node("a1", a));
    ISceneNode* shallowFirst = node("x", a);
    ISceneNode* shallowSecond = node("x", b);
    EXPECT_EQ(root->findNode("x"), shallowFirst);
    EXPECT_NE(root->findNode("x"), deep);
    EXPECT_NE(root->findNode("x"), shallowSecond);
    EXPECT_EQ(root->findNode("root"), root.get());
    EXPECT_EQ(root->findNode("X"), nullptr);  // exact, case-sensitive
    EXPECT_EQ(b->findNode("x"), shallowSecond);
    // collectDescendants goes level by level: a, b, then a1, a's x, b's x, and the deep x last.
    std::vector<ISceneNode*> all = root->collectDescendants();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(all[1], b);
    EXPECT_EQ(all[5], deep);
}

// Below the root, names must match whole ("root/ab" and "root/a/bc" fail). For the first part, the
// cases accept "root", "ro" and an empty part, and reject "x" and "rootx".
TEST(SceneNode, PathsFindTheirNodes) {
    std::unique_ptr<ISceneNode> root(node("root"));
    ISceneNode* a = node("a", root.get());
    ISceneNode* b = node("b", a);
    struct Case {
        const char* path;
        ISceneNode* expected;
    } cases[] = {
        {"root/a/b", b}, {"/a/b", b},        {"ro/a/b", b},        {"root", root.get()}, {"root/", root.get()},
        {"root/a", a},   {"root/a/bc", nullptr}, {"root/ab", nullptr}, {"x/a", nullptr},     {"rootx", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(root->findNodeByPath(c.path), c.expected) << c.path;

    // A root's path from nullptr is its name. Other paths start with "/" and are relative to the
    // given node, and a node's path from itself is "/".
    EXPECT_EQ(root->getPath(nullptr), "root");
    EXPECT_EQ(b->getPath(nullptr), "/a/b");
    EXPECT_EQ(b->getPath(a), "/b");
    EXPECT_EQ(a->getPath(a), "/");
    // Every path made from a node at or below from must lead back to that node.
    for (ISceneNode* from : {root.get(), a, b})
        for (ISceneNode* n : {root.get(), a, b}) {
            if (n != from && n->mParent == nullptr) continue;  // a root is not below anything
            bool below = false;
            for (ISceneNode* p = n; p; p = p->mParent) below = below || p == from;
            if (below) {
                EXPECT_EQ(from->findNodeByPath(n->getPath(from)), n) << n->getPath(from);
            }
        }
}

// A null node adds no entry, and a second entry for other is ignored, so top holds three. Removing
// b drops the entries for b and its child c from the markers of b's former ancestors.
TEST(SceneNode, RemovingAChildDropsItsMarkerEntries) {
    std::unique_ptr<ISceneNode> root(node("root"));
    ISceneNode* a = node("a", root.get());
    ISceneNode* b = node("b", a);
    ISceneNode* c = node("c", b);
    ISceneNode* other = node("other", a);
    AE::Marker* top = new AE::Marker("top");
    top->addEntry(b, 0, 10, false, false);
    top->addEntry(c, 0, 10, false, false);
    top->addEntry(other, 0, 10, false, false);
    top->addEntry(nullptr, 0, 10, false, false);  // ignored
    top->addEntry(other, 0, 5, false, false);      // one entry per node
    root->addMarker(top);
    AE::Marker* mid = new AE::Marker("mid");
    mid->addEntry(c, 0, 10, false, false);
    a->addMarker(mid);
    ASSERT_EQ(top->mEntries.size(), 3u);

    a->removeChild(b, KeepTransform::Local);
    std::unique_ptr<ISceneNode> removed(b);
    ASSERT_EQ(top->mEntries.size(), 1u);
    EXPECT_EQ(top->mEntries[0]->node, other);
    EXPECT_TRUE(mid->mEntries.empty());
    // findMarker searches only the node it is called on, so root does not see a's marker.
    EXPECT_EQ(root->findMarker("mid"), nullptr);
    EXPECT_EQ(a->findMarker("mid"), mid);
}

// Past a few dozen, a node's children and a marker's entries are looked up
// in sets: at any count a child or an entry added twice is kept once (the
// first entry), one removed (first, middle, last, moved to another parent,
// with its subtree) leaves the list and its ancestors' markers with the
// others in order, and one that comes back is listed again, last.
TEST(SceneNode, ChildrenAndMarkerEntriesAtAnyCount) {
    // Counts of 6, 40 and 300 put the same steps through both the plain lists and the set lookups.
    for (int count : {6, 40, 300}) {
        SCOPED_TRACE(count);
        std::unique_ptr<ISceneNode> root(node("root"));
        ISceneNode* holder = node("holder", root.get());
        std::unique_ptr<ISceneNode> elsewhere(node("elsewhere"));
        AE::Marker* marker = new AE::Marker("m");
        root->addMarker(marker);
        std::vector<ISceneNode*> kids;
        for (int i = 0; i < count; ++i) {
            kids.push_back(node("c" + std::to_string(i), holder));
            marker->addEntry(kids.back(), i, i + 1, false, false);
        }
        ISceneNode* grandchild = node("g", kids[2]);
        marker->addEntry(grandchild, 0, 1, false, false);
        // Re-adding kids[1] keeps one child. Its second entry at frame 99 is ignored, so entry 1
        // keeps fromFrame 1, as checked below.
        holder->addChild(kids[1], KeepTransform::Local);
        marker->addEntry(kids[1], 99, 99, false, false);

        std::vector<ISceneNode*> children = kids;
        std::vector<ISceneNode*> entries = kids;
        entries.push_back(grandchild);
        auto check = [&](const char* step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(holder->mChildren, children);
            std::vector<ISceneNode*> nodes;
            for (const AE::Marker::Entry* e : marker->mEntries) nodes.push_back(e->node);
            EXPECT_EQ(nodes, entries);
        };
        auto drop = [](std::vector<ISceneNode*>& list, ISceneNode* n) {
            list.erase(std::find(list.begin(), list.end(), n));
        };
        check("added");
        EXPECT_EQ(marker->mEntries[1]->fromFrame, 1);

        // First, middle and last child are removed and then deleted. The expected lists drop them
        // in the same order.
        for (ISceneNode* gone : {kids[0], kids[count / 2], kids[count - 1]}) {
            holder->removeChild(gone, KeepTransform::Local);
            drop(children, gone);
            drop(entries, gone);
            delete gone;
        }
        check("first, middle and last removed");
        // Moving kids[1] under a node outside root also drops its entry from root's marker.
        elsewhere->addChild(kids[1], KeepTransform::Local);
        drop(children, kids[1]);
        drop(entries, kids[1]);
        // Removing kids[2] removes its grandchild's entry as well, since the entries follow the
        // whole subtree.
        holder->removeChild(kids[2], KeepTransform::Local);
        std::unique_ptr<ISceneNode> subtree(kids[2]);
        drop(children, kids[2]);
        drop(entries, kids[2]);
        drop(entries, grandchild);
        check("moved away and a subtree removed");
        EXPECT_EQ(elsewhere->mChildren, std::vector<ISceneNode*>{kids[1]});

        // Children that come back are appended last. Only kids[1] gets a new entry, and release
        // hands the subtree back to holder.
        holder->addChild(kids[1], KeepTransform::Local);
        marker->addEntry(kids[1], 5, 6, false, false);
        holder->addChild(subtree.get(), KeepTransform::Local);
        subtree.release();
        children.push_back(kids[1]);
        children.push_back(kids[2]);
        entries.push_back(kids[1]);
        check("back again");
        EXPECT_TRUE(elsewhere->mChildren.empty());
        EXPECT_EQ(marker->mEntries.back()->fromFrame, 5);
        marker->addEntry(grandchild, 0, 1, false, false);
        entries.push_back(grandchild);
        check("an entry again for a node of a subtree that came back");

        // A copy's marker names the copy's nodes, in the same order.
        std::unique_ptr<ISceneNode> copy(root->clone(nullptr));
        const AE::Marker* copied = copy->findMarker("m");
        ASSERT_NE(copied, nullptr);
        ASSERT_EQ(copied->mEntries.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(copied->mEntries[i]->node->getPath(copy.get()), entries[i]->getPath(root.get())) << i;
            EXPECT_EQ(copied->mEntries[i]->node->getRoot(), copy.get()) << i;
        }
    }
}

// playDirected spreads playing and backwards to the child and resets mFromFrame from 3 to 0.
// halt(true) stops the whole subtree but only the child's time returns to 0. play(false) starts
// only root, stop(true) zeroes root's time, and disabling root disables the child.
TEST(SceneNode, PlayStopHalt) {
    std::unique_ptr<ISceneNode> root(node("root"));
    ISceneNode* child = node("child", root.get());
    root->mTimeline->mTime = 0.5f;
    child->mTimeline->mTime = 0.5f;
    root->mFromFrame = 3;
    root->playDirected(true, true);
    EXPECT_TRUE(root->mPlaying && child->mPlaying && root->mBackwards && child->mBackwards);
    EXPECT_EQ(root->mFromFrame, 0);
    root->halt(true);
    EXPECT_FALSE(root->mPlaying || child->mPlaying);
    EXPECT_EQ(root->mTimeline->mTime, 0.5f);   // the node keeps its time
    EXPECT_EQ(child->mTimeline->mTime, 0.0f);  // its subtree is stopped
    EXPECT_FALSE(root->mTimeline->mRunning);
    root->setPlaying(false, false);
    EXPECT_TRUE(root->mTimeline->mRunning);  // left running either way
    root->play(false);
    EXPECT_TRUE(root->mPlaying);
    EXPECT_FALSE(child->mPlaying);
    root->stop(true);
    EXPECT_EQ(root->mTimeline->mTime, 0.0f);
    root->setEnabled(false);
    EXPECT_FALSE(child->mEnabled);
}

// With keys 0 at frame 0 and 100 at frame 24, setTime(0.25) is frame 6, so x is 25. A negative
// time clamps to 0. gotoFrame(12) gives 50.
TEST(SceneNode, SetTimeAppliesKeyedValues) {
    std::unique_ptr<ISceneNode> root(node("root"));
    ISceneNode* child = node("child", root.get());
    scenetest::keyPosX(child, 0, 0);
    scenetest::keyPosX(child, 24, 100);
    root->setTime(0.25f, true);
    EXPECT_FLOAT_EQ(child->mPosition.x, 25);
    EXPECT_FLOAT_EQ(child->mWorldPosition.x, 25);  // transforms follow at once
    root->setTime(-1, true);
    EXPECT_EQ(child->mTimeline->mTime, 0.0f);
    child->gotoFrame(12);
    EXPECT_FLOAT_EQ(child->mPosition.x, 50);
    EXPECT_FLOAT_EQ(AE::getCurrentKeyFloat(child, "posX"), 0);  // the key, not the value
}

// The child's size is 128 × 32 at scale (2, 0.5), so a plain node measures 64 × 64 unscaled.
// Root's bounds, 138 × 52, are the child's offset (10, 20) plus its size. Plain nodes never report
// hits, and mirroring does not change that.
TEST(SceneNode, SizesAndHits) {
    std::unique_ptr<ISceneNode> root(node("root"));
    ISceneNode* child = node("child", root.get());
    child->mScale = V(2, 0.5f);
    EXPECT_EQ(root->getSize(), V(0, 0));
    EXPECT_EQ(child->getSize(), V(128, 32));
    child->setPosition(V(10, 20));
    root->update(0);
    EXPECT_EQ(root->getBoundsSize(), V(138, 52));
    EXPECT_FALSE(child->hitTest(10, 20, false));  // a plain node without children
    EXPECT_FALSE(root->hitTest(10, 20, false));   // hits only through drawable kinds
    root->mScale = V(-1, 1);
    EXPECT_FALSE(root->hitTest(10, 20, false));
}

TEST(SceneNode, CloneCopiesTreeAndMarkers) {
    std::unique_ptr<ISceneNode> root(node("root"));
    ISceneNode* a = node("a", root.get());
    ISceneNode* b = node("b", a);
    a->setPosition(V(7, 8));
    a->mLoop = true;
    a->mPlaying = true;
    scenetest::keyPosX(b, 0, 1);
    AE::MovieCamera* camera = new AE::MovieCamera();
    camera->mName = "cam";
    root->addChild(camera, KeepTransform::Local);
    root->mActiveCamera = camera;
    AE::Marker* show = new AE::Marker("show");
    show->addEntry(b, 0, 24, true, false);
    show->addEntry(a, -1, -1, false, false);  // no frames: dropped
    root->addMarker(show);

    // The clone copies position, loop flag and keys, but not mPlaying. An entry added with frames
    // -1 does not survive into the copy.
    std::unique_ptr<ISceneNode> copy(root->clone(nullptr));
    ASSERT_EQ(copy->mChildren.size(), 2u);
    ISceneNode* a2 = copy->mChildren[0];
    EXPECT_NE(a2, a);
    EXPECT_EQ(a2->mPosition, V(7, 8));
    EXPECT_TRUE(a2->mLoop);
    EXPECT_FALSE(a2->mPlaying);
    ISceneNode* b2 = copy->findNode("b");
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->mParent, a2);
    EXPECT_EQ(b2->mTimeline->getFloatKey("posX", 0).value, 1);
    // The copy's parameters are bound to the copy.
    b2->mTimeline->getFloatKey("posX", 0).value = 9;
    b2->setTime(0, false);
    EXPECT_EQ(b2->mPosition.x, 9);
    EXPECT_EQ(b->mPosition.x, 0);
    // Cameras are copied as plain nodes; the copy keeps no pointer into the source.
    EXPECT_EQ(copy->mChildren[1]->getType(), 0);
    EXPECT_EQ(copy->mActiveCamera, nullptr);
    // Markers point into the copy.
    AE::Marker* show2 = copy->findMarker("show");
    ASSERT_NE(show2, nullptr);
    ASSERT_EQ(show2->mEntries.size(), 1u);
    EXPECT_EQ(show2->mEntries[0]->node, b2);
    EXPECT_TRUE(show2->mEntries[0]->recursive);

    // clone with a parent attaches the copy as that parent's last child.
    ISceneNode* attached = a->clone(copy.get());
    EXPECT_EQ(attached->mParent, copy.get());
    EXPECT_EQ(copy->mChildren.back(), attached);
    // The copy constructor copies the name but leaves the copy without a parent.
    ISceneNode plainCopy(*b);
    EXPECT_EQ(plainCopy.mName, "b");
    EXPECT_EQ(plainCopy.mParent, nullptr);
}

// Deleting the camera clears mActiveCamera on both nodes that held it and takes it out of root's
// children, leaving only child.
TEST(SceneNode, DeletingACameraClearsItFromItsScene) {
    std::unique_ptr<ISceneNode> root(node("root"));
    ISceneNode* child = node("child", root.get());
    AE::MovieCamera* camera = new AE::MovieCamera();
    root->addChild(camera, KeepTransform::Local);
    root->mActiveCamera = camera;
    child->mActiveCamera = camera;
    delete camera;
    EXPECT_EQ(root->mActiveCamera, nullptr);
    EXPECT_EQ(child->mActiveCamera, nullptr);
    EXPECT_TRUE(root->mChildren.size() == 1u);
}

// getMarker logs an error for a missing name, while findMarker and playMarker stay silent. A found
// marker logs nothing, so "show" never appears in the log.
TEST(SceneNode, MarkerLookupLogsOnlyWhenAsked) {
    scenetest::LoggedTest logged;
    std::unique_ptr<ISceneNode> root(node("window"));
    root->addMarker(new AE::Marker("show"));
    EXPECT_NE(root->getMarker("show"), nullptr);
    EXPECT_EQ(root->findMarker("hide"), nullptr);
    root->playMarker("hide");  // silent
    EXPECT_EQ(root->getMarker("hide"), nullptr);
    const std::string logText = qvtest::readFile("QV.log");
    EXPECT_NE(logText.find("ERROR: Can't find marker 'hide' in node 'window'"), std::string::npos) << logText;
    EXPECT_EQ(logText.find("show"), std::string::npos);
}

// Counts onSceneLoaded calls and keeps the last root passed in.
struct CountingListener : AE::SceneLoadListener {
    int calls = 0;
    ISceneNode* last = nullptr;
    void onSceneLoaded(ISceneNode* root) override {
        ++calls;
        last = root;
    }
};

// Returns null for any other name and registers the scenes it builds in the live list itself.
ISceneNode* fakeLoader(const std::string& name) {
    if (name != "window_xml") return nullptr;
    ISceneNode* root = node(name);
    AE::registerLiveScene(root);
    return root;
}

// Without a loader, or with a loader that fails, loadScene gives null and calls no listener. Each
// successful load calls the listener once. The dumps list live scenes in order by name, and
// deleting a scene removes it from the list.
TEST(SceneNode, LoadingAndTheLiveSceneList) {
    scenetest::LoggedTest logged;
    EXPECT_EQ(AE::loadScene("window_xml"), nullptr);  // no loader yet
    AE::setSceneLoader(fakeLoader);
    CountingListener listener;
    AE::addSceneLoadListener(&listener);
    EXPECT_EQ(AE::loadScene("missing_xml"), nullptr);
    EXPECT_EQ(listener.calls, 0);
    std::unique_ptr<ISceneNode> first(AE::loadScene("window_xml"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.last, first.get());
    std::unique_ptr<ISceneNode> second(AE::loadScene("window_xml"));
    second->mName = "second";
    AE::removeSceneLoadListener(&listener);
    AE::setSceneLoader(nullptr);

    AE::dumpScenes();
    first.reset();
    EXPECT_EQ(AE::liveScenes(), std::vector<ISceneNode*>{second.get()});
    AE::dumpScenes();
    const std::string text = qvtest::readFile("QV.log");
    const std::string dump =
        "----------------SCENES DUMP\n--SCENE window_xml\n--SCENE second\n----------------SCENES DUMP END\n"
        "----------------SCENES DUMP\n--SCENE second\n----------------SCENES DUMP END\n";
    EXPECT_NE(text.find(dump), std::string::npos) << text;
    second.reset();
    EXPECT_TRUE(AE::liveScenes().empty());
}

// Four threads each register and delete 300 scenes at once, and the list must end empty.
TEST(SceneNode, LiveSceneListTakesScenesFromManyThreads) {
    // Jobs build scenes while the main thread deletes others.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 300; ++i) {
                ISceneNode* root = new ISceneNode();
                AE::registerLiveScene(root);
                delete root;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(AE::liveScenes().empty());
}

}  // namespace
