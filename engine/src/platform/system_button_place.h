#pragma once

#include <SDL.h>

#include <cstdint>

namespace QV::Platform {

// SDL stamps a button event with the last pointer motion it saw, which is
// stale when the window moved or appeared under a resting pointer. On X11 the
// window system's own button event carries where it happened: these ask SDL
// for those events and hand their positions to the SDL button events that
// follow them.

// Asks SDL for the window system's events where they carry positions (X11).
void watchSystemButtonEvents();
// Notes the position an X button event carries (an SDL_SYSWMEVENT).
void noteSystemButtonEvent(const SDL_Event& event);
// The position noted for this SDL button event, taken once; false when none.
bool takeSystemButtonPlace(const SDL_MouseButtonEvent& event, int32_t& x, int32_t& y);
// Whether this is the window system's word that a window now stands elsewhere
// or has another size (an X ConfigureNotify). SDL may have announced the
// change before the server made it, and a pointer motion reported in between
// is relative to where the window stood before.
bool isSystemWindowChange(const SDL_Event& event);

}  // namespace QV::Platform
