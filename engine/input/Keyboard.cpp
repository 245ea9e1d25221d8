#include "engine/input/Keyboard.h"

#include <array>

namespace engine {
namespace {

constexpr std::size_t Slot(Key key) {
    return static_cast<std::size_t>(key);
}
constexpr bool Valid(Key key) {
    return Slot(key) < Slot(Key::Count);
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
