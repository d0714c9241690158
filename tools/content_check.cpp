// content_check <media dir> <source dir>
// Checks the game's content against itself and against the code: every file
// the lists name is there; every resource name the code spells out, and every
// one a scene, a sprite table, a UI description or a Lua script of the content
// names, resolves in the lists (names the code formats with a number, for
// each number it asks for); every listed sound is a playable Ogg Vorbis
// stream; every listed picture (fonts' and portraits' too) decodes as the game
// decodes it; every sprite a scene draws is in its table; every scene has
// the nodes and markers the code looks up in it; every level of the episodes
// runs, defines its board and has rule values the game takes
// (goal kinds, a move or time limit and its kind, chips to deal among the
// loaded chip prototypes); every text id the code and the
// content ask for has an English text. Prints one line per fault and exits 1
// when there is one, else a summary line and 0.
extern "C" {
#include <lua.h>
}

#include <pugixml.hpp>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/behavior.h"
#include "board/board_fatal.h"
#include "board/chip_manager.h"
#include "board/chip_selector.h"
#include "config_manager.h"
#include "file_system.h"
#include "game_helpers/level_rule_values.h"
#include "log_system.h"
#include "lua_script2.h"
#include "report_assert.h"
#include "sound_system/sound_decoder.h"
#include "texture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gFaults;

void fault(const std::string& what) { gFaults.push_back(what); }

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Resource names end in the kind of what they name.
const std::regex kResourceName("[a-z0-9][a-z0-9_]*_(xml|lua|png|jpg|dds|qvt|ui|fnt|sound|fx|sxml|ogg|ogv)");

bool isResourceName(const std::string& text) { return std::regex_match(text, kResourceName); }

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Every quoted string of a text (C++ or Lua), without escapes.
std::vector<std::string> quotedStrings(const std::string& text) {
    static const std::regex quoted("\"([^\"\\\\\\n]*)\"");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) found.push_back((*it)[1]);
    return found;
}

class Content {
public:
    explicit Content(const std::string& media) {
        QV::gContentDirectory = (fs::absolute(media).string() + "/");
        mLog = std::make_unique<QV::LogSystem>();
        for (QV::LogStream*& stream : mLog->streams()) delete stream;
        mLog->streams().clear();
        mFiles = std::make_unique<QV::FileSystem>();
        mConfig = std::make_unique<QV::ConfigManager>();
        mConfig->load();
        mFiles->reloadFileTable();
        for (const auto& [package, entries] : mFiles->packageTable()) {
            for (const auto& [name, location] : entries) {
                mLocations[name] = location;
                mPackages[name] = package;
            }
        }
        mMedia = fs::absolute(media);
    }

    bool has(const std::string& name) const { return mLocations.count(name) != 0; }
    const std::map<std::string, std::string>& locations() const { return mLocations; }
    // The package a listed resource is read from.
    std::string packageOf(const std::string& name) const {
        auto it = mPackages.find(name);
        return it == mPackages.end() ? std::string("default") : it->second;
    }

    // The file of a listed resource on disk (empty when not listed).
    fs::path fileOf(const std::string& name) const {
        auto it = mLocations.find(name);
        if (it == mLocations.end()) return {};
        std::string location = it->second;
        while (!location.empty() && location[0] == '/') location.erase(0, 1);
        return mMedia / location;
    }

private:
    std::unique_ptr<QV::LogSystem> mLog;
    std::unique_ptr<QV::FileSystem> mFiles;
    std::unique_ptr<QV::ConfigManager> mConfig;
    std::map<std::string, std::string> mLocations;
    std::map<std::string, std::string> mPackages;
    fs::path mMedia;
};

// Runs a Lua file of the content in a fresh state; null with the error said
// when it does not run. The caller closes the state.
lua_State* runLua(const fs::path& file, const std::string& what) {
    lua_State* L = QV::createLuaState();
    std::string error;
    if (!QV::runScriptText(L, readText(file), what, &error)) {
        fault(what + " does not run: " + error);
        lua_close(L);
        return nullptr;
    }
    return L;
}

// The sprite tables of a sprite file: its global tables.
std::set<std::string> spriteTables(const Content& content, const std::string& name,
                                   std::map<std::string, std::set<std::string>>& cache) {
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::set<std::string>& tables = cache[name];
    if (lua_State* L = runLua(content.fileOf(name), name)) {
        lua_pushnil(L);
        while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TTABLE) tables.insert(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
        lua_close(L);
    }
    return tables;
}

struct SceneUse {
    std::set<std::string> nodes;
    std::set<std::string> markers;
};

// Walks a scene file: its files, sprites and texts; its node and marker names.
void checkScene(const Content& content, const std::string& name, std::set<std::string>& textIds,
                std::map<std::string, std::set<std::string>>& spriteCache, SceneUse& use) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(content.fileOf(name).c_str());
    if (!parsed) {
        fault(name + " is not readable XML: " + parsed.description());
        return;
    }
    const pugi::xml_node root = doc.child("Scene");
    if (!root) return;  // another XML resource (strings, fonts, effects)
    for (pugi::xpath_node found : root.select_nodes(".//Object")) {
        const pugi::xml_node object = found.node();
        const std::string node = object.attribute("name").as_string();
        use.nodes.insert(node);
        const std::string type = object.attribute("type").as_string();
        const std::string file = object.attribute("filename").as_string();
        const std::string table = object.attribute("tablename").as_string();
        if (!file.empty() && !content.has(file)) fault(name + ": node '" + node + "' names '" + file + "', which no list has");
        if (type == "Sprite" && !file.empty() && !table.empty() && table != "default" && content.has(file) &&
            file.size() > 4 && file.compare(file.size() - 4, 4, "_lua") == 0) {
            if (!spriteTables(content, file, spriteCache).count(table))
                fault(name + ": sprite '" + table + "' is not in '" + file + "'");
        }
        if (type == "Text") {
            const pugi::xml_node p = object.child("Parameters");
            const std::string text = p.attribute("Text").as_string();
            if (p.attribute("LocaleEnable").as_int() != 0 && !text.empty()) textIds.insert(text);
        }
    }
    for (pugi::xpath_node found : root.select_nodes(".//marker/name")) use.markers.insert(found.node().child_value());
}

// What the code looks up in the scenes it loads by these names.
struct Requirement {
    const char* scene;
    std::vector<std::string> nodes;
    std::vector<std::string> markers;
};

std::vector<Requirement> requirements() {
    const std::vector<std::string> buttonMarkers = {"regular", "enable", "disable", "hotspot", "regular>select",
                                                    "select>pressed", "pressed>regular", "select>regular", "buy"};
    const std::vector<std::string> buttonNodes = {"#plus", "#count", "#buy", "#active", "#center"};
    std::vector<Requirement> list = {
        {"busters_panel_scene_xml", {"#bonus:0", "#bonus:1", "#bonus:2", "#bonus:3", "#lock_icon"}, {"hotspot", "hor", "ver"}},
        {"bonus_effects_scene_xml", {}, {"meteor", "light", "artem", "ares", "color", "moves", "times", "plus"}},
        {"bonus_arrow_effect_xml", {}, {"init_0", "init_1", "init_2"}},
        {"bonus_detonate_effect_xml", {}, {"init"}},
        {"limit_panel_scene_xml", {"#textNode", "#title", "#widget_center"}, {"init", "showCounter", "normal", "warning"}},
        {"limit_preview_xml", {"#limit_icon", "#limit_title", "#limit_text"}, {"init"}},
        {"score_scene_xml", {"#textScore"}, {"init", "#star0", "#star1", "#star2", "#star3"}},
        {"buy_bonus_window_scene_xml",
         {"root_group", "#icon", "#title", "#desc", "#priceIcon", "#price", "#free", "#gold", "#silver"},
         {"show", "hide", "bonus0h", "bonus1h", "bonus2h", "bonus3h", "bonus0v", "bonus1v", "bonus2v", "bonus3v",
          "center_h", "center_v"}},
        {"buy_valuta_window_scene_xml", {"#title", "#note", "#action_strip", "#action_title", "#action_time"}, {"show", "hide"}},
        {"tutorial_window_scene_xml", {}, {"show", "hide", "show_arrow", "hide_arrow", "0", "90", "180", "270", "270_right", "270_left", "center"}},
    };
    for (const char* button : {"gefest_bonus_button_xml", "zeus_bonus_button_xml", "artemida_bonus_button_xml",
                               "ares_bonus_button_xml"})
        list.push_back({button, buttonNodes, buttonMarkers});
    return list;
}

// The episodes' level stems, from the main mode's script.
std::vector<std::string> episodeLevels(const Content& content) {
    std::vector<std::string> levels;
    lua_State* L = runLua(content.fileOf("main_mode_lua"), "main_mode_lua");
    if (!L) return levels;
    lua_getglobal(L, "episodes");
    for (int e = 1; lua_istable(L, -1); ++e) {
        lua_rawgeti(L, -1, e);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        lua_getfield(L, -1, "parts");
        for (int p = 1; lua_istable(L, -1); ++p) {
            lua_rawgeti(L, -1, p);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            lua_getfield(L, -1, "levels");
            for (int l = 1; lua_istable(L, -1); ++l) {
                lua_rawgeti(L, -1, l);
                if (!lua_istable(L, -1)) {
                    lua_pop(L, 1);
                    break;
                }
                lua_getfield(L, -1, "file");
                if (lua_isstring(L, -1)) levels.push_back(lua_tostring(L, -1));
                lua_pop(L, 2);
            }
            lua_pop(L, 2);
        }
        lua_pop(L, 2);
    }
    lua_close(L);
    return levels;
}

// While it lives the board's and the engine's fatal reports are thrown as
// BoardFatalError, to become a fault here.
class FatalsThrow {
public:
    FatalsThrow()
        : mBoard(setBoardFatalHandler([](const std::string& why) { throw BoardFatalError{why}; })),
          mEngine(QV::setFatalReportHandler(
              [](const std::string& why, const std::string&, int) { throw BoardFatalError{why}; })) {}
    ~FatalsThrow() {
        QV::setFatalReportHandler(mEngine);
        setBoardFatalHandler(mBoard);
    }
    FatalsThrow(const FatalsThrow&) = delete;
    FatalsThrow& operator=(const FatalsThrow&) = delete;

private:
    BoardFatalHandler mBoard;
    QV::FatalReportHandler mEngine;
};

// The chip prototypes the game loads, which a level's chip list must name
// (while they are loaded the rule values' check asks for one); null, and the
// fault said, when they do not load.
std::unique_ptr<ChipManager> loadChipPrototypes() {
    const FatalsThrow fatals;
    std::unique_ptr<ChipManager> chips;
    try {
        chips = std::make_unique<ChipManager>();
    } catch (const BoardFatalError& error) {
        fault("the chip prototypes do not load: " + error.description);
    }
    return chips;
}

// A picture by its name's kind, or by its file's: fonts and portraits are
// listed as "<name>_image".
bool isPicture(const std::string& name, const std::string& location) {
    for (const char* kind : {"_png", "_jpg", "_dds", "_qvt"})
        if (endsWith(name, kind)) return true;
    std::string file = location;
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* extension : {".png", ".jpg", ".jpeg", ".dds", ".qvt"})
        if (endsWith(file, extension)) return true;
    return false;
}

// Every listed picture decodes as the game decodes it when a texture first
// takes it: the game refuses to start on one it decodes at start (the fonts,
// the logos, the menu, the map and the level windows it builds then) and stops
// on one a screen decodes later (a friend's portrait). Decoding them all costs well under a second.
void checkPictures(const Content& content) {
    const FatalsThrow fatals;
    for (const auto& [name, location] : content.locations()) {
        if (!isPicture(name, location) || !fs::exists(content.fileOf(name))) continue;
        const std::string package = content.packageOf(name);
        try {
            QV::Texture picture(name, package);
        } catch (const BoardFatalError& error) {
            // The report names the file being read; the line names it first.
            std::string why = error.description;
            const std::string named = " in content file " + QV::contentFileText(name, package);
            if (endsWith(why, named)) why.resize(why.size() - named.size());
            fault("'" + name + "' at '" + location + "' is not a picture the game can decode: " + why);
        }
    }
}

void checkLevel(const Content& content, const std::string& stem) {
    const std::string name = stem + "_lua";
    if (!content.has(name)) {
        fault("the episodes name the level '" + stem + "', but no list has '" + name + "'");
        return;
    }
    lua_State* L = runLua(content.fileOf(name), name);
    if (!L) return;
    QV::LuaScript2 script(L);  // closes the state
    const std::string level = name + " at '" + content.locations().at(name) + "'";
    if (!script.openTable("GameField")) {
        fault(level + " defines no table 'GameField'");
        return;
    }
    // The values the game refuses a level for, read as the game reads them.
    const std::string problem = levelRuleValuesProblem(script, true);
    if (!problem.empty()) fault(level + " has " + problem);
    script.pushField("stars");
    if (!lua_istable(L, -1) || lua_objlen(L, -1) != 3) fault(level + " has no three star thresholds");
    lua_pop(L, 1);
    if (script.failed()) fault(level + " cannot be read: " + script.readError());
    script.closeTable();
}

// The text ids of the English string table.
std::set<std::string> englishTexts(const Content& content) {
    std::set<std::string> ids;
    pugi::xml_document doc;
    if (!doc.load_file(content.fileOf("strings_xml").c_str())) {
        fault("strings_xml is not readable");
        return ids;
    }
    for (pugi::xpath_node found : doc.select_nodes("//string/text")) ids.insert(found.node().child_value());
    return ids;
}

// Source files of a folder and below.
std::vector<fs::path> sources(const fs::path& root) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext == ".cpp" || ext == ".h") files.push_back(it->path());
    }
    return files;
}

// C++ text without its comments (strings kept), so names in comments do not count.
std::string withoutComments(const std::string& text) {
    std::string out;
    bool inString = false, inChar = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString || inChar) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) out += text[++i];
            else if ((inString && c == '"') || (inChar && c == '\'')) inString = inChar = false;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
        } else {
            if (c == '"') inString = true;
            if (c == '\'') inChar = true;
            out += c;
        }
    }
    return out;
}

// Resources the code looks for and goes without.
const std::set<std::string> kOptional = {"font_settings_xml"};

// Names the code formats with a number, and the numbers it asks for; a range
// from first to -1: it asks until one is missing, so none has to be there.
struct Formatted {
    const char* pattern;
    int first, last;
};
const Formatted kFormatted[] = {{"combo%i_sound", 3, 11}, {"strings%i_xml", 0, -1}};

// The names a formatted resource name stands for; false when the check does not know the format.
bool expandFormatted(const std::string& text, std::set<std::string>& names) {
    for (const Formatted& f : kFormatted) {
        if (text != f.pattern) continue;
        const size_t at = text.find('%');
        for (int n = f.first; n <= f.last; ++n) names.insert(text.substr(0, at) + std::to_string(n) + text.substr(at + 2));
        return true;
    }
    return false;
}

// A printf number in a name that is otherwise a resource name.
bool isFormattedResourceName(const std::string& text) {
    const size_t at = text.find('%');
    if (at == std::string::npos || at + 1 >= text.size() || (text[at + 1] != 'i' && text[at + 1] != 'd')) return false;
    return isResourceName(text.substr(0, at) + "0" + text.substr(at + 2));
}

// Upper-case ids with at least one underscore: the game's text ids.
const std::regex kTextId("[A-Z][A-Z0-9]*(_[A-Z0-9]+)+");

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: content_check <media dir> <source dir>\n");
        return 2;
    }
    const fs::path source = fs::absolute(argv[2]);
    Content content(argv[1]);
    if (content.locations().empty()) {
        std::printf("content_check: no file lists in '%s'\n", argv[1]);
        return 1;
    }

    // The lists' files are there.
    for (const auto& [name, location] : content.locations())
        if (!fs::exists(content.fileOf(name))) fault("'" + name + "' is listed at '" + location + "', where no file is");

    std::set<std::string> textIds;
    std::map<std::string, std::set<std::string>> spriteCache;
    std::map<std::string, SceneUse> scenes;
    size_t luaFiles = 0;
    for (const auto& [name, location] : content.locations()) {
        const std::string ext = fs::path(location).extension().string();
        if (ext == ".xml") {
            checkScene(content, name, textIds, spriteCache, scenes[name]);
        } else if (ext == ".lua") {
            // Resource names a Lua script of the content spells out resolve.
            ++luaFiles;
            const std::string script = readText(content.fileOf(name));
            // A tutorial sequence's former name lives on only in saved profiles.
            std::set<std::string> retired;
            static const std::regex former("formerly\\s*=\\s*\\{[^}]*sequence\\s*=\\s*\"([^\"]*)\"");
            for (std::sregex_iterator it(script.begin(), script.end(), former), end; it != end; ++it)
                retired.insert((*it)[1]);
            for (const std::string& text : quotedStrings(script)) {
                if (isResourceName(text) && !content.has(text) && !retired.count(text))
                    fault(name + " names '" + text + "', which no list has");
                if (std::regex_match(text, kTextId)) textIds.insert(text);
            }
        }
    }

    // The code's names.
    std::set<std::string> codeNames;
    for (const char* folder : {"game/src", "engine/src"}) {
        const bool game = std::string(folder) == "game/src";
        for (const fs::path& file : sources(source / folder)) {
            for (const std::string& text : quotedStrings(withoutComments(readText(file)))) {
                if (isResourceName(text)) codeNames.insert(text);
                if (isFormattedResourceName(text) && !expandFormatted(text, codeNames))
                    fault("the code formats the resource name '" + text + "', which content_check cannot expand");
                // The engine's upper-case strings are system names, not text ids.
                if (game && std::regex_match(text, kTextId)) textIds.insert(text);
            }
        }
    }
    for (const std::string& name : codeNames)
        if (!content.has(name) && !kOptional.count(name)) fault("the code asks for '" + name + "', which no list has");

    // Every sound is an Ogg Vorbis stream the sound manager can play.
    for (const auto& [name, location] : content.locations()) {
        if (!endsWith(name, "_sound") || !fs::exists(content.fileOf(name))) continue;
        const std::string bytes = readText(content.fileOf(name));
        QV::SoundDecoder decoder;
        if (!decoder.openData(bytes.data(), bytes.size(), name) || decoder.totalFrames() == 0)
            fault("'" + name + "' at '" + location + "' is not a playable Ogg Vorbis sound");
    }

    checkPictures(content);

    for (const Requirement& r : requirements()) {
        auto it = scenes.find(r.scene);
        if (it == scenes.end()) {
            fault(std::string("the scene '") + r.scene + "' that the code loads is not listed as a scene");
            continue;
        }
        for (const std::string& node : r.nodes)
            if (!it->second.nodes.count(node)) fault(std::string(r.scene) + " lacks the node '" + node + "'");
        for (const std::string& marker : r.markers)
            if (!it->second.markers.count(marker)) fault(std::string(r.scene) + " lacks the marker '" + marker + "'");
    }

    const std::vector<std::string> levels = episodeLevels(content);
    if (levels.empty()) fault("main_mode_lua lists no level");
    std::set<std::string> listed;
    std::unique_ptr<ChipManager> chips = loadChipPrototypes();
    for (const std::string& level : levels) {
        // The game refuses to start on a level listed twice: its stone and its progress would be shared.
        if (!listed.insert(level).second) {
            fault("main_mode_lua at '" + content.locations().at("main_mode_lua") + "' lists the level '" + level +
                  "' twice");
            continue;
        }
        checkLevel(content, level);
    }
    chips.reset();
    Behavior::clearRegistry();
    ChipSelector::clearCache();

    const std::set<std::string> english = englishTexts(content);
    for (const std::string& id : textIds)
        if (!english.count(id)) fault("no English text for the text id '" + id + "'");

    for (const std::string& line : gFaults) std::printf("content_check: %s\n", line.c_str());
    if (!gFaults.empty()) return 1;
    std::printf("content check: %zu resources, %zu scenes, %zu Lua scripts, %zu levels, %zu text ids: ok\n",
                content.locations().size(), scenes.size(), luaFiles, levels.size(), textIds.size());
    return 0;
}
