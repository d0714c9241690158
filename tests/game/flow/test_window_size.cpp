/*
 * Checks how computeWindowSize fits a configured client size into a display's work area, and how
 * it keeps or narrows the aspect by fit type. It also checks that the window is centred, or fills
 * the desktop in full screen, and yields to a resolution file read by the configured orientation,
 * and when readResolutionFile accepts such a file. Each display is built with a desktop 40 rows
 * taller than its work area, a 4-pixel frame and a 24-pixel caption, so the room for the client is
 * the work area less 8 across and 32 down.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "flow/window_size.h"

namespace {

QV::Platform::DisplayMetrics display(int workWidth, int workHeight, int frame = 4, int caption = 24) {
    QV::Platform::DisplayMetrics d;
    d.desktopWidth = workWidth;
    // The extra 40 rows make full screen differ from the work area: a 1040-row work area gives a
    // 1080-row desktop.
    d.desktopHeight = workHeight + 40;
    d.workLeft = 0;
    d.workTop = 0;
    d.workWidth = workWidth;
    d.workHeight = workHeight;
    d.frameWidth = frame;
    d.captionHeight = caption;
    return d;
}

TEST(WindowSize, FitsTheConfiguredSizeIntoTheWorkArea) {
    struct Case {
        const char* what;
        int configuredWidth, configuredHeight, fitType;
        float minimalAspect;
        QV::Platform::DisplayMetrics display;
        int clientWidth, clientHeight;
    };
    // Worked fits: 1366 by 688 leaves 656 client rows, and 656 times 1280 over 720 gives 1166
    // columns; 1000 wide leaves 992 columns and 558 rows; the portrait case gets 1008 rows and 567
    // columns.
    const Case cases[] = {
        {"room enough", 1280, 720, 0, 1.33f, display(1920, 1040), 1280, 720},
        {"too small, aspect kept, height bound", 1280, 720, 0, 1.33f, display(1366, 688), 1166, 656},
        {"too small, aspect kept, width bound", 1280, 720, 0, 1.33f, display(1000, 1000), 992, 558},
        // Fit type 1 lets the aspect shrink to the minimal one: the fitted 992x720 (1.378) stays.
        {"fit type 1 keeps a fitted aspect above the minimum", 1280, 720, 1, 1.33f, display(1000, 1000), 992,
         720},
        // Fitted 792x720 (1.1) is below 1.33: the height shrinks to the minimal aspect.
        {"fit type 1 narrows to the minimal aspect", 1280, 720, 1, 1.33f, display(800, 1000), 792, 595},
        {"portrait configuration", 720, 1280, 0, 1.33f, display(1920, 1040), 567, 1008},
        {"exactly the available area", 1280, 720, 0, 1.33f, display(1288, 752), 1280, 720},
    };
    for (const Case& c : cases) {
        WindowSizeInput in;
        in.configuredWidth = c.configuredWidth;
        in.configuredHeight = c.configuredHeight;
        in.fitType = c.fitType;
        in.minimalAspect = c.minimalAspect;
        in.display = c.display;
        const WindowSize out = computeWindowSize(in);
        EXPECT_EQ(out.clientWidth, c.clientWidth) << c.what;
        EXPECT_EQ(out.clientHeight, c.clientHeight) << c.what;
        // The outer size adds the frame on both sides across, and both frames and the caption
        // down.
        EXPECT_EQ(out.outerWidth, out.clientWidth + 2 * c.display.frameWidth) << c.what;
        EXPECT_EQ(out.outerHeight, out.clientHeight + 2 * c.display.frameWidth + c.display.captionHeight) << c.what;
    }
}

TEST(WindowSize, CentresInTheWorkAreaAndFillsTheDesktopInFullScreen) {
    WindowSizeInput in;
    in.configuredWidth = 800;
    in.configuredHeight = 600;
    in.display = display(1920, 1040);
    in.display.workLeft = 100;
    in.display.workTop = 30;
    WindowSize out = computeWindowSize(in);
    // The x centres the client width: (1920 - 800) / 2 = 560 columns past workLeft.
    EXPECT_EQ(out.x, 100 + 960 - 400);
    // The y centres the client together with its caption: (1040 - 600 - 24) / 2 = 208 rows below
    // workTop.
    EXPECT_EQ(out.y, 30 + 520 - 12 - 300);

    // Full screen ignores the work area's offset and takes the whole 1920 by 1080 desktop.
    in.fullscreen = true;
    out = computeWindowSize(in);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.clientWidth, 1920);
    EXPECT_EQ(out.clientHeight, 1080);
}

TEST(WindowSize, AResolutionFileDecidesTheSizeByTheConfiguredOrientation) {
    WindowSizeInput in;
    in.configuredWidth = 1280;
    in.configuredHeight = 720;
    in.display = display(800, 600);  // too small, but the file decides
    in.hasResolutionFile = true;
    // For a landscape configuration the file's first number is the width, and a display too small
    // for it does not shrink it.
    in.fileFirst = 1280;
    in.fileSecond = 720;
    WindowSize out = computeWindowSize(in);
    EXPECT_EQ(out.clientWidth, 1280);
    EXPECT_EQ(out.clientHeight, 720);

    in.configuredWidth = 720;
    in.configuredHeight = 1280;
    // With an upright configuration the same file is read height first, giving 720 by 1280.
    out = computeWindowSize(in);
    EXPECT_EQ(out.clientWidth, 720);
    EXPECT_EQ(out.clientHeight, 1280);
}

TEST(WindowSize, ResolutionFileIsUsedOnlyWithTwoPositiveNumbers) {
    qvtest::TempDir dir;
    struct Case {
        const char* text;
        bool used;
        int first, second;
    };
    // Accepted: line ends of either kind, leading spaces and trailing words; refused: a missing
    // second number, words, zero, negatives and numbers too big for int32_t.
    const Case cases[] = {
        {"1280\n720\n", true, 1280, 720},
        {"1280\r\n720", true, 1280, 720},
        {" 640\n480 trailing words\n", true, 640, 480},
        {"1280\n", false, 0, 0},
        {"", false, 0, 0},
        {"wide\ntall\n", false, 0, 0},
        {"0\n720\n", false, 0, 0},
        {"-1280\n720\n", false, 0, 0},
        {"1280\n-720\n", false, 0, 0},
        {"99999999999999999999\n720\n", false, 0, 0},
        {"1280000000000000000000000000000000000000000000000000000000000000000000000\n720\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("resolution.txt");
        qvtest::writeFile(path, c.text);
        int32_t first = 0, second = 0;
        std::string refusal;
        EXPECT_EQ(readResolutionFile(path, first, second, &refusal), c.used) << c.text;
        // A refusal message is written exactly when the file is refused.
        EXPECT_EQ(refusal.empty(), c.used) << c.text << refusal;
        // What it read, one line at a time, with the line ends and controls left out.
        if (!c.used) EXPECT_EQ(refusal.find_first_of("\r\n"), std::string::npos) << refusal;
        if (c.used) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(second, c.second) << c.text;
        }
    }
    int32_t first = 0, second = 0;
    std::string refusal;
    // A missing file returns false, just like a refused one.
    EXPECT_FALSE(readResolutionFile(dir.file("missing.txt"), first, second, &refusal));
    EXPECT_EQ(refusal, "");  // no file is no refusal: the window is fitted silently
}

}  // namespace
