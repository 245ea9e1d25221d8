/*
 * Credits a whole grant to the stock, saves it, and then spawns the balls from a routine. Because
 * the stock is settled first, a release that is cut short or a ball that fails to spawn takes
 * nothing from the player.
 */
#include "game/shooting/SpecialBallEmitter.h"

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/shooting/SmallSpecialBall.h"
#include "game/state/GameManager.h"

namespace game {

void SpecialBallEmitter::OnStart() {
    _ballType = smallBallType;
    const int n = randomizeCount ? engine::Random::Int(minCount, maxCount) : count;
    EmitCoins(n, radius);
}

void SpecialBallEmitter::EmitCoins(int number, float atRadius) {
    // Ends a release still under way, so two never run side by side.
    StopRoutine(_release);
    if (!smallBallTemplate) {
        engine::Log::Warning("SpecialBallEmitter: no small ball template; nothing granted.");
        return;
    }
    if (number <= 0) return;
    if (GameManager* gm = GameManager::Instance()) {
        gm->AddToSpecialBallCount(_ballType, number);
        gm->Save();
    }
    _release = StartRoutine(Release(number, atRadius));
}

engine::Routine SpecialBallEmitter::Release(int number, float atRadius) {
    for (int i = 0; i < number; ++i) {
        // 50 balls come as 40, a pause of 0.05 seconds, then 10.
        if (i > 0 && i % kBurstSize == 0) co_await engine::WaitSeconds(kBurstPause);
        const float theta =
            static_cast<float>(engine::Random::Int(0, 360)) * std::numbers::pi_v<float> / 180.0f;
        const engine::Vec3 centre = GetTransform().Position();
        const engine::Vec3 offset(std::cos(theta) * atRadius, std::sin(theta) * atRadius, 0.0f);
        engine::Object* o = GetWorld().Instantiate(smallBallTemplate, centre + offset);
        auto* ball = o ? o->GetComponent<SmallSpecialBall>() : nullptr;
        if (!ball) continue;
        // Has to be set before the ball's OnStart, or Land would add this ball to the stock a
        // second time.
        ball->alreadyCredited = true;
        const float speed = engine::Random::Real(minVelocity, maxVelocity);
        // The same angle gives position and velocity, so each ball starts straight outward.
        ball->initialVelocity = engine::Vec2(std::cos(theta), std::sin(theta)) * speed;
    }
}

}  // namespace game
