#pragma once
// The electric line's animation: a crackling polyline from the line's start to its far end, redrawn
// with fresh kinks every few hundredths of a second, that electrifies its zone as it appears, strikes
// the zone a moment later, is done soon after, and then fades out.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class LineRenderer;
class Material;
class ParticleSystem;
}  // namespace engine

namespace game {
class ColorBombElectricLine;
}  // namespace game

namespace content {

class ElectricLineAnimation : public engine::Component {
  public:
    // The moments of the animation, in seconds from its start.
    static constexpr float kStrikeAt = 0.35f;
    static constexpr float kDoneAt = 0.6f;
    static constexpr float kFadeSeconds = 0.3f;
    // The polyline's points and how often it takes a new shape.
    static constexpr int kPoints = 12;
    static constexpr float kJitterEvery = 0.05f;

    engine::Ref<game::ColorBombElectricLine> line;
    engine::Ref<engine::LineRenderer> renderer;
    engine::Ref<engine::ParticleSystem> strikeSparks;     // at the far end when the zone is struck
    std::shared_ptr<engine::Material> electrified;        // on the zone while the line holds it
    std::shared_ptr<engine::Material> electrifiedBubble;  // on the zone's bubbles until they drop
    float kink = 0.35f;                                   // how far a point may stray, in units
    engine::Color color{0.6f, 0.97f, 1.0f, 1.0f};

    float Elapsed() const { return _time; }

    void OnStart() override;
    void OnUpdate() override;

  private:
    void Redraw();

    float _time = 0.0f;
    float _nextJitter = 0.0f;
    int _stage = 0;  // moments passed
    engine::RandomGenerator _random{7};
};

}  // namespace content
