#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "xml_child_index.h"

namespace {

// Every name finds what pugixml's own walk of the children finds: the first
// element of that name, whatever its place, and nothing for text.
TEST(XmlChildIndex, FindsWhatTheWalkFinds) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<a>text<v2/><v1 n='1'/><b><v0/></b><v1 n='2'/><!--v0--><v0/><![CDATA[v3]]></a>"));
    const pugi::xml_node parent = document.child("a");
    const QV::XmlChildIndex index(parent);
    for (const char* name : {"v0", "v1", "v2", "b", "v3", "text", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(index.child(name), parent.child(name));
    }
    EXPECT_EQ(index.child("v1").attribute("n").as_int(), 1);
    EXPECT_FALSE(index.child("v3"));
    EXPECT_FALSE(QV::XmlChildIndex(pugi::xml_node()).child("v0"));
}

}  // namespace
