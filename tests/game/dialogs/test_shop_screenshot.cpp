#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "dialogs/buy_valuta_window.h"
#include "game/dialogs/shop_world.h"
#include "support/render_host.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_list.h"

namespace {

// The UI drawn twice (the first frame uploads the pictures), read back as RGBA.
std::vector<uint8_t> drawnPicture(shoptest::ShopWorld& w, uint32_t* width, uint32_t* height) {
    auto draw = [&] { w.world->ui().draw(); };
    w.world->graphics().frame(draw);
    w.world->graphics().frame(draw);
    std::vector<uint8_t> bgra;
    EXPECT_TRUE(w.world->graphics().readBack(&bgra, width, height));
    return qvtest::bgraToRgba(bgra);
}

// The shop drawn now, against its expected picture.
void expectShopPicture(shoptest::ShopWorld& w, const char* name) {
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgba = drawnPicture(w, &width, &height);
    const std::string mismatch = qvtest::compareWithExpected(name, rgba, width, height, 24, 60);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// The star shop opened and at rest, drawn in a real window.
TEST(ShopScreenshot, StarShopAtRest) {
    qvtest::keepDriverLoaded();
    shoptest::ShopWorld w(qvtest::HostDevice::OpenGL);
    ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
    {
        BuyValutaWindowSingleton shop;
        shop.open(kGoodsStars, true);
        w.frames(6);
        ASSERT_EQ(shop.mState, DialogWindow::Shown);
        expectShopPicture(w, "shop_star_shop.png");
    }
}

// A row short of silver: the shop has stopped shaking and the note stands
// on the pressed row's card, inside the panel.
TEST(ShopScreenshot, ShortOfSilverTheNoteStandsOnItsRow) {
    qvtest::keepDriverLoaded();
    shoptest::ShopWorld w(qvtest::HostDevice::OpenGL);
    ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
    {
        w.profile().mSilver = 40;
        BuyValutaWindowSingleton shop;
        shop.open(kGoodsStars, true);
        w.frames(6);
        ASSERT_EQ(shop.mState, DialogWindow::Shown);
        AE::ISceneNode* pill = shop.mList->getItems()[1]->getScene()->findNode("#btn:purchaseItem");
        w.tapRow(pill->getWorldPosition() + QV::Vector2<float>(62, 26));
        w.frames(2);
        ASSERT_TRUE(shop.mNote.isShown());
        expectShopPicture(w, "shop_star_shop_short_of_silver.png");
    }
}

// Rows dragged past the top of the well are cut at its edge: the title and
// everything above the well look as they did at rest.
TEST(ShopScreenshot, DraggedRowsStayInsideTheWell) {
    qvtest::keepDriverLoaded();
    shoptest::ShopWorld w(qvtest::HostDevice::OpenGL);
    ASSERT_TRUE(w.world->graphics().ready()) << "no OpenGL window";
    {
        BuyValutaWindowSingleton shop;
        shop.open(kGoodsStars, true);
        w.frames(6);
        ASSERT_EQ(shop.mState, DialogWindow::Shown);
        auto picture = [&] {
            uint32_t width = 0, height = 0;
            std::vector<uint8_t> rgba = drawnPicture(w, &width, &height);
            EXPECT_EQ(width, 1280u);
            return rgba;
        };
        const std::vector<uint8_t> rest = picture();

        // Held on the first row's card (beside its buy pill) and pulled upwards.
        auto& in = w.world->input();
        using B = QV::Platform::ScriptedInputSource::Button;
        const int f = w.world->frameIndex();
        in.moveMouse(f, 600, 232);
        in.pressButton(f + 1, B::Left);
        for (int i = 1; i <= 8; ++i) in.moveMouse(f + 1 + i, 600, 232 - 15 * i);
        w.frames(10);
        ASSERT_LT(shop.mList->listPosition().y, -40.0f) << "the rows were dragged";
        const std::vector<uint8_t> dragged = picture();
        in.releaseButton(w.world->frameIndex(), B::Left);
        w.frames(4);

        // The well's top edge is at y 164; every pixel above it is unchanged.
        int changed = 0;
        for (size_t i = 0; i < size_t(1280) * 164 * 4; i += 4) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(rest[i + c]) - int(dragged[i + c])) > 8) {
                    ++changed;
                    break;
                }
            }
        }
        EXPECT_EQ(changed, 0);
        // Below the edge the rows did move.
        int moved = 0;
        for (size_t i = size_t(1280) * 170 * 4; i < size_t(1280) * 400 * 4; i += 4) moved += rest[i] != dragged[i];
        EXPECT_GT(moved, 1000);
    }
}

}  // namespace
