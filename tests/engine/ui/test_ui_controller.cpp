/*
 * Drives the UI input path through a scripted world. Tests place widgets under root windows,
 * schedule mouse and key events on frame indices with the scripted input source, and advance
 * frames. They then read back state names, hover flags, the manager's captured widget and the tags
 * that fired callbacks left in the fixture's calls vector. The helpers give every widget the same
 * five named fade states, so getCurrentStateName can be compared with plain strings. Callbacks are
 * queued by message delivery and run later by the frame or by runPendingCallbacks, which several
 * tests rely on. One table test calls the static message chooser directly, without a world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "function.h"
#include "lex_binded_function_manager.h"
#include "support/ui_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_controller.h"
#include "ui/ui_manager.h"
#include "ui/ui_state.h"

namespace {

using QV::UIButton;
using QV::UICheckBox;
using QV::UIManager;
using QV::UIPCController;
using QV::UIState;
using QV::UIWidget;
using V = QV::Vector2<float>;

// A callback that records its tag and can run something more.
class Call : public QV::IFunction {
public:
    // log is borrowed and must outlive the callback. then runs after the tag is logged, so it can
    // inspect or change the UI at the moment the callback fires. deleted, when given, is set by
    // the destructor, so a test can tell when the object it handed to connect was released.
    Call(std::vector<std::string>* log, std::string tag, std::function<void()> then = {}, bool* deleted = nullptr)
        : mLog(log), mTag(std::move(tag)), mThen(std::move(then)), mDeleted(deleted) {}
    ~Call() override {
        // Lets a test see a callback deleted by its owner, such as one refused at connect or one
        // still queued when its tree was destroyed.
        if (mDeleted) *mDeleted = true;
    }
    void call() override {
        // The tag is logged before the extra action runs, so a callback that destroys its own tree
        // still shows in the log.
        mLog->push_back(mTag);
        if (mThen) mThen();
    }

private:
    std::vector<std::string>* mLog;
    std::string mTag;
    std::function<void()> mThen;
    bool* mDeleted;
};

// Builds a state whose only change sets mTransparency to to. The second argument is the change's
// duration, as the 1 s slide test uses it, so 0 applies the change at once.
UIState* fade(UIWidget* w, const std::string& name, float to) {
    UIState* s = new UIState(name);
    s->addChange(new UIState::PropertyChange<float>(w, 0.0f, &w->mTransparency, to));
    return s;
}

// Every visual state a button uses, so state names can be read back.
void giveStates(UIWidget* w) {
    // onHide fades to 0 and every other state to 1, so a hidden widget reads as fully transparent.
    for (const char* name : {"onIdle", "onSelect", "onPress", "onDisable", "onHide"}) {
        UIState* s = fade(w, name, std::string(name) == "onHide" ? 0.0f : 1.0f);
        // A refused state is deleted here, because ownership passes to the widget only when
        // addState accepts it. Widget classes that already carry a state of that name refuse the
        // duplicate.
        if (!w->addState(name, s)) delete s;
    }
}

// Position and size are in the parent's coordinates, and -1 appends the child after its siblings.
// giveStates runs after addChild, so the new widget is already in the tree when its states are
// added.
template <class W = UIWidget>
W* add(UIWidget* parent, const std::string& name, V position, V size) {
    W* w = new W(name, parent);
    w->mPosition = position;
    w->mSize = size;
    parent->addChild(w, -1);
    giveStates(w);
    return w;
}

// Each test gets a fresh UIWorld, so roots, queued callbacks and scripted input never carry over
// from one test to the next.
class UIInput : public testing::Test {
protected:
    // A shown root window of the workspace's size at (x, y).
    UIWidget* window(const std::string& name, V position = V(), V size = V(400, 300)) {
        UIWidget* root = new UIWidget(name, nullptr);
        root->mPosition = position;
        root->mSize = size;
        ui().addRootWidget(root);
        return root;
    }
    // Call after the children are added, since states go to the root only here. The tests read the
    // root as shown and on top right after this call, before any frame runs.
    void finish(UIWidget* root) {
        giveStates(root);
        root->showForcibly();
    }
    UIManager& ui() { return world.ui(); }
    UIPCController& pc() { return *ui().getPCController(); }
    QV::Platform::ScriptedInputSource& input() { return world.input(); }

    qvtest::UIWorld world;
    std::vector<std::string> calls;
};

// chooseMessage returns one message per frame. A left-button press, hold or release beats every
// key, a key beats the wheel, and of two keys going down the lower code wins. The kind sits in the
// low bits and the key code from bit 16: key 0x41 down gives 4 | 0x410000.
TEST(UIMessage, OneMessageAFrameByPriority) {
    // Each array holds one byte per key code. A byte of 0x80 marks that key as down, as the cases
    // read it.
    uint8_t none[256] = {}, a[256] = {}, ab[256] = {};
    a[0x41] = 0x80;
    ab[0x41] = ab[0x42] = 0x80;
    struct Case {
        const char* what;
        bool leftNow, leftBefore;
        const uint8_t *now, *before;
        int wheel;
        int32_t expected;
    };
    const Case cases[] = {
        {"press", true, false, none, none, 0, 1},
        {"held", true, true, none, none, 0, 2},
        {"release", false, true, none, none, 0, 3},
        {"press beats a key going down", true, false, a, none, 0, 1},
        {"lower key of two", false, false, ab, none, 0, 4 | (0x41 << 16)},
        {"key held", false, false, a, a, 0, 5 | (0x41 << 16)},
        {"key up", false, false, none, a, 0, 6 | (0x41 << 16)},
        {"key beats the wheel", false, false, a, none, 120, 4 | (0x41 << 16)},
        {"wheel up", false, false, none, none, 120, 7},
        {"wheel down", false, false, none, none, -120, 8},
        {"nothing", false, false, none, none, 0, 0},
    };
    // now and before are compared per key, so the same array in both means held, and a key only in
    // before means up.
    for (const Case& c : cases) {
        EXPECT_EQ(UIPCController::chooseMessage(c.leftNow, c.leftBefore, c.now, c.before, c.wheel), c.expected)
            << c.what;
    }
}

// The clicked callback is queued rather than run inside the release. Its lambda checks that, by
// the time it runs, the button has already left onPress for onSelect and the capture is released.
TEST_F(UIInput, ButtonFiresOnPressReleaseInsideAfterTheDispatch) {
    UIWidget* root = window("win");
    UIButton* ok = add<UIButton>(root, "ok", V(10, 10), V(100, 40));
    finish(root);
    ok->connect("clicked", new Call(&calls, "ok", [&] {
                    // Runs after every widget reacted: the button already took its release state.
                    EXPECT_EQ(ok->getCurrentStateName(), "onSelect");
                    EXPECT_EQ(ui().getCapturedWidget(), nullptr);
                }));
    // Press, hold two frames, release inside.
    input().moveMouse(0, 50, 30);
    input().pressButton(1, QV::Platform::ScriptedInputSource::Button::Left);
    input().releaseButton(4, QV::Platform::ScriptedInputSource::Button::Left);
    // The release scheduled for frame 4 has not happened yet, so the button is still pressed and
    // holds a non-exclusive capture.
    world.frames(3);
    EXPECT_EQ(ok->getCurrentStateName(), "onPress");
    EXPECT_EQ(ui().getCapturedWidget(), ok);
    EXPECT_FALSE(ui().isExclusiveCapture());
    // These frames include the release inside the button, which queues the click and runs it.
    world.frames(3);
    EXPECT_EQ(calls, std::vector<std::string>{"ok"});
}

TEST_F(UIInput, ButtonIgnoresDragOutAndDragIn) {
    UIWidget* root = window("win");
    UIButton* ok = add<UIButton>(root, "ok", V(10, 10), V(100, 40));
    finish(root);
    ok->connect("clicked", new Call(&calls, "ok"));
    using B = QV::Platform::ScriptedInputSource::Button;
    // Pressed inside, released outside: no click, but the capture is given back.
    input().moveMouse(0, 50, 30);
    input().pressButton(1, B::Left);
    // At frame 3 the pointer leaves for (300, 200), outside the button, while the left button is
    // still down.
    input().moveMouse(3, 300, 200);
    input().releaseButton(4, B::Left);
    // Pressed outside, dragged in, released inside: no press, no click.
    input().pressButton(6, B::Left);
    input().moveMouse(7, 50, 30);
    input().releaseButton(9, B::Left);
    // The release at frame 4 is still ahead, so the capture taken by the press stays on the button
    // although the pointer is outside.
    world.frames(4);
    EXPECT_EQ(ui().getCapturedWidget(), ok) << "the capture follows the press out of the button";
    // The release outside gives the capture back without queuing a click.
    world.frames(2);
    EXPECT_EQ(ui().getCapturedWidget(), nullptr);
    EXPECT_EQ(ok->getCurrentStateName(), "onIdle") << "onSelect after the release, then idle when the pointer left";
    // The press that started outside must not put the button into onPress when the pointer enters.
    world.frames(3);
    EXPECT_NE(ok->getCurrentStateName(), "onPress");
    world.frames(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(UIInput, HoverEntersAndLeaves) {
    UIWidget* root = window("win");
    UIButton* ok = add<UIButton>(root, "ok", V(10, 10), V(100, 40));
    finish(root);
    // The pointer is over the button on frame 0 and leaves at frame 2, so one frame shows the
    // hover and two more show it gone.
    input().moveMouse(0, 50, 30);
    input().moveMouse(2, 300, 200);
    world.frame();
    EXPECT_TRUE(ok->mHovered);
    EXPECT_EQ(ok->getCurrentStateName(), "onSelect");
    world.frames(2);
    EXPECT_FALSE(ok->mHovered);
    EXPECT_EQ(ok->getCurrentStateName(), "onIdle");
}

TEST_F(UIInput, ModalRootBlocksWhatLiesBeneath) {
    UIWidget* lower = window("lower");
    UIButton* under = add<UIButton>(lower, "under", V(10, 10), V(100, 40));
    finish(lower);
    under->connect("clicked", new Call(&calls, "under"));
    input().moveMouse(0, 50, 30);
    world.frame();
    ASSERT_TRUE(under->mHovered);
    // upper covers (200, 200)-(250, 250), far from the pointer. Being a modal root shown on top,
    // it still takes the hover and clicks away from lower's button.
    UIWidget* upper = window("upper", V(200, 200), V(50, 50));
    finish(upper);
    EXPECT_EQ(ui().getTopVisibleWidget(), upper);
    world.frame();
    EXPECT_FALSE(under->mHovered) << "the button under a modal window loses its highlight";
    EXPECT_EQ(under->getCurrentStateName(), "onIdle");
    world.clickAt(50, 30);
    world.frames(3);
    EXPECT_TRUE(calls.empty());
    // A root that is not modal lets input through to the next shown tree.
    upper->mModal = false;
    world.clickAt(50, 30);
    world.frames(3);
    EXPECT_EQ(calls, std::vector<std::string>{"under"});
}

TEST_F(UIInput, OutsidePressHidesAMarkedWidget) {
    UIWidget* popup = window("popup", V(0, 0), V(100, 100));
    popup->mHideWidgetOnOutsideClick = true;
    finish(popup);
    using B = QV::Platform::ScriptedInputSource::Button;
    // A key and a release outside do nothing; a press outside hides.
    input().moveMouse(0, 300, 300);
    // The pointer is placed outside the popup's (0, 0)-(100, 100) first. A key tap is not a press,
    // so it must not hide the popup.
    input().tapKey(0, 0x41);
    world.frames(3);
    EXPECT_TRUE(popup->mShown);
    // The events are scheduled from the world's current frame index, because earlier frames have
    // already run.
    input().pressButton(world.frameIndex(), B::Left);
    input().releaseButton(world.frameIndex() + 1, B::Left);
    world.frame();
    EXPECT_FALSE(popup->mShown);
    // Not modal: never hidden that way.
    popup->showForcibly();
    popup->mModal = false;
    world.frame();
    input().pressButton(world.frameIndex(), B::Left);
    world.frames(2);
    EXPECT_TRUE(popup->mShown);
}

TEST_F(UIInput, CallbacksRunInConnectionOrderOncePerPointer) {
    UIWidget* root = window("win");
    UIButton* ok = add<UIButton>(root, "ok", V(10, 10), V(100, 40));
    finish(root);
    // first is connected twice but runs once. The test never deletes it, because the button keeps
    // it.
    Call* first = new Call(&calls, "first");
    bool otherDeleted = false;
    ok->connect("clicked", first);
    ok->connect("clicked", new Call(&calls, "second"));
    ok->connect("clicked", first);
    // The button refuses a callback for "pressed" and deletes it at once, which the deleted flag
    // shows.
    ok->connect("pressed", new Call(&calls, "never", {}, &otherDeleted));
    EXPECT_TRUE(otherDeleted) << "a callback of another event is deleted at once";
    // A programmatic click works wherever the pointer is.
    EXPECT_EQ(ok->processMessage(QV::kUIMessageClick), 1);
    EXPECT_TRUE(calls.empty()) << "queued, not run inside the delivery";
    // Only now do the queued callbacks run, in connection order, with the duplicate of first left
    // out.
    ui().runPendingCallbacks();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(UIInput, CheckBoxTogglesOnReleaseInsideAndShowsItsThumb) {
    UIWidget* root = window("win");
    UICheckBox* box = add<UICheckBox>(root, "music", V(10, 10), V(30, 30));
    UIWidget* tick = add(box, "tick", V(), V(30, 30));
    // The thumb is looked up by name among the box's children, and its mVisible follows isChecked.
    box->mThumbName = "tick";
    finish(root);
    // One frame applies the unchecked look, so the thumb starts hidden.
    world.frame();
    EXPECT_FALSE(tick->mVisible);
    // (20, 20) is inside the box, which spans (10, 10)-(40, 40).
    world.clickAt(20, 20);
    world.frames(3);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(tick->mVisible);
    // A press elsewhere released over the box still toggles it.
    using B = QV::Platform::ScriptedInputSource::Button;
    // The press is at (200, 200), outside the box. The pointer enters two frames later and the
    // release comes a frame after that, over the box.
    input().moveMouse(world.frameIndex(), 200, 200);
    input().pressButton(world.frameIndex(), B::Left);
    input().moveMouse(world.frameIndex() + 2, 20, 20);
    input().releaseButton(world.frameIndex() + 3, B::Left);
    world.frames(5);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(tick->mVisible);
    // A click without a position (an input script's `button`) toggles it too.
    EXPECT_EQ(box->processMessage(QV::kUIMessageClick), 1);
    world.frame();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(tick->mVisible);
}

TEST_F(UIInput, CaptureNeverSticksToADisabledOrHiddenWidget) {
    UIWidget* root = window("win");
    UIButton* held = add<UIButton>(root, "held", V(10, 10), V(100, 40));
    UIButton* other = add<UIButton>(root, "other", V(10, 100), V(100, 40));
    finish(root);
    other->connect("clicked", new Call(&calls, "other"));
    using B = QV::Platform::ScriptedInputSource::Button;
    input().moveMouse(0, 50, 30);
    // The press at (50, 30) lands on held, which spans (10, 10)-(110, 50), and takes the capture.
    input().pressButton(0, B::Left);
    world.frames(2);
    ASSERT_EQ(ui().getCapturedWidget(), held);
    // Disabling the held button while the left button is still down must release the capture by
    // the next frame.
    held->disable();
    input().releaseButton(world.frameIndex(), B::Left);
    world.frame();
    EXPECT_EQ(ui().getCapturedWidget(), nullptr);
    // (50, 120) is inside other at (10, 100)-(110, 140). Its click proves input still flows after
    // the capture was dropped.
    world.clickAt(50, 120);
    world.frames(3);
    EXPECT_EQ(calls, std::vector<std::string>{"other"}) << "input goes on after the held button was disabled";
    // Hiding the window of a held button gives the capture back too.
    input().moveMouse(world.frameIndex(), 50, 120);
    input().pressButton(world.frameIndex(), B::Left);
    world.frames(2);
    ASSERT_EQ(ui().getCapturedWidget(), other);
    // Hiding the root gives the capture back at once, before any frame runs.
    root->hideForcibly();
    EXPECT_EQ(ui().getCapturedWidget(), nullptr);
}

TEST_F(UIInput, QueuedCallbacksOfADeletedTreeNeverRun) {
    UIWidget* a = window("a");
    UIButton* ba = add<UIButton>(a, "ba", V(0, 0), V(10, 10));
    finish(a);
    UIWidget* b = window("b");
    UIButton* bb = add<UIButton>(b, "bb", V(0, 0), V(10, 10));
    finish(b);
    // b is captured by reference and set to nullptr after the first run. When ba is clicked again
    // later, its callback does not destroy b a second time.
    ba->connect("clicked", new Call(&calls, "a", [&] {
                    if (b) ui().destroyWidget(b);
                    b = nullptr;
                }));
    bool bDeleted = false;
    bb->connect("clicked", new Call(&calls, "b", {}, &bDeleted));
    // Both clicks are queued before either runs, so bb's callback is still pending when ba's
    // destroys window b.
    ba->processMessage(QV::kUIMessageClick);
    bb->processMessage(QV::kUIMessageClick);
    ui().runPendingCallbacks();
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    // The dropped entry's callback is deleted with b's tree, and none is left queued.
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(ui().pendingCallbackCount(), 0u);
    // A callback that deletes its own tree stops its list there.
    ba->connect("clicked", new Call(&calls, "after"));
    ba->connect("clicked", new Call(&calls, "self", [&] { ui().destroyWidget(a); }));
    ba->connect("clicked", new Call(&calls, "never"));
    calls.clear();
    ba->processMessage(QV::kUIMessageClick);
    ui().runPendingCallbacks();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "after", "self"}));
    EXPECT_TRUE(ui().getRoots().empty());
}

TEST_F(UIInput, ManagerListsZOrderAndRemoval) {
    // Built with no parent and made hidden before addRootWidget, so it starts outside the shown
    // list.
    UIWidget* a = new UIWidget("a", nullptr);
    UIWidget* panel = add(a, "panel", V(), V(10, 10));
    giveStates(a);
    // Loaded hidden: not in the shown list until shown.
    a->setStateImmediately("onHide");
    ui().addRootWidget(a);
    EXPECT_TRUE(ui().getShownList().empty());
    UIWidget* b = window("b");
    finish(b);
    // Showing a root moves it to the back of the shown list: b then a. Showing b again gives a
    // then b.
    a->show();
    EXPECT_EQ(ui().getShownList(), (std::vector<UIWidget*>{b, a}));
    b->show();
    EXPECT_EQ(ui().getShownList(), (std::vector<UIWidget*>{a, b}));
    // A child shown by name gets an entry of its own, which leaves with its root.
    auto show = std::unique_ptr<QV::LexBindedFunction>(
        QV::Singleton<QV::LexBindedFunctionManager>::instance()->bindCommand("show: panel"));
    ASSERT_TRUE(show);
    show->invoke();
    // Shown by name, the child panel gets its own entry at the back of the list.
    EXPECT_EQ(ui().getShownList().back(), panel);
    // Destroying root a returns 0 and drops every entry of its tree, panel's included, leaving
    // only b.
    EXPECT_EQ(ui().destroyWidget(a), 0);
    EXPECT_EQ(ui().getShownList(), std::vector<UIWidget*>{b});
    // Non-root: detached from its parent, then deleted.
    UIWidget* leaf = add(b, "leaf", V(), V());
    // A non-root widget is detached from its parent before deletion, so findChild no longer finds
    // it. destroyWidget returns 1 for it, as it does for nullptr.
    EXPECT_EQ(ui().destroyWidget(leaf), 1);
    EXPECT_EQ(b->findChild("leaf"), nullptr);
    EXPECT_EQ(ui().destroyWidget(nullptr), 1);
    // hideAllForcibly keeps the list but clears every shown flag.
    ui().hideAllForcibly();
    EXPECT_EQ(ui().getShownList().size(), 1u);
    EXPECT_EQ(ui().getTopVisibleWidget(), nullptr);
    // Marked for removal by a callback: deleted later in the same update.
    finish(b);
    UIButton* close = add<UIButton>(b, "close", V(), V(10, 10));
    // The callback only sets the flag. The frame runs the queued callback and then removes the
    // marked root in the same update, emptying both lists.
    close->connect("clicked", new Call(&calls, "close", [&] { b->mMarkedForRemoval = true; }));
    close->processMessage(QV::kUIMessageClick);
    world.frame();
    EXPECT_TRUE(ui().getRoots().empty());
    EXPECT_TRUE(ui().getShownList().empty());
}

TEST_F(UIInput, FrameTimeIsCappedAtATenth) {
    UIWidget* root = window("win");
    UIState* slide = new UIState("slide");
    // The 1.0f is the change's duration, one second, and the slide runs from the current offset to
    // (100, 0).
    slide->addChange(new UIState::PropertyChange<V>(root, 1.0f, &root->mOffset, V(100, 0)));
    root->addState("slide", slide);
    root->mOffset = V();
    root->setState("slide");
    // A 0.5 s frame is cut to 0.1 s, so the slide advances by one 0.1 s step. The expected x of
    // 100/9 is checked, not a larger move for the full half second.
    world.frame(0.5f);
    EXPECT_NEAR(root->mOffset.x, 100.0f / 9.0f, 1e-3) << "one step of 0.1 s of a 1 s slide";
}

TEST_F(UIInput, KeysReachAccessibleWidgetsButNotUnderDisabledOnes) {
    struct KeyProbe : UIWidget {
        using UIWidget::UIWidget;
        // Counts only key messages and returns 0 for everything, so the test sees exactly how many
        // key messages each widget received.
        int32_t processMessage(int32_t m) override {
            if (QV::isUIKeyMessage(m)) ++keys;
            return 0;
        }
        int keys = 0;
    };
    UIWidget* root = window("win");
    KeyProbe* off = add<KeyProbe>(root, "off", V(), V(10, 10));
    // below is a child of off, so it sits under the widget that gets disabled.
    KeyProbe* below = add<KeyProbe>(off, "below", V(), V(10, 10));
    finish(root);
    off->disable();
    // (300, 290) is outside both 10 x 10 probes, so the key is not delivered because of where the
    // pointer is.
    input().moveMouse(0, 300, 290);
    input().tapKey(0, 0x41);
    world.frame();
    // The disabled widget still receives the key, while its child below receives none.
    EXPECT_EQ(off->keys, 1) << "a disabled widget still hears keys";
    EXPECT_EQ(below->keys, 0);
}

}  // namespace
