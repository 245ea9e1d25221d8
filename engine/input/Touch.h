#pragma once
#include "engine/input/TouchPhase.h"
#include "engine/math/Math.h"

namespace engine {

// One finger on the screen, as seen in the current frame.
struct Touch {
    int fingerId = -1;
    Vec2 position{0.0f};       // pixels from the bottom left
    Vec2 deltaPosition{0.0f};  // movement this frame (for a touch that began this frame, since it began)
    // A touch that does not exist (asked for out of range) reads as already cancelled, so nothing
    // mistakes it for a fresh press.
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace engine
