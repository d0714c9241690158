#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animationeditor/node_paths.h"
#include "animationeditor/scene_node.h"
#include "engine/animationeditor/scene_test_support.h"

namespace {

using AE::ISceneNode;
using scenetest::node;

// Through sorted names or not, a path finds the node findNodeByPath's walk
// finds: names that begin others, a name held twice (the walk goes on into
// the second when the first leads nowhere), a name holding "/", an empty
// name, a trailing "/", an empty part, paths that lead nowhere; among few
// children and among many, fillers before and after.
TEST(NodePaths, FindTheNodeTheWalkFinds) {
    for (int fill : {0, 40}) {
        SCOPED_TRACE(fill);
        std::unique_ptr<ISceneNode> root(node("root"));
        auto fillers = [&](ISceneNode* parent, const std::string& prefix) {
            for (int i = 0; i < fill / 2; ++i) node(prefix + std::to_string(i), parent);
        };
        fillers(root.get(), "f");
        ISceneNode* a = node("a", root.get());
        node("x", a);
        ISceneNode* ab = node("ab", root.get());
        fillers(ab, "x");
        node("y", ab);
        node("x", ab);
        ISceneNode* second = node("a", root.get());
        node("z", second);
        node("c", node("a/b", root.get()));
        node("q", node("", root.get()));
        node("x", node("abc", root.get()));
        fillers(root.get(), "g");
        node("z", node("g1", root.get()));

        std::vector<std::string> paths = {"/a/x",  "/a/z",   "/ab/x", "/ab/y", "/a/b/c", "/a/b",   "/a/",   "/ab/",
                                          "//q",   "//x",    "/",     "",      "root",   "ro/a/x", "/abc",  "/a/x/",
                                          "/nope", "/a/n/x", "/f1",   "/g1/z", "/g1/",   "/x1",    "root/", "/a//"};
        const std::vector<ISceneNode*> all = root->collectDescendants();
        for (const ISceneNode* n : all) paths.push_back(n->getPath(root.get()));
        AE::NodePaths lookup;
        for (ISceneNode* from : {root.get(), ab, second}) {
            for (const std::string& path : paths) {
                ISceneNode* expected = from->findNodeByPath(path);
                EXPECT_EQ(lookup.find(from, path), expected) << from->mName << " " << path;
            }
        }
        EXPECT_EQ(lookup.find(root.get(), "/a/z"), second->mChildren[0]);
        EXPECT_EQ(lookup.find(root.get(), "/a/b/c"), root->findNode("c"));
    }
}

}  // namespace
