#pragma once
// The pointer and touches as the game reads them during a frame.
//
// The mouse's left button and the first finger on the screen both drive one pointer: whichever
// presses first owns it until it lets go, and the other is not heard by the pointer meanwhile. With
// multi-touch off (the default) only that first finger is tracked at all; further fingers are
// ignored until every finger has lifted. SetMultiTouch(true) lists further fingers as touches (they
// still never drive the pointer).
//
// Events (from the platform, a test or the bot, all through Inject) wait in the current world's
// queue and are applied at the start of the next frame (FramePhase::Input), so every reader sees the
// same state for the whole frame. Nothing is lost: a press and a release that arrive before the same
// frame give one frame with PointerDown, then one with PointerUp; the queue simply carries the
// release over.
//
// Reads go to the current world (World::Current()); without a world, or before the world has seen
// any event, the pointer is up at (0, 0) and there are no touches.
#include "engine/input/PointerEvent.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

class Input {
  public:
    // Pixels from the bottom left of the screen.
    static Vec2 PointerPosition();
    // Went down this frame.
    static bool PointerDown();
    // Down now (from the frame it went down to the frame before it went up).
    static bool PointerHeld();
    // Went up this frame.
    static bool PointerUp();
    // The release this frame was a cancel (the system took the touch away): PointerUp is also true.
    static bool PointerCanceled();

    // Touches this frame, in order of arrival, including those that ended this frame.
    static int TouchCount();
    // Out of range: a diagnostic line and a touch that reads as cancelled.
    static Touch GetTouch(int index);

    static bool MultiTouch();
    static void SetMultiTouch(bool enabled);
    // Whether the game runs on a phone (touch only). False on desktop builds; tests may set it.
    static bool IsMobile();
    static void SetMobile(bool mobile);
    // Multi-touch off and the build's own mobile flag (tests restore these after changing them).
    static void RestoreDefaults();

    // The screen (the drawable) in pixels.
    static int ScreenWidth();
    static int ScreenHeight();

    // Queues an event for the current world; malformed events (coordinates that are not finite,
    // fingers below -1) are refused with a diagnostic line.
    static void Inject(const PointerEvent& event);
    // Lets go of everything that is down, as cancels, and drops events not yet applied (the window
    // lost focus: no button may stay pressed).
    static void CancelAll();
    // Events waiting for the next frame in the current world.
    static int PendingEventCount();
};

}  // namespace engine
