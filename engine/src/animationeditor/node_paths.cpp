#include "animationeditor/node_paths.h"

#include <algorithm>
#include <cstring>

#include "animationeditor/scene_node.h"

namespace AE {

namespace {

// Children a lookup walks before it sorts their names.
constexpr size_t kWalkedChildren = 32;

}  // namespace

const NodePaths::Names& NodePaths::sortedChildren(const ISceneNode* node) {
    auto [at, added] = mSorted.try_emplace(node);
    Names& names = at->second;
    if (added) {
        names.reserve(node->mChildren.size());
        // As the walk compares them: up to the first NUL.
        for (size_t i = 0; i < node->mChildren.size(); ++i)
            names.emplace_back(std::string_view(node->mChildren[i]->mName.c_str()), i);
        std::sort(names.begin(), names.end());
    }
    return names;
}

PathStep stepPath(ISceneNode* node, const char* path) {
    const char* name = node->mName.c_str();
    // A leading part of the name is enough before a "/", even an empty one.
    while (*name && *path == *name) {
        ++path;
        ++name;
    }
    if (*path != '/') return {(*path == '\0' && *name == '\0') ? node : nullptr, nullptr};
    if (path[1] == '\0') return {node, nullptr};
    return {nullptr, path + 1};
}

// The steps of findNodeByPath's walk, the children of a node of many taken
// from their sorted names.
ISceneNode* NodePaths::find(ISceneNode* node, const char* path) {
    const PathStep step = stepPath(node, path);
    if (!step.rest) return step.found;
    const char* rest = step.rest;
    const std::vector<ISceneNode*>& children = node->mChildren;
    if (children.size() <= kWalkedChildren) {
        for (ISceneNode* child : children)
            if (ISceneNode* found = find(child, rest)) return found;
        return nullptr;
    }
    // Only a child whose name begins with the next part can lead on; the
    // last part must be a whole name.
    const char* slash = std::strchr(rest, '/');
    const std::string_view part(rest, slash ? static_cast<size_t>(slash - rest) : std::strlen(rest));
    const Names& names = sortedChildren(node);
    auto at =
        std::lower_bound(names.begin(), names.end(), part,
                         [](const std::pair<std::string_view, size_t>& n, std::string_view p) { return n.first < p; });
    if (!slash) return at != names.end() && at->first == part ? children[at->second] : nullptr;
    std::vector<size_t> places;
    for (; at != names.end() && at->first.substr(0, part.size()) == part; ++at) places.push_back(at->second);
    std::sort(places.begin(), places.end());
    for (size_t place : places)
        if (ISceneNode* found = find(children[place], rest)) return found;
    return nullptr;
}

}  // namespace AE
