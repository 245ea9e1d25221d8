#pragma once
// Turns SDL's events into what the world and the input module understand. Every SDL event goes
// through Route, so the whole mapping sits in one place:
//   quit or window close            -> the loop ends (the world then shuts down as a player's quit)
//   app to background / foreground  -> World::SetPaused(true / false); minimise and restore likewise
//   focus gained / lost             -> World::SetFocused (keys and pointer are let go on losing focus)
//   resize                          -> the window re-reads its drawable size; Screen follows
//   keys                            -> Keyboard::SetHeld for the keys the game knows
//   mouse and touch                 -> Input::Inject, in drawable pixels from the bottom left (or the
//                                      pointer handler, when one is set)
#include <functional>

#include "engine/input/Key.h"
#include "engine/input/PointerEvent.h"

union SDL_Event;

namespace engine {

class Window;
class World;

class SdlEvents {
  public:
    using PointerHandler = std::function<void(const PointerEvent&)>;

    // Takes pointer events instead of the input module (tools, tests); none: Input::Inject gets them.
    static void SetPointerHandler(PointerHandler handler);

    // Returns false when the event asks the program to end.
    static bool Route(const SDL_Event& event, World& world, Window* window);

    // The game's key for an SDL key code; Key::Count for keys the game does not read.
    static Key KeyFromSdl(int sdlKeycode);
};

}  // namespace engine
