#pragma once

namespace engine {

// Where a touch is in its life during the current frame.
enum class TouchPhase {
    Began,       // went down this frame
    Moved,       // down, and moved this frame
    Stationary,  // down, and did not move this frame
    Ended,       // lifted this frame (listed for this one frame)
    Canceled,    // taken away by the system this frame (listed for this one frame)
};

}  // namespace engine
