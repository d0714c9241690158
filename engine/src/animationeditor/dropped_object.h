#pragma once

#include <functional>
#include <string>
#include <vector>

namespace AE {

class ISceneNode;

// An object a scene load left out (a sprite whose picture cannot be made);
// the objects under it were not read either.
struct DroppedObject {
    std::vector<std::string> ancestors;  // the names of the objects it was under, outermost first
    std::vector<std::string> names;      // its own name, then those of every object under it
    std::string why;                     // "its sprite 'x' does not load: ..."
};

// The first dropped object that was the node `name`, held it or lay under it;
// null when none.
const DroppedObject* findDropped(const std::vector<DroppedObject>& dropped, const std::string& name);

// The node `name` in `within`'s subtree, for a caller that cannot go on
// without it: when there is none, a fatal report "<owner()> no node 'name'",
// with what dropped it and why when the load left it out. `owner` (the scene
// named, with its verb) is asked only then.
ISceneNode* requireNode(ISceneNode* within, const std::string& name, const std::vector<DroppedObject>& dropped,
                        const std::function<std::string()>& owner);

}  // namespace AE
