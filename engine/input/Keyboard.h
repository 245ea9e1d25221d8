#pragma once
// The keyboard's state as the game reads it during a frame. The platform layer (or a test) reports
// each key going down or up with SetHeld; EndFrame, called once after every frame, clears the
// "this frame" edges.
#include <array>

#include "engine/input/Key.h"

namespace engine {

class Keyboard {
  public:
    // Held now.
    static bool KeyHeld(Key key);
    // Went down since the last EndFrame.
    static bool KeyDown(Key key);
    // Went up since the last EndFrame.
    static bool KeyUp(Key key);

    static void SetHeld(Key key, bool held);
    static void EndFrame();
    // Every key up, no edges (focus lost, tests).
    static void Reset();

  private:
    struct State {
        std::array<bool, static_cast<std::size_t>(Key::Count)> held{};
        std::array<bool, static_cast<std::size_t>(Key::Count)> down{};
        std::array<bool, static_cast<std::size_t>(Key::Count)> up{};
    };
    static State& GetState();
};

}  // namespace engine
