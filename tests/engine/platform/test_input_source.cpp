/*
 * Checks the system input source against SDL. It covers the scancode-to-virtual-key table, the
 * 256-entry key state built from a scancode array and the lock toggles, the per-frame mouse and
 * keyboard samples fed by a window's event pump, and the typed-text buffer. Only the event test
 * needs SDL and a hidden window. It relies on the window's pollEvent draining SDL's queue into the
 * source before any read. The other tests call the free functions directly.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/input_source.h"
#include "platform/window.h"

namespace {

using namespace QV::Platform;

TEST(SystemInput, ScancodeTable) {
    struct Case {
        SDL_Scancode scancode;
        int virtualKey;
    } cases[] = {
        {SDL_SCANCODE_A, 0x41},      {SDL_SCANCODE_Z, 0x5A},        {SDL_SCANCODE_1, 0x31},
        {SDL_SCANCODE_0, 0x30},      {SDL_SCANCODE_ESCAPE, 27},     {SDL_SCANCODE_RETURN, 0x0D},
        {SDL_SCANCODE_KP_ENTER, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_LEFT, 0x25},
        {SDL_SCANCODE_DOWN, 0x28},   {SDL_SCANCODE_F1, 0x70},       {SDL_SCANCODE_F12, 0x7B},
        {SDL_SCANCODE_KP_0, 0x60},   {SDL_SCANCODE_KP_9, 0x69},     {SDL_SCANCODE_LSHIFT, 0xA0},
        {SDL_SCANCODE_RALT, 0xA5},   {SDL_SCANCODE_MINUS, 0xBD},    {SDL_SCANCODE_APOSTROPHE, 0xDE},
        {SDL_SCANCODE_UNKNOWN, 0},   {SDL_SCANCODE_KP_EQUALSAS400, 0},
    };
    // Streaming c.scancode names the failing row. Return and keypad Enter both map to 0x0D, and
    // scancodes the table does not list give 0.
    for (const Case& c : cases) EXPECT_EQ(virtualKeyOfScancode(c.scancode), c.virtualKey) << c.scancode;
    // Indexes outside the table, below zero or at SDL_NUM_SCANCODES, give 0 instead of reading
    // past it.
    EXPECT_EQ(virtualKeyOfScancode(-1), 0);
    EXPECT_EQ(virtualKeyOfScancode(SDL_NUM_SCANCODES), 0);
    // No scancode reaches the mouse-button and cancel entries.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        int key = virtualKeyOfScancode(s);
        EXPECT_TRUE(key == 0 || key > 3) << s;
    }
}

// Each listed value packs an entry and its content: 0x1080 means entry 0x10 holds 0x80. A left
// shift down sets both its generic 0x10 entry and its own 0xA0 entry to 0x80. A lock that is on
// with its key up gives 0x01, and CapsLock down with caps on gives 0x81.
TEST(SystemInput, KeyStateSetsGenericModifiersAndToggles) {
    struct Case {
        std::vector<SDL_Scancode> down;
        bool caps, num;
        std::vector<int> set;  // every non-zero entry, as code*0x100 + value
    } cases[] = {
        {{SDL_SCANCODE_LSHIFT}, false, false, {0x1080, 0xA080}},
        {{SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LSHIFT}, false, false, {0x1080, 0xA080, 0xA180}},
        {{SDL_SCANCODE_RCTRL}, false, false, {0x1180, 0xA380}},
        {{SDL_SCANCODE_LALT, SDL_SCANCODE_Q}, false, false, {0x1280, 0x5180, 0xA480}},
        {{SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}, false, false, {0x0D80}},
        {{}, true, true, {0x1401, 0x9001}},
        {{SDL_SCANCODE_CAPSLOCK}, true, false, {0x1481}},
    };
    for (const Case& c : cases) {
        uint8_t scancodes[SDL_NUM_SCANCODES] = {};
        for (SDL_Scancode s : c.down) scancodes[s] = 1;
        uint8_t keys[256];
        // Filling with 0xEE first proves every one of the 256 entries is written, since an entry
        // left alone would appear as nonzero in the collected list.
        std::memset(keys, 0xEE, sizeof(keys));
        virtualKeyState(scancodes, SDL_NUM_SCANCODES, c.caps, c.num, keys);
        std::vector<int> set;
        for (int k = 0; k < 256; ++k)
            if (keys[k]) set.push_back(k * 0x100 + keys[k]);
        EXPECT_EQ(set, c.set);
    }
}

// The window system's events as the window's pump gets them: a click and a key
// tap that both begin and end before the next frame are each seen, the press
// (at its point) in one frame and the release in the next.
TEST(SystemInput, EventsShorterThanAFrameReachThePollsFrameByFrame) {
    // The final 0 keeps any driver the environment already chose.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no display needed
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    WindowDesc desc;
    desc.width = 200;
    desc.height = 100;
    desc.hidden = true;
    Window* window = Window::create(desc);
    ASSERT_NE(window, nullptr) << Window::lastError();
    InputSource* source = createSystemInputSource();
    auto push = [](Uint32 type, int x, int y, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        SDL_PushEvent(&e);
    };
    auto key = [](Uint32 type, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    };
    // The motion to 10,20 is followed by the press at 30,40, so every frame reports the press
    // point rather than the motion's.
    push(SDL_MOUSEMOTION, 10, 20, 0);
    push(SDL_MOUSEBUTTONDOWN, 30, 40, SDL_BUTTON_LEFT);
    push(SDL_MOUSEBUTTONUP, 30, 40, SDL_BUTTON_LEFT);
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    WindowEvent event;
    // Draining the pump hands each pushed event to the input source, which is read only
    // afterwards.
    while (window->pollEvent(event)) {
    }
    // These wheel turns go straight to the source. 1 and -2 net to -1 and are read as -120 in a
    // single frame.
    onMouseWheelEvent(1);
    onMouseWheelEvent(-2);
    std::string frames;
    for (int frame = 0; frame < 3; ++frame) {
        const MouseSample m = source->readMouse();
        uint8_t keys[256];
        source->readKeyboard(keys);
        // Bit 0x80 of keys[27] is the Escape tap's press, expected only in the first frame
        // together with the click.
        frames += std::to_string(m.x) + "," + std::to_string(m.y) + (m.left ? " L" : " -") + (m.right ? "R " : "- ") +
                  std::to_string(m.wheel) + ((keys[27] & 0x80) ? " esc" : " -") + "; ";
    }
    // The wheel turned after the release: it comes the frame after it.
    EXPECT_EQ(frames, "30,40 L- 0 esc; 30,40 -- 0 -; 30,40 -- -120 -; ");
    delete source;
    delete window;
    SDL_Quit();
}

TEST(SystemInput, TypedTextIsHandedOutOnceAndBounded) {
    InputSource* source = createSystemInputSource();
    // Each call appends UTF-8 text to one buffer, which readText returns whole and then empties.
    onTextInputEvent("\xC3\xA9t\xC3\xA9");
    onTextInputEvent(" \xE2\x82\xAC");
    EXPECT_EQ(source->readText(), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(source->readText(), "");
    // Text nobody reads stops piling up.
    const std::string line(100, 'x');
    // Fifty 100-byte lines, 5000 bytes in all, arrive with no read in between.
    for (int i = 0; i < 50; ++i) onTextInputEvent(line.c_str());
    EXPECT_LE(source->readText().size(), 1024u);
    delete source;
}

}  // namespace
