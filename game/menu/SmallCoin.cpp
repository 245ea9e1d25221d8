#include "game/menu/SmallCoin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/menu/CoinCounter.h"
#include "game/menu/CoinEmitter.h"
#include "game/menu/UICoinMagnet.h"
#include "game/state/GameManager.h"

namespace game {

namespace {

float PlanarDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec2(b.x - a.x, b.y - a.y));
}

UICoinMagnet* HighestPriority(engine::World& world) {
    UICoinMagnet* best = nullptr;
    for (UICoinMagnet* m : world.FindAll<UICoinMagnet>())
        if (!best || m->priority > best->priority) best = m;
    return best;
}

}  // namespace

void SmallCoin::OnStart() {
    if (!_fromEmitter && !_holding) {
        // Made on its own: its coin is paid now, so that leaving the screen mid-flight loses nothing.
        if (GameManager* gm = GameManager::Instance()) {
            if (gm->Coins < std::numeric_limits<int>::max()) ++gm->Coins;
            gm->Save();
            CoinCounter::HoldBack(1);
            _holding = true;
        }
    }
    currentVelocity = initialVelocity;
    initialScale = GetTransform().LocalScale().x;
    GetTransform().SetEulerAngles(engine::Vec3(0.0f, static_cast<float>(engine::Random::Int(0, 360)), 0.0f));
    _rotSpeed = engine::Random::Real(1.5f, 5.0f);
    FindTarget();
    StartRoutine(SpeedUp());
}

void SmallCoin::FindTarget() {
    engine::World& world = GetWorld();
    UICoinMagnet* target = HighestPriority(world);
    if (!target) {
        engine::Log::Info("nearestmagnet not found, let's check for coincounters");
        for (CoinCounter* counter : world.FindAll<CoinCounter>(true)) {
            if (!counter->autoShow) continue;
            counter->GetObject().SetActive(true);
            counter->Ping();
            break;
        }
        const engine::Vec3 here = GetTransform().Position();
        float nearest = 0.0f;
        for (UICoinMagnet* m : world.FindAll<UICoinMagnet>()) {
            const float d = PlanarDistance(here, m->GetTransform().Position());
            if (!target || d < nearest) {
                target = m;
                nearest = d;
            }
        }
    }
    nearestMagnet = target;
    _hadTarget = target != nullptr;
    PingTargetCounter();
}

void SmallCoin::PingTargetCounter() {
    _counter = nullptr;
    if (UICoinMagnet* m = nearestMagnet.Get()) _counter = m->GetObject().GetComponentInParent<CoinCounter>();
    if (CoinCounter* counter = _counter.Get()) counter->Ping();
}

void SmallCoin::Retarget() {
    nearestMagnet = HighestPriority(GetWorld());
    PingTargetCounter();
    if (nearestMagnet) return;
    // Nowhere left to go: the coin is in the balance already, so it simply shows there.
    Arrive();
}

engine::Routine SmallCoin::SpeedUp() {
    co_await engine::WaitSeconds(engine::Random::Real(0.25f, 0.42f));
    const float duration = engine::Random::Real(1.2f, 3.5f);
    const float from = lerpSpeed;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await engine::NextFrame();
        elapsed += engine::Time::Delta();
        lerpSpeed = from + std::min(1.0f, elapsed / duration) * (kTopLerpSpeed - from);
    }
}

void SmallCoin::OnUpdate() {
    if (!isAttracted) return;
    if (!nearestMagnet) {
        // Without a target from the start the coin stays where it is; one that lost its target
        // mid-flight looks for another.
        if (!_hadTarget) return;
        Retarget();
        if (!isAttracted || !nearestMagnet) return;
    }
    const float dt = engine::Time::Delta();
    engine::Transform& t = GetTransform();
    const engine::Vec3 target = nearestMagnet->GetTransform().Position();
    const engine::Vec3 here = t.Position();
    const engine::Vec3 difference = target - here;
    const float length = glm::length(difference);
    const engine::Vec3 unit = length > 0.0f ? difference / length : engine::Vec3(0.0f);
    const engine::Vec2 toward(unit.x, unit.y);

    currentVelocity += (toward * maxSpeed - currentVelocity) * std::min(1.0f, dt * lerpSpeed);
    t.SetPosition(engine::Vec3(here.x + currentVelocity.x * dt, here.y + currentVelocity.y * dt, here.z));
    currentVelocity *= kDamping;

    // Tumbling end over end as it flies, its face along the heading, with a little extra spin.
    const float heading = std::atan2(currentVelocity.y, currentVelocity.x) * engine::kRad2Deg;
    const float tumble = static_cast<float>(std::fmod(engine::Time::NowPrecise() * 360.0, 360.0));
    t.SetEulerAngles(engine::Vec3(0.0f, tumble, heading - 90.0f));
    t.Rotate(engine::Vec3(0.0f, _rotSpeed, 0.0f), engine::Space::World);

    const float d = PlanarDistance(t.Position(), target);
    if (d < kShrinkWithin) {
        const float g = std::min(d / kShrinkOver, 1.0f);
        t.SetLocalScale(engine::Vec3(g < kVanishBelow ? 0.0f : g * initialScale));
    }
    // Its counter stays on screen while it is on its way, not only for 1.5 s after it set off.
    if (CoinCounter* counter = _counter.Get()) counter->Ping();
    if (d < kLandingDistance) Arrive();
}

void SmallCoin::Land() {
    if (!_holding) return;
    _holding = false;
    CoinCounter::LetThrough(1);
    if (CoinEmitter* emitter = _emitter.Get()) emitter->CoinShown(_emission);
}

void SmallCoin::Arrive() {
    Land();
    isAttracted = false;
    GetWorld().Destroy(&GetObject());
}

void SmallCoin::OnDisable() {
    // A coin taken off the screen never lands: its coin shows now.
    Land();
}

void SmallCoin::OnDestroy() {
    Land();
}

}  // namespace game
