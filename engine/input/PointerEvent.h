#pragma once
// A mouse or touch event as the platform layer (or a test, or the bot) reports it: pixels of the
// drawable, from the bottom left. The mouse is finger -1; touches carry their index in order of
// arrival (0 = first).
namespace engine {

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Move;
    float x = 0;
    float y = 0;
    int finger = -1;
    bool primaryButton = true;  // mouse: the left button (other buttons are not reported)
};

}  // namespace engine
