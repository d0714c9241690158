/*
 * Renders each purchase window at rest through OpenGL and compares the frame with a stored
 * picture. Each Shot pairs a picture name with a factory that builds and opens a window. The loop
 * makes a fresh OpenGL purchase world for each shot, calls the factory, and runs frames until the
 * window is Shown. expectPicture then draws two frames and compares the second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/buy_bonus_window.h"
#include "dialogs/buy_moves_time_window.h"
#include "game/dialogs/purchase_world.h"
#include "support/render_host.h"
#include "ui/ui_manager.h"

namespace {

// The first frame uploads the pictures, so only the second is read back. An empty mismatch string
// means the picture matched.
void expectPicture(purchasetest::World& world, const std::string& name) {
    shoptest::ShopWorld& w = world.w;
    auto draw = [&] { w.world->ui().draw(); };
    w.world->graphics().frame(draw);  // uploads the pictures
    w.world->graphics().frame(draw);
    std::vector<uint8_t> bgra;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(w.world->graphics().readBack(&bgra, &width, &height));
    const std::string mismatch = qvtest::compareWithExpected(name, qvtest::bgraToRgba(bgra), width, height, 24, 60);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

struct Shot {
    const char* picture;
    // The factory hands over ownership, so the window lives through the frames and the draw.
    std::function<std::unique_ptr<DialogWindow>()> open;
};

// Each purchase window at rest: the boosters' beside their panel button (paid
// and free), the extra moves and time in the screen's middle.
TEST(PurchaseScreenshot, WindowsAtRest) {
    qvtest::keepDriverLoaded();
    const Shot shots[] = {
        {"purchase_booster_paid.png",
         [] {
             auto window = std::make_unique<BuyBonusWindow>();
             window->setPosition(QV::Vector2<float>(1215, 305));
             // The booster window opens itself through openForBonus at the given position; the
             // moves and time windows below are priced, opened, laid out and shown by explicit
             // calls.
             window->openForBonus(1, "bonus1", false);
             return window;
         }},
        {"purchase_booster_free.png",
         [] {
             auto window = std::make_unique<BuyBonusWindow>();
             window->setPosition(QV::Vector2<float>(1215, 195));
             window->openForBonus(0, "bonus0", true);
             return window;
         }},
        {"purchase_moves.png",
         [] {
             auto window = std::make_unique<BuyMovesTimeWindow>();
             window->price = 250;
             window->openForMoves();
             window->relayout();
             window->show(true);
             return window;
         }},
        {"purchase_time.png",
         [] {
             auto window = std::make_unique<BuyMovesTimeWindow>();
             window->price = 4;
             window->openForTime();
             window->relayout();
             window->show(true);
             return window;
         }},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.picture);
        purchasetest::World world(qvtest::HostDevice::OpenGL);
        ASSERT_TRUE(world.w.world->graphics().ready()) << "no OpenGL window";
        {
            // The inner scope destroys the window before the world it was drawn in.
            std::unique_ptr<DialogWindow> window = shot.open();
            world.frames(6);
            ASSERT_EQ(window->mState, DialogWindow::Shown);
            expectPicture(world, shot.picture);
        }
    }
}

}  // namespace
