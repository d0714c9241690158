#include "platform/window.h"

#include <SDL.h>

#include "platform/gfx/frame_memory.h"
#include "platform/gfx/rasterizer_threads.h"
#include "platform/gl_window_attributes.h"
#include "platform/input_event_queue.h"
#include "platform/input_source.h"
#include "platform/system_button_place.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace QV::Platform {

namespace {

std::string gLastError;
std::atomic<bool> gQuitSignal{false};
bool gQuitReported = false;
// The program has one window; scripted runs resize it through here.
SDL_Window* gMainWindow = nullptr;

void onQuitSignal(int) { gQuitSignal.store(true); }

SDL_Window* sdl(void* handle) { return static_cast<SDL_Window*>(handle); }

// Where the pointer is in the window's client area, asked of the window system
// itself. Only X11 answers that outside SDL's motion events.
bool pointerInWindow(SDL_Window* window, int32_t& x, int32_t& y) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0) return false;
    int screenX = 0, screenY = 0, left = 0, top = 0;
    SDL_GetGlobalMouseState(&screenX, &screenY);
    SDL_GetWindowPosition(window, &left, &top);
    x = screenX - left;
    y = screenY - top;
    return true;
}

// A window that appears, moves or changes size under a resting pointer gets no
// motion event: the pointer's place in it is asked for instead.
void refreshPointer(SDL_Window* window) {
    int32_t x = 0, y = 0;
    if (pointerInWindow(window, x, y)) onInputEvent({InputEvent::Kind::Move, x, y});
}

// SDL puts the pointer back at its old place in the window after a change of
// full-screen mode, so the player's pointer would jump by as much as the
// window moved: it goes back where the player left it.
class PointerKeeper {
public:
    explicit PointerKeeper(SDL_Window* window) : mWindow(window) {
        int32_t x = 0, y = 0;
        mKnown = pointerInWindow(window, x, y);
        if (mKnown) SDL_GetGlobalMouseState(&mX, &mY);
    }
    ~PointerKeeper() {
        // Unasked: SDL's own idea of the pointer may not have seen its move yet.
        if (mKnown) SDL_WarpMouseGlobal(mX, mY);
        refreshPointer(mWindow);
    }
    PointerKeeper(const PointerKeeper&) = delete;
    PointerKeeper& operator=(const PointerKeeper&) = delete;

private:
    SDL_Window* mWindow;
    bool mKnown = false;
    int mX = 0, mY = 0;
};

// A scripted run must see a size change at the same frame on every run, but an
// X server answers a resize whenever it gets to it: wait for the answer here
// (bounded, in case a window manager refuses). Events stay queued for pollEvent.
void settleSize(SDL_Window* window, int width, int height) {
    static const bool scripted = [] {
        const char* script = std::getenv("QV_INPUT_SCRIPT");
        return script && *script;
    }();
    if (!scripted || !window) return;
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if ((w == width && h == height) || SDL_GetTicks() - start > 3000) return;
        SDL_Delay(2);
    }
}

// The size a full-screen window takes: its display's.
void settleFullscreen(SDL_Window* window) {
    SDL_Rect bounds{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) settleSize(window, bounds.w, bounds.h);
}

bool initVideo() {
    // Our own SIGINT/SIGTERM handling keeps the shut-down order; SDL must not take them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    chooseRasterizerThreads();
    keepFrameMemory();
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        gLastError = SDL_GetError();
        return false;
    }
    return true;
}

// The screen of the window (the first one without a window) and the window's borders.
bool metricsOf(SDL_Window* window, DisplayMetrics& metrics) {
    metrics = DisplayMetrics{};
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) display = 0;
    SDL_Rect bounds{}, usable{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return false;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = bounds;
    metrics.desktopWidth = bounds.w;
    metrics.desktopHeight = bounds.h;
    metrics.workLeft = usable.x;
    metrics.workTop = usable.y;
    metrics.workWidth = usable.w;
    metrics.workHeight = usable.h;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        metrics.frameWidth = left;
        metrics.captionHeight = top > left ? top - left : 0;
    }
    return true;
}

}  // namespace

const std::string& Window::lastError() { return gLastError; }

bool Window::screenMetrics(DisplayMetrics& metrics) { return initVideo() && metricsOf(nullptr, metrics); }

Window* Window::create(const WindowDesc& desc) {
    if (!initVideo()) return nullptr;
    setGLWindowAttributes();

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const int width = desc.width > 0 ? desc.width : 1;
    const int height = desc.height > 0 ? desc.height : 1;
    // The headless driver's picture keeps the size its window was opened with
    // and is drawn from its bottom edge up, so a window that later grew (full
    // screen, a scripted resize) lost its top rows. Opened at least as large
    // as the screen, it then takes its own size; any size the screen holds is
    // drawn whole.
    int openWidth = width, openHeight = height;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool headless = driver && std::strcmp(driver, "offscreen") == 0;
    SDL_Rect screen{};
    if (headless && SDL_GetDisplayBounds(0, &screen) == 0) {
        openWidth = std::max(width, screen.w);
        openHeight = std::max(height, screen.h);
    }
    SDL_Window* window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          openWidth, openHeight, flags);
    if (!window) {
        gLastError = SDL_GetError();
        return nullptr;
    }
    if (openWidth != width || openHeight != height) SDL_SetWindowSize(window, width, height);
    // Text fields read typed text (SDL_TEXTINPUT), not key codes; SDL starts
    // this on desktops already, said here so it never depends on that.
    SDL_StartTextInput();
    watchSystemButtonEvents();
    Window* result = new Window();
    result->mHandle = window;
    gMainWindow = window;
    return result;
}

Window::~Window() {
    if (mHandle && gMainWindow == sdl(mHandle)) gMainWindow = nullptr;
    if (mHandle) SDL_DestroyWindow(sdl(mHandle));
    mHandle = nullptr;
}

bool Window::pollEvent(WindowEvent& event) {
    event = WindowEvent{};
    if (gQuitSignal.load() && !gQuitReported) {
        gQuitReported = true;
        event.kind = WindowEventKind::Quit;
        return true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                event.kind = WindowEventKind::Quit;
                return true;
            // Every press, release and key tap goes to the input queue, so a
            // click shorter than a frame still reaches the game.
            case SDL_MOUSEMOTION:
                onInputEvent({InputEvent::Kind::Move, e.motion.x, e.motion.y});
                break;
            case SDL_SYSWMEVENT:
                noteSystemButtonEvent(e);
                // The pointer's place once the server has really moved the window.
                if (isSystemWindowChange(e)) refreshPointer(sdl(mHandle));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) {
                    // Where the press or release happened, not where SDL last saw the pointer move.
                    int32_t x = e.button.x, y = e.button.y;
                    takeSystemButtonPlace(e.button, x, y);
                    onInputEvent({InputEvent::Kind::Move, x, y});
                    onInputEvent({e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp,
                                  e.button.button == SDL_BUTTON_RIGHT ? 1 : 0, 0});
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat == 0) {
                    if (const uint8_t key = virtualKeyOfScancode(e.key.keysym.scancode))
                        onInputEvent({e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, key, 0});
                }
                break;
            case SDL_TEXTINPUT:
                // Typed text, composed by the player's layout and input method.
                onTextInputEvent(e.text.text);
                break;
            case SDL_MOUSEWHEEL:
                event.kind = WindowEventKind::MouseWheel;
                event.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                return true;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        event.kind = WindowEventKind::Activated;
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        event.kind = WindowEventKind::Deactivated;
                        return true;
                    case SDL_WINDOWEVENT_EXPOSED:
                        event.kind = WindowEventKind::Paint;
                        return true;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MOVED:
                        refreshPointer(SDL_GetWindowFromID(e.window.windowID));
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        refreshPointer(SDL_GetWindowFromID(e.window.windowID));
                        event.kind = WindowEventKind::Resized;
                        event.width = e.window.data1;
                        event.height = e.window.data2;
                        return true;
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        event.kind = WindowEventKind::Maximized;
                        return true;
                    case SDL_WINDOWEVENT_CLOSE:
                        event.kind = WindowEventKind::Quit;
                        return true;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return false;
}

void Window::clientSize(int32_t& width, int32_t& height) const {
    int w = 0, h = 0;
    if (mHandle) SDL_GetWindowSize(sdl(mHandle), &w, &h);
    width = w;
    height = h;
}

void Window::setTitle(const std::string& title) {
    if (mHandle) SDL_SetWindowTitle(sdl(mHandle), title.c_str());
}

void Window::setFullscreen(bool fullscreen) {
    if (!mHandle) return;
    SDL_Window* window = sdl(mHandle);
    const PointerKeeper keeper(window);
    if (!fullscreen) {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        return;
    }
    // The desktop's full-screen mode is the window manager's to apply; without
    // one nothing would move the window, so it first covers the screen as a
    // plain borderless window (a windowed size limit would hold it back too).
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        SDL_SetWindowMaximumSize(window, bounds.w, bounds.h);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    settleFullscreen(window);
}

void Window::showSystemCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

bool Window::hasFocus() const {
    return mHandle && (SDL_GetWindowFlags(sdl(mHandle)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool Window::isFullscreen() const {
    return mHandle && (SDL_GetWindowFlags(sdl(mHandle)) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::isMinimized() const {
    return mHandle && (SDL_GetWindowFlags(sdl(mHandle)) & SDL_WINDOW_MINIMIZED) != 0;
}

void Window::place(int32_t x, int32_t y, int32_t width, int32_t height, bool move) {
    if (!mHandle) return;
    SDL_Window* window = sdl(mHandle);
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window);
    SDL_SetWindowSize(window, width > 0 ? width : 1, height > 0 ? height : 1);
    if (move) SDL_SetWindowPosition(window, x, y);
    SDL_ShowWindow(window);
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) settleSize(window, width > 0 ? width : 1, height > 0 ? height : 1);
    refreshPointer(window);
}

void Window::setMinimumSize(int32_t width, int32_t height) {
    if (mHandle) SDL_SetWindowMinimumSize(sdl(mHandle), width, height);
}

void Window::setMaximumSize(int32_t width, int32_t height) {
    if (mHandle && width > 0 && height > 0) SDL_SetWindowMaximumSize(sdl(mHandle), width, height);
}

void Window::raise() {
    if (!mHandle) return;
    SDL_Window* window = sdl(mHandle);
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
}

void Window::minimize() {
    if (mHandle) SDL_MinimizeWindow(sdl(mHandle));
}

bool Window::displayMetrics(DisplayMetrics& metrics) const { return metricsOf(sdl(mHandle), metrics); }

void inhibitScreenSaver(bool inhibit) {
    if (inhibit) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

bool resizeMainWindow(int32_t width, int32_t height) {
    if (!gMainWindow) return false;
    // SDL queues a size-changed event, as for a drag of the window's edge.
    SDL_SetWindowSize(gMainWindow, width, height);
    // A full-screen window keeps the screen's size.
    if (!(SDL_GetWindowFlags(gMainWindow) & SDL_WINDOW_FULLSCREEN)) settleSize(gMainWindow, width, height);
    return true;
}

bool pointerInMainWindow(int32_t& x, int32_t& y) { return pointerInWindow(gMainWindow, x, y); }

void installQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool quitRequested() { return gQuitSignal.load(); }

void setGLWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // No depth or stencil: a software driver keeps a window-sized buffer for
    // them in memory from the start; the renderer makes its own when a
    // stencil is drawn.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

uint32_t tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000ULL + now.tv_nsec / 1000000ULL);
}

void sleepMilliseconds(uint32_t milliseconds) {
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
        if (gQuitSignal.load()) break;
    }
}

}  // namespace QV::Platform
