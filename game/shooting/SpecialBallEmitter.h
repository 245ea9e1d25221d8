#pragma once
// Releases a burst of small special balls that fly to their button. The whole grant is put into the
// stock (and saved) when the release starts; the balls only carry it to the counter on screen.
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "game/config/BallType.h"

namespace game {

class SpecialBallEmitter : public engine::Component {
  public:
    static constexpr int kBurstSize = 40;
    static constexpr float kBurstPause = 0.05f;

    // ---- fields, in declaration order ----
    BallType _ballType = BallType::Rainbow;
    engine::Template smallBallTemplate;
    // The kind smallBallTemplate carries (its builder's ball is authored with it).
    BallType smallBallType = BallType::Rainbow;
    int count = 35;
    float radius = 2.0f;
    float minVelocity = 10.0f;
    float maxVelocity = 60.0f;
    bool randomizeCount = false;
    int minCount = 20;
    int maxCount = 50;

    // Restarts the release with the given number and radius.
    void EmitCoins(int number, float atRadius);

    void OnStart() override;

  private:
    engine::Routine Release(int number, float atRadius);
    engine::RoutineHandle _release;
};

}  // namespace game
