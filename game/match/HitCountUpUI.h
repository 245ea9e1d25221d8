#pragma once
// The "+N" that pops up beside a popped zone and counts up to the zone's size: quickly at first,
// faster as it goes, never more than ten a frame; at the target it swells, shrinks away and is gone.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}  // namespace engine

namespace game {

class HitCountUpUI : public engine::Component {
  public:
    // Never more than this many are added in one frame.
    static constexpr int kMaxStepPerFrame = 10;
    // The interval shrinks by this factor per counted step, down to a third of where it started.
    static constexpr float kIntervalShrink = 0.993f;

    engine::Ref<engine::TextRenderer> _text;
    int _count = 0;
    int _target = 0;
    float _lastUpdateTime = 0.0f;
    float _countInterval = 0.1f;
    bool _counting = false;
    float _startInterval = 0.0f;

    // The first interval for a target: bigger zones count faster.
    static float StartIntervalFor(int target);

    void Go(int target);
    // One frame's step of the count (runs every frame, and once from Go).
    void Step();
    bool IsHiding() const { return _hiding; }

    void OnCreate() override;
    void OnUpdate() override { Step(); }

  private:
    void Hide();
    bool _hiding = false;
};

}  // namespace game
