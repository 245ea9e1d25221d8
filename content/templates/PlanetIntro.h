#pragma once
// The level scene's intro timeline (the object named "Intro"): calls at fixed times after the scene
// starts. The planet's part is Level.Show at 0.1 s; other parts of the scene add theirs. Removing the
// object before it starts (as the level controller does when the intro is off) cancels every call.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Timers.h"

namespace content {

class PlanetIntro : public engine::Component {
  public:
    static constexpr const char* kObjectName = "Intro";

    void At(float seconds, std::function<void()> call) { _calls.emplace_back(seconds, std::move(call)); }
    std::size_t CallCount() const { return _calls.size(); }

    void OnStart() override {
        for (auto& [seconds, call] : _calls) engine::Timers::After(seconds, call, {this});
    }

  private:
    std::vector<std::pair<float, std::function<void()>>> _calls;
};

}  // namespace content
