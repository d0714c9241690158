/*
 * Checks XmlDataReader. parseBuffer copies the text into the buddy arena of the active
 * EngineAllocators and makes "root" the current node. A typed read looks up its key as the first
 * child of that name under the current node and takes the value from attribute v, v0 to v3, or r,
 * g, b and a. A found key returns true even without the attribute, while a missing key returns
 * false and, for most reads, zeroes the output. gotoChild, gotoParent, gotoRoot and
 * XmlArrayIterator move the current node, and the iterator walks children named v0, v1 and so on.
 * clear and failed parses give the arena back; text larger than the arena is fatal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_allocators.h"
#include "log_system.h"
#include "xml_data_reader.h"

namespace {

class XmlReader : public testing::Test {
protected:
    // allocators is declared before reader, so the reader is destroyed first while its arena still
    // exists; init runs before any parse.
    XmlReader() { allocators.init(); }
    // Wraps the body in an XML declaration and <root>. A failed parse reports the parser's
    // message, but the ASSERT returns only from this helper, so the caller goes on with whatever
    // the reader holds.
    void parse(const std::string& body) {
        std::string text = "<?xml version=\"1.0\"?>\n<root>" + body + "</root>";
        std::string error;
        ASSERT_TRUE(reader.parseBuffer(text.data(), static_cast<uint32_t>(text.size()), &error)) << error;
    }
    QV::BuddyAllocator* buddy() { return allocators.getBuddyAllocator(); }

    QV::EngineAllocators allocators;
    QV::XmlDataReader reader;
};

TEST_F(XmlReader, ScalarsVectorsAndRectangles) {
    parse("<pos v0='3' v1='4'/><rect v0='1' v1='2' v2='3' v3='4'/><angle v='-12.5'/>"
          "<name v='hero'/><empty/><hex v='0x1F'/><neg v='-7'/><spaced v='  0X10'/>");
    QV::Vector2<float> v;
    EXPECT_TRUE(reader.readVector2("pos", &v));
    EXPECT_EQ(v, QV::Vector2<float>(3, 4));
    float f = 99;
    EXPECT_TRUE(reader.readFloat("pos", &f));  // no "v": 0, yet the key is there
    EXPECT_EQ(f, 0.0f);
    EXPECT_TRUE(reader.readFloat("angle", &f));
    EXPECT_EQ(f, -12.5f);
    QV::Rect r;
    // readRect takes v0 as top, v1 as left, v2 as bottom and v3 as right, so (1, 2, 3, 4) gives
    // left 2, top 1, right 4 and bottom 3.
    EXPECT_TRUE(reader.readRect("rect", &r));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.bottom, 3);
    std::string s = "old";
    EXPECT_TRUE(reader.readString("name", &s));
    EXPECT_EQ(s, "hero");
    EXPECT_TRUE(reader.readString("empty", &s));
    EXPECT_EQ(s, "");

    struct IntCase {
        const char* key;
        bool found;
        int value;
    } ints[] = {{"hex", true, 31}, {"neg", true, -7}, {"spaced", true, 16}, {"empty", true, 0}, {"nope", false, 0}};
    for (const IntCase& c : ints) {
        int i = 12345;
        EXPECT_EQ(reader.readInt(c.key, &i), c.found) << c.key;
        EXPECT_EQ(i, c.value) << c.key;
    }
}

TEST_F(XmlReader, BooleansByFirstCharacter) {
    // Only the first character decides: 1, t, T, y or Y is true. So " 1" and "False" are false, as
    // are "2" and the empty string.
    const char* values[] = {"1", "t", "T", "y", "Y", "true", "yes", "0", "f", "n", "", " 1", "2", "False"};
    const bool expected[] = {true, true, true, true, true, true, true, false, false, false, false, false, false, false};
    std::string body;
    for (size_t i = 0; i < std::size(values); ++i) body += "<b" + std::to_string(i) + " v='" + values[i] + "'/>";
    body += "<noattr/>";
    parse(body);
    for (size_t i = 0; i < std::size(values); ++i) {
        bool b = !expected[i];
        EXPECT_TRUE(reader.readBool(("b" + std::to_string(i)).c_str(), &b)) << values[i];
        EXPECT_EQ(b, expected[i]) << "'" << values[i] << "'";
    }
    bool b = true;
    // An element without v still counts as found and reads false. A missing key reports false and
    // also sets false.
    EXPECT_TRUE(reader.readBool("noattr", &b));
    EXPECT_FALSE(b);
    b = true;
    EXPECT_FALSE(reader.readBool("missing", &b));
    EXPECT_FALSE(b);
}

TEST_F(XmlReader, Colours) {
    // Components keep the low eight bits of the parsed int: 0x1FF is 0xFF, -1 is 0xFF and 256 is
    // 0. A missing a reads 0, and after a missing key every component is 255.
    parse("<full r='1' g='2' b='3' a='4'/><noalpha r='10' g='20' b='30'/><wide r='0x1FF' g='-1' b='256' a='255'/>");
    struct Case {
        const char* key;
        bool found;
        int r, g, b, a;
    } cases[] = {
        {"full", true, 1, 2, 3, 4},
        {"noalpha", true, 10, 20, 30, 0},
        {"wide", true, 0xFF, 0xFF, 0, 255},  // low eight bits
        {"missing", false, 255, 255, 255, 255},
    };
    for (const Case& c : cases) {
        QV::Color color;
        EXPECT_EQ(reader.readColor(c.key, &color), c.found) << c.key;
        EXPECT_EQ(color.r, c.r) << c.key;
        EXPECT_EQ(color.g, c.g) << c.key;
        EXPECT_EQ(color.b, c.b) << c.key;
        EXPECT_EQ(color.a, c.a) << c.key;
    }
}

TEST_F(XmlReader, MissingKeysGiveDefaultsAndNullOutputsTouchNothing) {
    parse("<k v='5' v0='1' v1='2' v2='3' v3='4' r='1' g='1' b='1' a='1'/>");
    std::string s = "x";
    float f = 1;
    int i = 1;
    QV::Vector2<float> v(1, 1);
    QV::Rect r(1, 1, 1, 1);
    // Each miss returns false and empties or zeroes its output, whatever it held before.
    EXPECT_FALSE(reader.readString("missing", &s));
    EXPECT_FALSE(reader.readFloat("missing", &f));
    EXPECT_FALSE(reader.readInt("missing", &i));
    EXPECT_FALSE(reader.readVector2("missing", &v));
    EXPECT_FALSE(reader.readRect("missing", &r));
    EXPECT_EQ(s, "");
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(v, QV::Vector2<float>(0, 0));
    EXPECT_EQ(r.left + r.top + r.right + r.bottom, 0.0f);
    // A null output makes every read fail even though k exists, and a null key fails too.
    EXPECT_FALSE(reader.readString("k", nullptr));
    EXPECT_FALSE(reader.readBool("k", nullptr));
    EXPECT_FALSE(reader.readFloat("k", nullptr));
    EXPECT_FALSE(reader.readInt("k", nullptr));
    EXPECT_FALSE(reader.readVector2("k", nullptr));
    EXPECT_FALSE(reader.readRect("k", nullptr));
    EXPECT_FALSE(reader.readColor("k", nullptr));
    EXPECT_FALSE(reader.readInt(nullptr, &i));
}

TEST_F(XmlReader, NavigatesChildrenAndArrays) {
    parse("<Mesh><sizeX v='2'/><Vertecies><v0><x v='1'/></v0><v1><x v='2'/></v1><v3><x v='9'/></v3>"
          "</Vertecies></Mesh><Empty/>");
    ASSERT_TRUE(reader.gotoChild("Mesh"));
    int i = 0;
    EXPECT_TRUE(reader.readInt("sizeX", &i));
    EXPECT_EQ(i, 2);
    std::vector<int> xs;
    // Constructing the iterator enters Vertecies and its v0, and each nextIndexedChild moves to
    // the next index; index -1 ends the walk. With v2 absent the walk stops after v1, so v3's 9 is
    // never read.
    for (QV::XmlArrayIterator it(&reader, "Vertecies"); it.index != -1; reader.nextIndexedChild(it)) {
        reader.readInt("x", &i);
        xs.push_back(i);
    }
    EXPECT_EQ(xs, (std::vector<int>{1, 2}));  // stops at the first missing index
    // A finished walk leaves the array element current, not its parent, so gotoParent is needed to
    // get back to Mesh.
    EXPECT_STREQ(reader.getCurrentNode().name(), "Vertecies");
    reader.gotoParent();
    EXPECT_STREQ(reader.getCurrentNode().name(), "Mesh");

    // Leaving a walk early.
    QV::XmlArrayIterator early(&reader, "Vertecies");
    EXPECT_STREQ(reader.getCurrentNode().name(), "v0");
    // restoreNode takes an unfinished walk back to the array element.
    reader.restoreNode(early);
    EXPECT_STREQ(reader.getCurrentNode().name(), "Vertecies");

    reader.gotoRoot();
    QV::XmlArrayIterator none(&reader, "Empty");
    // An array with no items ends at once, and the current node stays at root.
    EXPECT_EQ(none.index, -1);
    EXPECT_STREQ(reader.getCurrentNode().name(), "root");
    EXPECT_FALSE(reader.gotoChild("nothing"));
    EXPECT_STREQ(reader.getCurrentNode().name(), "root");

    reader.gotoParent();  // the document
    reader.gotoParent();
    reader.gotoParent();
    // From root, the first step reaches the document and the second leaves no current node, after
    // which reads fail.
    EXPECT_FALSE(reader.getCurrentNode());
    EXPECT_FALSE(reader.readInt("sizeX", &i));
}

// A key names the first child of its name wherever it stands, in elements of
// few children and of many alike, and an array's walk takes each index's
// first item; a document parsed next is read afresh.
TEST_F(XmlReader, RepeatedNamesReadTheirFirstChildInElementsOfAnySize) {
    // Each pass puts fill filler elements inside list and fill more beside it under root, so the
    // same reads run with 0, 40 and 300 extra children.
    for (int fill : {0, 40, 300}) {
        SCOPED_TRACE(fill);
        std::string body = "<list>";
        for (int i = 0; i < fill; ++i) body += "<f" + std::to_string(i) + "/>";
        body += "<v1><x v='1'/></v1>text<!--v0--><v0><x v='0'/></v0><v1><x v='9'/></v1><v2><x v='2'/></v2></list>";
        for (int i = 0; i < fill; ++i) body += "<k" + std::to_string(i) + " v='" + std::to_string(i) + "'/>";
        body += "<dup v='first'/><list><v0><x v='7'/></v0></list><k0 v='again'/><dup v='last'/>";
        parse(body);
        // Each key is checked against pugixml's own first-child lookup on the current node,
        // including a name absent from the document and the empty name.
        for (const std::string name : {"dup", "k0", "list", "nothing", ""}) {
            std::string value = "old";
            const pugi::xml_node expected = reader.getCurrentNode().child(name.c_str());
            EXPECT_EQ(reader.readString(name.c_str(), &value), static_cast<bool>(expected)) << name;
            EXPECT_EQ(value, expected.attribute("v").value()) << name;
        }
        std::string value;
        // dup's first value wins over the later 'last', and the last filler, k(fill - 1), is still
        // reachable.
        EXPECT_TRUE(reader.readString("dup", &value));
        EXPECT_EQ(value, "first");
        if (fill > 0) {
            EXPECT_TRUE(reader.readString(("k" + std::to_string(fill - 1)).c_str(), &value));
            EXPECT_EQ(value, std::to_string(fill - 1));
        }
        std::vector<int> xs;
        for (QV::XmlArrayIterator it(&reader, "list"); it.index != -1; reader.nextIndexedChild(it)) {
            int x = -1;
            reader.readInt("x", &x);
            xs.push_back(x);
        }
        // The walk uses the first list. It takes the first v1 (x 1) over the second (x 9), finds
        // v0 past text and a comment, and ignores the later list's v0 (x 7).
        EXPECT_EQ(xs, (std::vector<int>{0, 1, 2}));

        // The same names in a new document.
        std::string next = "<list><v0><x v='5'/></v0></list>";
        for (int i = 0; i < fill; ++i) next += "<k" + std::to_string(i) + " v='new'/>";
        // Reparsing the same reader takes values from the new text: k0 exists only when fill > 0,
        // and the new list yields just 5.
        parse(next + "<dup v='new'/>");
        EXPECT_TRUE(reader.readString("dup", &value));
        EXPECT_EQ(value, "new");
        EXPECT_EQ(reader.readString("k0", &value), fill > 0);
        xs.clear();
        for (QV::XmlArrayIterator it(&reader, "list"); it.index != -1; reader.nextIndexedChild(it)) {
            int x = -1;
            reader.readInt("x", &x);
            xs.push_back(x);
        }
        EXPECT_EQ(xs, std::vector<int>{5});
    }
}

TEST_F(XmlReader, TextLivesInABuddyBlockUntilCleared) {
    std::string text = "<root><a v='1'/></root>";
    text.append(20000, ' ');
    ASSERT_TRUE(reader.parseBuffer(text.data(), static_cast<uint32_t>(text.size()), nullptr));
    // The used count equals the text length exactly: 23 bytes of markup plus 20000 spaces, 20023
    // in all.
    EXPECT_EQ(buddy()->used(), text.size());
    EXPECT_EQ(buddy()->unitMap()[0], 255);
    EXPECT_EQ(buddy()->unitMap()[1], 255);
    // clear returns the whole block, so used goes back to 0 and the first unit entry back to 0.
    reader.clear();
    EXPECT_EQ(buddy()->used(), 0u);
    EXPECT_EQ(buddy()->unitMap()[0], 0);

    // A document without "root" parses, but has no current element.
    ASSERT_TRUE(reader.parseBuffer("<other/>", 8, nullptr));
    EXPECT_FALSE(reader.getCurrentNode());
}

TEST_F(XmlReader, MalformedTextIsRefusedAndLeavesNothingBehind) {
    // Empty text, an unclosed root, mismatched tags, plain words and an unterminated attribute all
    // fail.
    const char* bad[] = {"", "<root>", "<root><a></b></root>", "not xml at all", "<root a='1></root>"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(reader.parseBuffer(text, static_cast<uint32_t>(strlen(text)), &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // After each failure there is an error message, no current node and no arena bytes in use.
        EXPECT_FALSE(reader.getCurrentNode());
        EXPECT_EQ(buddy()->used(), 0u) << text;
    }
}

TEST_F(XmlReader, OutlivingTheAllocatorsIsHarmless) {
    auto* own = new QV::EngineAllocators();  // takes over the singleton from the fixture's
    own->init();
    auto* r = new QV::XmlDataReader();
    ASSERT_TRUE(r->parseBuffer("<root/>", 7, nullptr));
    // The reader is deleted after its allocators; the test passes as long as that does not crash.
    delete own;
    delete r;  // its arena is gone: nothing to give back
    SUCCEED();
}

using XmlReaderDeathTest = XmlReader;

TEST_F(XmlReaderDeathTest, TextLargerThanTheArenaIsFatal) {
    // One byte more than the whole arena. EXPECT_EXIT runs parseBuffer in a child, which must end
    // the process with 255 and a message naming xml_data_reader.cpp.
    std::string text(QV::BuddyAllocator::kArenaSize + 1, ' ');
    EXPECT_EXIT(reader.parseBuffer(text.data(), static_cast<uint32_t>(text.size()), nullptr),
                testing::ExitedWithCode(255), "xml_data_reader\\.cpp");
}

}  // namespace
