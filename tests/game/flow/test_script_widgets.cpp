/*
 * Checks the widget side of script input: a button line clicks the topmost shown widget with that
 * id, and an id that no shown widget has fails with an error line. Lines that reach widgets wait
 * behind a running job without losing their order, and widget layout finds scene markers below
 * nested panels. The fixture builds shown roots that each hold one button, whose click appends
 * "root/button" to a shared list; every test runs a frame before reading that list.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "function.h"
#include "job_manager.h"
#include "flow/layout_markers.h"
#include "flow/main_window.h"
#include "flow/script_actions.h"
#include "support/render_fixture.h"
#include "support/ui_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_state.h"

namespace {

using QV::UIButton;
using QV::UIWidget;

// Records that a connection fired by pushing its tag onto a log it does not own, so the order of
// the entries is the order of the calls.
class Tag : public QV::IFunction {
public:
    Tag(std::vector<std::string>* log, std::string tag) : mLog(log), mTag(std::move(tag)) {}
    void call() override { mLog->push_back(mTag); }

private:
    std::vector<std::string>* mLog;
    std::string mTag;
};

// Gives a widget the five named states, each changing mTransparency from 0 to 1, except onHide,
// which ends at 0.
void giveStates(UIWidget* w) {
    for (const char* name : {"onIdle", "onSelect", "onPress", "onDisable", "onHide"}) {
        auto* s = new QV::UIState(name);
        s->addChange(new QV::UIState::PropertyChange<float>(w, 0.0f, &w->mTransparency,
                                                              std::string(name) == "onHide" ? 0.0f : 1.0f));
        // A state that addState refuses stays with the caller, so it is deleted here; accepted
        // ones are left to the widget.
        if (!w->addState(name, s)) delete s;
    }
}

class ScriptWidgets : public testing::Test {
protected:
    // A shown root with one button of the given name.
    UIButton* window(const std::string& root, const std::string& button) {
        auto* r = new UIWidget(root, nullptr);
        giveStates(r);
        auto* b = new UIButton(button, r);
        r->addChild(b, -1);
        giveStates(b);
        // Prefixing the root's name tells apart buttons that share an id in different windows.
        b->connect("clicked", new Tag(&clicks, root + "/" + button));
        // Roots added later lie above earlier ones, which the first test relies on to pick the
        // topmost btnPlay.
        world.ui().addRootWidget(r);
        r->showForcibly();
        return b;
    }

    qvtest::UIWorld world;
    std::vector<std::string> clicks;
};

TEST_F(ScriptWidgets, AButtonLineClicksTheTopmostShownWidgetOfThatId) {
    window("below", "btnPlay");
    UIButton* upper = window("above", "btnPlay");
    window("other", "btnClose");

    ASSERT_TRUE(clickShownWidget("btnPlay"));
    world.frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"above/btnPlay"}));

    // Hidden, the upper one gives way to the one beneath.
    clicks.clear();
    upper->hideForcibly();
    ASSERT_TRUE(clickShownWidget("btnPlay"));
    world.frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"below/btnPlay"}));
}

TEST_F(ScriptWidgets, AnIdNoShownWidgetHasIsAnErrorLine) {
    UIButton* hidden = window("root", "btnHidden");
    hidden->hideForcibly();
    // A hidden button counts as absent: both calls return false and log an error that names the
    // id.
    EXPECT_FALSE(clickShownWidget("btnHidden"));
    EXPECT_FALSE(clickShownWidget("btnNowhere"));
    world.frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(world.log().has("ERROR: No shown widget 'btnNowhere' to click"));
    EXPECT_TRUE(world.log().has("ERROR: No shown widget 'btnHidden' to click"));
}

// A job that runs until the test lets it end.
class HeldJob : public QV::IFunction {
public:
    // Polls every millisecond until released, keeping its job busy; the flag is atomic because the
    // test thread sets it while the job thread reads it.
    void call() override {
        while (!released.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<bool> released{false};
};

// While a state loads, the lines that reach widgets wait for its job, and so
// does every line after them: the script keeps its order.
TEST_F(ScriptWidgets, LinesThatReachWidgetsWaitForARunningJobInTheirOrder) {
    window("menu", "btnPlay");
    window("other", "btnOther");
    // Frame 0 clicks btnPlay; frame 1 clicks btnOther and then closes.
    ASSERT_TRUE(world.input().parse("0 button btnPlay\n1 button btnOther\n1 close\n", nullptr));
    QV::JobManager jobs;
    auto* held = new HeldJob();  // owned by its job
    jobs.addJob(held)->start();
    MainWindow window(nullptr);
    // While the job runs, nothing is clicked and the script keeps going, even at frame 1, whose
    // close waits behind the held clicks.
    EXPECT_TRUE(runScriptActions(0, window, nullptr));
    EXPECT_TRUE(runScriptActions(1, window, nullptr));
    world.frame();
    EXPECT_TRUE(clicks.empty());
    held->released = true;
    while (jobs.updateJobs() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The first frame after the job: both clicks, then the close.
    EXPECT_FALSE(runScriptActions(2, window, nullptr));
    world.frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"menu/btnPlay", "other/btnOther"}));
}

TEST_F(ScriptWidgets, WidgetLayoutReachesTheScenesOfSceneWidgetsAtAnyDepth) {
    auto* root = new UIWidget("root", nullptr);
    auto* panel = new UIWidget("panel", root);
    root->addChild(panel, -1);
    auto* scene = new AE::ISceneNode();
    scene->addMarker(new AE::Marker("#hor:l-20t-30"));
    auto* sceneWidget = new QV::UISceneNode("gui", panel, scene, true);
    panel->addChild(sceneWidget, -1);
    world.ui().addRootWidget(root);

    LayoutContext context;
    context.width = 1280;
    context.height = 720;
    // The scene sits two levels below the root, inside a scene widget under a panel, yet layout at
    // 1280 by 720 still places it at x 20, y 30.
    adaptWidgetLayout(root, context);
    EXPECT_FLOAT_EQ(scene->getPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(scene->getPosition().y, 30.0f);
}

}  // namespace
