#pragma once
// Pieces shared by the input tests: events made short, a world stepped one 1/60 s frame at a time,
// and settings put back after every test.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/Screen.h"

namespace inputtest {

using engine::PointerEvent;
using engine::PointerPhase;

inline PointerEvent Mouse(PointerPhase phase, float x, float y, bool primary = true) {
    return PointerEvent{phase, x, y, -1, primary};
}
inline PointerEvent Finger(int finger, PointerPhase phase, float x, float y) {
    return PointerEvent{phase, x, y, finger, true};
}

class InputTest : public ::testing::Test {
  protected:
    InputTest() {
        engine::Log::SetStderr(false);
        engine::Screen::SetSize(540, 960);
        engine::Input::RestoreDefaults();
        engine::Keyboard::Reset();
    }
    ~InputTest() override {
        engine::Input::RestoreDefaults();
        engine::Keyboard::Reset();
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
    }

    engine::World world;
};

}  // namespace inputtest
