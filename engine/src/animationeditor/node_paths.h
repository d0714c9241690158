#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace AE {

class ISceneNode;

// One step of a walk by path at `node`: the node when the path ends at it, or
// what is left of the path after its "/" to look for among its children, or
// neither. A leading part of the node's name is enough before a "/".
struct PathStep {
    ISceneNode* found = nullptr;
    const char* rest = nullptr;
};
PathStep stepPath(ISceneNode* node, const char* path);

// Nodes found by path as ISceneNode::findNodeByPath finds them, for many
// lookups in a tree that does not change meanwhile: the children of a node
// with many are looked up in a list of their names in order, built at the
// first lookup that passes the node, instead of one by one, so that finding
// each of n siblings does not cost n squared.
class NodePaths {
public:
    ISceneNode* find(ISceneNode* from, const char* path);
    ISceneNode* find(ISceneNode* from, const std::string& path) { return find(from, path.c_str()); }

private:
    // (name, place among the children), by name and then place.
    using Names = std::vector<std::pair<std::string_view, size_t>>;

    const Names& sortedChildren(const ISceneNode* node);

    std::unordered_map<const ISceneNode*, Names> mSorted;
};

}  // namespace AE
