#pragma once
// Advances the local ad services once per frame of the world it belongs to (unscaled time, at the
// start of the frame, as a network's answers would arrive). A local ad service asks the current world
// for one when it is first asked to do something that takes time.
#include "engine/core/World.h"

namespace engine {

class LocalAds;

class LocalAdsDriver : public System {
  public:
    explicit LocalAdsDriver(World& world) : _world(world) {}
    void Frame(FramePhase phase) override;

  private:
    World& _world;
};

}  // namespace engine
