/*
 * Drives dialog windows through a headless UI world and a DialogWindowManager, stepping both
 * together frame by frame. TestWindow loads the shipped test window and binds its two buttons to
 * answers, which count and hide only while the window is Shown. Owner listens for the shown and
 * closed events and records each result. The fixture builds the world before the manager and tears
 * down in reverse, with the window first. A last test draws the opened window through OpenGL and
 * compares the pixels with an expected picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "dialogs/dialog_window.h"
#include "dialogs/dialog_window_listener.h"
#include "dialogs/dialog_window_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"
#include "support/font_fixture.h"
#include "support/render_host.h"
#include "support/ui_fixture.h"

namespace {

using qvtest::repositoryFile;

// Pairs each resource name with its repository path: fonts, UI sprites and presets, and the test
// window's description and scene. DialogWindowLayout copies this list and edits one entry.
std::vector<qvtest::FontMediaFile> media() {
    return {
        repositoryFile("font2_fnt", "fonts/font2.lua"),
        repositoryFile("font2_image", "fonts/font2.png"),
        repositoryFile("font2_mip1_image", "fonts/font2_mip1.png"),
        repositoryFile("font2_mip2_image", "fonts/font2_mip2.png"),
        repositoryFile("small_font_fnt", "fonts/small_font.lua"),
        repositoryFile("small_font_image", "fonts/small_font.png"),
        repositoryFile("small_font_mip1_image", "fonts/small_font_mip1.png"),
        repositoryFile("ui_panel_png", "ui/ui_panel.png"),
        repositoryFile("ui_button_png", "ui/ui_button.png"),
        repositoryFile("ui_sprites_lua", "ui/ui_sprites.lua"),
        repositoryFile("ui_presets_lua", "ui/ui_presets.lua"),
        repositoryFile("pill_button_ui", "ui/pill_button.lua"),
        repositoryFile("purchase_note_ui", "ui/purchase_note.lua"),
        repositoryFile("ui_note_png", "ui/ui_note.png"),
        repositoryFile("ui_dim_png", "ui/ui_dim.png"),
        repositoryFile("test_window_ui", "dialogs/test_window.lua"),
        repositoryFile("test_window_scene_xml", "dialogs/test_window_scene.xml"),
    };
}

// The shipped test window: "btnOk" answers 1, "btnCancel" 0.
class TestWindow : public DialogWindow {
public:
    // The third argument names a scene widget the window requires; MissingPartsAreFatal shows that
    // a missing one ends the program.
    TestWindow() : DialogWindow("test_window_ui", "TestWindow", "gui") {
        bindButton("btnOk", this, &TestWindow::onOk);
        bindButton("btnCancel", this, &TestWindow::onCancel);
    }
    using DialogWindow::requireWidget;
    void onOk() { answer(1); }
    void onCancel() { answer(0); }
    int mClicks = 0;

private:
    // Called only through the two button handlers.
    void answer(int result) {
        // Clicks that arrive while Showing, Hiding or Hidden leave both mClicks and mResult
        // untouched, which is what the tests check after clicks during the animations.
        if (mState != Shown) return;
        ++mClicks;
        // Set before hide() so that Owner::onWindowClosed, which reads mResult, sees this answer.
        mResult = result;
        hide();
    }
};

// Counts the shown events and keeps each closed window's result in order, so two openings answered
// Cancel then OK give {0, 1}.
struct Owner : DialogWindowListener {
    void onWindowShown(DialogWindow*) override { ++shown; }
    void onWindowClosed(DialogWindow* w) override { results.push_back(w->mResult); }
    int shown = 0;
    std::vector<int> results;
};

class DialogWindowUI : public testing::Test {
protected:
    DialogWindowUI() : DialogWindowUI(media()) {}
    explicit DialogWindowUI(const std::vector<qvtest::FontMediaFile>& files) {
        qvtest::UIWorldOptions options;
        options.width = 1280;
        options.height = 720;
        // The world is made before the manager, and the destructor removes them in the reverse
        // order.
        world = std::make_unique<qvtest::UIWorld>(files, options);
        manager = std::make_unique<DialogWindowManager>();
    }
    ~DialogWindowUI() override {
        // The window goes first so its tree is marked for removal; the frame that follows lets the
        // UI manager drop it before the manager and the world are destroyed.
        window.reset();
        world->frame();
        manager.reset();
        world.reset();
    }
    // Each step advances the world, then the manager, by 0.1 s, so five steps cover half a second,
    // enough for the show or hide animation.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world->frame(0.1f);
            manager->update(0.1f);
        }
    }
    QV::Vector2<float> centreOf(const char* name) {
        // The point (88, 32) in from the widget's top-left corner is taken as the button's middle.
        return window->mRoot->findChild(name)->getWorldPosition() + QV::Vector2<float>(88, 32);
    }
    void click(const char* name) {
        const QV::Vector2<float> at = centreOf(name);
        world->clickAt(at.x, at.y);
        // Three frames let the click be delivered and any answer start the hide.
        frames(3);
    }
    // True only when both buttons are in the given state.
    bool buttonsEnabled(bool enabled) {
        return window->mRoot->findChild("btnOk")->isEnabled() == enabled &&
               window->mRoot->findChild("btnCancel")->isEnabled() == enabled;
    }
    bool onScreen() {
        std::vector<QV::UIWidget*> shown = world->ui().getShownList();
        // Requires both that the UI manager lists the root as shown and that the root itself says
        // so.
        return std::find(shown.begin(), shown.end(), window->mRoot) != shown.end() && window->mRoot->isShown();
    }

    std::unique_ptr<qvtest::UIWorld> world;
    std::unique_ptr<DialogWindowManager> manager;
    std::unique_ptr<TestWindow> window;
    Owner owner;
};

TEST_F(DialogWindowUI, ShippedWindowTakesClicksOnlyWhileShown) {
    window = std::make_unique<TestWindow>();
    window->addListener(&owner);
    EXPECT_TRUE(world->log().has("loading ui: test_window_ui"));
    EXPECT_FALSE(onScreen());
    ASSERT_NE(window->mScene, nullptr);
    EXPECT_NE(window->mScene->findNode("#panel"), nullptr);

    // Queued with no other window up, it starts Showing at once.
    window->show(true);
    EXPECT_EQ(window->mState, DialogWindow::Showing);
    EXPECT_TRUE(onScreen());
    EXPECT_TRUE(buttonsEnabled(false));
    // This click lands during the show, so mClicks stays 0.
    click("btnOk");  // during the show: the button is disabled
    EXPECT_EQ(window->mClicks, 0);
    // Together with the three frames inside click(), six frames finish the show.
    frames(3);
    ASSERT_EQ(window->mState, DialogWindow::Shown);
    EXPECT_EQ(owner.shown, 1);
    EXPECT_TRUE(buttonsEnabled(true));

    click("btnCancel");
    EXPECT_EQ(window->mClicks, 1);
    EXPECT_EQ(window->mState, DialogWindow::Hiding);
    EXPECT_TRUE(buttonsEnabled(false));
    // This click lands while Hiding and is ignored, so mClicks stays 1.
    click("btnOk");  // during the hide
    frames(4);
    EXPECT_EQ(window->mState, DialogWindow::Hidden);
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(owner.results, std::vector<int>{0});
    EXPECT_EQ(window->mClicks, 1);

    // Again, answered with OK.
    window->show(false);
    // Five frames bring the window to Shown before the OK click.
    frames(5);
    click("btnOk");
    frames(5);
    EXPECT_EQ(owner.results, (std::vector<int>{0, 1}));
}

// Each widget's opacity (-1 when it is not visible), by name, in tree order.
void collectOpacity(const QV::UIWidget* widget, std::vector<std::pair<std::string, float>>& out) {
    // A hidden widget records -1, so a hidden widget and a fully transparent one compare
    // differently.
    out.emplace_back(widget->getName(), widget->isVisible() ? widget->mTransparency : -1.0f);
    for (const QV::UIWidget* child : widget->getChildren()) collectOpacity(child, out);
}

// Opened again after a close (its buttons disabled since), the window comes up
// as it did the first time: every face and caption from its first frame.
TEST_F(DialogWindowUI, ReopenedWindowComesUpWholeFromItsFirstFrame) {
    window = std::make_unique<TestWindow>();
    const auto opacity = [&] {
        std::vector<std::pair<std::string, float>> out;
        collectOpacity(window->mRoot, out);
        return out;
    };
    std::vector<std::vector<std::pair<std::string, float>>> openings;
    // Two rounds of an unqueued and a queued opening each push two snapshots: right after show()
    // and one frame later, giving eight in all.
    for (int round = 0; round < 2; ++round) {
        for (bool queued : {false, true}) {
            window->show(queued);
            ASSERT_EQ(window->mState, DialogWindow::Showing);
            EXPECT_TRUE(buttonsEnabled(false));
            openings.push_back(opacity());
            frames(1);
            EXPECT_EQ(window->mState, DialogWindow::Showing);
            openings.push_back(opacity());
            frames(4);
            ASSERT_EQ(window->mState, DialogWindow::Shown);
            window->hide();
            frames(5);
            ASSERT_EQ(window->mState, DialogWindow::Hidden);
            ASSERT_TRUE(buttonsEnabled(false));
        }
    }
    // Both buttons' faces and captions, from the first frame.
    int seen = 0;
    // Only the first snapshot is checked directly: each of the two buttons has a Face and a
    // caption, so four entries must be found at full opacity.
    for (const auto& [name, opacity] : openings[0]) {
        if (name != "Face" && name != "caption") continue;
        ++seen;
        EXPECT_FLOAT_EQ(opacity, 1.0f) << name;
    }
    EXPECT_EQ(seen, 4);
    // Even entries are compared with the first snapshot and odd ones with the second; for example,
    // entry 5 is the second snapshot of opening 2 and must equal entry 1.
    for (size_t i = 2; i < openings.size(); ++i) EXPECT_EQ(openings[i], openings[i % 2]) << "opening " << i / 2;
}

TEST_F(DialogWindowUI, HeldButtonLosesTheMouseWhenItsWindowHides) {
    window = std::make_unique<TestWindow>();
    window->show(false);
    frames(5);
    const QV::Vector2<float> at = centreOf("btnOk");
    // Press and move are scheduled at the current frame index and take effect in the frames that
    // follow.
    world->input().moveMouse(world->frameIndex(), int(at.x), int(at.y));
    world->input().pressButton(world->frameIndex(), QV::Platform::ScriptedInputSource::Button::Left);
    frames(2);
    // After two frames the held press has captured the button.
    ASSERT_EQ(world->ui().getCapturedWidget(), window->mRoot->findChild("btnOk"));
    window->hide();
    // hide() drops the capture at once, without waiting for a frame.
    EXPECT_EQ(world->ui().getCapturedWidget(), nullptr);
    world->input().releaseButton(world->frameIndex(), QV::Platform::ScriptedInputSource::Button::Left);
    frames(5);
    // The later release reaches no captured button, so there is no click.
    EXPECT_EQ(window->mClicks, 0);
    EXPECT_EQ(window->mState, DialogWindow::Hidden);
}

// A held pill sinks its caption the 2 px its pressed face is drawn lower, the
// green primary and the blue secondary alike; let go, the caption rises.
TEST_F(DialogWindowUI, HeldPillSinksItsCaptionWithItsFace) {
    window = std::make_unique<TestWindow>();
    window->show(false);
    frames(5);
    for (const char* name : {"btnOk", "btnCancel"}) {
        SCOPED_TRACE(name);
        QV::UIWidget* caption = window->mRoot->findChild(name)->findChild("caption");
        ASSERT_NE(caption, nullptr);
        const float rest = caption->getWorldPosition().y;
        const QV::Vector2<float> at = centreOf(name);
        world->input().moveMouse(world->frameIndex(), int(at.x), int(at.y));
        // A frame with the pointer over the button comes before the press.
        frames(1);
        world->input().pressButton(world->frameIndex(), QV::Platform::ScriptedInputSource::Button::Left);
        frames(2);
        EXPECT_EQ(window->mRoot->findChild(name)->getCurrentStateName(), "onPress");
        EXPECT_FLOAT_EQ(caption->getWorldPosition().y, rest + 2.0f);
        // Let go outside: no click, and the caption is back.
        world->input().moveMouse(world->frameIndex(), 5, 5);
        frames(1);
        world->input().releaseButton(world->frameIndex(), QV::Platform::ScriptedInputSource::Button::Left);
        frames(2);
        EXPECT_FLOAT_EQ(caption->getWorldPosition().y, rest);
    }
    EXPECT_EQ(window->mClicks, 0);
}

// A window darkens what lies behind it as it fades in and out. A window over
// a window keeps the one dim: the lower window darkens, the screen behind
// both gets no darker. A window queued behind a closing one takes the dim
// over, so the screen never brightens between them.
TEST_F(DialogWindowUI, WindowsDimWhatLiesBehindThemOnce) {
    // Combines the dims of stacked windows: the light that passes each is multiplied. Dims of 0.5
    // and 0 give 1 - 0.5 × 1 = 0.5.
    auto behind = [&](std::initializer_list<const DialogWindow*> windows) {
        float light = 1.0f;
        for (const DialogWindow* w : windows) light *= 1.0f - manager->dimBeneath(w);
        return 1.0f - light;
    };
    window = std::make_unique<TestWindow>();
    // A window that was never shown darkens nothing.
    EXPECT_EQ(manager->dimBeneath(window.get()), 0.0f);
    window->show(false);
    frames(1);
    // After one frame the dim lies strictly between none and full.
    EXPECT_GT(manager->dimBeneath(window.get()), 0.05f);
    EXPECT_LT(manager->dimBeneath(window.get()), kWindowDim - 0.05f) << "fading in";
    frames(4);
    ASSERT_EQ(window->mState, DialogWindow::Shown);
    EXPECT_FLOAT_EQ(manager->dimBeneath(window.get()), kWindowDim);

    TestWindow over;
    over.show(false);
    for (int i = 0; i < 5; ++i) {
        frames(1);
        EXPECT_NEAR(behind({window.get(), &over}), kWindowDim, 1e-4f) << "frame " << i;
    }
    ASSERT_EQ(over.mState, DialogWindow::Shown);
    // Once the upper window is Shown it carries the whole dim and the lower window gives up its
    // share, so the combined value never exceeds kWindowDim.
    EXPECT_NEAR(manager->dimBeneath(&over), kWindowDim, 1e-4f);
    EXPECT_NEAR(manager->dimBeneath(window.get()), 0.0f, 1e-4f);
    over.hide();
    frames(5);
    ASSERT_EQ(over.mState, DialogWindow::Hidden);
    // With the upper window gone, the lower one carries the full dim again.
    EXPECT_FLOAT_EQ(manager->dimBeneath(window.get()), kWindowDim);

    TestWindow next;
    // Queued while the first window is up; within ten frames the first ends Hidden and this one
    // Shown, with the combined dim held at kWindowDim on every frame.
    next.show(true);
    for (int i = 0; i < 10; ++i) {
        frames(1);
        EXPECT_NEAR(behind({window.get(), &next}), kWindowDim, 1e-4f) << "frame " << i;
    }
    ASSERT_EQ(window->mState, DialogWindow::Hidden);
    ASSERT_EQ(next.mState, DialogWindow::Shown);

    next.hide();
    frames(2);
    // Two frames into the hide the dim is partial, and after five frames it is zero.
    EXPECT_GT(manager->dimBeneath(&next), 0.0f);
    EXPECT_LT(manager->dimBeneath(&next), kWindowDim) << "fading out";
    frames(3);
    EXPECT_EQ(manager->dimBeneath(&next), 0.0f);
}

// The tree goes with the UI manager's next update; no marker end reaches the
// window after its destruction, in whatever state it was destroyed.
TEST_F(DialogWindowUI, DestroyedWindowLeavesItsTreeToTheManager) {
    // Frames before destruction; once the window is Shown it is hidden first, so it is destroyed
    // during the hide.
    for (int shownFrames : {0, 1, 5, 6}) {
        window = std::make_unique<TestWindow>();
        QV::UIWidget* root = window->mRoot;
        window->show(false);
        frames(shownFrames);
        if (window->mState == DialogWindow::Shown) window->hide();
        window.reset();
        // Destruction marks the tree and unregisters the window from the manager at once; only the
        // UI manager's later frames remove the root.
        EXPECT_TRUE(root->mMarkedForRemoval);
        EXPECT_TRUE(manager->windows().empty());
        EXPECT_TRUE(manager->mVisible.empty());
        frames(6);
        EXPECT_FALSE(world->ui().isRoot(root)) << shownFrames;
    }
}

// The shipped window whose scene root carries a landscape layout marker.
class DialogWindowLayout : public DialogWindowUI {
protected:
    DialogWindowLayout() : DialogWindowUI(withLayoutMarker()) {}
    static std::vector<qvtest::FontMediaFile> withLayoutMarker() {
        std::vector<qvtest::FontMediaFile> files = media();
        for (qvtest::FontMediaFile& file : files) {
            if (file.name != "test_window_scene_xml") continue;
            // The scene file is expected to contain "</markers>"; the new marker goes just before
            // it.
            const size_t end = file.bytes.find("</markers>");
            // This marker on the scene root is what places the scene at (20, 30) in the test
            // below.
            file.bytes.insert(end, "<marker><name>#hor:l-20t-30</name><playList/></marker>");
        }
        return files;
    }
};

TEST_F(DialogWindowLayout, WindowLaysOutItsSceneWhenMadeAndOnRelayout) {
    window = std::make_unique<TestWindow>();
    EXPECT_FLOAT_EQ(window->mScene->getPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(window->mScene->getPosition().y, 30.0f);

    window->mScene->setPosition(QV::Vector2<float>(0.0f, 0.0f));
    // Moving the scene away and calling relayout() applies the marker again.
    window->relayout();
    EXPECT_FLOAT_EQ(window->mScene->getPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(window->mScene->getPosition().y, 30.0f);
}

using DialogWindowUIDeathTest = DialogWindowUI;

// Each report names the description's file, which lacks the part.
TEST_F(DialogWindowUIDeathTest, MissingPartsAreFatal) {
    // A scene widget that the description lacks is fatal, and the report gives the description's
    // path under media/dialogs.
    EXPECT_DEATH({ DialogWindow("test_window_ui", "TestWindow", "title"); },
                 "Window 'test_window_ui' has no scene widget 'title' in content file 'test_window_ui' \\(/"
                 ".*/media/dialogs/test_window\\.lua\\)");
    // A missing widget that is asked for after construction is fatal in the same way.
    EXPECT_DEATH(
        {
            TestWindow w;
            w.requireWidget("btnHelp");
        },
        "Window 'test_window_ui' has no widget 'btnHelp' in content file 'test_window_ui' \\(/"
        ".*/media/dialogs/test_window\\.lua\\)");
}

}  // namespace

namespace {

// The shipped test window, opened and at rest, drawn in a real window.
TEST(DialogWindowScreenshot, ShippedTestWindowAtRest) {
    qvtest::keepDriverLoaded();
    qvtest::UIWorldOptions options;
    options.device = qvtest::HostDevice::OpenGL;
    options.width = 640;
    options.height = 400;
    qvtest::UIWorld world(media(), options);
    // The test stops here when no OpenGL window could be opened.
    ASSERT_TRUE(world.graphics().ready()) << "no OpenGL window";
    world.graphics().texts();
    DialogWindowManager manager;
    {
        TestWindow window;
        // Placed before show() so the window is drawn at a fixed spot in the 640 by 400 frame.
        window.mRoot->setPosition(QV::Vector2<float>(140, 80));
        window.show(true);
        // Six steps of 0.1 s finish the queued show.
        for (int i = 0; i < 6; ++i) {
            world.frame(0.1f);
            manager.update(0.1f);
        }
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        world.graphics().frame([&] { world.ui().draw(); });  // uploads the pictures
        // The picture is read back only after this second frame.
        world.graphics().frame([&] { world.ui().draw(); });
        std::vector<uint8_t> bgra;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(world.graphics().readBack(&bgra, &width, &height));
        const std::string mismatch =
            qvtest::compareWithExpected("dialog_test_window.png", qvtest::bgraToRgba(bgra), width, height, 24, 40);
        // An empty text means the drawn frame matched the expected picture; otherwise the text is
        // reported.
        EXPECT_TRUE(mismatch.empty()) << mismatch;
    }
    // The window's scope has ended, so this frame lets the UI manager drop its tree before the
    // manager and world are destroyed.
    world.frame();
}

}  // namespace
