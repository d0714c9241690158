#include "xml_child_index.h"

namespace QV {

XmlChildIndex::XmlChildIndex(pugi::xml_node parent) {
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        // Text has no name, and child(name) never matches it.
        if (node.name()[0] == '\0') continue;
        mFirst.emplace(node.name(), node);
    }
}

pugi::xml_node XmlChildIndex::child(std::string_view name) const {
    const auto found = mFirst.find(name);
    return found == mFirst.end() ? pugi::xml_node() : found->second;
}

}  // namespace QV
