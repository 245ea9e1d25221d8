#pragma once
// A world of its own for each test, stepped at 60 frames a second like the headless driver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace engine {

class TweenFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    TweenFixture() { Log::SetStderr(false); }
    ~TweenFixture() override { Log::SetStderr(true); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    // Enough whole frames to cover `seconds`.
    void Run(float seconds) { Frames(static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f))); }

    Object* Make(const std::string& name = "thing") { return world.CreateObject(name); }
    TweenRunner& Runner() { return world.GetSystem<TweenRunner>(); }

    LogCapture log;
    World world;
    std::vector<std::string> events;
};

}  // namespace engine
