/*
 * Loads UI descriptions written as Lua tables into a scripted world and checks the widget trees
 * built from them. The tests cover keys read into fields, captions made for buttons, embedding by
 * instance, hit rectangles, scene and sprite widgets, and the wiring of states and events. files()
 * gives every test the same media set, with the description under test as ui/test.lua, which
 * loadUI reaches by the name test_lua. Commands in events are bound through the
 * LexBindedFunctionManager singleton, so a test registers a record binder before loading to
 * capture what a click sends. The death test runs each malformed description in its own process
 * and matches the exit code 255 and the report text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "fast_sprite.h"
#include "lex_binded_function_manager.h"
#include "lua_script2.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"
#include "support/ui_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_controller.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_sprite.h"
#include "ui/ui_state.h"

extern "C" {
#include <lauxlib.h>
}

namespace {

using QV::UIWidget;
using V = QV::Vector2<float>;
using qvtest::mediaFile;

// Two sprite tables cut from ui_test_png. kTwoAnswers names fill as its picture's tablename.
const char* kSprites = R"(
knob = { Image0 = "ui_test_png", SrcRect0 = {0, 0, 16, 16} }
fill = { Image0 = "ui_test_png", SrcRect0 = {0, 16, 64, 32} }
)";

// A window with a button-shaped sprite node and markers for two states.
const char* kScene = R"(<?xml version="1.0" encoding="utf-8"?>
<Scene>
  <Object name="window">
    <Parameters X="0" Y="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <Childs>
      <Object type="Sprite" name="#button" filename="ui_test_png" tablename="default">
        <Parameters X="0" Y="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
      </Object>
    </Childs>
  </Object>
  <markers>
    <marker><name>onIdle</name><playList><item path="/window" from="0" to="0" recursive="1"/></playList></marker>
    <marker><name>onHide</name><playList><item path="/window" from="0" to="0" recursive="1"/></playList></marker>
  </markers>
</Scene>
)";

// The description becomes ui/test.lua. ui/other.lua holds a root named other, shown through its
// onIdle state, and a bare widget with only id and class. The image is a 64 x 32 picture of one
// colour. The last three files come from the repository: a particle file and the system font's
// table and image.
std::vector<qvtest::FontMediaFile> files(const std::string& description) {
    return {mediaFile("ui/test.lua", description),
            mediaFile("ui/other.lua", R"(
other = { id = "other", class = "UIWidget", position = {5, 5}, initialState = "onIdle",
          states = { { id = "onIdle", propertyChanges = { { target = "other", property = "transparency", value = 1 } } } } }
bare = { id = "bare", class = "UIWidget" })"),
            mediaFile("ui/test_sprites.lua", kSprites),
            mediaFile("ui/ui_test.png", qvtest::cellPng(64, 32, {QV::Color::fromBytes(200, 40, 40, 255)})),
            mediaFile("ui/win.xml", kScene),
            qvtest::repositoryFile("particle_burst_fx", "particles/burst.xml"),
            qvtest::repositoryFile("system_font_fnt", "fonts/system_font.lua"),
            qvtest::repositoryFile("font2_image", "fonts/font2.png")};
}

// The options-style window of tests/engine/ui/options_window.lua.
std::string optionsWindow() { return qvtest::readFile(std::string(QV_SOURCE_DIR) + "/tests/engine/ui/options_window.lua"); }

// Target of the record binder. Each command call appends its one string argument, so a test can
// compare the sequence of arguments its clicks sent.
struct Recorder {
    void record(std::string argument) { arguments.push_back(argument); }
    std::vector<std::string> arguments;
};

TEST(UIDescription, EveryKeyLoads) {
    qvtest::UIWorld world(files(optionsWindow()));
    Recorder recorder;
    // The binder is registered before loadUI, so the events that name record can bind when the
    // description is read.
    QV::Singleton<QV::LexBindedFunctionManager>::instance()->registerBinder(
        "record", new QV::LexBinder1<std::string, Recorder>(&recorder, &Recorder::record));
    QV::UIManager& ui = world.ui();
    UIWidget* root = ui.loadUI("test_lua", "options", nullptr, "default");
    ASSERT_NE(root, nullptr);
    // "related" loaded its tree as a root before this one.
    ASSERT_EQ(ui.getRoots().size(), 2u);
    EXPECT_EQ(ui.getRoots()[0]->mName, "other");
    EXPECT_EQ(ui.getRoots()[1], root);

    // Common keys.
    EXPECT_EQ(root->mPosition, V(20, 10));
    EXPECT_FALSE(root->mModal);
    EXPECT_FLOAT_EQ(root->mHideStateDuration, 0.5f);
    // The hotkey is stored in one byte: 300 - 256 = 44, as topToByte does below.
    EXPECT_EQ(root->mHotkey, 44) << "300 kept in 8 bits";
    // The description gives the tab order as a string of digits, and it is read as a number.
    EXPECT_EQ(root->mTabOrder, 4) << "numeric text";
    EXPECT_EQ(root->mDefaultChildTabOrder, 2);
    EXPECT_EQ(root->mTabNavigation, 1);
    EXPECT_EQ(root->mProcessMessageReturnValue, 3);
    EXPECT_TRUE(root->mHideWidgetOnOutsideClick);
    EXPECT_TRUE(root->mEnableCustomContentRect);
    EXPECT_EQ(root->mCustomContentRect, QV::Rect(0, 0, 360, 240));
    EXPECT_EQ(root->getCurrentStateName(), "onIdle") << "initialState";
    EXPECT_TRUE(root->mShown);
    EXPECT_FLOAT_EQ(root->mTransparency, 1.0f);

    // A button with a translated-style caption made for it, sized to its content.
    auto* play = dynamic_cast<QV::UIButton*>(root->findChild("play"));
    ASSERT_NE(play, nullptr);
    auto* caption = dynamic_cast<QV::UILabel*>(play->findChild("caption"));
    ASSERT_NE(caption, nullptr);
    // The caption made for a button is appended as its last child. It takes the button's 120 x 40
    // content size and centres with both alignments set to 1.
    EXPECT_EQ(play->mChildren.back(), caption);
    EXPECT_EQ(caption->mSize, V(120, 40));
    EXPECT_EQ(caption->mHalign, 1);
    EXPECT_EQ(caption->mValign, 1);
    // The caption's text id has no text behind it, so the label shows the "!ERROR!" placeholder.
    EXPECT_EQ(caption->getText(), u"!ERROR!") << "a text id without a text";
    EXPECT_EQ(caption->findState("onIdle") != nullptr, true);
    // captionOrder 0 puts the caption first; an existing "caption" child is reused.
    UIWidget* back = root->findChild("back");
    ASSERT_NE(back, nullptr);
    // back's caption is inserted first because its captionOrder is 0.
    EXPECT_EQ(back->mChildren.front()->mName, "caption");
    UIWidget* help = root->findChild("help");
    // help already had a child named caption, so no second label is made and that one is reused.
    ASSERT_EQ(help->mChildren.size(), 1u);
    auto* own = dynamic_cast<QV::UILabel*>(help->mChildren[0]);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getText(), u"?");
    EXPECT_EQ(own->mSize, V(32, 32)) << "resized to the button's content";
    // A negative captionOrder makes no caption (and leaks none).
    EXPECT_EQ(root->findChild("silent")->findChild("caption"), nullptr);

    // Label keys.
    auto* title = dynamic_cast<QV::UILabel*>(root->findChild("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), u"Options \xFFE9");
    EXPECT_EQ(title->mSize, V(300, 30));
    EXPECT_EQ(title->mHalign, 1);
    EXPECT_EQ(title->mValign, 2);
    EXPECT_TRUE(title->mWordWrap);
    EXPECT_FLOAT_EQ(title->mXcoeff, 0.5f);
    EXPECT_FLOAT_EQ(title->mYcoeff, 0.25f);
    EXPECT_FALSE(title->mPixelPrecision);
    EXPECT_EQ(title->mTextColor, QV::Color::fromBytes(10, 20, 30, 40));
    auto* sized = dynamic_cast<QV::UILabel*>(root->findChild("sized"));
    // sized takes its size from the play button, 120 x 40.
    EXPECT_EQ(sized->mSize, V(120, 40)) << "sizeof the play button";

    // Check box, progress bar, sprites.
    auto* music = dynamic_cast<QV::UICheckBox*>(root->findChild("music"));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->mThumbName, "tick");
    auto* volume = dynamic_cast<QV::UIProgressBar*>(root->findChild("volume"));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->mBarName, "fill");
    EXPECT_EQ(volume->mThumbName, "knob");
    EXPECT_FLOAT_EQ(volume->mLrOffsets[0], 4.0f);
    EXPECT_FLOAT_EQ(volume->mLrOffsets[1], 6.0f);
    EXPECT_EQ(volume->mOrientation, 0);
    EXPECT_TRUE(volume->mKinetic);
    EXPECT_FLOAT_EQ(volume->mKineticSpeed, 2.0f);
    EXPECT_FLOAT_EQ(volume->mStep, 0.1f);
    EXPECT_FALSE(volume->mLocked);
    auto* tick = dynamic_cast<QV::UISprite*>(root->findChild("tick"));
    ASSERT_NE(tick, nullptr);
    ASSERT_NE(tick->getSprite(), nullptr);
    EXPECT_EQ(tick->mSize, V(20, 20));
    // mSize stays 20 x 20 while getSize reports 40 x 20, so the sprite's scale doubles the width
    // and leaves the height.
    EXPECT_EQ(tick->getSize(), V(40, 20)) << "scaled";
    EXPECT_EQ(tick->mBaseColor, QV::Color::fromBytes(255, 255, 0, 255));
    // Each declared state is entered as it is added: the last one left the box scaled.
    EXPECT_EQ(static_cast<QV::UISprite*>(root->findChild("box"))->mScale, V(1.5f, 1.5f));

    // Scene widgets: an owned scene and a node borrowed from it.
    auto* gui = dynamic_cast<QV::UISceneNode*>(root->findChild("gui"));
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(gui->getNode(), nullptr);
    // gui loaded its scene itself and owns the node. inner borrows the node "#button" from that
    // scene and does not own it.
    EXPECT_TRUE(gui->ownsNode());
    auto* inner = dynamic_cast<QV::UISceneNode*>(root->findChild("inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getNode(), gui->getNode()->findNode("#button"));
    EXPECT_FALSE(inner->ownsNode());
    EXPECT_EQ(root->findChild("sparks")->getType(), QV::kUIParticleFX);

    // Disabled in the description: in "onDisable", its other states stored but not entered.
    UIWidget* locked = root->findChild("locked");
    // Disabled in the description: locked sits in onDisable, and its other states are stored
    // without being entered.
    EXPECT_FALSE(locked->mEnabled);
    EXPECT_EQ(locked->getCurrentStateName(), "onDisable");
    EXPECT_NE(locked->findState("onIdle"), nullptr);
    // An enabled widget without "onHide" of its own or initial state ends its own loading
    // hidden (transparency 0); its window's "onIdle" shows it, idle state or not.
    EXPECT_TRUE(root->findChild("plain")->mShown);
    EXPECT_FLOAT_EQ(root->findChild("plain")->mTransparency, 0.0f);

    // States: the bad change and the bad state logged and left out.
    EXPECT_TRUE(world.log().has(
        "ERROR: UIManager::createState bad target widget specified 'nobody', widget 'options'"));
    EXPECT_TRUE(world.log().has("ERROR: UIManager::createState bad property change specified 'size', widget 'options'"));
    EXPECT_EQ(root->findState("broken"), nullptr);
    ASSERT_NE(root->findState("onSelect"), nullptr);
    // onSelect keeps its two valid changes after the bad ones were left out.
    EXPECT_EQ(root->findState("onSelect")->mChanges.size(), 2u);

    // Events: the "hide" command and a command of our own with its arguments cleaned.
    play->processMessage(QV::kUIMessageClick);
    ui.runPendingCallbacks();
    EXPECT_EQ(recorder.arguments, std::vector<std::string>{"first"});
    EXPECT_FALSE(ui.getRoots()[0]->mShown) << "hide: other";
    // Only two clicked callbacks exist, because the command with a one-letter name bound nothing.
    EXPECT_EQ(play->getClickedCallbacks().size(), 2u) << "the one-letter command connected nothing";
}

TEST(UIDescription, InstanceEmbedsAnotherDescriptionOnce) {
    qvtest::UIWorld world(files(R"(
top = { id = "top", class = "UIWidget", instance = "#other_lua:other", position = {1, 2} }
holder = { id = "holder", class = "UIWidget", childs = { { id = "inside", class = "UIWidget", instance = "#other_lua:other" } } }
twice = { id = "twice", class = "UIWidget", related = { { filename = "other_lua", id = "other" } },
          childs = { { id = "a", class = "UIWidget", instance = "#other_lua:other" },
                     { id = "b", class = "UIWidget", instance = "#other_lua:other" } } }
)"));
    QV::UIManager& ui = world.ui();
    UIWidget* top = ui.loadUI("test_lua", "top", nullptr, "default");
    EXPECT_EQ(top->mName, "top");
    // The embedding table's own keys, here position, override those of the embedded table.
    EXPECT_EQ(top->mPosition, V(1, 2)) << "the embedding table's keys override";
    // An instance at the top level is registered as a root only once.
    EXPECT_EQ(ui.getRoots().size(), 1u) << "a top-level instance is a root once";
    UIWidget* holder = ui.loadUI("test_lua", "holder", nullptr, "default");
    UIWidget* inside = holder->findChild("inside");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->mParent, holder);
    // inside keeps the embedded table's position (5, 5), because its own table gives none.
    EXPECT_EQ(inside->mPosition, V(5, 5));
    EXPECT_EQ(ui.getRoots().size(), 2u);
    // The same description beside itself, or related and embedded, is no loop.
    UIWidget* twice = ui.loadUI("test_lua", "twice", nullptr, "default");
    EXPECT_NE(twice->findChild("a"), nullptr);
    EXPECT_NE(twice->findChild("b"), nullptr);
    // The four roots are top, holder, the related copy of other, and twice. Embedding other twice
    // beside itself is not taken for a loop.
    EXPECT_EQ(ui.getRoots().size(), 4u) << "the related copy and the tree";
}

// A pill button whose picture (176 x 64) draws its pill at (4, 4)-(164, 52)
// inside a shadow margin; its caption label takes the picture's size.
const char* kTwoAnswers = R"(
pill = { id = "pill", class = "UIButton", customClientRect = {4, 4, 164, 52}, size = {176, 64}, text = "",
         childs = { { id = "face", class = "UISprite", imagename = "test_sprites_lua", tablename = "fill", size = {176, 64} } } }
question = { id = "question", class = "UIWidget", initialState = "onIdle",
    states = { { id = "onIdle", propertyChanges = { { target = "question", property = "transparency", value = 1 } } } },
    childs = {
        { id = "yes", class = "UIButton", instance = "#test_lua:pill", position = {42, 160}, customClientRect = {4, 4, 164, 52} },
        { id = "no", class = "UIButton", instance = "#test_lua:pill", position = {226, 160}, customClientRect = {4, 4, 164, 52} },
        { id = "bare", class = "UIButton", instance = "#test_lua:pill", position = {0, 300} },
    },
    events = { { element = "yes", slot = "clicked", command = "record:yes" },
               { element = "no", slot = "clicked", command = "record:no" } } }
)";

// The embedding table's keys override the embedded tree's, the hit rectangle
// too: given, it is the one the button takes clicks in (the picture's margin,
// the caption's box and the gap between two answers press neither); not
// given, the rectangle is cleared and the button is hit on its whole picture.
TEST(UIDescription, TheEmbeddingTableGivesTheHitRectangleSoTheGapPressesNeither) {
    // The description here is kTwoAnswers, so the pill preset and the question window come from
    // the same test_lua file.
    qvtest::UIWorld world(files(kTwoAnswers));
    Recorder recorder;
    QV::Singleton<QV::LexBindedFunctionManager>::instance()->registerBinder(
        "record", new QV::LexBinder1<std::string, Recorder>(&recorder, &Recorder::record));
    UIWidget* root = world.ui().loadUI("test_lua", "question", nullptr, "default");
    UIWidget* yes = root->findChild("yes");
    UIWidget* no = root->findChild("no");
    UIWidget* bare = root->findChild("bare");
    ASSERT_TRUE(yes && no && bare);
    EXPECT_TRUE(yes->mEnableCustomContentRect);
    EXPECT_EQ(yes->mCustomContentRect, QV::Rect(4, 4, 164, 52));
    // bare's embedding table gives no rectangle, so the preset's (4, 4, 164, 52) is not kept and
    // the rectangle is cleared.
    EXPECT_FALSE(bare->mEnableCustomContentRect) << "the preset's rectangle is not kept";
    EXPECT_EQ(bare->mCustomContentRect, QV::Rect(0, 0, 0, 0));
    // Yes sits at (42, 160), so its rectangle spans (42 + 4, 160 + 4)-(42 + 164, 160 + 52) = (46,
    // 164)-(206, 212). The case on (206, 212) shows that both far edges still hit.
    struct Case {
        const char* what;
        V point;
        bool yes, no;
    };
    // Yes's pill spans (46, 164)-(206, 212), No's (230, 164)-(390, 212).
    const Case cases[] = {
        {"inside Yes", V(120, 190), true, false},
        {"Yes's pill edges", V(206, 212), true, false},
        {"4 px right of and 2 px below Yes", V(210, 214), false, false},
        {"4 px below Yes", V(120, 216), false, false},
        {"the picture's top left corner", V(42, 160), false, false},
        {"the middle of the gap", V(218, 188), false, false},
        {"just left of No's pill", V(229, 188), false, false},
        {"inside No", V(300, 190), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(yes->hitTest(c.point), c.yes) << c.what;
        EXPECT_EQ(no->hitTest(c.point), c.no) << c.what;
    }
    // Without a rectangle of its own the button is hit on its children: the
    // picture's corners, margin included.
    EXPECT_TRUE(bare->hitTest(V(0, 300)));
    EXPECT_TRUE(bare->hitTest(V(170, 360)));
    EXPECT_FALSE(bare->hitTest(V(180, 330)));

    // The same through the mouse: a click in the gap answers nothing, one on a pill answers.
    world.frame();
    // (300, 216) lies 4 px below No's pill, which ends at y 212. Like the two points in or past
    // the gap, it answers nothing.
    for (const V at : {V(210, 214), V(218, 188), V(300, 216)}) {
        world.clickAt(at.x, at.y);
        world.frames(3);
    }
    EXPECT_TRUE(recorder.arguments.empty());
    world.clickAt(300, 190);
    world.frames(3);
    // Only the click inside No's pill runs a command, so record has received just "no".
    EXPECT_EQ(recorder.arguments, std::vector<std::string>{"no"});
}

TEST(UIDescription, LoadedTreeAnswersTheCommandsAndTheMouse) {
    qvtest::UIWorld world(files(optionsWindow()));
    QV::UIManager& ui = world.ui();
    UIWidget* root = ui.loadUI("test_lua", "options", nullptr, "default");
    auto* music = dynamic_cast<QV::UICheckBox*>(root->findChild("music"));
    // Offset by (5, 5) from the box's world position, the click lands inside the check box
    // wherever the description placed it.
    const V at = music->getWorldPosition() + V(5, 5);
    world.frame();
    EXPECT_FALSE(root->findChild("tick")->mVisible);
    world.clickAt(at.x, at.y);
    world.frames(3);
    EXPECT_TRUE(music->isChecked());
    EXPECT_TRUE(root->findChild("tick")->mVisible);
    auto hide = std::unique_ptr<QV::LexBindedFunction>(
        QV::Singleton<QV::LexBindedFunctionManager>::instance()->bindCommand("hideForcibly:options"));
    hide->invoke();
    EXPECT_FALSE(root->mShown);
    ASSERT_NE(ui.getTopVisibleWidget(), nullptr);
    // Hiding options leaves the related root other on top, because it was loaded as a root of its
    // own.
    EXPECT_EQ(ui.getTopVisibleWidget()->mName, "other") << "the related root is still shown";
    auto show = std::unique_ptr<QV::LexBindedFunction>(
        QV::Singleton<QV::LexBindedFunctionManager>::instance()->bindCommand("showForcibly:options"));
    show->invoke();
    EXPECT_EQ(ui.getTopVisibleWidget(), root);
}

// report is a regular expression matched against what the dying process writes, which is why
// brackets and dots in it are escaped.
struct Malformed {
    const char* what;
    const char* description;
    const char* report;
};

TEST(UIDescriptionDeathTest, MalformedDescriptionsAreFatalWithAClearReport) {
    // Two cases bound the reading itself. A table that holds itself among its children stops at
    // 256 levels of nesting. The memory case doubles a string 40 times, which would need 2^40
    // bytes, far past the 64 MB limit, so the read stops with that report.
    const Malformed cases[] = {
        {"no id", "t = { class = 'UIWidget' }", "Failed to read UI identity"},
        {"no class", "t = { id = 'w' }", "Failed to read UI class name"},
        {"unknown class", "t = { id = 'w', class = 'UIWidget', childs = { { id = 'odd', class = 'UIButon' } } }",
         "Unknown UI class 'UIButon' of widget 'odd' in test_lua:t"},
        {"instance without table", "t = { id = 'w', class = 'UIWidget', instance = '#other_lua' }",
         "Bad url specified in UI"},
        {"instance without script", "t = { id = 'w', class = 'UIWidget', instance = '#:other' }",
         "Bad url specified in UI"},
        {"sprite without table", "t = { id = 'w', class = 'UISprite', imagename = 'test_sprites_lua' }",
         "UISprite 'w' in test_lua:t needs both imagename and tablename"},
        {"particle without file", "t = { id = 'w', class = 'UIParticleFX' }", "Failed to read filename for UIParticleFX"},
        // The report names the file and says why.
        {"no such table", "x = 1", "Failed to load UI table t from test_lua 'test_lua' \\(.*/ui/test.lua\\): no table \"t\""},
        {"only a comment", "-- Th", "Failed to load UI table t from test_lua 'test_lua' \\(.*\\): no table \"t\""},
        {"an empty file", "", "Failed to load UI table t from test_lua 'test_lua' \\(.*/ui/test.lua\\): the file is empty"},
        {"script error", "t = {",
         "Failed to load ui script test_lua 'test_lua' \\(.*/ui/test.lua\\): \\[string .*\\]:1: unexpected symbol near "
         "'<eof>'"},
        {"embeds itself", "t = { id = 'w', class = 'UIWidget', instance = '#test_lua:t' }",
         "UI description test_lua:t embeds or relates to itself \\(test_lua:t -> test_lua:t\\)"},
        {"a child embeds its own description",
         "t = { id = 'w', class = 'UIWidget', childs = { { id = 'c', class = 'UIWidget', instance = '#test_lua:t' } } }",
         "UI description test_lua:t embeds or relates to itself \\(test_lua:t -> test_lua:t\\)"},
        {"relates to itself", "t = { id = 'w', class = 'UIWidget', related = { { filename = 'test_lua', id = 't' } } }",
         "UI description test_lua:t embeds or relates to itself \\(test_lua:t -> test_lua:t\\)"},
        {"two descriptions in a ring",
         "t = { id = 'w', class = 'UIWidget', instance = '#test_lua:u' }\n"
         "u = { id = 'u', class = 'UIWidget', related = { { filename = 'test_lua', id = 't' } } }",
         "UI description test_lua:t embeds or relates to itself \\(test_lua:t -> test_lua:u -> test_lua:t\\)"},
        {"a table among its own children", "t = { id = 'w', class = 'UIWidget' }\nt.childs = { t }",
         "UI description test_lua:t nests widgets more than 256 deep"},
        // A read that raises, or that meets the memory limit: its state is read no further.
        {"a read that raises",
         "t = setmetatable({ id = 'w', class = 'UIWidget' }, { __index = function(_, k) error('no ' .. k) end })",
         "Failed to read UI description test_lua:t: .*no related"},
        {"a read past its memory",
         "t = setmetatable({}, { __index = function() local s = 'x' for i = 1, 40 do s = s .. s end end })",
         "Failed to read UI description test_lua:t: ran out of memory \\(its Lua data passed 64 MB\\)"},
    };
    // Each case builds its world inside the child process, so a fatal load ends only that process.
    // The parent checks for exit code 255 and the report.
    for (const Malformed& c : cases) {
        EXPECT_EXIT(
            {
                qvtest::UIWorld world(files(c.description));
                world.ui().loadUI("test_lua", "t", nullptr, "default");
            },
            testing::ExitedWithCode(255), c.report)
            << c.what;
    }
}

// A scene that cannot be loaded is logged, and the widget is still built with a null node.
TEST(UIDescription, MissingSceneIsLoggedAndTheWidgetBuiltWithoutIt) {
    qvtest::UIWorld world(files("t = { id = 'w', class = 'UISceneNode', scene = 'nowhere_xml' }"));
    UIWidget* w = world.ui().loadUI("test_lua", "t", nullptr, "default");
    EXPECT_EQ(static_cast<QV::UISceneNode*>(w)->getNode(), nullptr);
    // Named with where it was looked for and why.
    EXPECT_TRUE(world.log().has("ERROR: Can't load scene node from nowhere_xml! scene 'nowhere_xml' (not listed): missing"));
    // With no node, the widget is not hit even at its own origin.
    EXPECT_FALSE(w->hitTest(V(0, 0)));
}

// topToByte reads the Lua stack top into a byte. Numbers and numeric text are truncated and
// wrapped: 300.9 becomes 300 and then 44, and -1 becomes 255. Non-numeric text, booleans and nil
// fail.
TEST(UIDescription, TopToByteTruncatesNumbersAndNumericText) {
    QV::LuaScript2 script(QV::createLuaState());
    lua_State* L = script.state();
    struct Case {
        const char* chunk;
        bool ok;
        uint8_t value;
    };
    for (const Case& c : {Case{"return 65", true, 65}, Case{"return 300.9", true, 44}, Case{"return '12'", true, 12},
                          Case{"return -1", true, 255}, Case{"return 'x'", false, 0}, Case{"return true", false, 0},
                          Case{"return nil", false, 0}}) {
        // Each chunk leaves its one result on the stack top for topToByte to read.
        ASSERT_EQ(luaL_dostring(L, c.chunk), 0) << c.chunk;
        // value starts at 99, so the failing cases show that a failed read writes 0 rather than
        // leaving the byte untouched.
        uint8_t value = 99;
        EXPECT_EQ(script.topToByte(&value), c.ok) << c.chunk;
        EXPECT_EQ(value, c.value) << c.chunk;
        // The chunk's result is popped after each case, so the stack does not grow from one case
        // to the next.
        lua_pop(L, 1);
    }
}

}  // namespace
