#pragma once
// The pointer and touch state of one world (World::GetSystem<InputSystem>()), read through Input.
//
// Frame boundaries: at FramePhase::Input (first of every frame) the previous frame's edges are
// cleared, ended touches leave the list, and the queued events are applied in order. An event that
// would give the pointer or a touch a second edge in the same frame (a release right after the
// press, a press right after the release, a move after the release, a finger reusing the slot of one
// that just lifted) waits, with everything behind it, for the next frame. At FramePhase::Render
// (after every reader of the frame) the keyboard's edges are cleared.
//
// Creating the input system also creates the world's PointerDispatcher, so presses reach objects as
// soon as events arrive.
#include <deque>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

class InputSystem : public System {
  public:
    // Beyond this many waiting events new ones are refused (a diagnostic line says so); consecutive
    // moves of one finger are merged, so only a flood of presses can get there.
    static constexpr int kMaxPendingEvents = 1024;

    explicit InputSystem(World& world);

    void Frame(FramePhase phase) override;
    // First in every phase it takes part in.
    int SystemOrder() const override { return -1000; }

    void Enqueue(const PointerEvent& event);
    void CancelAll();
    int PendingEventCount() const { return static_cast<int>(_queue.size()); }

    // Applies what arrived since the last frame (FramePhase::Input does this).
    void BeginFrame();

    Vec2 PointerPosition() const { return _position; }
    // Where the pointer went down (the position of the last press).
    Vec2 PressPosition() const { return _pressPosition; }
    bool PointerDown() const { return _down; }
    bool PointerHeld() const { return _held; }
    bool PointerUp() const { return _up; }
    bool PointerCanceled() const { return _canceled; }
    const std::vector<Touch>& Touches() const { return _touches; }

  private:
    static constexpr int kNobody = -2;  // no source owns the pointer
    static constexpr int kMouse = -1;

    bool MustWait(const PointerEvent& e) const;
    void Apply(const PointerEvent& e);
    void ApplyMouse(const PointerEvent& e);
    void ApplyFinger(const PointerEvent& e);
    void Claim(int source, const Vec2& at);
    void Release(const Vec2& at, bool canceled);
    Touch* FindTouch(int finger);
    const Touch* FindTouch(int finger) const;
    bool AnyTouchDown() const;
    bool AnyTouchEndedThisFrame() const;
    // With multi-touch switched off while several fingers are down, only one stays.
    void DropExtraTouches();

    std::deque<PointerEvent> _queue;
    bool _warnedFull = false;

    Vec2 _position{0.0f};
    Vec2 _pressPosition{0.0f};
    bool _held = false;
    bool _down = false;
    bool _up = false;
    bool _canceled = false;
    int _owner = kNobody;       // who holds the pointer: the mouse or a finger
    int _releasedBy = kNobody;  // who let go of it this frame
    std::vector<Touch> _touches;
};

}  // namespace engine
