#pragma once
// A shell of parts (ShieldPart, its direct children) around the planet that turns slowly. The parts
// fly in a couple of seconds after the shield appears and fly away again when the core is hit or the
// level is won. The shield grows and shrinks with the planet, but never below its smallest size.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class FeedbackPlayer;
}  // namespace engine

namespace game {

class Level;

class Shield : public engine::Component {
  public:
    // The radius the parts are laid out on, in the template's own units.
    static constexpr float kTemplateRadius = 3.5714285f;
    // The shield keeps at least this scale.
    static constexpr float kMinScale = 1.05f;
    // Parts fly in from and out to this distance (template units).
    static constexpr float kFlyDistance = 50.0f;
    static constexpr int kDefaultExtraBalls = 3;

    // ---- fields, in declaration order ----
    engine::Vec2 rotationSpeed{0.0f};  // degrees per second about the world x and y axes
    int extraSize = 0;                 // added to the planet's radius when sizing the shield
    engine::Ref<Level> level;
    engine::Ref<engine::FeedbackPlayer> onShieldHitFeedback;  // a ball struck a metal part
    engine::Ref<engine::FeedbackPlayer> onGlassHitFeedback;   // a ball shattered a glass part
    int extraBalls = kDefaultExtraBalls;                      // balls added to the level's computed count
    bool outro = false;                                       // set once the shield starts to leave

    // Makes the parts fly away (each is switched off when it arrives).
    void PlayOutro();
    // The scale the shield grows or shrinks toward for a planet of that radius and start radius.
    static float TargetScale(float planetRadius, float startRadius, int extraSize);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

  private:
    void ListenToCoreHit();
    engine::ListenerId _coreHitListener = 0;
    std::vector<engine::Tween> _introTweens;
};

}  // namespace game
