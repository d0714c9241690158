/*
 * Lets an SDL mouse button event use the position carried by the X11 button event that came before
 * it, instead of SDL's own coordinates. watchSystemButtonEvents asks SDL to deliver X events,
 * noteSystemButtonEvent writes each left, middle or right press or release into one shared record,
 * and takeSystemButtonPlace hands that record out once, to an SDL event with the same button and
 * direction. Without X11 support nothing is noted.
 */
#include "platform/system_button_place.h"

#include <SDL_syswm.h>

#include <cstring>

namespace QV::Platform {

namespace {

// One record, not a queue: a newer X event overwrites one not yet taken.
struct ButtonPlace {
    bool noted = false;
    bool down = false;
    uint8_t button = 0;  // SDL's numbering
    int32_t x = 0;
    int32_t y = 0;
};

ButtonPlace gPlace;

}  // namespace

void watchSystemButtonEvents() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL_SYSWMEVENT is off by default, and only the X11 driver has these events to deliver.
    if (driver && std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void noteSystemButtonEvent(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != ButtonPress && x.type != ButtonRelease) return;
    // X buttons 1 to 3 are SDL's left, middle and right; the rest are wheels and side buttons.
    if (x.xbutton.button < 1 || x.xbutton.button > 3) return;
    gPlace.noted = true;
    gPlace.down = x.type == ButtonPress;
    gPlace.button = static_cast<uint8_t>(x.xbutton.button);
    gPlace.x = x.xbutton.x;
    gPlace.y = x.xbutton.y;
#else
    (void)event;
#endif
}

bool takeSystemButtonPlace(const SDL_MouseButtonEvent& event, int32_t& x, int32_t& y) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // On a mismatch, for example a noted release of button 1 against an SDL press, x and y keep
    // the caller's values and the record stays.
    if (!gPlace.noted || gPlace.down != down || gPlace.button != event.button) return false;
    // Cleared so that one X event places at most one SDL event.
    gPlace.noted = false;
    x = gPlace.x;
    y = gPlace.y;
    return true;
}

bool isSystemWindowChange(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    return event.type == SDL_SYSWMEVENT && event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11 &&
           event.syswm.msg->msg.x11.event.type == ConfigureNotify;
#else
    (void)event;
    return false;
#endif
}

}  // namespace QV::Platform
