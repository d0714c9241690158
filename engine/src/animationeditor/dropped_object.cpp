/*
 * Looks up a node a caller depends on and, when it is absent, uses the scene load's record of
 * left-out objects to explain why in the fatal report.
 */
#include "animationeditor/dropped_object.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "report_assert.h"

namespace AE {

const DroppedObject* findDropped(const std::vector<DroppedObject>& dropped, const std::string& name) {
    for (const DroppedObject& object : dropped) {
        const auto has = [&name](const std::vector<std::string>& list) {
            return std::find(list.begin(), list.end(), name) != list.end();
        };
        // Matching ancestors too means a name that held a dropped object, and not only one that
        // was dropped or lay under it, is explained by it.
        if (has(object.names) || has(object.ancestors)) return &object;
    }
    return nullptr;
}

ISceneNode* requireNode(ISceneNode* within, const std::string& name, const std::vector<DroppedObject>& dropped,
                        const std::function<std::string()>& owner) {
    ISceneNode* node = within ? within->findNode(name) : nullptr;
    if (node) return node;
    const DroppedObject* lost = findDropped(dropped, name);
    // The reason is added only when findDropped matches the name; owner is called only on this
    // path.
    QV_FATAL(owner() + " no node '" + name + "'" + (lost ? ": " + lost->why : std::string()));
}

}  // namespace AE
