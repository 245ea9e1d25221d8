/*
 * Steers a small ball in the xy plane toward the button of its kind, shrinks it near the goal and
 * settles its one ball on arrival. The in-flight counts are static and shared by all small balls,
 * so a credited ball adds one in OnStart and takes it off exactly once, in Land or in OnDestroy;
 * _counted guards that. initialVelocity and alreadyCredited must be set before OnStart reads them.
 */
#include "game/shooting/SmallSpecialBall.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "game/shooting/SpecialBallButton.h"
#include "game/state/GameManager.h"

namespace game {

int SmallSpecialBall::InFlight(BallType type) {
    // The kind's numeric value is the index, so it must lie between 0 and 3.
    return _inFlight[static_cast<std::size_t>(type)];
}

void SmallSpecialBall::OnStart() {
    currentVelocity = initialVelocity;
    initialScale = GetTransform().LocalScale().x;
    GetTransform().SetEulerAngles(engine::Vec3(engine::Random::Real(-20.0f, 20.0f),
                                               engine::Random::Real(-20.0f, 20.0f),
                                               engine::Random::Real(-20.0f, 20.0f)));
    _rotSpeed = engine::Random::Real(1.5f, 5.0f);
    if (alreadyCredited) {
        _counted = true;
        ++_inFlight[static_cast<std::size_t>(ballType)];
    }

    SpecialBallButton* best = nullptr;
    // Among several buttons of the kind the lowest z wins, whatever the distance from the ball.
    for (SpecialBallButton* b : GetWorld().FindAll<SpecialBallButton>())
        if (b->specialBall && b->specialBallType == ballType &&
            (!best || b->GetTransform().Position().z < best->GetTransform().Position().z))
            best = b;
    nearestBallButton = best;
    if (!best) {
        engine::Log::Info(" NO BALL BUTTON FOUND");
        // Settled before it is destroyed, so a ball that was not credited still reaches the stock
        // when there is no button.
        Land();
        isAttracted = false;
        GetWorld().Destroy(&GetObject());
        return;
    }
    StartRoutine(SpeedUp());
}

engine::Routine SmallSpecialBall::SpeedUp() {
    co_await engine::WaitSeconds(engine::Random::Real(0.25f, 0.42f));
    const float duration = engine::Random::Real(1.2f, 3.5f);
    const float from = lerpSpeed;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await engine::NextFrame();
        elapsed += engine::Time::Delta();
        // Starting from 2, lerpSpeed is 31 halfway. At 60 frames a second the blend in OnUpdate
        // thus grows from about 0.03 to 1, where the ball turns straight to its button.
        lerpSpeed = from + (60.0f - from) * std::min(1.0f, elapsed / duration);
    }
}

void SmallSpecialBall::OnUpdate() {
    if (!isAttracted || !nearestBallButton) return;
    const float dt = engine::Time::Delta();
    const engine::Vec3 here = GetTransform().Position();
    const engine::Vec3 target = nearestBallButton->GetTransform().Position();
    engine::Vec2 toTarget(target.x - here.x, target.y - here.y);
    const float len = glm::length(toTarget);
    // A ball exactly on the target has no direction; dividing by its zero length would spoil the
    // velocity.
    const engine::Vec2 d = len > 0.0f ? toTarget / len : engine::Vec2(0.0f);
    currentVelocity += (d * maxSpeed - currentVelocity) * std::clamp(dt * lerpSpeed, 0.0f, 1.0f);
    GetTransform().SetPosition(
        engine::Vec3(here.x + currentVelocity.x * dt, here.y + currentVelocity.y * dt, here.z));
    previousVelocity = currentVelocity;
    currentVelocity *= 0.9f;

    const engine::Vec3 now = GetTransform().Position();
    const float e = glm::length(engine::Vec2(target.x - now.x, target.y - now.y));
    if (e < 8.0f) {
        // Full size down to a distance of 3, half size at 1.5.
        const float f = std::min(e / 3.0f, 1.0f);
        GetTransform().SetLocalScale(engine::Vec3(f < 0.05f ? 0.0f : f * initialScale));
    }
    if (e < 1.0f) Arrive();
}

void SmallSpecialBall::Land() {
    if (_counted) {
        _counted = false;
        --_inFlight[static_cast<std::size_t>(ballType)];
    } else if (GameManager* gm = GameManager::Instance()) {
        gm->AddToSpecialBallCount(ballType, 1);
    }
}

void SmallSpecialBall::Arrive() {
    // Land comes before UpdateState, which subtracts the balls in flight; otherwise the counter
    // would leave this ball out.
    Land();
    SpecialBallButton* button = nearestBallButton.Get();
    if (button && button->onCountFeedback) {
        button->onCountFeedback->Play();
        button->UpdateState();
    } else if (button) {
        button->UpdateState();
    }
    isAttracted = false;
    GetWorld().Destroy(&GetObject());
}

void SmallSpecialBall::OnDestroy() {
    // A ball that never arrived (the scene ended): its ball is in the stock already.
    if (_counted) {
        _counted = false;
        --_inFlight[static_cast<std::size_t>(ballType)];
    }
}

}  // namespace game
