#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/blocker_message_window.h"
#include "dialogs/cutscenes_window.h"
#include "dialogs/everyday_bonus_window.h"
#include "dialogs/help_window.h"
#include "dialogs/save_failed_window.h"
#include "game/dialogs/shop_world.h"
#include "support/render_host.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_scroll_area.h"

namespace {

struct Picture {
    std::vector<uint8_t> rgba;
    uint32_t width = 0, height = 0;
    // The pixel's red, green and blue.
    std::vector<int> at(int x, int y) const {
        const size_t i = (size_t(y) * width + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Picture drawn(shoptest::ShopWorld& w) {
    auto draw = [&] { w.world->ui().draw(); };
    w.world->graphics().frame(draw);  // uploads the pictures
    w.world->graphics().frame(draw);
    std::vector<uint8_t> bgra;
    Picture picture;
    EXPECT_TRUE(w.world->graphics().readBack(&bgra, &picture.width, &picture.height));
    picture.rgba = qvtest::bgraToRgba(bgra);
    return picture;
}

void expectPicture(const Picture& picture, const std::string& name) {
    const std::string mismatch = qvtest::compareWithExpected(name, picture.rgba, picture.width, picture.height, 24, 60);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

struct SmallWindow {
    const char* picture;
    std::function<std::unique_ptr<DialogWindow>()> make;
};

// The message windows open with their title on the ribbon, their text and
// their buttons; the blocker's says how many stars are missing.
TEST(SmallWindowsScreenshot, HelpBlockerAndSaveFailedAtRest) {
    qvtest::keepDriverLoaded();
    const SmallWindow windows[] = {
        {"small_window_help.png", [] { return std::make_unique<HelpWindow>(); }},
        {"small_window_blocker.png",
         [] {
             auto blocker = std::make_unique<BlockerMessageWindow>();
             blocker->mStarsRequired = 9;  // with none earned
             return blocker;
         }},
        {"small_window_save_failed.png",
         [] {
             auto window = std::make_unique<SaveFailedWindow>();
             window->setFailedPath("/home/player/.local/share/Varnel/Glimvale/profile_0.dat");
             return window;
         }},
    };
    for (const SmallWindow& c : windows) {
        SCOPED_TRACE(c.picture);
        shoptest::ShopWorld w(qvtest::HostDevice::OpenGL);
        ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
        {
            std::unique_ptr<DialogWindow> window = c.make();
            window->show(true);
            w.frames(6);
            ASSERT_EQ(window->mState, DialogWindow::Shown);
            expectPicture(drawn(w), c.picture);
        }
    }
}

// Mid-way through the opening the panel is small and faint, and so are its
// title, text and button: nothing pokes out of the panel at full size.
TEST(SmallWindowsScreenshot, WidgetsGrowAndFadeWithThePanel) {
    qvtest::keepDriverLoaded();
    shoptest::ShopWorld w(qvtest::HostDevice::OpenGL);
    ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
    {
        HelpWindow window;
        window.show(true);
        // A moment into the show (the panel grows fast, then overshoots).
        w.world->frame(0.03f);
        w.manager->update(0.03f);
        ASSERT_EQ(window.mState, DialogWindow::Showing);
        const Picture opening = drawn(w);
        expectPicture(opening, "small_window_help_opening.png");
        // The button at rest spans 552..728 x 402..466 and the panel 460..820 x
        // 240..480; at three quarters of its size the panel ends above y 450
        // and left of x 775, and the screen around it stays black.
        for (int y = 452; y < 470; y += 2) {
            for (int x = 552; x < 728; x += 4) EXPECT_EQ(opening.at(x, y), (std::vector<int>{0, 0, 0})) << x << "," << y;
        }
        // The title's white letters fade with the red ribbon: none is drawn at full white.
        for (int y = 250; y < 290; ++y) {
            for (int x = 520; x < 760; ++x) {
                const std::vector<int> p = opening.at(x, y);
                EXPECT_FALSE(p[0] > 240 && p[1] > 240 && p[2] > 240) << x << "," << y;
            }
        }
        w.frames(5);
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        expectPicture(drawn(w), "small_window_help.png");
    }
}

// The authors window opens on the game's credits, the libraries under them.
// The wheel over the credits turns them a step a notch; the thumb dragged to
// the track's foot shows their end, the last line at the area's foot; closed
// and opened again, at another place, they are at the top again and drawn
// inside the area where it now stands.
TEST(AuthorsWindowScreenshot, TheCreditsScrollUnderTheWheelAndTheThumbAndReopenAtTheTop) {
    qvtest::keepDriverLoaded();
    shoptest::ShopWorld w(qvtest::HostDevice::OpenGL);
    ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
    {
        CutscenesWindow window;
        ASSERT_NE(window.mCredits, nullptr);
        window.show(true);
        w.frames(6);
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        QV::UIProgressBar* bar = window.mCredits->getScrollBar();
        ASSERT_NE(bar, nullptr);
        expectPicture(drawn(w), "authors_window.png");

        QV::UIWidget* first = window.mRoot->findChild("creditGAME");
        QV::UIWidget* last = window.mRoot->findChild("creditFONTSText");
        ASSERT_TRUE(first && last);
        const QV::Vector2<float> area = window.mCredits->getWorldPosition();
        const float height = window.mCredits->getDeclaredSize().y;
        const float overflow = window.mCredits->getMeasuredContentSize().y - height;
        ASSERT_GT(overflow, height) << "the credits fill more than two areas";
        EXPECT_FLOAT_EQ(first->getWorldPosition().y, area.y);

        // Three notches down over a gap between two paragraphs.
        auto& in = w.world->input();
        const QV::Vector2<float> gap = window.mRoot->findChild("creditLIBRARIES")->getWorldPosition();
        in.moveMouse(w.world->frameIndex(), int(gap.x + 200), int(gap.y - 4));
        for (int i = 1; i <= 3; ++i) in.turnWheel(w.world->frameIndex() + i, -1);
        w.frames(5);
        EXPECT_NEAR(bar->getValue(), 0.18f, 1e-4f);
        EXPECT_NEAR(first->getWorldPosition().y, area.y - 0.18f * overflow, 0.5f);

        // The thumb pressed and dragged below the track's foot, then let go.
        const QV::Vector2<float> thumb = window.mRoot->findChild("creditsThumb")->getWorldPosition();
        const int f = w.world->frameIndex();
        in.moveMouse(f, int(thumb.x + 8), int(thumb.y + 20));
        in.pressButton(f, QV::Platform::ScriptedInputSource::Button::Left);
        in.moveMouse(f + 2, int(thumb.x + 8), int(area.y + height + 40));
        in.releaseButton(f + 4, QV::Platform::ScriptedInputSource::Button::Left);
        w.frames(6);
        EXPECT_FLOAT_EQ(bar->getValue(), 1.0f);
        EXPECT_NEAR(last->getWorldPosition().y + last->getSize().y, area.y + height, 0.5f);
        expectPicture(drawn(w), "authors_window_end.png");

        w.clickWidget(window, "btnClose", 176, 64);
        w.frames(4);
        ASSERT_EQ(window.mState, DialogWindow::Hidden);
        window.mRoot->setPosition(window.mRoot->getPosition() + QV::Vector2<float>(-300.0f, 40.0f));
        window.show(true);
        w.frames(6);
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        EXPECT_FLOAT_EQ(bar->getValue(), 0.0f);
        const QV::Vector2<float> moved = window.mCredits->getWorldPosition();
        EXPECT_FLOAT_EQ(first->getWorldPosition().y, moved.y);
        EXPECT_FLOAT_EQ(window.mCredits->mClipRect.left, moved.x);
        EXPECT_FLOAT_EQ(window.mCredits->mClipRect.top, moved.y);
        EXPECT_FLOAT_EQ(last->mClipRect.bottom, moved.y + height);
    }
}

// The second day's bonus, marked as today's.
TEST(SmallWindowsScreenshot, EverydayBonusAtRest) {
    qvtest::keepDriverLoaded();
    shoptest::ShopWorld w(qvtest::HostDevice::OpenGL);
    ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
    {
        EverydayBonusWindow window;
        window.markToday(2);
        window.show(true);
        w.frames(6);
        ASSERT_EQ(window.mState, DialogWindow::Shown);
        expectPicture(drawn(w), "everyday_bonus_window.png");
    }
}

}  // namespace
