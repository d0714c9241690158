/*
 * Tests LuaScript2, the engine's reader for Lua values, together with the functions that load and
 * run script files from the media tree. The first tests work on states built from strings. They
 * check how the named and indexed readers convert numbers, strings and booleans, what a failed
 * read leaves in its output, and that the stack is left as found. The LuaFiles fixture writes
 * scripts and a listing under a temporary media directory and starts an engine over them. It
 * serves the tests of load results, colour references, zero bytes, table loading and the per-state
 * memory limit.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cmath>
#include <string>
#include <vector>

#include "color.h"
#include "file_system.h"
#include "lua_script2.h"
#include "support/media_fixture.h"
#include "support/temp_dir.h"

namespace {

// Each global covers one conversion case: a number, a numeric string, text, both booleans,
// integers, a fraction, a table, a negative, lists of two items and of one, lists of four and of
// three numbers, and a number too large for a float.
const char* kValues =
    "num = 12.5; numstr = '12.5'; letters = 'abc'; yes = true; no = false; one = 1; zero = 0;\n"
    "three = 3; half = 0.5; tbl = {}; neg = -2.7; vec = {1.5, '2'}; vecbad = {1};\n"
    "color = {255, 128, 0, 255}; color3 = {1, 2, 3}; huge = 1e300\n";

// A state holding kValues as globals and again inside table t.
lua_State* valuesState() {
    // Copies every non-function global except t and _G into t, so the same cases can be read at
    // depth 0 as globals and at depth 1 inside t.
    lua_State* L = QV::createLuaState();
    std::string text = std::string(kValues) + "t = {}\nfor k, v in pairs(_G) do\n"
                       "  if k ~= 't' and k ~= '_G' and type(v) ~= 'function' then t[k] = v end\n"
                       "end\n";
    EXPECT_EQ(luaL_dostring(L, text.c_str()), 0);
    return L;
}

// Compiles source without running it and returns the precompiled chunk. lua_dump hands the chunk
// piece by piece to the writer, which appends each piece to out and returns 0 to continue.
std::string bytecode(const std::string& source) {
    lua_State* L = QV::createLuaState();
    EXPECT_EQ(luaL_loadstring(L, source.c_str()), 0);
    std::string out;
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t n, void* ud) {
            static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
            return 0;
        },
        &out);
    lua_close(L);
    return out;
}

TEST(LuaScript2, NamedReadersAtBothDepths) {
    for (int depth = 0; depth < 2; ++depth) {
        QV::LuaScript2 script(valuesState());
        lua_State* L = script.state();
        if (depth == 1) {
            // At depth 1 the readers work on the opened table t instead of on the globals.
            ASSERT_TRUE(script.openTable("t"));
        }
        const int top = lua_gettop(L);

        struct StringCase {
            const char* name;
            bool ok;
            const char* text;
        } strings[] = {{"num", true, "12.5"},   {"three", true, "3"}, {"half", true, "0.5"},
                       {"letters", true, "abc"}, {"yes", false, ""}, {"tbl", false, ""},
                       {"absent", false, ""}};
        // Named string reads turn numbers into text but refuse booleans, tables and absent names.
        // A failed read clears the output to empty, so "stale" never survives.
        for (const StringCase& c : strings) {
            std::string value = "stale";
            EXPECT_EQ(script.getString(c.name, &value), c.ok) << c.name << depth;
            EXPECT_EQ(value, c.text) << c.name << depth;
        }

        struct BoolCase {
            const char* name;
            bool ok, value;
        } bools[] = {{"yes", false, false}, {"no", false, false},   {"one", true, true},
                     {"zero", true, false}, {"numstr", true, true}, {"half", true, false},
                     {"letters", false, false}, {"absent", false, false}};
        // Lua booleans are refused. Numbers and numeric strings are accepted: 1 and "12.5" read as
        // true, 0 and 0.5 as false. A failure writes false.
        for (const BoolCase& c : bools) {
            bool value = true;
            EXPECT_EQ(script.getBool(c.name, &value), c.ok) << c.name << depth;
            EXPECT_EQ(value, c.value) << c.name << depth;
        }

        struct NumberCase {
            const char* name;
            bool ok;
            float f;
            int i;
        } numbers[] = {{"num", true, 12.5f, 12},     {"numstr", true, 12.5f, 12},
                       {"neg", true, -2.7f, -2},     {"letters", false, 0, 0},
                       {"yes", false, 0, 0},         {"tbl", false, 0, 0},
                       {"huge", true, INFINITY, 2147483647}};
        // pushField leaves the value on top for the topTo readers, and the test pops it
        // afterwards. Ints truncate toward zero, so -2.7 gives -2. 1e300 gives infinity as a float
        // and 2147483647 as an int. A failed read writes 0 to both.
        for (const NumberCase& c : numbers) {
            float f = 99;
            int i = 99;
            script.pushField(c.name);
            EXPECT_EQ(script.topToFloat(&f), c.ok) << c.name;
            EXPECT_EQ(script.topToInt(&i), c.ok) << c.name;
            lua_pop(L, 1);
            EXPECT_FLOAT_EQ(f, c.f) << c.name;
            EXPECT_EQ(i, c.i) << c.name;
        }

        float xy[2] = {9, 9};
        int pair[2] = {9, 9};
        EXPECT_TRUE(script.getVector2("vec", xy));
        EXPECT_EQ(xy[0], 1.5f);
        EXPECT_EQ(xy[1], 2.0f);
        EXPECT_TRUE(script.getIntPair("vec", pair));
        EXPECT_EQ(pair[0], 1);
        EXPECT_EQ(pair[1], 2);
        // A one-item list fails and zeroes the output, and a plain number is not a pair, so it
        // fails and zeroes the output too.
        EXPECT_FALSE(script.getVector2("vecbad", xy));
        EXPECT_EQ(xy[0], 0.0f);
        EXPECT_FALSE(script.getIntPair("num", pair));
        EXPECT_EQ(pair[1], 0);

        float rgba[4] = {9, 9, 9, 9};
        EXPECT_TRUE(script.getColor("color", rgba));
        EXPECT_EQ(rgba[0], 255.0f);
        EXPECT_EQ(rgba[1], 128.0f);
        EXPECT_EQ(rgba[3], 255.0f);
        // Three numbers: tried as a reference {"1", "2", "3"}, which names nothing.
        EXPECT_FALSE(script.getColor("color3", rgba));
        EXPECT_EQ(rgba[0] + rgba[1] + rgba[2] + rgba[3], 0.0f);

        // A null output pointer makes the reader return false.
        EXPECT_FALSE(script.getString("num", nullptr));
        EXPECT_FALSE(script.getColor("color", nullptr));
        EXPECT_EQ(lua_gettop(L), top) << "readers leave the stack as found, depth " << depth;
        if (depth == 1) script.closeTable();
    }
}

TEST(LuaScript2, IndexedReadersAndBytes) {
    QV::LuaScript2 script(QV::createLuaState());
    lua_State* L = script.state();
    // Items 1 to 7 cover wrap-around, truncation, a negative, zero, text, a numeric string and a
    // boolean. Index 8 is past the end.
    ASSERT_EQ(luaL_dostring(L, "w = {256, 300.7, -1, 0, 'x', '7', true}"), 0);
    ASSERT_TRUE(script.openTable("w"));
    struct Case {
        int index;
        bool ok;
        uint8_t byte;
    } cases[] = {{1, true, 0}, {2, true, 44}, {3, true, 255}, {4, true, 0},
                 {5, false, 77}, {6, true, 7}, {7, false, 77}, {8, false, 77}};
    // A byte is the integer part taken modulo 256: 256 gives 0, 300.7 gives 44 and -1 gives 255.
    // Unlike the named readers, a failed indexed read leaves its output as it was (77).
    for (const Case& c : cases) {
        uint8_t byte = 77;
        EXPECT_EQ(script.getByteAt(c.index, &byte), c.ok) << c.index;
        EXPECT_EQ(byte, c.byte) << c.index;
    }
    int i = 5;
    float f = 5;
    std::string s = "kept";
    EXPECT_TRUE(script.getIntAt(2, &i));
    // 300.7 is truncated to 300.
    EXPECT_EQ(i, 300);
    EXPECT_FALSE(script.getFloatAt(5, &f));
    EXPECT_EQ(f, 5.0f);  // unchanged on failure
    EXPECT_FALSE(script.getStringAt(7, &s));
    EXPECT_EQ(s, "kept");
    EXPECT_TRUE(script.getStringAt(1, &s));
    // A number read as a string comes back as its text.
    EXPECT_EQ(s, "256");
    script.closeTable();
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaScript2, ColourBytesAreRedGreenBlueAlphaTruncatedAndWrapped) {
    QV::LuaScript2 script(QV::createLuaState());
    ASSERT_EQ(luaL_dostring(script.state(),
                            "orange = {255, 128, 0, 255}; wrap = {256, 300.7, -1, '16'}\n"
                            "short = {1, 2, 3}; flag = {1, 2, 3, true}; text = 'red'"),
              0);
    struct Case {
        const char* name;
        bool ok;
        uint32_t word;  // 0xAARRGGBB
    } cases[] = {{"orange", true, 0xFFFF8000u}, {"wrap", true, 0x10002CFFu},
                 {"short", false, 0}, {"flag", false, 0}, {"text", false, 0}, {"absent", false, 0}};
    // The script lists red, green, blue, alpha, and the word packs them as 0xAARRGGBB. So wrap
    // {256, 300.7, -1, '16'} becomes red 0, green 44, blue 255 and alpha 16, giving 0x10002CFF.
    // Any failure sets the whole word to 0.
    for (const Case& c : cases) {
        QV::Color color = QV::Color::fromWord(0x12345678u);
        EXPECT_EQ(script.getColorBytes(c.name, &color), c.ok) << c.name;
        EXPECT_EQ(color.word(), c.word) << c.name;
    }
    QV::Color orange;
    script.getColorBytes("orange", &orange);
    // In memory the colour's bytes run blue, green, red, alpha.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&orange);
    EXPECT_EQ(bytes[0], 0);    // blue
    EXPECT_EQ(bytes[1], 128);  // green
    EXPECT_EQ(bytes[2], 255);  // red
    EXPECT_EQ(bytes[3], 255);  // alpha
    EXPECT_EQ(lua_gettop(script.state()), 0);
}

TEST(LuaScript2, ManyGlobalsAtDepthZeroDoNotOverrunTheStack) {
    QV::LuaScript2 script(QV::createLuaState());
    lua_State* L = script.state();
    // Creates 20000 globals, so any stack slot left behind by a read or a failed openTable would
    // pile up over the loop.
    ASSERT_EQ(luaL_dostring(L, "for i = 1, 20000 do _G['g' .. i] = i end"), 0);
    long long sum = 0;
    for (int i = 1; i <= 20000; ++i) {
        std::string text;
        ASSERT_TRUE(script.getString(("g" + std::to_string(i)).c_str(), &text));
        sum += std::stoi(text);
        // A number is not a table, so openTable must fail and push nothing.
        ASSERT_FALSE(script.openTable(("g" + std::to_string(i)).c_str()));
    }
    // 1 + 2 + ... + 20000 = 200010000, which confirms that every read returned its own number as
    // text.
    EXPECT_EQ(sum, 20000LL * 20001 / 2);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaScript2, TablesTraversalAndStackSlots) {
    QV::LuaScript2 script(QV::createLuaState());
    lua_State* L = script.state();
    ASSERT_EQ(luaL_dostring(L, "list = { {name = 'a'}, 7, {name = 'b'} }\n"
                               "pos = {3, '4'}; five = {1, 2, 3, 4, '5'}; four = {1, 2, 3, 4}\n"
                               "s = '2.5'"),
              0);
    ASSERT_TRUE(script.openTable("list"));
    std::vector<std::string> names;
    int skipped = 0;
    // Walks list with lua_next. beginTable leaves the first key and value above the table. Each
    // pass pops the value, so the key stays at -1 and the table at -2 for the next lua_next call.
    bool more = script.beginTable();
    while (more) {
        // openTopTable enters the value only when it is a table; the 7 in the middle is counted as
        // skipped.
        if (script.openTopTable()) {
            std::string name;
            script.getString("name", &name);
            names.push_back(name);
            script.closeTable();
        } else {
            ++skipped;
        }
        lua_pop(L, 1);
        more = lua_next(L, -2) != 0;
    }
    script.closeTable();
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(lua_gettop(L), 0);

    float x = 0, y = 0, v[5] = {0, 0, 0, 0, 0};
    // pushGlobal pushes the global and keeps its stack index, here 1 on an empty stack. The slots
    // stay pushed, four of them by the end.
    QV::LuaStackSlot pos = QV::LuaStackSlot::pushGlobal("pos", L);
    EXPECT_EQ(pos.index(), 1);
    EXPECT_TRUE(pos.readVector2(&x, &y));
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);
    QV::LuaStackSlot five = QV::LuaStackSlot::pushGlobal("five", L);
    // readFiveNumbers accepts a numeric string such as '5', but it fails on a list of only four
    // items.
    EXPECT_TRUE(five.readFiveNumbers(&v[0], &v[1], &v[2], &v[3], &v[4]));
    EXPECT_EQ(v[4], 5.0f);
    QV::LuaStackSlot four = QV::LuaStackSlot::pushGlobal("four", L);
    EXPECT_FALSE(four.readFiveNumbers(&v[0], &v[1], &v[2], &v[3], &v[4]));
    QV::LuaStackSlot s = QV::LuaStackSlot::pushGlobal("s", L);
    EXPECT_TRUE(s.isNumber());
    EXPECT_EQ(s.toFloat(), 2.5f);
    // A slot that is not a number reads as 0.
    EXPECT_FALSE(pos.isNumber());
    EXPECT_EQ(pos.toFloat(), 0.0f);
    EXPECT_EQ(lua_gettop(L), 4);
}

TEST(LuaScript2DeathTest, UnbalancedTablesAreFatal) {
    // Closing more tables than were opened stops the process with exit code 255, and the message
    // names LuaScript::closeTable().
    EXPECT_EXIT(
        {
            QV::LuaScript2 script(QV::createLuaState());
            luaL_dostring(script.state(), "t = {}");
            script.openTable("t");
            script.closeTable();
            script.closeTable();
        },
        testing::ExitedWithCode(255), "LuaScript::closeTable\\(\\)");
    // openTopTable with only a freshly pushed table on an otherwise empty stack stops the process
    // with a Description report.
    EXPECT_EXIT(
        {
            QV::LuaScript2 script(QV::createLuaState());
            lua_newtable(script.state());
            script.openTopTable();
        },
        testing::ExitedWithCode(255), "Description:");
}

class LuaFiles : public testing::Test {
protected:
    // Writes each script under media and lists it in package "default" under a name ending in _lua
    // or _luac. The engine is started afterwards, over the finished directory.
    void SetUp() override {
        std::string media = mDir.file("media");
        qvtest::writeFile(media + "/good.lua", "answer = 42");
        qvtest::writeFile(media + "/boom.lua", "answer = 1\nerror('boom')");
        qvtest::writeFile(media + "/syntax.lua", "answer = = 1");
        qvtest::writeFile(media + "/chunk.luac", bytecode("answer = 7"));
        qvtest::writeFile(media + "/bad_chunk.luac", bytecode("answer = 8\nerror('late')"));
        // Doubling a one-character string 40 times would need 2^40 bytes, far past the state's
        // memory limit, so any script that runs this code meets the limit.
        const std::string grow = "local s = 'x' for i = 1, 40 do s = s .. s end ";
        qvtest::writeFile(media + "/grow.lua", "kept = 1 " + grow + "after = 1");
        // caught runs the growth inside pcall and then carries on, so the limit is met by code
        // that catches its own error.
        qvtest::writeFile(media + "/caught.lua", "pcall(function() " + grow + "end) after = 1");
        // Here the growth runs only when a key absent from t is read, since __index is called only
        // for absent fields.
        qvtest::writeFile(media + "/grow_on_read.lua",
                          "t = setmetatable({ kept = 1 }, { __index = function() " + grow + "end })");
        using namespace std::string_literals;
        // Zero bytes in code and in a comment: the whole file is Lua's to judge.
        qvtest::writeFile(media + "/zero_code.lua", "answer = 1\0\0\0\0 after = 2"s);
        qvtest::writeFile(media + "/zero_comment.lua", "answer = 3 -- a\0\0 note\nafter = 4"s);
        // A colour may be a reference of the form {file, name, package}. alias points to red in
        // the same file, loop points at itself, and gone names an entry the file lacks.
        qvtest::writeFile(media + "/palette.lua",
                          "red = {255, 0, 0, 255}\n"
                          "alias = {'palette_lua', 'red', 'default'}\n"
                          "loop = {'palette_lua', 'loop', 'default'}\n"
                          "gone = {'palette_lua', 'nothing', 'default'}\n");
        qvtest::writeMedia(media, {{"default",
                                    {{"good_lua", "/good.lua"},
                                     {"boom_lua", "/boom.lua"},
                                     {"syntax_lua", "/syntax.lua"},
                                     {"chunk_luac", "/chunk.luac"},
                                     {"bad_chunk_luac", "/bad_chunk.luac"},
                                     {"grow_lua", "/grow.lua"},
                                     {"caught_lua", "/caught.lua"},
                                     {"grow_on_read_lua", "/grow_on_read.lua"},
                                     {"zero_code_lua", "/zero_code.lua"},
                                     {"zero_comment_lua", "/zero_comment.lua"},
                                     {"palette_lua", "/palette.lua"}}}});
        mEngine = std::make_unique<qvtest::MediaEngine>(mDir.path());
    }
    void TearDown() override {
        mEngine.reset();
    }
    std::string log() { return qvtest::readFile(mDir.file("QV.log")); }

    qvtest::TempDir mDir;
    std::unique_ptr<qvtest::MediaEngine> mEngine;
};

TEST_F(LuaFiles, LoadScriptResults) {
    struct Case {
        const char* name;
        QV::ScriptLoad result;
        int answer;  // -1: not set
    } cases[] = {
        {"good_lua", QV::ScriptLoad::Loaded, 42},
        {"boom_lua", QV::ScriptLoad::RunFailed, 1},
        {"syntax_lua", QV::ScriptLoad::LoadFailed, -1},
        {"chunk_luac", QV::ScriptLoad::Loaded, 7},
        {"bad_chunk_luac", QV::ScriptLoad::Loaded, 8},  // run failed, still loaded
        {"absent_lua", QV::ScriptLoad::Missing, -1},
    };
    for (const Case& c : cases) {
        QV::LuaScript2 script(QV::createLuaState());
        // loadScriptChecked tells missing files, load failures and run failures apart. loadScript
        // on a fresh state must return true exactly when the checked call gives Loaded.
        EXPECT_EQ(script.loadScriptChecked(c.name, "default"), c.result) << c.name;
        lua_settop(script.state(), 0);
        QV::LuaScript2 again(QV::createLuaState());
        EXPECT_EQ(again.loadScript(c.name, "default"), c.result == QV::ScriptLoad::Loaded);
        std::string answer;
        bool set = script.getString("answer", &answer);
        // answer shows how far each script ran. boom set 1 before its error, a syntax error runs
        // nothing, and an absent file sets nothing.
        EXPECT_EQ(set ? std::stoi(answer) : -1, c.answer) << c.name;
    }
    // A precompiled chunk that fails while running still counts as Loaded, but a warning is
    // logged.
    EXPECT_NE(log().find("WARNING: Precompiled script 'bad_chunk_luac' failed to run: "),
              std::string::npos)
        << log();
}

TEST_F(LuaFiles, ColourReferencesAndLoops) {
    QV::LuaScript2 script(QV::createLuaState());
    ASSERT_EQ(luaL_dostring(script.state(),
                            "direct = {'palette_lua', 'red', 'default'}\n"
                            "twice = {'palette_lua', 'alias', 'default'}\n"
                            "gone = {'palette_lua', 'gone', 'default'}\n"
                            "loop = {'palette_lua', 'loop', 'default'}\n"),
              0);
    struct Case {
        const char* name;
        bool ok;
        float red;
    } cases[] = {{"direct", true, 255}, {"twice", true, 255}, {"gone", false, 0}, {"loop", false, 0}};
    // twice resolves through alias to red, two references deep. gone names an absent entry and
    // loop refers to itself, so both fail.
    for (const Case& c : cases) {
        float rgba[4] = {1, 1, 1, 1};
        // A failed read zeroes all four components, so alpha drops from 1 to 0.
        EXPECT_EQ(script.getColor(c.name, rgba), c.ok) << c.name;
        EXPECT_EQ(rgba[0], c.red) << c.name;
        EXPECT_EQ(rgba[3], c.ok ? 255.0f : 0.0f) << c.name;
    }
    EXPECT_NE(log().find("WARNING: Colour reference 'loop' in 'palette_lua' refers to itself"),
              std::string::npos);
}

TEST_F(LuaFiles, RunScriptFileIntoAnExistingState) {
    QV::LuaStateHolder holder;
    holder.state = QV::createLuaState();
    holder.owns = true;
    ASSERT_EQ(luaL_dostring(holder.state, "before = 1"), 0);
    // runScriptFile runs the file into the existing state. It returns false on a run error, on a
    // precompiled file and on an absent file.
    EXPECT_TRUE(QV::runScriptFile(holder, "good_lua"));
    EXPECT_FALSE(QV::runScriptFile(holder, "boom_lua"));
    EXPECT_FALSE(QV::runScriptFile(holder, "chunk_luac"));  // text only
    EXPECT_FALSE(QV::runScriptFile(holder, "absent_lua"));
    lua_State* L = holder.state;
    lua_getfield(L, LUA_GLOBALSINDEX, "before");
    lua_getfield(L, LUA_GLOBALSINDEX, "answer");
    // before survives, which shows that the scripts ran into the same set of globals.
    EXPECT_EQ(lua_tonumber(L, -2), 1.0);
    EXPECT_EQ(lua_tonumber(L, -1), 1.0);  // boom_lua ran up to its error
}

// A zero byte never ends a script early: in code Lua refuses it, saying on
// which line, and past one in a comment the rest of the file still runs.
TEST_F(LuaFiles, ZeroBytesDoNotCutAScript) {
    QV::LuaScript2 code(QV::createLuaState());
    EXPECT_EQ(code.loadScriptChecked("zero_code_lua", "default"), QV::ScriptLoad::LoadFailed);
    const std::string refused = code.loadError();
    EXPECT_EQ(refused.substr(refused.find("]:")), "]:1: unexpected symbol") << refused;
    QV::LuaScript2 comment(QV::createLuaState());
    ASSERT_TRUE(comment.loadScript("zero_comment_lua", "default"));
    std::string after;
    EXPECT_TRUE(comment.getString("after", &after));
    EXPECT_EQ(after, "4");

    QV::LuaStateHolder holder;
    holder.state = QV::createLuaState();
    holder.owns = true;
    std::string error;
    EXPECT_FALSE(QV::runScriptFile(holder, "zero_code_lua", &error));
    // runScriptFile reports the same message for this file as the reader's loadError.
    EXPECT_EQ(error, refused);
    EXPECT_TRUE(QV::runScriptFile(holder, "zero_comment_lua", &error));
    lua_getfield(holder.state, LUA_GLOBALSINDEX, "after");
    EXPECT_EQ(lua_tonumber(holder.state, -1), 4.0);
}

// A table read for a report: the file, its path and why, whether the script
// does not load or lacks the table.
TEST_F(LuaFiles, LoadTableSaysWhichFileAndWhy) {
    struct Case {
        const char* name;
        const char* table;
        std::string why;  // after "'name' (<media>/"
    } cases[] = {
        {"zero_code_lua", "answer", "zero_code.lua): [string \"answer = 1\"]:1: unexpected symbol"},
        {"good_lua", "settings", "good.lua): no table \"settings\""},
        {"absent_lua", "settings", "): missing"},
    };
    // Each case must fail with a why that starts with the quoted name and an opening parenthesis.
    // For the absent script the text ends in "): missing".
    for (const Case& c : cases) {
        QV::LuaScript2 script(QV::createLuaState());
        std::string why;
        EXPECT_FALSE(script.loadTable(c.name, "default", c.table, &why)) << c.name;
        // rfind with position 0 matches only at the start, so this checks that why begins with
        // 'name' (.
        EXPECT_EQ(why.rfind(std::string("'") + c.name + "' (", 0), 0u) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    QV::LuaScript2 palette(QV::createLuaState());
    std::string why;
    // On success loadTable leaves the table open, so the indexed reads below work on it and
    // closeTable must follow.
    EXPECT_TRUE(palette.loadTable("palette_lua", "default", "red", &why));
    float red = 0;
    EXPECT_TRUE(palette.getFloatAt(1, &red));
    EXPECT_EQ(red, 255.0f);
    palette.closeTable();
}

// A script past its state's memory limit is refused as a runaway one is, however
// it meets the limit: running, caught and going on, or in a read of its data.
TEST_F(LuaFiles, ScriptsPastTheMemoryLimitAreRefused) {
    // The message every refusal carries, naming the 64 MB limit on a state's Lua data.
    const std::string why = "ran out of memory (its Lua data passed 64 MB)";
    for (const char* name : {"grow_lua", "caught_lua"}) {
        QV::LuaScript2 script(QV::createLuaState());
        // Both scripts report RunFailed, even though caught handled the error with pcall. The load
        // error, the read error and the failure description all carry the same message.
        EXPECT_EQ(script.loadScriptChecked(name, "default"), QV::ScriptLoad::RunFailed) << name;
        EXPECT_EQ(script.loadError(), why) << name;
        EXPECT_EQ(script.readError(), why) << name;
        EXPECT_NE(script.describeLoadFailure(name).find(".lua): " + why), std::string::npos);
        lua_settop(script.state(), 0);
        // What it defined before can still be read: no read of it ends in Lua's panic.
        std::string kept;
        // The results are ignored: these reads need only return without Lua's panic ending the
        // process.
        script.getString("kept", &kept);
        script.getString("after", &kept);
    }
    {
        QV::LuaStateHolder holder;
        holder.state = QV::createLuaState();
        holder.owns = true;
        std::string error;
        EXPECT_FALSE(QV::runScriptFile(holder, "caught_lua", &error));
        EXPECT_EQ(error, why);
        // memorySpent reports that this state has met its limit.
        EXPECT_TRUE(QV::memorySpent(holder.state));
    }
    {
        QV::LuaScript2 script(QV::createLuaState());
        // Loading succeeds, because the growth runs only when an absent field is read.
        ASSERT_TRUE(script.loadScript("grow_on_read_lua", "default"));
        ASSERT_TRUE(script.openTable("t"));
        std::string text;
        // Reading the absent key calls __index, which meets the limit. The reader fails and
        // records the memory message.
        EXPECT_FALSE(script.getString("missing", &text));
        EXPECT_EQ(script.readError(), why);
        // A state that met its limit runs nothing more: a read of what is there comes
        // back missing, and a protected run is refused without running.
        EXPECT_TRUE(script.refused());
        EXPECT_FALSE(script.getString("kept", &text));
        script.closeTable();
        // After the limit, openTable fails as well.
        EXPECT_FALSE(script.openTable("t"));
        bool ran = false;
        std::string error;
        // On a refused state runProtected must not call the function at all. ran stays false and
        // error carries the message.
        EXPECT_FALSE(QV::runProtected(
            script.state(), [](lua_State*, void* data) { *static_cast<bool*>(data) = true; }, &ran, &error));
        EXPECT_FALSE(ran);
        EXPECT_EQ(error, why);
    }
    // The limit is each state's own.
    QV::LuaScript2 fresh(QV::createLuaState());
    // A new state starts under its own limit and loads normally.
    EXPECT_TRUE(fresh.loadScript("good_lua", "default"));
    EXPECT_FALSE(fresh.failed());
}

}  // namespace
