/*
 * Tests the field renderer and the field effects. Drawing inside world.frame and reading
 * flushBatch yields the vertices drawn; quads groups them four at a time into rectangles, and
 * drawnTiles keys those by 64-pixel cell and names them by where their texture rectangle lies in
 * board_tiles.png. Each FieldRenderer test loads a Lua level into a fresh BoardWorld, often
 * settles its cells, then either draws and inspects the quads or advances time with run or update
 * and checks timers, distortion records and effect lists. Load failures are expected as
 * BoardFatalError naming the offending cell, and GameFieldEffectList's ordering, de-duplication
 * and deletion are tested on counted effects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation.h"
#include "board_world.h"
#include "board/chip.h"
#include "board/drawable.h"
#include "board/view/field_effects.h"
#include "board/game_field_effect.h"
#include "render_system.h"

namespace {

using boardtest::BoardWorld;

// One drawn quad: its top-left corner in pixels and its texture rectangle's
// top-left in texture units.
struct Quad {
    float x, y, u, v;
    // Read from the quad's first vertex only.
    int alpha;
};

// Groups the batch's vertices four at a time and keeps the minimum of each coordinate, so vertex
// order within a quad does not matter; trailing vertices short of four are dropped.
std::vector<Quad> quads(const std::vector<qvtest::DrawnVertex>& vertices) {
    std::vector<Quad> out;
    for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
        // 1e9 starts each minimum above any real coordinate.
        Quad q{1e9f, 1e9f, 1e9f, 1e9f, vertices[i].colour.a};
        for (size_t k = i; k < i + 4; ++k) {
            q.x = std::min(q.x, vertices[k].position.x);
            q.y = std::min(q.y, vertices[k].position.y);
            q.u = std::min(q.u, vertices[k].uv.x);
            q.v = std::min(q.v, vertices[k].uv.y);
        }
        out.push_back(q);
    }
    return out;
}

// Picture names of board_tiles.png by the left of their rectangle in row 0.
const char* tileName(const Quad& q) {
    // Rectangles from v 0.2 down to just above 0.45 are the blind tile; anything lower in the
    // sheet is reported as "?".
    if (q.v >= 0.2f) return q.v < 0.45f ? "blind" : "?";
    static const char* const names[] = {"cell_a", "cell_b", "tile1_a", "tile1_b", "tile2_a", "tile2_b",
                                        "shadow", "shadow"};
    // Row 0 holds pictures an eighth of the texture wide, so u x 8 is the index: u 0.25 gives 2,
    // "tile1_a"; the 0.01 lifts values such as 0.2499 back onto their picture, and min keeps the
    // index at most 7.
    return names[std::min(7, int(q.u * 8.0f + 0.01f))];
}

// Every picture drawn per cell, "column,row" -> names in drawing order.
std::map<std::string, std::vector<std::string>> drawnTiles(BoardWorld& b) {
    std::map<std::string, std::vector<std::string>> cells;
    b.world.frame([&] {
        b.renderer->draw();
        for (const Quad& q : quads(b.world.flushBatch())) {
            // The key is the quad's top-left rounded to a pixel and divided by the 64-pixel cell,
            // so a quad at (256.2, 320) falls in "4,5".
            const std::string key = std::to_string(int(q.x + 0.5f) / 64) + "," + std::to_string(int(q.y + 0.5f) / 64);
            cells[key].push_back(tileName(q));
        }
    });
    return cells;
}

class FieldRenderer : public testing::Test {
protected:
    // A fresh BoardWorld per test, with no level loaded until the test loads one.
    BoardWorld board;
};

TEST_F(FieldRenderer, TilesAlternateShadowsFallOnlyUnderSolidCellsBelowRowOne) {
    board.load("level_tiles_lua");
    board.settleCells();
    std::map<std::string, std::vector<std::string>> cells = drawnTiles(board);
    for (int r = 1; r <= 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const std::string key = std::to_string(c) + "," + std::to_string(r);
            const std::vector<std::string>& got = cells[key];
            SCOPED_TRACE(key);
            // With nine columns, r * 9 + c flips parity both along a row and down a column: (0,1)
            // is 9, odd; (1,1) is 10 and (0,2) is 18, both even.
            const bool odd = (r * 9 + c) % 2 == 1;
            // The level's exceptions: two cells draw only a shadow, two draw nothing, and two draw
            // their tile followed by the blind picture.
            if (key == "3,5" || key == "8,9") {
                EXPECT_EQ(got, std::vector<std::string>{"shadow"});
            } else if (key == "0,1" || key == "3,6") {
                EXPECT_TRUE(got.empty());
            } else if (key == "5,2") {
                EXPECT_EQ(got, (std::vector<std::string>{odd ? "tile1_b" : "tile1_a", "blind"}));
            } else if (key == "6,2") {
                EXPECT_EQ(got, (std::vector<std::string>{odd ? "tile2_b" : "tile2_a", "blind"}));
            } else {
                // Nine columns: neighbours in a row and in a column differ.
                EXPECT_EQ(got, std::vector<std::string>{odd ? "cell_b" : "cell_a"});
            }
        }
    }
    // Row 0 is never drawn.
    for (int c = 0; c < 9; ++c) EXPECT_TRUE(cells[std::to_string(c) + ",0"].empty());
}

TEST_F(FieldRenderer, BoardOpacityReachesEveryTile) {
    board.load("level_tiles_lua");
    board.settleCells();
    board.host.opacity = 0.5f;
    board.world.frame([&] {
        board.renderer->draw();
        const std::vector<Quad> drawn = quads(board.world.flushBatch());
        ASSERT_FALSE(drawn.empty());
        // Board opacity 0.5 gives every quad alpha 127, 0.5 x 255 truncated.
        for (const Quad& q : drawn) EXPECT_EQ(q.alpha, 127);
    });
}

TEST_F(FieldRenderer, SolidityBeyondTheTileSetsStopsTheLoadNamingTheCell) {
    try {
        board.load("level_too_strong_lua");
        FAIL() << "loaded";
    } catch (const BoardFatalError& e) {
        // The error must name the cell as "(3, 2)" and give its solidity value.
        EXPECT_NE(e.description.find("(3, 2)"), std::string::npos) << e.description;
        EXPECT_NE(e.description.find("solidity 4"), std::string::npos) << e.description;
    }
}

// A drawable that notes when it is drawn.
struct Noting : Drawable {
    Noting(int layer, std::vector<int>* log) : Drawable(layer), log(log) {}
    // Logs its layer at each draw and keeps the integer position it was handed, so a test can read
    // both drawing order and how coordinates were rounded.
    void draw(int x, int y) override {
        log->push_back(layer);
        lastX = x;
        lastY = y;
    }
    // A clone writes to the same log.
    Drawable* clone() const override { return new Noting(layer, log); }
    std::vector<int>* log;
    int lastX = 0, lastY = 0;
};

TEST_F(FieldRenderer, QueueDrawsByAscendingLayerAndEmpties) {
    board.load("level_tiles_lua");
    std::vector<int> order;
    Noting high(5, &order), low(-1, &order), mid(3, &order);
    auto* free = new Noting(2, &order);
    // A free drawable on layer 2, placed at fractional pixel coordinates.
    board.field->freeDrawables.push_back(FreeDrawable{free, 10.7f, 20.2f, 2});
    board.host.opacity = 0.25f;
    board.world.frame([&] {
        board.renderer->queueDrawable(&high, 1.9f, 2.0f);
        board.renderer->queueDrawable(&low, 0.0f, 0.0f);
        board.renderer->queueDrawable(&mid, 0.0f, 0.0f);
        board.renderer->draw();
    });
    // Queued and free drawables come out in one order by layer, lowest first.
    EXPECT_EQ(order, (std::vector<int>{-1, 2, 3, 5}));
    // Positions are truncated toward zero: 1.9 gives 1, 10.7 gives 10 and 20.2 gives 20.
    EXPECT_EQ(high.lastX, 1);
    EXPECT_EQ(free->lastX, 10);
    EXPECT_EQ(free->lastY, 20);
    // The board's opacity is copied onto the free drawable when it is drawn.
    EXPECT_FLOAT_EQ(free->opacity, 0.25f);
    EXPECT_TRUE(board.renderer->getQueue().empty());
}

// A chip dropping in from the hidden row is cut at the board's top edge; the
// same chip at rest in row 1 is whole.
TEST_F(FieldRenderer, AChipDroppingInShowsOnlyBelowTheBoardsTop) {
    board.load("level_board_lua");
    board.settleCells();
    Cell* cell = board.field->cellAt(4, 1);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->chip, nullptr);
    // Puts the chip at the given y in cell units, draws, and returns the topmost edge among all
    // quads drawn.
    auto highest = [&](float chipY) {
        cell->chip->position.y = chipY;
        float top = 1e9f;
        board.world.frame([&] {
            board.renderer->draw();
            for (const Quad& q : quads(board.world.flushBatch())) top = std::min(top, q.y);
        });
        return top;
    };
    // Row 1 begins at 64 px; with the chip at y 1.0 or 0.6 it reaches above that line, yet nothing
    // is drawn above 64, while at 1.5 the chip's own top is already 64.
    EXPECT_NEAR(highest(1.0f), 64.0f, 0.5f);  // half of it above the board: cut
    EXPECT_NEAR(highest(0.6f), 64.0f, 0.5f);
    EXPECT_NEAR(highest(1.5f), 64.0f, 0.5f);  // at rest: its top is the row's top
}

TEST_F(FieldRenderer, BlindTileRestartsOnceItsPeriodIsExceeded) {
    board.load("level_tiles_lua");
    QV::Animation* blind = board.renderer->getBlindTileAnimation();
    // Steps of 0.25 s; at 1 s the blind animation has not started.
    board.run(1.0f, 0.25f);
    EXPECT_FALSE(blind->isRunning());
    board.run(4.0f, 0.25f);  // exactly the period: not yet
    EXPECT_FLOAT_EQ(board.renderer->getBlindTileTimer(), 5.0f);
    EXPECT_FALSE(blind->isRunning());
    board.run(0.25f, 0.25f);
    // The step past 5 s resets the timer to 0 and starts the animation, which has already played
    // that 0.25 s step.
    EXPECT_FLOAT_EQ(board.renderer->getBlindTileTimer(), 0.0f);
    EXPECT_TRUE(blind->isRunning());
    EXPECT_FLOAT_EQ(blind->mTime, 0.25f);
}

TEST_F(FieldRenderer, HighlightStartsCellByCellOneIntervalPerStep) {
    board.load("level_board_lua");
    const float interval = 0.06f;  // the "#interval:" of our highlight scene
    // Every effect of a freshly loaded level is expected to be a TileChipEffect, keyed here by its
    // cell.
    std::map<std::string, const TileChipEffect*> byCell;
    for (GameFieldEffect* effect : board.renderer->getEffects()->getEffects()) {
        auto* tile = dynamic_cast<const TileChipEffect*>(effect);
        ASSERT_NE(tile, nullptr);
        byCell[std::to_string(tile->getCell()->column) + "," + std::to_string(tile->getCell()->row)] = tile;
    }
    EXPECT_EQ(byCell.size(), 9u * 9u - 2u);  // every solid cell, not the holes
    EXPECT_EQ(byCell.count("0,3"), 0u);
    auto started = [&](const char* key) { return byCell.at(key)->isStarted(); };
    // After 0.01 s cells (0,1) and (0,9) have started but (4,1) has not; it starts within one more
    // interval, (3,5) within three in all, and (4,4) not yet by then.
    board.run(0.01f, 0.01f);
    EXPECT_TRUE(started("0,1"));
    EXPECT_TRUE(started("0,9"));
    EXPECT_FALSE(started("4,1"));
    board.run(interval, 0.01f);
    EXPECT_TRUE(started("4,1"));
    EXPECT_FALSE(started("3,5"));
    board.run(2 * interval, 0.01f);
    EXPECT_TRUE(started("3,5"));
    EXPECT_FALSE(started("4,4"));
}

TEST_F(FieldRenderer, DistortionsGrowAndLeaveOnlyBelowZero) {
    board.load("level_tiles_lua");
    DistortionRecord first;
    first.x = 100;
    first.y = 50;
    first.scaleX = first.scaleY = 0.1f;
    first.duration = first.timeLeft = 0.5f;
    DistortionRecord second = first;
    second.x = 300;
    board.renderer->addDistortion(first);
    board.renderer->addDistortion(second);
    // A quarter second into a 0.5 s life, scale has grown from 0.1 to 1.1; the second record keeps
    // its own x.
    board.renderer->update(0.25f);
    ASSERT_EQ(board.renderer->getDistortions().size(), 2u);
    EXPECT_FLOAT_EQ(board.renderer->getDistortions()[0].scaleX, 1.1f);
    EXPECT_FLOAT_EQ(board.renderer->getDistortions()[1].x, 300.0f);
    board.renderer->update(0.25f);
    ASSERT_EQ(board.renderer->getDistortions().size(), 2u);  // exactly 0 left: one more frame
    EXPECT_FLOAT_EQ(board.renderer->getDistortions()[0].timeLeft, 0.0f);
    // Only a negative timeLeft removes a record.
    board.renderer->update(0.01f);
    EXPECT_TRUE(board.renderer->getDistortions().empty());

    DistortionRecord bad = first;
    // Kind 2 is accepted by addDistortion and only rejected when update meets it.
    bad.kind = 2;
    board.renderer->addDistortion(bad);
    EXPECT_THROW(board.renderer->update(0.01f), BoardFatalError);
}

TEST_F(FieldRenderer, DistortionPassDrawsIntoTheDistortionTarget) {
    board.load("level_tiles_lua");
    QV::RenderSystem* render = board.world.render();
    // The distortion pass needs pixel shaders; without them the test stops here.
    ASSERT_TRUE(render->isPixelShaderSupported());
    DistortionRecord record;
    record.x = 200;
    record.y = 200;
    record.scaleX = record.scaleY = 1.0f;
    record.duration = record.timeLeft = 0.5f;
    board.renderer->addDistortion(record);
    board.world.frame([&] {
        // Empties the batch first so only what drawDistortions adds is checked.
        board.world.flushBatch();
        board.renderer->drawDistortions();
        // The normal map went into the distortion target, not the scene.
        EXPECT_TRUE(board.world.flushBatch().empty());
    });
    // Drawing does not remove the record; only update ages records.
    EXPECT_EQ(board.renderer->getDistortions().size(), 1u);
}

TEST_F(FieldRenderer, TorchesFlickerInsideTheirCellEveryHalfToThreeQuartersOfASecond) {
    board.load("level_tiles_lua");
    // A torch in cell (2,3); the camera offset of (5,7) below shows up in every record's position.
    QV::Vector2<float> torch(2.0f, 3.0f);
    board.field->torchPoints.push_back(&torch);
    board.renderer->camera.x = 5.0f;
    board.renderer->camera.y = 7.0f;
    const float dt = 1.0f / 60.0f;
    const float cs = float(board.field->cellSize);
    int spawned = 0;
    for (int frame = 0; frame < 180; ++frame) {
        board.renderer->update(dt);
        const std::vector<DistortionRecord>& records = board.renderer->getDistortions();
        // A new one is the last, one frame old.
        if (records.empty() || std::fabs(records.back().duration - records.back().timeLeft - dt) > 1e-4f) continue;
        const DistortionRecord& record = records.back();
        ++spawned;
        EXPECT_EQ(record.kind, 1);
        EXPECT_GE(record.duration, 1.0f);
        EXPECT_LE(record.duration, 1.5f);
        // x falls anywhere across the torch's column, in pixels plus the camera's x, while y is
        // exactly row 3's line plus the camera's y.
        EXPECT_GE(record.x, 5.0f + cs * 2.0f);
        EXPECT_LE(record.x, 5.0f + cs * 3.0f);
        EXPECT_FLOAT_EQ(record.y, 7.0f + cs * 3.0f);
        // Born at 0.25 to 0.45, grown by one frame.
        EXPECT_GE(record.scaleX, 0.25f);
        EXPECT_LE(record.scaleX, 0.45f + 0.25f * dt + 1e-5f);
        EXPECT_GE(record.scaleY, 0.25f);
        EXPECT_LE(record.scaleY, 0.45f + 0.25f * dt + 1e-5f);
    }
    // Removes the pointer before torch, a local, goes out of scope.
    board.field->torchPoints.clear();
    // Three seconds, a torch each 0.5 to 0.75 s (31 to 46 frames), the first within 0.75 s.
    EXPECT_GE(spawned, 3);
    EXPECT_LE(spawned, 6);
}

// Ring pieces drawn by one freezing ring's draw, as cell keys.
std::vector<std::string> ringPieces(BoardWorld& b, FreezingRingEffect& ring) {
    std::vector<std::string> cells;
    b.world.frame([&] {
        b.world.flushBatch();
        ring.draw();
        const std::vector<qvtest::DrawnVertex> vertices = b.world.flushBatch();
        for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (size_t k = i; k < i + 4; ++k) {
                x0 = std::min(x0, vertices[k].position.x);
                y0 = std::min(y0, vertices[k].position.y);
                x1 = std::max(x1, vertices[k].position.x);
                y1 = std::max(y1, vertices[k].position.y);
            }
            if (x1 - x0 < 0.5f || y1 - y0 < 0.5f) continue;  // an edge the ring only touches
            // A quad spanning 64..128 by 192..256 has centre (96, 224), key "1,3".
            cells.push_back(std::to_string(int((x0 + x1) / 2) / 64) + "," + std::to_string(int((y0 + y1) / 2) / 64));
        }
    });
    std::sort(cells.begin(), cells.end());
    return cells;
}

TEST_F(FieldRenderer, FreezingRingSkipsHolesAndIcedChipsAndFades) {
    board.load("level_board_lua");
    // Around the two holes of row 3.
    FreezingRingEffect nearHoles(board.field.get(), QV::Vector2<float>(1.5f, 3.5f), 1.0f);
    nearHoles.update(0.9f);
    EXPECT_EQ(ringPieces(board, nearHoles),
              (std::vector<std::string>{"0,2", "0,4", "1,2", "1,4", "2,2", "2,3", "2,4"}));
    // Around the iced chip in column 8, row 8.
    FreezingRingEffect nearIce(board.field.get(), QV::Vector2<float>(7.5f, 8.5f), 2.0f);
    nearIce.update(0.9f);
    const std::vector<std::string> pieces = ringPieces(board, nearIce);
    EXPECT_EQ(pieces.size(), 8u);
    EXPECT_EQ(std::count(pieces.begin(), pieces.end(), "8,8"), 0);
    EXPECT_FALSE(nearIce.finished);
    // After 0.9 s the ring still runs; 0.3 s more, 1.2 s in all, finishes it.
    nearIce.update(0.3f);
    EXPECT_TRUE(nearIce.finished);
}

TEST(FieldEffectList, KeepsOneEntryOrdersByLayerAndDeletesTheFinished) {
    struct Counted : GameFieldEffect {
        Counted(int layer, int* alive, bool endAtUpdate) : GameFieldEffect(layer), alive(alive), end(endAtUpdate) {
            // alive counts live instances, so the test sees which ones the list has deleted.
            ++*alive;
        }
        ~Counted() override { --*alive; }
        void update(float) override { finished = end; ++updates; }
        void draw() override { ++draws; }
        int* alive;
        bool end;
        int updates = 0, draws = 0;
    };
    int alive = 0;
    GameFieldEffectList list;
    auto* low = new Counted(1, &alive, false);
    auto* high = new Counted(1000, &alive, false);
    auto* once = new Counted(50, &alive, true);
    list.add(low);
    list.add(high);
    // Adding low a second time keeps one entry, leaving three effects.
    list.add(low);
    list.add(once);
    ASSERT_EQ(list.getEffects().size(), 3u);
    // Highest layer first: 1000, then 50, then 1.
    EXPECT_EQ(list.getEffects()[0], high);
    EXPECT_EQ(list.getEffects()[2], low);
    // once marks itself finished at its first update and the list deletes it, leaving two alive.
    list.update(0.1f);
    EXPECT_EQ(alive, 2);
    // Disabled, the list still updates its effects but draws none.
    list.enabled = false;
    list.update(0.1f);
    list.draw();
    EXPECT_EQ(high->updates, 1);
    EXPECT_EQ(high->draws, 0);
    list.enabled = true;
    list.draw();
    EXPECT_EQ(high->draws, 1);
    // Clearing deletes the two remaining effects.
    list.clear();
    EXPECT_EQ(alive, 0);
}

}  // namespace
