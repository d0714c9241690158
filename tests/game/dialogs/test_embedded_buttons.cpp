#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "file_system.h"
#include "support/media_fixture.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

// One table of the content that embeds another description's tree.
struct Embedding {
    std::string file;    // where the table is written
    std::string id;      // the embedded widget's name
    std::string script;  // the embedded description: script resource and table
    std::string table;
    bool givesHitRect = false;
};

bool hasTableField(lua_State* L, int index, const char* key) {
    lua_getfield(L, index, key);
    const bool found = lua_istable(L, -1);
    lua_pop(L, 1);
    return found;
}

std::string stringField(lua_State* L, int index, const char* key) {
    lua_getfield(L, index, key);
    std::string text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
}

// Every table reachable from the one on top of the stack, each once.
void collect(lua_State* L, const std::string& file, std::set<const void*>* seen, std::vector<Embedding>* out) {
    if (!seen->insert(lua_topointer(L, -1)).second) return;
    const int at = lua_gettop(L);
    const std::string instance = stringField(L, at, "instance");
    const size_t colon = instance.find(':');
    if (!instance.empty() && instance[0] == '#' && colon != std::string::npos)
        out->push_back({file, stringField(L, at, "id"), instance.substr(1, colon - 1), instance.substr(colon + 1),
                        hasTableField(L, at, "customClientRect")});
    lua_pushnil(L);
    while (lua_next(L, at) != 0) {
        if (lua_istable(L, -1)) collect(L, file, seen, out);
        lua_pop(L, 1);
    }
}

class Script {
public:
    explicit Script(const std::string& path) : L(luaL_newstate()) {
        luaL_openlibs(L);
        if (luaL_dofile(L, path.c_str()) != 0) error = lua_tostring(L, -1);
    }
    ~Script() { lua_close(L); }
    lua_State* L;
    std::string error;
};

// Embedding a tree clears its root's hit rectangle unless the embedding table
// gives one. Every shipped button preset draws its shape inside a margin and
// gives that shape as its hit rectangle, so each table that embeds one gives
// it again: else the button would take clicks on the picture's margin and its
// caption's box, and a click between two answers would press one of them.
TEST(EmbeddedButtons, EveryEmbeddingOfAShapedButtonGivesItsHitRectangle) {
    qvtest::ShippedMedia engine;
    std::map<std::string, std::string> locations;  // resource name -> "/folder/file" in the content
    for (const auto& [package, entries] : engine.files().packageTable())
        for (const auto& [name, location] : entries) locations[name] = location;
    std::set<std::string> descriptions;
    for (const auto& [name, location] : locations)
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "_ui") == 0) descriptions.insert(location);
    ASSERT_FALSE(descriptions.empty());

    std::vector<Embedding> embeddings;
    for (const std::string& location : descriptions) {
        Script script(QV::gContentDirectory + location);
        ASSERT_EQ(script.error, "") << location;
        std::set<const void*> seen;
        lua_pushvalue(script.L, LUA_GLOBALSINDEX);
        collect(script.L, location, &seen, &embeddings);
    }
    ASSERT_GT(embeddings.size(), 20u);

    std::string missing;
    size_t shaped = 0;
    for (const Embedding& e : embeddings) {
        ASSERT_TRUE(locations.count(e.script)) << e.file << ": " << e.id << " embeds " << e.script;
        Script preset(QV::gContentDirectory + locations[e.script]);
        ASSERT_EQ(preset.error, "") << e.script;
        lua_getglobal(preset.L, e.table.c_str());
        ASSERT_TRUE(lua_istable(preset.L, -1)) << e.file << ": " << e.id << " embeds " << e.script << ":" << e.table;
        if (!hasTableField(preset.L, -1, "customClientRect")) continue;
        ++shaped;
        if (!e.givesHitRect) missing += e.file + ": " + e.id + " (" + e.table + ")\n";
    }
    EXPECT_GT(shaped, 0u);
    EXPECT_EQ(missing, "");
}

}  // namespace
