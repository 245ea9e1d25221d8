#pragma once
// The keyboard's state as the game reads it during a frame.
//
// Two ways in:
//   SetHeld  changes the state at once. The platform reports keys with it while it polls between
//            frames, so the frame that follows sees the change; tests set held keys with it.
//   Inject   queues the change for the start of the next frame (the input system applies it at
//            FramePhase::Input), for code that runs inside a frame, such as the bot: every reader
//            of the next frame then sees the same edge. As with the pointer, a release right after
//            a press (or a press right after a release) waits for the following frame, so a tap is
//            one frame down, then one frame up.
// The edges ("went down / up") last until EndFrame, which the current world's input system calls once
// every reader of the frame has run (FramePhase::Render). Either way in gives that world an input
// system; without any world, whoever sets keys calls EndFrame.
#include <array>
#include <deque>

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
    static void Inject(Key key, bool held);
    // Applies the injected changes that may go into this frame (the input system calls it).
    static void ApplyQueued();
    static int PendingCount();
    static void EndFrame();
    // Every key up, no edges, nothing queued (focus lost, tests).
    static void Reset();

  private:
    struct Change {
        Key key;
        bool held;
    };
    struct State {
        std::array<bool, static_cast<std::size_t>(Key::Count)> held{};
        std::array<bool, static_cast<std::size_t>(Key::Count)> down{};
        std::array<bool, static_cast<std::size_t>(Key::Count)> up{};
        std::deque<Change> queue;
    };
    static State& GetState();
};

}  // namespace engine
