#pragma once

#include <pugixml.hpp>

#include <string_view>
#include <unordered_map>

namespace QV {

// The first child of each name under one element, found without a walk of
// the children per name: pugixml's child(name) walks them, so looking up
// every one of n children that way costs n squared. Valid while the
// document lives and its children are not renamed.
class XmlChildIndex {
public:
    explicit XmlChildIndex(pugi::xml_node parent);

    // The same node as parent.child(name); a null node when there is none.
    pugi::xml_node child(std::string_view name) const;

private:
    std::unordered_map<std::string_view, pugi::xml_node> mFirst;
};

}  // namespace QV
