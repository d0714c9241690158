/*
 * Builds the id-to-UTF-16 text table from XML string files: the configured default language's
 * package first, then the localization package, so a later file overwrites an id loaded earlier.
 * Each package is read as strings_xml, then strings0_xml, strings1_xml and so on until one fails
 * to open.
 */
#include "ui/text_manager.h"

#include <pugixml.hpp>
#include <utf8.h>

#include <iterator>
#include <vector>

#include "config_manager.h"
#include "file_system.h"
#include "format_string.h"
#include "log_system.h"
#include "report_assert.h"
#include "xml_data_reader.h"

namespace QV {

namespace {

// The first character data or CDATA child of an element.
const char* elementText(const pugi::xml_node& element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child.value();
    }
    // An element with no text child, or a missing element, yields an empty string.
    return "";
}

}  // namespace

void TextManager::load() {
    // Clearing first makes load a full reload, so ids no longer in the files do not linger.
    mTable.clear();
    const std::string& defaultLanguage = Singleton<ConfigManager>::instance()->defaultLanguage();
    if (!defaultLanguage.empty()) loadPackage(defaultLanguage);
    loadPackage("localization");
}

void TextManager::loadPackage(const std::string& package) {
    loadFile("strings_xml", package);
    for (int n = 0;; ++n) {
        // A gap ends the numbering: with strings0 and strings2 but no strings1, strings2 is never
        // read.
        if (loadFile(formatString("strings%i_xml", n), package) != 0) break;
    }
}

int TextManager::loadFile(const std::string& name, const std::string& package) {
    File* file = Singleton<FileSystem>::instance()->open(package, name);
    if (!file) {
        logFormat("Failed to load locale: %s", name.c_str());
        // Nonzero ends loadPackage's numbered loop; only a failed open returns it.
        return 1;
    }
    std::vector<char> bytes;
    uint32_t size = readWholeFile(*file, bytes);
    file->close();
    delete file;

    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), size);
    if (!parsed) {
        // A parse failure or invalid UTF-8 stops the program instead of skipping the file.
        QV_FATAL("Failed to parse XML " + contentFileText(name, package) + ": " + xmlParseFailure(parsed));
    }
    // Each element child of root is one entry: its text child gives the id and its translate child
    // the text.
    for (pugi::xml_node entry = document.child("root").first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element) continue;
        std::string id = elementText(entry.child("text"));
        std::string text = elementText(entry.child("translate"));
        if (!utf8::is_valid(text.begin(), text.end())) {
            QV_FATAL("The text of '" + id + "' in " + contentFileText(name, package) + " is not valid UTF-8");
        }
        std::u16string wide;
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(wide));
        mTable[id] = wide;
    }
    return 0;
}

const std::u16string& TextManager::translate(const std::string& id) const {
    auto it = mTable.find(id);
    if (it != mTable.end()) return it->second;
    // Built once, safely even when two threads miss at the same time.
    static const std::u16string kMissing = u"!ERROR!";
    return kMissing;
}

}  // namespace QV
