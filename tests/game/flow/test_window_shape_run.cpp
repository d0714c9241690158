// The configured screen in a window of another shape: the game keeps the
// layout its configuration asks for and shows the whole screen inside the
// window with bars beside or above it, and a click where a control is drawn
// presses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/flow/game_run.h"
#include "support/temp_dir.h"

namespace {

using namespace gamerun;

struct Point {
    int x, y;
};

struct Shape {
    const char* name;
    bool upright;        // the content configured for an upright screen (720 x 1280)
    int width, height;   // the window
    bool dragged;        // reached by dragging the window's edge on the map, else opened so
    Point stone, play, menu;  // level 1's stone, its start window's Play, the level's Menu (screen points)
};

// Where a screen point is drawn in the window: the screen letterboxed into it.
Point windowPoint(const Shape& shape, Point p) {
    const double W = shape.upright ? 720 : 1280, H = shape.upright ? 1280 : 720;
    const double scale = std::min(shape.width / W, shape.height / H);
    const double left = std::trunc((shape.width - W * scale) / 2), top = std::trunc((shape.height - H * scale) / 2);
    return {int(p.x * scale + left), int(p.y * scale + top)};
}

std::string clickAt(const Shape& shape, Point p) {
    const Point at = windowPoint(shape, p);
    return "click " + std::to_string(at.x) + " " + std::to_string(at.y);
}

// The log line of a press there in the shape's window.
std::string pressAt(const Shape& shape, Point p) {
    const Point at = windowPoint(shape, p);
    return "left press at window " + std::to_string(at.x) + "," + std::to_string(at.y) + " of " +
           std::to_string(shape.width) + "x" + std::to_string(shape.height) + ",";
}

// Into level 1 through the map and its start window, each press where its
// control is drawn in the window; then Menu, where it is drawn in the level.
void playInto(const Shape& shape) {
    qvtest::TempDir dir;
    Script script;
    script.at(400, "button btnPlay");
    if (shape.dragged) script.at(900, "resize " + std::to_string(shape.width) + " " + std::to_string(shape.height));
    script.at(1020, clickAt(shape, shape.stone))
        .at(1100, clickAt(shape, shape.play))
        .at(1440, "screenshot level.png")
        .at(1450, clickAt(shape, shape.menu))
        .at(1530, "screenshot menu.png")
        .at(1540, "close");
    copyContent(dir);
    prepareFolders(dir, script.text());
    if (shape.upright) makeUpright(dir);
    // Width then height for a landscape configuration, height first for an upright one.
    const int first = shape.upright ? shape.height : shape.width, second = shape.upright ? shape.width : shape.height;
    if (!shape.dragged)
        qvtest::writeFile(dir.file("resolution.txt"), std::to_string(first) + "\n" + std::to_string(second) + "\n");
    ASSERT_NO_FATAL_FAILURE(writeFirstLevelWon(dir));

    const std::string log = runGame(dir);
    EXPECT_EQ(errorLines(log), "");
    expectInOrder(log, {pressAt(shape, shape.stone), pressAt(shape, shape.play), "Level started: meadow_1",
                        pressAt(shape, shape.menu), "Window shown: ingame_menu_ui"});
    expectPicture(dir.file("level.png"), std::string(shape.name) + "_level");
    expectPicture(dir.file("menu.png"), std::string(shape.name) + "_ingame_menu");
}

// The window dragged to a tall shape on the map: the landscape level stands
// whole between bars above and below, its score bar, boosters and Menu inside.
TEST(WindowShapeScreenshot, ALandscapeLevelInATallWindowKeepsEveryControlInside) {
    playInto({"tall_window", false, 640, 720, true, {170, 478}, {636, 497}, {205, 635}});
}

// An upright configuration opened in a wide window: the upright level between
// bars beside it.
TEST(WindowShapeScreenshot, AnUprightLevelInAWideWindowKeepsEveryControlInside) {
    playInto({"wide_window_upright", true, 1280, 720, false, {170, 1034}, {357, 778}, {357, 1234}});
}

// Full screen on the headless driver, whose screen is 1024 x 768: the window
// grows there from the size it opened at, and the whole 1280 x 720 screen
// stands between bars 96 rows high, its top panel included.
TEST(WindowShapeScreenshot, AFullScreenHeadlessWindowOfFourByThreeShowsTheWholeScreen) {
    qvtest::TempDir dir;
    prepareFolders(dir, "400 button btnPlay\n1000 screenshot map.png\n1010 close\n");
    std::filesystem::remove(dir.file("resolution.txt"));
    PlayerProfile profile;
    ASSERT_NO_FATAL_FAILURE(writeFirstLevelWon(dir, profile, true));
    std::map<std::string, std::string> environment = runEnvironment(dir);
    environment["SDL_VIDEODRIVER"] = "offscreen";
    qvtest::ChildProcess game(qvtest::glimvaleProgram(), {}, dir.path(), environment);
    ASSERT_TRUE(game.wait());
    const std::string log = qvtest::readFile(dir.file("QV.log"));
    ASSERT_EQ(game.exitCode(), 0) << log << game.stderrText();
    EXPECT_EQ(errorLines(log), "");
    ASSERT_NE(log.find("resetWindow, fullscreen"), std::string::npos) << log;

    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> shot = readPng(dir.file("map.png"), &width, &height);
    ASSERT_EQ(width, 1024u);
    ASSERT_EQ(height, 768u);
    // The share of a band of rows that is not black.
    auto lit = [&](uint32_t top, uint32_t bottom) {
        size_t count = 0;
        for (uint32_t y = top; y < bottom; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* p = &shot[(size_t(y) * width + x) * 4];
                count += p[0] > 16 || p[1] > 16 || p[2] > 16;
            }
        return double(count) / double((bottom - top) * width);
    };
    // The bars: black but for the pointer, which rests at the window's corner.
    EXPECT_LT(lit(0, 96), 0.01);
    EXPECT_LT(lit(672, 768), 0.01);
    EXPECT_GT(lit(96, 192), 0.9);
    EXPECT_GT(lit(576, 672), 0.9);
    expectPicture(dir.file("map.png"), "fullscreen_headless_4_3_map");
}

}  // namespace
