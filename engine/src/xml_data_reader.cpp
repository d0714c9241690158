/*
 * Copies XML text into a block from the engine's buddy allocator, parses it in place with pugixml,
 * and reads typed values relative to a current node. Each key is a child element whose value sits
 * in attributes such as "v". The navigation calls move mCurrent, and the read calls look keys up
 * under it through childOf, which caches an XmlChildIndex per large element. XmlArrayIterator and
 * nextIndexedChild step through children named "v0", "v1" and so on. The document keeps pointing
 * into the block, so clear drops the indexes and the document before giving the block back.
 */
#include "xml_data_reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine_allocators.h"
#include "file_system.h"
#include "format_string.h"
#include "log_system.h"
#include "report_assert.h"

namespace QV {

namespace {

// strtod reads the leading number under the current C locale and gives 0 for text without one.
float toFloat(const pugi::xml_attribute& attribute) {
    return static_cast<float>(std::strtod(attribute.value(), nullptr));
}

// Only the first character counts: "1", "true", "yes" and "Y" are true, while "0", "false" and an
// empty value are false.
bool isTrueText(const char* text) {
    switch (text[0]) {
        case '1': case 't': case 'T': case 'y': case 'Y': return true;
        default: return false;
    }
}

}  // namespace

// Produces the parser's description followed by the offset where it stopped, such as "... at byte
// 42".
std::string xmlParseFailure(const pugi::xml_parse_result& result) {
    return formatString("%s at byte %lld", result.description(), static_cast<long long>(result.offset));
}

// Moves the reader onto "v0" of the named array under the current node. With a null reader or key,
// or no "v0", the iterator fields stay as initialised and the reader does not move.
XmlArrayIterator::XmlArrayIterator(XmlDataReader* reader, const char* key) {
    if (!reader || !key) return;
    pugi::xml_node array = reader->childOf(reader->getCurrentNode(), key);
    pugi::xml_node first = reader->childOf(array, "v0");
    if (!first) return;
    arrayElement = array;
    index = 0;
    reader->setCurrentNode(first);
}

XmlDataReader::XmlDataReader() = default;

XmlDataReader::~XmlDataReader() { clear(); }

// The indexes hold node handles into the document, so they are cleared first, and the document is
// reset before its in-place buffer is released.
void XmlDataReader::clear() {
    mChildIndexes.clear();
    mDocument.reset();
    mCurrent = pugi::xml_node();
    if (mBlock) {
        // The arena may have gone with the allocators already; then there is nothing to give back.
        EngineAllocators* allocators = EngineAllocators::instancePointer();
        // The block goes back only while the allocator that lent it is still the engine's buddy
        // allocator.
        if (allocators && allocators->getBuddyAllocator() == mBlockOwner)
            mBlockOwner->dealloc(mBlock, mBlockSize);
    }
    mBlock = nullptr;
    mBlockSize = 0;
    mBlockOwner = nullptr;
    mFileText.clear();
}

// The bytes are copied because load_buffer_inplace parses inside the buffer and keeps pointing
// into it. A failed parse stores the description, clears everything and returns false. A missing
// block is fatal.
bool XmlDataReader::parseBuffer(const void* data, uint32_t size, std::string* errorDescription) {
    clear();
    BuddyAllocator* buddy = EngineAllocators::instance()->getBuddyAllocator();
    char* block = buddy ? static_cast<char*>(buddy->alloc(size)) : nullptr;
    if (!block) QV_FATAL(formatString("No room in the engine's buddy arena for %u bytes of XML", size));
    mBlock = block;
    mBlockSize = size;
    mBlockOwner = buddy;
    if (size) std::memcpy(block, data, size);
    pugi::xml_parse_result result =
        mDocument.load_buffer_inplace(block, size, pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        if (errorDescription) *errorDescription = result.description();
        clear();
        return false;
    }
    gotoRoot();
    return true;
}

// Returns false only when there is no file system or the file cannot be opened; a parse failure
// here is fatal.
bool XmlDataReader::loadFile(const std::string& package, const std::string& name) {
    clear();
    FileSystem* files = FileSystem::instancePointer();
    std::unique_ptr<File> file(files ? files->open(package, name) : nullptr);
    if (!file) return false;
    const uint32_t size = file->size();
    BuddyAllocator* buddy = EngineAllocators::instance()->getBuddyAllocator();
    char* block = buddy ? static_cast<char*>(buddy->alloc(size)) : nullptr;
    if (!block) {
        QV_FATAL(formatString("XML file %s of %u bytes does not fit in the engine's buddy arena",
                              contentFileText(name, package).c_str(), size));
    }
    mBlock = block;
    mBlockSize = size;
    mBlockOwner = buddy;
    // A short read leaves the rest zero, so the parser never sees stale arena bytes.
    uint32_t done = 0;
    // Stops at the full size or at a read returning zero or less. Only the bytes read are parsed:
    // for example, 600 of 1000.
    while (done < size) {
        int got = file->read(block + done, static_cast<int>(size - done));
        if (got <= 0) break;
        done += static_cast<uint32_t>(got);
    }
    if (done < size) std::memset(block + done, 0, size - done);
    pugi::xml_parse_result result =
        mDocument.load_buffer_inplace(block, done, pugi::parse_default, pugi::encoding_auto);
    mFileText = contentFileText(name, package);
    if (!result) {
        const std::string reason = xmlParseFailure(result);
        logFormat("Failed to parse XML file: %s", mFileText.c_str());
        logFormat("Error description: %s", reason.c_str());
        // The file that fails, not the one that named it, is the report's.
        ContentFileScope content(mFileText);
        QV_FATAL("Failed to parse XML file " + mFileText + ": " + reason);
    }
    gotoRoot();
    return true;
}

// Without a "root" element, mCurrent is null and every key lookup fails until another navigation
// succeeds.
void XmlDataReader::gotoRoot() { mCurrent = mDocument.child("root"); }

void XmlDataReader::gotoParent() {
    if (mCurrent) mCurrent = mCurrent.parent();
}

bool XmlDataReader::gotoChild(const char* name) {
    pugi::xml_node child = key(name);
    if (!child) return false;
    mCurrent = child;
    return true;
}

bool XmlDataReader::hasChild(const char* name) const { return key(name); }

pugi::xml_node XmlDataReader::key(const char* name) const { return childOf(mCurrent, name); }

// The 33rd child triggers building an index for this parent. The index is stored in mChildIndexes
// under pugixml's internal node pointer, so later lookups on that parent are hash finds.
pugi::xml_node XmlDataReader::childOf(pugi::xml_node parent, const char* name) const {
    if (!name || !parent) return pugi::xml_node();
    const auto indexed = mChildIndexes.find(parent.internal_object());
    if (indexed != mChildIndexes.end()) return indexed->second.child(name);
    // Most elements hold a few keys: a walk finds them without building anything.
    constexpr int kWalk = 32;
    int walked = 0;
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (++walked > kWalk)
            return mChildIndexes.emplace(parent.internal_object(), XmlChildIndex(parent)).first->second.child(name);
        // Text has no name, and child(name) never matches it.
        if (node.name()[0] != '\0' && std::strcmp(node.name(), name) == 0) return node;
    }
    return pugi::xml_node();
}

bool XmlDataReader::readString(const char* name, std::string* value) const {
    if (!value) return false;
    pugi::xml_node k = key(name);
    if (!k) {
        value->clear();
        return false;
    }
    *value = k.attribute("v").value();
    return true;
}

// A missing key writes false and returns false; a present key returns true whatever its value.
bool XmlDataReader::readBool(const char* name, bool* value) const {
    if (!value) return false;
    pugi::xml_node k = key(name);
    *value = k && isTrueText(k.attribute("v").value());
    return k;
}

bool XmlDataReader::readFloat(const char* name, float* value) const {
    if (!value) return false;
    pugi::xml_node k = key(name);
    *value = k ? toFloat(k.attribute("v")) : 0.0f;
    return k;
}

// As with readFloat, a missing key writes 0 and returns false.
bool XmlDataReader::readInt(const char* name, int* value) const {
    if (!value) return false;
    pugi::xml_node k = key(name);
    *value = k ? k.attribute("v").as_int() : 0;
    return k;
}

bool XmlDataReader::readVector2(const char* name, Vector2<float>* value) const {
    if (!value) return false;
    pugi::xml_node k = key(name);
    if (!k) {
        *value = Vector2<float>(0.0f, 0.0f);
        return false;
    }
    *value = Vector2<float>(toFloat(k.attribute("v0")), toFloat(k.attribute("v1")));
    return true;
}

// For example, v0=1 v1=2 v2=3 v3=4 gives Rect(2, 1, 4, 3); a missing key gives an all-zero rect
// and false.
bool XmlDataReader::readRect(const char* name, Rect* value) const {
    if (!value) return false;
    pugi::xml_node k = key(name);
    if (!k) {
        *value = Rect(0.0f, 0.0f, 0.0f, 0.0f);
        return false;
    }
    // Stored as top, left, bottom, right.
    *value = Rect(toFloat(k.attribute("v1")), toFloat(k.attribute("v0")), toFloat(k.attribute("v3")),
                  toFloat(k.attribute("v2")));
    return true;
}

// A missing key gives opaque white. Each channel keeps only the low byte of its int, so 300
// becomes 44, and a missing attribute reads 0.
bool XmlDataReader::readColor(const char* name, Color* value) const {
    if (!value) return false;
    pugi::xml_node k = key(name);
    if (!k) {
        *value = Color::fromBytes(255, 255, 255, 255);
        return false;
    }
    auto byte = [&k](const char* attribute) { return static_cast<uint8_t>(k.attribute(attribute).as_int() & 0xFF); };
    *value = Color::fromBytes(byte("r"), byte("g"), byte("b"), byte("a"));
    return true;
}

// Expects mCurrent on the element "v<index>". It moves to the next numbered sibling; when there is
// none, it returns to the array element and sets index to -1, after which further calls do
// nothing. For example, from "v2" with no "v3", the reader lands on the array.
void XmlDataReader::nextIndexedChild(XmlArrayIterator& iterator) {
    if (iterator.index == -1) return;
    ++iterator.index;
    pugi::xml_node parent = mCurrent.parent();
    // Sixteen bytes hold "v", any 32-bit index and the terminator.
    char name[16];
    formatToBuffer(name, sizeof(name), "v%i", iterator.index);
    pugi::xml_node sibling = childOf(parent, name);
    if (sibling) {
        mCurrent = sibling;
    } else {
        mCurrent = parent;
        iterator.index = -1;
    }
}

// Needed only when a loop ends early, because a finished iterator has already put the reader back
// on the array.
void XmlDataReader::restoreNode(XmlArrayIterator& iterator) {
    if (iterator.index != -1) mCurrent = iterator.arrayElement;
}

}  // namespace QV
