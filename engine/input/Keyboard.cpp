#include "engine/input/Keyboard.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Plenty for any typing; a stuck injector cannot grow the queue without end.
constexpr std::size_t kMaxQueued = 1024;

constexpr std::size_t Slot(Key key) {
    return static_cast<std::size_t>(key);
}
constexpr bool Valid(Key key) {
    return Slot(key) < Slot(Key::Count);
}

// The current world's input system applies injected changes and ends the edges with each frame, so
// any world that hears of a key gets one.
void EnsureFrameBoundary() {
    if (World::HasCurrent()) World::Current().GetSystem<InputSystem>();
}

}  // namespace

Keyboard::State& Keyboard::GetState() {
    static State s;
    return s;
}

bool Keyboard::KeyHeld(Key key) {
    return Valid(key) && GetState().held[Slot(key)];
}
bool Keyboard::KeyDown(Key key) {
    return Valid(key) && GetState().down[Slot(key)];
}
bool Keyboard::KeyUp(Key key) {
    return Valid(key) && GetState().up[Slot(key)];
}

void Keyboard::SetHeld(Key key, bool held) {
    if (!Valid(key)) return;
    State& s = GetState();
    const std::size_t i = Slot(key);
    if (s.held[i] == held) return;  // key repeat reports a held key again
    s.held[i] = held;
    (held ? s.down : s.up)[i] = true;
    EnsureFrameBoundary();
}

void Keyboard::Inject(Key key, bool held) {
    if (!Valid(key)) {
        Log::Warning("Keyboard::Inject: not a key the game reads; ignored");
        return;
    }
    State& s = GetState();
    if (s.queue.size() >= kMaxQueued) {
        Log::Warning("Keyboard::Inject: too many key changes are waiting; this one is dropped");
        return;
    }
    s.queue.push_back({key, held});
    EnsureFrameBoundary();
}

void Keyboard::ApplyQueued() {
    State& s = GetState();
    while (!s.queue.empty()) {
        const Change c = s.queue.front();
        const std::size_t i = Slot(c.key);
        // The opposite edge already happened this frame: the change gets a frame of its own.
        if (s.held[i] != c.held && (c.held ? s.up[i] : s.down[i])) break;
        s.queue.pop_front();
        SetHeld(c.key, c.held);
    }
}

int Keyboard::PendingCount() {
    return static_cast<int>(GetState().queue.size());
}

void Keyboard::EndFrame() {
    State& s = GetState();
    s.down.fill(false);
    s.up.fill(false);
}

void Keyboard::Reset() {
    GetState() = State{};
}

}  // namespace engine
