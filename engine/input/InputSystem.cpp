/*
 * Turns a stream of mouse and finger events into pointer and touch state that holds still for a
 * frame. Enqueue filters and merges events into _queue; BeginFrame clears the last frame's edges,
 * then passes the queue through MustWait and Apply until it is empty or an event has to wait.
 * Mouse and fingers both change the pointer's owner through Claim and Release. MustWait has to be
 * asked before Apply, which does not check whether an event fits the frame.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerDispatcher.h"

namespace engine {
namespace {

bool Ended(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

bool IsRelease(PointerPhase p) {
    return p == PointerPhase::Up || p == PointerPhase::Cancel;
}

// A cast can put a value outside the list into the enum; ApplyFinger would treat such a phase as a
// move, so Enqueue turns it away.
bool KnownPhase(PointerPhase p) {
    return p == PointerPhase::Down || p == PointerPhase::Move || IsRelease(p);
}

}  // namespace

InputSystem::InputSystem(World& world) {
    world.GetSystem<PointerDispatcher>();
}

void InputSystem::Frame(FramePhase phase) {
    if (phase == FramePhase::Input) {
        BeginFrame();
        Keyboard::ApplyQueued();
    } else if (phase == FramePhase::Render) {
        // Every reader of this frame's key edges has run by now.
        Keyboard::EndFrame();
    }
}

void InputSystem::Enqueue(const PointerEvent& e) {
    // The mouse is -1, so refusing anything lower also keeps out -2, kNobody: a finger with that
    // id would match _owner while nobody holds the pointer.
    if (!std::isfinite(e.x) || !std::isfinite(e.y) || e.finger < kMouse || !KnownPhase(e.phase)) {
        Log::Warning(Log::Cat("Input: refused a malformed pointer event (finger ", e.finger, ", at ", e.x,
                              ", ", e.y, ")"));
        return;
    }
    // A burst of moves of one finger only needs its last position.
    if (e.phase == PointerPhase::Move && !_queue.empty()) {
        // Only the newest entry is compared, so a press in between keeps its place. Moves to x =
        // 10, 20 and 30 leave one event at 30; no distance is lost, as ApplyFinger measures from
        // the stored position.
        PointerEvent& last = _queue.back();
        if (last.phase == PointerPhase::Move && last.finger == e.finger &&
            last.primaryButton == e.primaryButton) {
            last = e;
            return;
        }
    }
    if (static_cast<int>(_queue.size()) >= kMaxPendingEvents) {
        // One line per flood: the flag is cleared once an event fits again.
        if (!_warnedFull)
            Log::Warning(Log::Cat("Input: ", kMaxPendingEvents,
                                  " pointer events are waiting already; further events are dropped"));
        _warnedFull = true;
        return;
    }
    _warnedFull = false;
    _queue.push_back(e);
}

// Only queues the cancels; the pointer still reads as held until the next BeginFrame. A pointer
// held by a finger is let go through that touch's own cancel.
void InputSystem::CancelAll() {
    _queue.clear();
    _warnedFull = false;
    if (_held && _owner == kMouse)
        _queue.push_back(PointerEvent{PointerPhase::Cancel, _position.x, _position.y, kMouse, true});
    for (const Touch& t : _touches)
        if (!Ended(t))
            _queue.push_back(
                PointerEvent{PointerPhase::Cancel, t.position.x, t.position.y, t.fingerId, true});
}

void InputSystem::BeginFrame() {
    _down = _up = _canceled = false;
    _releasedBy = kNobody;
    // Ended touches go first, or the loop below would turn them back into Stationary ones.
    std::erase_if(_touches, Ended);
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
    if (!Input::MultiTouch()) DropExtraTouches();

    while (!_queue.empty()) {
        const PointerEvent e = _queue.front();
        // With the edges just cleared, the first event never has to wait, so a waiting queue moves
        // on by at least one event each frame.
        if (MustWait(e)) break;
        _queue.pop_front();
        Apply(e);
    }
}

void InputSystem::DropExtraTouches() {
    if (_touches.size() <= 1) return;
    // Keep the finger that drives the pointer, else the one that came first.
    auto keep = std::find_if(_touches.begin(), _touches.end(),
                             [this](const Touch& t) { return t.fingerId == _owner; });
    if (keep == _touches.end()) keep = _touches.begin();
    // Copied out first, because assign overwrites the element that keep points to.
    const Touch kept = *keep;
    _touches.assign(1, kept);
}

// Whether the event would hide an edge readers have not seen yet. Mouse down, up, down queued
// together take three frames: the release waits on _down, the second press on _up.
bool InputSystem::MustWait(const PointerEvent& e) const {
    const bool pointerEdge = _down || _up;
    if (e.finger == kMouse) {
        switch (e.phase) {
            case PointerPhase::Down:
                return e.primaryButton && !_held && pointerEdge;
            case PointerPhase::Up:
                return e.primaryButton && _held && _owner == kMouse && _down;
            case PointerPhase::Cancel:
                return _held && _owner == kMouse && _down;
            case PointerPhase::Move:
                // The pointer stays where the button was let go for the whole release frame.
                return _up && _releasedBy == kMouse;
        }
        return false;
    }
    const Touch* t = FindTouch(e.finger);
    switch (e.phase) {
        case PointerPhase::Down:
            if (t) return Ended(*t);  // the finger's slot is reused: the lift gets its own frame
            // The lifted touch is still listed this frame, and a new one beside it would make two
            // with multi-touch off.
            if (!Input::MultiTouch() && AnyTouchEndedThisFrame()) return true;
            return !_held && pointerEdge;  // it would take the pointer
        case PointerPhase::Move:
            return t && Ended(*t);
        case PointerPhase::Up:
        case PointerPhase::Cancel:
            return t && t->phase == TouchPhase::Began;
    }
    return false;
}

void InputSystem::Apply(const PointerEvent& e) {
    if (e.finger == kMouse)
        ApplyMouse(e);
    else
        ApplyFinger(e);
}

void InputSystem::ApplyMouse(const PointerEvent& e) {
    const Vec2 at(e.x, e.y);
    switch (e.phase) {
        case PointerPhase::Down:
            // Another button, or the pointer already held (by a finger, or a repeated report).
            if (e.primaryButton && !_held) Claim(kMouse, at);
            return;
        case PointerPhase::Up:
            if (e.primaryButton && _held && _owner == kMouse) Release(at, false);
            return;
        case PointerPhase::Cancel:
            if (_held && _owner == kMouse) Release(at, true);
            return;
        case PointerPhase::Move:
            // Hovering moves the pointer too, but not while a finger holds it.
            if (!_held || _owner == kMouse) _position = at;
            return;
    }
}

void InputSystem::ApplyFinger(const PointerEvent& e) {
    const Vec2 at(e.x, e.y);
    Touch* t = FindTouch(e.finger);
    if (e.phase == PointerPhase::Down && !t) {
        if (!Input::MultiTouch() && AnyTouchDown()) return;  // a second finger: not tracked
        _touches.push_back(Touch{e.finger, at, Vec2(0.0f), TouchPhase::Began});
        if (!_held) Claim(e.finger, at);
        return;
    }
    // A repeated press of a finger already down also gets past this line and counts as a move.
    if (!t || Ended(*t)) return;  // a finger that is not tracked
    // Adds up over the frame: from x = 10 to 14, then to 20, gives 4 + 6 = 10. A touch that began
    // this frame stays Began even if it moves.
    t->deltaPosition += at - t->position;
    t->position = at;
    if (IsRelease(e.phase))
        t->phase = e.phase == PointerPhase::Up ? TouchPhase::Ended : TouchPhase::Canceled;
    else if (t->phase == TouchPhase::Stationary)
        t->phase = TouchPhase::Moved;
    if (_owner != e.finger) return;
    if (IsRelease(e.phase))
        Release(at, e.phase == PointerPhase::Cancel);
    else
        _position = at;
}

void InputSystem::Claim(int source, const Vec2& at) {
    _held = true;
    _down = true;
    _owner = source;
    _position = _pressPosition = at;
}

void InputSystem::Release(const Vec2& at, bool canceled) {
    _held = false;
    _up = true;
    _canceled = canceled;
    // Must be read before _owner is reset; MustWait uses it to hold back mouse moves.
    _releasedBy = _owner;
    _owner = kNobody;
    _position = at;
}

Touch* InputSystem::FindTouch(int finger) {
    for (Touch& t : _touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

const Touch* InputSystem::FindTouch(int finger) const {
    for (const Touch& t : _touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

bool InputSystem::AnyTouchDown() const {
    return std::any_of(_touches.begin(), _touches.end(), [](const Touch& t) { return !Ended(t); });
}

bool InputSystem::AnyTouchEndedThisFrame() const {
    return std::any_of(_touches.begin(), _touches.end(), Ended);
}

}  // namespace engine
