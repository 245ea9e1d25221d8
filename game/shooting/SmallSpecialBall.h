#pragma once
// A small ball that flies across the screen to its special-ball button when stock is granted. The
// stock itself is credited when the grant starts (leaving the screen mid-flight loses nothing); the
// flight only brings the button's counter up, one ball at a time. A small ball made on its own (not
// by an emitter that credited it) adds its one ball when it arrives.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/config/BallType.h"

namespace game {

class SpecialBallButton;

class SmallSpecialBall : public engine::Component {
  public:
    // ---- fields, in declaration order ----
    BallType ballType = BallType::Rainbow;
    engine::Vec2 initialVelocity{0.0f};
    float maxSpeed = 5.0f;
    float lerpSpeed = 2.0f;
    engine::Vec2 currentVelocity{0.0f};
    engine::Vec2 previousVelocity{0.0f};
    engine::Ref<SpecialBallButton> nearestBallButton;
    bool isAttracted = true;
    float initialScale = 1.0f;
    float _rotSpeed = 2.0f;
    // Set by the emitter that has already put this ball into the stock.
    bool alreadyCredited = false;

    // Credited balls of the kind still on their way to the button.
    static int InFlight(BallType type);

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

  private:
    engine::Routine SpeedUp();
    void Arrive();
    void Land();

    bool _counted = false;  // counted in InFlight
    inline static std::array<int, 4> _inFlight{};
};

}  // namespace game
