/*
 * Works out where the main window goes and how big it is, from the configured resolution, the
 * display metrics and an optional resolution file, and reads that file. In fullscreen the window
 * takes the desktop size. Otherwise the client area is either the file's size, the configured size
 * when it fits the work area, or a size shrunk to fit. The window is then centred in the work
 * area. readResolutionFile supplies the file values that computeWindowSize later orders to match
 * the configured orientation.
 */
#include "flow/window_size.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

WindowSize computeWindowSize(const WindowSizeInput& in) {
    WindowSize out;
    const QV::Platform::DisplayMetrics& d = in.display;
    if (in.fullscreen) {
        out.clientWidth = out.outerWidth = d.desktopWidth;
        out.clientHeight = out.outerHeight = d.desktopHeight;
        return out;
    }
    const int32_t W = in.configuredWidth;
    const int32_t H = in.configuredHeight;
    // A zero configured height falls back to a square aspect rather than dividing by zero.
    const float aspect = H != 0 ? float(W) / float(H) : 1.0f;
    // The room for the client area is the work area less a frame on both sides and, vertically,
    // the caption.
    const int32_t availableWidth = d.workWidth - 2 * d.frameWidth;
    const int32_t availableHeight = d.workHeight - 2 * d.frameWidth - d.captionHeight;
    const int32_t w = std::min(availableWidth, W);
    const int32_t h = std::min(availableHeight, H);
    const float fitted = h != 0 ? float(w) / float(h) : aspect;

    int32_t width = W, height = H;
    if (in.hasResolutionFile) {
        if (W > H) {
            width = in.fileFirst;
            height = in.fileSecond;
        } else {
            height = in.fileFirst;
            width = in.fileSecond;
        }
    } else if (availableWidth >= W && availableHeight >= H) {
        width = W;
        height = H;
    } else if (in.fitType == 1) {
        // The target aspect is the fitted one, raised to at least minimalAspect and then capped at
        // the configured aspect. Example: 1920x1080 (1.778) in 1366x700 room gives fitted 1.951
        // and t = 1.778, so the window is 1244x700.
        const float m = fitted > in.minimalAspect ? fitted : in.minimalAspect;
        const float t = m <= aspect ? m : aspect;
        if (t <= fitted) {
            width = int32_t(t * float(h));
            height = h;
        } else {
            width = w;
            height = int32_t(float(w) / t);
        }
    } else {
        // Keeps the configured aspect inside the clamped area. Example: 1920x1080 in 1280x1000
        // room gives fitted 1.28, which is below 1.778, so the height becomes 1280 / 1.778 = 720.
        width = w;
        height = h;
        if (aspect < fitted) width = int32_t(aspect * float(h));
        else height = int32_t(float(w) / aspect);
    }
    out.clientWidth = width;
    out.clientHeight = height;
    out.x = d.workLeft + d.workWidth / 2 - width / 2;
    // Half the caption is taken off so the client area plus caption sits centred vertically in the
    // work area.
    out.y = d.workTop + d.workHeight / 2 - d.captionHeight / 2 - height / 2;
    out.outerWidth = width + 2 * d.frameWidth;
    out.outerHeight = height + 2 * d.frameWidth + d.captionHeight;
    return out;
}

namespace {

// A line as read, for a log line: without its line end, other control
// characters shown as '?'.
std::string shownLine(const char* line) {
    std::string shown;
    // Stops at the first line end, so only the text fgets kept is shown.
    for (const char* c = line; *c && *c != '\n' && *c != '\r'; ++c)
        shown += static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f ? '?' : *c;
    return shown;
}

}  // namespace

// A file that does not open gives false and leaves `refusal` untouched.
bool readResolutionFile(const std::string& path, int32_t& first, int32_t& second, std::string* refusal) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    // Zero-filled, so a line that fgets could not read stays empty.
    char lines[2][64] = {{0}, {0}};
    for (auto& line : lines) {
        // A missing second line becomes empty, which strtol reads as 0 and which is then refused.
        if (!std::fgets(line, sizeof(line), file)) line[0] = '\0';
        // The rest of an overlong line is not the next value.
        if (!std::strchr(line, '\n')) {
            int c;
            while ((c = std::fgetc(file)) != EOF && c != '\n') {}
        }
    }
    std::fclose(file);
    // strtol takes the leading number and ignores the rest, so "800px" gives 800 while "abc" gives
    // 0.
    const long a = std::strtol(lines[0], nullptr, 10);
    const long b = std::strtol(lines[1], nullptr, 10);
    // Zero, negative or absurd sizes would make no usable window.
    if (a <= 0 || b <= 0 || a > 16384 || b > 16384) {
        if (refusal)
            *refusal = "its lines are \"" + shownLine(lines[0]) + "\" and \"" + shownLine(lines[1]) +
                       "\"; it needs two lines, each a positive number up to 16384";
        return false;
    }
    first = int32_t(a);
    second = int32_t(b);
    return true;
}
