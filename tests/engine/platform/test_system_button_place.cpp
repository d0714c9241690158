#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/system_button_place.h"

namespace {

using namespace QV::Platform;

// An X button event as SDL hands it on (SDL_SYSWMEVENT); kept alive by the caller.
SDL_Event xButton(SDL_SysWMmsg& message, int type, unsigned button, int x, int y) {
    message = SDL_SysWMmsg{};
    message.subsystem = SDL_SYSWM_X11;
    message.msg.x11.event.type = type;
    message.msg.x11.event.xbutton.button = button;
    message.msg.x11.event.xbutton.x = x;
    message.msg.x11.event.xbutton.y = y;
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &message;
    return event;
}

SDL_MouseButtonEvent sdlButton(bool down, Uint8 button) {
    SDL_MouseButtonEvent event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button = button;
    event.x = 1;  // where SDL last saw the pointer move: stale
    event.y = 2;
    return event;
}

// An SDL button event takes the place of the X event behind it, once, and
// only when both are the same change of the same button.
TEST(SystemButtonPlace, AButtonEventTakesThePlaceOfItsOwnSystemEvent) {
    SDL_SysWMmsg message;
    int32_t x = -1, y = -1;

    noteSystemButtonEvent(xButton(message, ButtonPress, 1, 50, 60));
    EXPECT_FALSE(takeSystemButtonPlace(sdlButton(false, SDL_BUTTON_LEFT), x, y)) << "a release is not that press";
    EXPECT_FALSE(takeSystemButtonPlace(sdlButton(true, SDL_BUTTON_RIGHT), x, y)) << "nor another button's press";
    ASSERT_TRUE(takeSystemButtonPlace(sdlButton(true, SDL_BUTTON_LEFT), x, y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    EXPECT_FALSE(takeSystemButtonPlace(sdlButton(true, SDL_BUTTON_LEFT), x, y)) << "taken once";

    noteSystemButtonEvent(xButton(message, ButtonRelease, 3, 70, 80));
    ASSERT_TRUE(takeSystemButtonPlace(sdlButton(false, SDL_BUTTON_RIGHT), x, y));
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 80);

    // The wheel's buttons and other window systems' messages leave nothing to take.
    noteSystemButtonEvent(xButton(message, ButtonPress, 4, 10, 10));
    EXPECT_FALSE(takeSystemButtonPlace(sdlButton(true, 4), x, y));
    SDL_Event other = xButton(message, ButtonPress, 1, 10, 10);
    message.subsystem = SDL_SYSWM_WAYLAND;
    noteSystemButtonEvent(other);
    EXPECT_FALSE(takeSystemButtonPlace(sdlButton(true, SDL_BUTTON_LEFT), x, y));
}

// Only the server's word that the window moved or changed size counts as a
// window change; SDL's own events and other X events do not.
TEST(SystemButtonPlace, AWindowChangeIsTheServersConfigureEvent) {
    SDL_SysWMmsg message{};
    message.subsystem = SDL_SYSWM_X11;
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &message;
    message.msg.x11.event.type = ConfigureNotify;
    EXPECT_TRUE(isSystemWindowChange(event));
    message.msg.x11.event.type = MotionNotify;
    EXPECT_FALSE(isSystemWindowChange(event));
    message.msg.x11.event.type = ConfigureNotify;
    message.subsystem = SDL_SYSWM_WAYLAND;
    EXPECT_FALSE(isSystemWindowChange(event));
    SDL_Event moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    EXPECT_FALSE(isSystemWindowChange(moved));
}

}  // namespace
