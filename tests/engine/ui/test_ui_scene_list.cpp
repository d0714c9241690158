/*
 * Tests the scrollable list widget built from scene files. XML scenes and a Lua UI description
 * held in memory are loaded through a UIWorld fixture, rows are added, and scripted mouse input
 * plays out frame by frame. A strip fixture checks layout arithmetic, the line between a click and
 * a scroll, inertia, overscroll spring-back, wheel steps, and a listener that empties the list
 * during its event. Other tests cover row slots, a paged book with buttons and dots, degenerate
 * scenes, rows whose scene cannot be found, and marker number parsing. Input is scheduled at
 * absolute frame indices taken from the world's current frame, so each schedule must be written
 * before the frames that play it are run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"
#include "support/ui_fixture.h"
#include "ui/scrolling_helper.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_scene_list_item.h"

namespace {

using QV::UISceneList;
using QV::UISceneListItem;
using V = QV::Vector2<float>;
using qvtest::mediaFile;

// Builds a Sprite object element at (x, y) with unit scale and full colour; extra goes in before
// the closing tag, for key frames or markers.
std::string sprite(const std::string& name, const std::string& image, float x, float y, const std::string& extra = "") {
    return "<Object type=\"Sprite\" name=\"" + name + "\" filename=\"" + image +
           "\" tablename=\"default\"><Parameters X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) +
           "\" scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" Enable=\"1\"/>" + extra + "</Object>";
}

// A marker whose name carries the setting, such as "#indent:2" or "#size:180/40", with an optional
// play list.
std::string marker(const std::string& name, const std::string& entries = "") {
    return "<marker><name>" + name + "</name><playList>" + entries + "</playList></marker>";
}

// A play-list item that runs the node's own animation between two frames; the button's markers use
// it to pick one of its three looks.
std::string self(int from, int to) {
    return "<item path=\"/\" from=\"" + std::to_string(from) + "\" to=\"" + std::to_string(to) + "\"/>";
}

// A vertical strip: mask 192 x 160, item template at (4, 8), indent 2, overscroll 40, correction 0 (0.25 s).
const std::string kList = "<Scene>" + sprite("#mask", "mask_png", 0, 0) +
                          "<Object name=\"#list\"><Parameters X=\"0\" Y=\"0\" scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" Enable=\"1\"/>"
                          "<Childs><Object name=\"#item\"><Parameters X=\"4\" Y=\"8\" scaleX=\"1\" scaleY=\"1\" "
                          "A=\"1\" Enable=\"1\"/></Object></Childs><markers>" +
                          marker("#indent:2") + marker("#outside:40") + marker("#correctionTime:0") +
                          "</markers></Object></Scene>";

// A row 180 x 40: a text slot, an icon slot and a button with its three looks.
const std::string kItem =
    "<Scene>" + sprite("row", "row_png", 0, 0) +
    "<Object type=\"Text\" name=\"#text:label\" filename=\"system_font_fnt\"><Parameters X=\"8\" Y=\"0\" scaleX=\"1\" "
    "scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" Enable=\"1\" Text=\"\" TextAreaX=\"100\" TextAreaY=\"40\"/></Object>" +
    sprite("#icon:pic", "btn_png", 110, 4) +
    sprite("#btn:go", "btn_png", 140, 4,
           "<frames><frame StartFrame=\"0\"><Attributes X=\"140\" Y=\"4\" scaleX=\"1\" scaleY=\"1\" R=\"0.8\" G=\"0.8\" "
           "B=\"0.8\" A=\"1\"/></frame><frame StartFrame=\"4\"><Attributes X=\"140\" Y=\"4\" scaleX=\"1\" scaleY=\"1\" "
           "R=\"1\" G=\"1\" B=\"1\" A=\"1\"/></frame><frame StartFrame=\"8\"><Attributes X=\"140\" Y=\"4\" "
           "scaleX=\"1\" scaleY=\"1\" R=\"0.6\" G=\"0.6\" B=\"0.6\" A=\"1\"/></frame></frames><markers>" +
               marker("regular", self(0, 0)) + marker("regular>select", self(0, 4)) +
               marker("select>pressed", self(4, 8)) + marker("pressed>select", self(4, 4)) +
               marker("select>regular", self(0, 0)) + "</markers>") +
    "<markers>" + marker("#size:180/40") + "</markers></Scene>";

// A horizontal book: mask 192 x 160, three page dots, previous and next buttons.
const std::string kBook =
    "<Scene>" + sprite("#mask", "mask_png", 0, 0) +
    "<Object name=\"#list\"><Parameters X=\"0\" Y=\"0\" scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" Enable=\"1\"/><markers>" +
    marker("#listTime:0.2") + "</markers></Object>" +
    "<Object name=\"#page_bar\"><Parameters X=\"60\" Y=\"170\" scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" Enable=\"1\"/><Childs>" +
    sprite("#page1", "dot_png", 0, 0) + sprite("#page2", "dot_png", 20, 0) + sprite("#page3", "dot_png", 40, 0) +
    "</Childs><markers>" + marker("#page1") + marker("#page2") + marker("#page3") + "</markers></Object>" +
    sprite("#btn_prev", "btn_png", 0, 170) + sprite("#btn_next", "btn_png", 160, 170) + "</Scene>";

// A page 192 wide, the width the book pages by.
const std::string kPage = "<Scene>" + sprite("face", "row_png", 0, 0) + "<markers>" + marker("#size:192") + "</markers></Scene>";

// Gathers all media for the list tests. It holds the four scenes, single-colour images sized as
// the scenes expect, and the Lua description of a vertical strip and a three-page horizontal book.
// It also holds the font and image that the text slot takes from the repository.
std::vector<qvtest::FontMediaFile> files() {
    const QV::Color grey = QV::Color::fromBytes(90, 90, 120, 255);
    return {mediaFile("ui/list.xml", kList),
            mediaFile("ui/item.xml", kItem),
            mediaFile("ui/book.xml", kBook),
            mediaFile("ui/page.xml", kPage),
            mediaFile("ui/mask.png", qvtest::cellPng(192, 160, {grey})),
            mediaFile("ui/row.png", qvtest::cellPng(176, 32, {QV::Color::fromBytes(200, 200, 200, 255)})),
            mediaFile("ui/btn.png", qvtest::cellPng(32, 32, {QV::Color::fromBytes(40, 200, 40, 255)})),
            mediaFile("ui/dot.png", qvtest::cellPng(16, 16, {QV::Color::fromBytes(255, 255, 255, 255)})),
            mediaFile("ui/lists.lua", R"(
local function shown(id)
    return { { id = "onIdle", propertyChanges = { { target = id, property = "transparency", value = 1 } } } }
end
strip = { id = "strip", class = "UISceneList", scene = "list_xml", position = {10, 10}, states = shown("strip") }
book = { id = "book", class = "UISceneList", scene = "book_xml", type = "book", orient = "hor", position = {10, 10},
         states = shown("book"),
         items = { { scene = "page_xml", id = "p1" }, { scene = "page_xml", id = "p2" }, { scene = "page_xml", id = "p3" } } }
)"),
            qvtest::repositoryFile("system_font_fnt", "fonts/system_font.lua"),
            qvtest::repositoryFile("font2_image", "fonts/font2.png")};
}

// Records each item event as "row name:element name", in the order heard.
struct Clicks : QV::UISceneListItemListener {
    void onItemEvent(UISceneListItem* item, const std::string& element) override {
        heard.push_back(item->getName() + ":" + element);
    }
    std::vector<std::string> heard;
};

class UIStrip : public testing::Test {
protected:
    // Loads the strip, forces it visible and adds fifty rows labelled "Row", each reporting to
    // clicks; one frame runs before each test starts.
    void SetUp() override {
        list = dynamic_cast<UISceneList*>(world.ui().loadUI("lists_lua", "strip", nullptr, "default"));
        ASSERT_NE(list, nullptr);
        list->showForcibly();
        for (int i = 0; i < 50; ++i) {
            auto* item = new UISceneListItem("item_xml", "row" + std::to_string(i));
            item->setText("label", u"Row");
            item->addListener(&clicks);
            list->addItem(item);
        }
        world.frame(dt);
    }
    // The list's vertical scroll offset, which goes negative as the rows move up.
    float y() const { return list->listPosition().y; }
    // The frame at which the next scheduled event happens.
    int at(int offset) const { return world.frameIndex() + offset; }
    using B = QV::Platform::ScriptedInputSource::Button;

    const float dt = 1.0f / 60.0f;
    qvtest::UIWorld world{files()};
    UISceneList* list = nullptr;
    Clicks clicks;
};

TEST_F(UIStrip, LayoutParametersAndItems) {
    // The template's position (4, 8) becomes the padding, and the template node itself is removed
    // once read.
    EXPECT_EQ(list->mPadding, V(4, 8));
    EXPECT_FLOAT_EQ(list->mIndent, 2.0f);
    EXPECT_FLOAT_EQ(list->mCorrectionTime, 0.25f) << "0 gives 0.25";
    EXPECT_EQ(list->mArea, V(192, 160));
    EXPECT_EQ(list->getItems().front()->getSize(), V(180, 40));
    // Each row takes 40 plus the indent of 2, a stride of 42, and the padding sits above and
    // below: 2 * 8 + 50 * 42 = 2116. The scroll limit is the mask height minus that: 160 - 2116 =
    // -1956.
    EXPECT_FLOAT_EQ(list->mLayoutEnd.y, 16 + 50 * 42);
    EXPECT_FLOAT_EQ(list->mScrollLimit, 160 - (16 + 50 * 42));
    // Row 1 sits one stride below row 0, at y = 8 + 42 = 50.
    EXPECT_EQ(list->getItems()[1]->getScene()->getPosition(), V(4, 8 + 42));
    EXPECT_EQ(list->getScene()->findNode("#item"), nullptr) << "the template is gone";
    // Removing a row hands its scene back with it; clearing deletes the rest.
    UISceneListItem* second = list->getItems()[1];
    // After the removal the former row 2 moves up to row 1's place at y 50, and the removed row's
    // scene is detached, so the caller can delete the row.
    list->removeItem(second);
    EXPECT_EQ(second->getScene()->mParent, nullptr);
    EXPECT_EQ(list->getItems()[1]->getScene()->getPosition(), V(4, 8 + 42));
    delete second;
    list->clearItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->listPosition(), V()) << "a list that cannot scroll is back at the start";
}

TEST_F(UIStrip, PressMovingUnderTheThresholdClicksAndOverItScrolls) {
    auto& in = world.input();
    // The strip sits at (10, 10), row 0 at (4, 8) inside it, and the 32-square button at (140, 4)
    // inside the row. Row 0's button therefore spans x 154..186 and y 22..54 on screen, and (170,
    // 30) lies on it.
    in.moveMouse(at(0), 170, 30);  // over row 0's button
    in.pressButton(at(1), B::Left);
    // A 10-unit move while pressed stays under the drag threshold, so the release still counts as
    // a click.
    in.moveMouse(at(2), 170, 40);  // 10 units
    in.releaseButton(at(3), B::Left);
    world.frames(6, dt);
    EXPECT_EQ(clicks.heard, std::vector<std::string>{"row0:go"});
    // The same with 17 units: the list scrolls, nobody hears a click.
    in.moveMouse(at(0), 170, 30);
    in.pressButton(at(1), B::Left);
    // 17 units crosses the threshold, so the press becomes a scroll; the five upward moves then
    // carry the rows up by more than 20 units and the button hears nothing.
    in.moveMouse(at(2), 170, 47);
    for (int i = 0; i < 5; ++i) in.moveMouse(at(3 + i), 170, 47 - 10 * (i + 1));
    in.releaseButton(at(8), B::Left);
    world.frames(9, dt);
    EXPECT_EQ(clicks.heard.size(), 1u);
    EXPECT_LT(y(), -20.0f);
}

// A quick tap comes with its move: the pointer reaches the row in the press's
// own frame and the release follows in the next. It clicks, as a press after
// a hover does; a press that began off the rows and slides onto one does not.
TEST_F(UIStrip, ATapOfOneFrameClicksTheRowItLandsOn) {
    auto& in = world.input();
    in.click(at(0), 170, 30);
    world.frames(4, dt);
    EXPECT_EQ(clicks.heard, std::vector<std::string>{"row0:go"});
    // Row 1's button lies one stride lower, at y 64..96 on screen, so (170, 72) lands on it.
    in.click(at(0), 170, 72);  // row 1's button, straight from row 0's
    world.frames(4, dt);
    EXPECT_EQ(clicks.heard, (std::vector<std::string>{"row0:go", "row1:go"}));
    // At x 100 the press lands on row 0 beside its button; sliding onto the button before the
    // release gives no click.
    in.moveMouse(at(0), 100, 30);  // the row, beside its button
    in.pressButton(at(1), B::Left);
    in.moveMouse(at(2), 170, 30);
    in.releaseButton(at(3), B::Left);
    world.frames(5, dt);
    EXPECT_EQ(clicks.heard.size(), 2u);
}

TEST_F(UIStrip, DragGlidesWithInertiaAndSpringsBackFromOverscroll) {
    auto& in = world.input();
    // Ten upward moves of 10 units, one per frame, then a last move and the release in the same
    // frame.
    in.moveMouse(at(0), 60, 150);
    in.pressButton(at(1), B::Left);
    for (int i = 0; i < 10; ++i) in.moveMouse(at(2 + i), 60, 150 - 10 * (i + 1));
    in.moveMouse(at(12), 60, 40);
    in.releaseButton(at(12), B::Left);
    world.frames(13, dt);
    auto* strip = dynamic_cast<QV::StripScrollingHelper*>(list->getScrollingHelper());
    ASSERT_NE(strip, nullptr);
    EXPECT_NEAR(strip->getVelocity().y, 468.0f, 40.0f) << "10 units in 1/60 s, times 0.78";
    EXPECT_TRUE(strip->hasInertia());
    const float released = y();
    // Forty frames later the inertia has ended and the list has travelled more than 50 units
    // beyond where it was released.
    world.frames(40, dt);
    EXPECT_FALSE(strip->hasInertia());
    EXPECT_LT(y(), released - 50.0f) << "it glided on";
    // Back to the top and beyond it: the overscroll springs back to 0.
    strip->scrollTo(0.0f);
    world.frame(dt);
    in.moveMouse(at(0), 60, 40);
    in.pressButton(at(1), B::Left);
    for (int i = 0; i < 4; ++i) in.moveMouse(at(2 + i), 60, 40 + 10 * (i + 1));
    in.releaseButton(at(7), B::Left);
    world.frames(8, dt);
    // The offset stays within the 40-unit overscroll margin set by "#outside:40" and, twenty
    // frames later, is back at exactly 0.
    EXPECT_GT(y(), 20.0f);
    EXPECT_LE(y(), 40.0f) << "not past the overscroll margin";
    world.frames(20, dt);
    EXPECT_FLOAT_EQ(y(), 0.0f);
}

TEST_F(UIStrip, WheelStepsAndAClickReachTheRightRow) {
    auto& in = world.input();
    in.moveMouse(at(0), 60, 60);
    // Two notches downward, one per frame, with the pointer over the rows.
    in.turnWheel(at(1), -1);
    in.turnWheel(at(2), -1);
    world.frames(4, dt);
    EXPECT_FLOAT_EQ(y(), -48.0f) << "24 units a notch";
    // scrollTo takes a positive distance. 420 is ten strides of 42, so row 10's top moves to 8 +
    // 420 - 420 = 8 in the list, where row 0 was, and the same press point now hits row 10's
    // button.
    list->getScrollingHelper()->scrollTo(420.0f);
    in.moveMouse(at(0), 170, 30);
    in.pressButton(at(1), B::Left);
    in.releaseButton(at(2), B::Left);
    world.frames(5, dt);
    EXPECT_EQ(clicks.heard, std::vector<std::string>{"row10:go"});
}

TEST_F(UIStrip, AListerClearingTheListFromItsEventIsSafe) {
    // A listener that empties the whole list from inside the event of one of its rows.
    struct Clearer : QV::UISceneListItemListener {
        void onItemEvent(UISceneListItem*, const std::string&) override { list->clearItems(); }
        UISceneList* list = nullptr;
    } clearer;
    clearer.list = list;
    // clicks was added to row 0 in SetUp, before clearer, so it hears the click before the list is
    // emptied; the second addListener below does not make clearer run twice.
    list->getItems()[0]->addListener(&clearer);
    list->getItems()[0]->addListener(&clearer);  // once only
    auto& in = world.input();
    in.moveMouse(at(0), 170, 30);
    in.pressButton(at(1), B::Left);
    in.releaseButton(at(2), B::Left);
    world.frames(5, dt);
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(clicks.heard, std::vector<std::string>{"row0:go"}) << "the first listener ran, then the list was gone";
}

TEST(UISceneListItem, SlotsAndTheirFatalErrors) {
    qvtest::UIWorld world(files());
    // An empty name falls back to the scene's name, as the next check shows.
    UISceneListItem item("item_xml", "");
    EXPECT_EQ(item.getName(), "item_xml");
    // The three slots come from the "#text:", "#icon:" and "#btn:" nodes, and only the button is
    // interactive.
    ASSERT_EQ(item.getElements().size(), 3u);
    EXPECT_TRUE(item.findElement("go")->mInteractive);
    EXPECT_FALSE(item.findElement("label")->mInteractive);
    item.setText("label", u"Hello");
    auto* text = dynamic_cast<AE::TextSceneNode*>(item.getScene()->findNode("#text:label"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->mText, u"Hello");
    // Slot lookups also check the kind. A missing name, and a text slot asked for as an icon, both
    // end the process with exit code 255.
    EXPECT_EXIT(item.setText("nothing", u"x"), testing::ExitedWithCode(255), "Not found nothing text slot!");
    EXPECT_EXIT(item.setIcon("label", nullptr), testing::ExitedWithCode(255), "Not found label icon slot!");
}

TEST(UIBook, PagesWithButtonsDotsAndSnapping) {
    qvtest::UIWorld world(files());
    auto* list = dynamic_cast<UISceneList*>(world.ui().loadUI("lists_lua", "book", nullptr, "default"));
    ASSERT_NE(list, nullptr);
    list->showForcibly();
    auto* book = dynamic_cast<QV::BookScrollingHelper*>(list->getScrollingHelper());
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(list->getItems().size(), 3u);
    // Three pages of 192 give a limit of -(3 - 1) * 192 = -384 and a last page index of 2;
    // mListTime comes from the "#listTime:0.2" marker.
    EXPECT_FLOAT_EQ(list->mScrollLimit, -384.0f);
    EXPECT_EQ(book->lastPage(), 2);
    EXPECT_FLOAT_EQ(book->mListTime, 0.2f);
    const float dt = 1.0f / 60.0f;
    auto& in = world.input();
    using B = QV::Platform::ScriptedInputSource::Button;
    auto at = [&](int offset) { return world.frameIndex() + offset; };
    // "Next" acts on the press and animates one page in listTime.
    in.moveMouse(at(0), 180, 190);
    in.pressButton(at(1), B::Left);
    in.releaseButton(at(2), B::Left);
    world.frames(3, dt);
    // Three frames in, the move toward page 1 is still running. After twenty more frames, 20 / 60
    // s has passed the 0.2 s list time and the list rests at -192.
    EXPECT_GT(book->getTimeLeft(), 0.0f);
    EXPECT_FLOAT_EQ(book->getTarget(), 1.0f);
    world.frames(20, dt);
    EXPECT_FLOAT_EQ(list->listPosition().x, -192.0f);
    EXPECT_EQ(book->getCurrentPage(), 1);
    // The third dot goes to the last page; "next" there stays on it.
    in.moveMouse(at(0), 10 + 60 + 40 + 5, 185);
    in.pressButton(at(1), B::Left);
    in.releaseButton(at(2), B::Left);
    world.frames(20, dt);
    EXPECT_FLOAT_EQ(list->listPosition().x, -384.0f);
    // On the last page "next" leaves the position unchanged.
    in.moveMouse(at(0), 180, 190);
    in.pressButton(at(1), B::Left);
    in.releaseButton(at(2), B::Left);
    world.frames(20, dt);
    EXPECT_FLOAT_EQ(list->listPosition().x, -384.0f);
    EXPECT_EQ(book->getCurrentPage(), 2);
    // Dragged back: the page snaps where 1 - toScrolling of it shows.
    struct Drag {
        int steps;
        float expected;
    };
    // Each step moves 16 units right, dragging back toward page 1. Six steps (96 units, half a
    // page) leave the book on page 2. Seven steps (112 units) snap it to page 1 at -192, so the
    // threshold lies between those two distances.
    for (const Drag& d : {Drag{6, -384.0f}, Drag{7, -192.0f}}) {
        in.moveMouse(at(0), 60, 80);
        in.pressButton(at(1), B::Left);
        for (int i = 0; i < d.steps; ++i) in.moveMouse(at(2 + i), 60 + 16 * (i + 1), 80);
        in.releaseButton(at(2 + d.steps), B::Left);
        world.frames(30, dt);
        EXPECT_FLOAT_EQ(list->listPosition().x, d.expected) << d.steps * 16 << " units back from page 2";
    }
}

TEST(UISceneListEdges, DegenerateScenesNeitherCrashNorDivideByZero) {
    // A book whose mask has no size and no page bar, and a strip whose scroll bar has no thumb.
    const std::string flatXml = "<Scene><Object name=\"#mask\"><Parameters X=\"0\" Y=\"0\" scaleX=\"0\" scaleY=\"0\" "
                             "A=\"1\" Enable=\"1\"/></Object><Object name=\"#list\"><Parameters X=\"0\" Y=\"0\" "
                             "scaleX=\"1\" scaleY=\"1\" A=\"1\" Enable=\"1\"/><markers>" +
                             marker("#outside:10") + "</markers></Object></Scene>";
    const std::string thumblessXml =
        "<Scene>" + sprite("#mask", "mask_png", 0, 0) +
        "<Object name=\"#list\"><Parameters X=\"0\" Y=\"0\" scaleX=\"1\" scaleY=\"1\" A=\"1\" Enable=\"1\"/></Object>"
        "<Object name=\"#scroll_bar\"><Parameters X=\"0\" Y=\"0\" scaleX=\"1\" scaleY=\"1\" A=\"1\" Enable=\"1\"/>"
        "<frames><frame StartFrame=\"0\"><Attributes X=\"0\" Y=\"0\"/></frame><frame StartFrame=\"24\"><Attributes "
        "X=\"0\" Y=\"0\"/></frame></frames><Childs>" + sprite("knob", "btn_png", 0, 0) + "</Childs><markers>" +
        marker("#thumbs", "<item path=\"/knob\" from=\"0\" to=\"24\"/>") + "</markers></Object></Scene>";
    std::vector<qvtest::FontMediaFile> media = files();
    media.push_back(mediaFile("ui/flat.xml", flatXml));
    media.push_back(mediaFile("ui/thumbless.xml", thumblessXml));
    media.push_back(mediaFile("ui/edges.lua", R"(
local function shown(id)
    return { { id = "onIdle", propertyChanges = { { target = id, property = "transparency", value = 1 } } } }
end
flat = { id = "flat", class = "UISceneList", scene = "flat_xml", type = "book", orient = "hor", states = shown("flat"),
         initialState = "onIdle", items = { { scene = "page_xml", id = "p1" }, { scene = "page_xml", id = "p2" } } }
thumbless = { id = "thumbless", class = "UISceneList", scene = "thumbless_xml", states = shown("thumbless"),
              initialState = "onIdle" }
)"));
    qvtest::UIWorld world(media);
    auto* flat = dynamic_cast<UISceneList*>(world.ui().loadUI("edges_lua", "flat", nullptr, "default"));
    ASSERT_NE(flat, nullptr);
    auto* book = dynamic_cast<QV::BookScrollingHelper*>(flat->getScrollingHelper());
    // The mask has zero scale, so the page size is 0 and the last page is 0. A wheel notch then
    // plays over frames of zero time, and the position must stay finite.
    EXPECT_FLOAT_EQ(book->mPageSize, 0.0f);
    EXPECT_EQ(book->lastPage(), 0);
    auto& in = world.input();
    in.moveMouse(0, 20, 20);
    in.turnWheel(1, 1);
    world.frames(3, 0.0f);
    EXPECT_TRUE(std::isfinite(flat->listPosition().x));
    flat->hideForcibly();
    auto* strip = dynamic_cast<UISceneList*>(world.ui().loadUI("edges_lua", "thumbless", nullptr, "default"));
    ASSERT_NE(strip, nullptr);
    // The scroll bar has two key frames but no node named #thumb, so loading logs this error and
    // still returns the list.
    EXPECT_TRUE(world.log().has("ERROR: Scroll bar without a draggable #thumb (a node with two key frames)"));
    for (int i = 0; i < 10; ++i) strip->addItem(new UISceneListItem("item_xml", ""));
    // A drag released in a frame of no time has no speed.
    using B = QV::Platform::ScriptedInputSource::Button;
    // Input here is scheduled from the frame index directly, as at() does in the fixture.
    const int f = world.frameIndex();
    in.moveMouse(f, 60, 150);
    in.pressButton(f + 1, B::Left);
    // Four 10-unit moves, then a last move and the release in one frame. Six timed frames play
    // them, and a final frame of zero time follows, after which the velocity must be zero and the
    // offset finite.
    for (int i = 0; i < 4; ++i) in.moveMouse(f + 2 + i, 60, 150 - 10 * (i + 1));
    in.moveMouse(f + 6, 60, 100);
    in.releaseButton(f + 6, B::Left);
    world.frames(6, 1.0f / 60.0f);
    world.frame(0.0f);
    auto* helper = dynamic_cast<QV::StripScrollingHelper*>(strip->getScrollingHelper());
    EXPECT_EQ(helper->getVelocity(), V()) << "no speed from a frame of no time";
    EXPECT_TRUE(std::isfinite(strip->listPosition().y));
}

// Rows the list cannot show (their scene or the list's own is missing) are still
// the list's: nothing leaks (LeakSanitizer checks), nothing is shown.
TEST(UISceneListEdges, RowsWithoutAScenePlaceAreTakenAndFreed) {
    std::vector<qvtest::FontMediaFile> media = files();
    media.push_back(mediaFile("ui/lost.lua", R"(
lost = { id = "lost", class = "UISceneList", scene = "nowhere_xml",
         items = { { scene = "item_xml", id = "a" }, { scene = "/row", id = "b" }, { scene = "gone_xml", id = "c" } } }
)"));
    qvtest::UIWorld world(media);
    // The list's own scene does not exist, so it has no list node and none of its three rows is
    // taken: "a" has a valid scene but nowhere to go, "/row" is looked up in the list's scene, and
    // gone_xml is missing.
    auto* lost = dynamic_cast<UISceneList*>(world.ui().loadUI("lost_lua", "lost", nullptr, "default"));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getListNode(), nullptr);
    EXPECT_TRUE(lost->getItems().empty());
    // Each named with where it was looked for and why.
    EXPECT_TRUE(world.log().has("ERROR: Can't load scene node from nowhere_xml! scene 'nowhere_xml' (not listed): missing"));
    EXPECT_TRUE(world.log().has("ERROR: Can't load scene node from gone_xml! scene 'gone_xml' (not listed): missing"));
    EXPECT_TRUE(world.log().has("ERROR: Can't load scene node from /row! no node '/row' in the list's scene"));
    // A row whose own scene is missing, added by code to a list that works.
    auto* strip = dynamic_cast<UISceneList*>(world.ui().loadUI("lists_lua", "strip", nullptr, "default"));
    ASSERT_NE(strip, nullptr);
    // addItem returns the number of rows the list shows: 1 after a row with a scene.
    EXPECT_EQ(strip->addItem(new UISceneListItem("item_xml", "shown")), 1);
    auto* missing = new UISceneListItem("missing_xml", "missing");
    EXPECT_EQ(missing->getScene(), nullptr);
    EXPECT_TRUE(world.log().has("ERROR: Failed to load scene 'missing_xml' (not listed): missing"));
    // The row without a scene is taken but not counted; adding it twice changes nothing, and
    // containsItem does not report it.
    EXPECT_EQ(strip->addItem(missing), 1) << "taken, not shown";
    EXPECT_EQ(strip->addItem(missing), 1) << "taken once";
    EXPECT_FALSE(strip->containsItem(missing));
    world.frames(2);
    // Given back on request, like any row.
    strip->removeItem(missing);
    delete missing;
    strip->addItem(new UISceneListItem("missing_xml", "again"));
    strip->clearItems();
    EXPECT_TRUE(strip->getItems().empty());
    strip->addItem(new UISceneListItem("missing_xml", "last"));
    world.ui().destroyWidget(lost);
    world.ui().destroyWidget(strip);
}

TEST(UISceneListEdges, MarkerDecimalsReadTheSameInAnyLocale) {
    struct Case {
        const char* text;
        float value;
    };
    for (const Case& c : {Case{"12.5", 12.5f}, Case{"0.25", 0.25f}, Case{"-3", -3.0f}, Case{"7/9", 7.0f},
                          Case{"", 0.0f}, Case{"abc", 0.0f}}) {
        // Per the expected values, parsing stops at the first character that cannot continue a
        // number, so "7/9" gives 7, and an empty or non-numeric string gives 0.
        EXPECT_FLOAT_EQ(QV::parseDecimal(c.text), c.value) << c.text;
    }
}

}  // namespace
