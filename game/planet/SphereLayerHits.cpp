// The hit side of a sphere layer: the contact of a shot ball with the layer's trigger sphere, and the
// bookkeeping of the layer's zones as they pop and fall.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tweens.h"
#include "game/planet/ActiveBubbleManager.h"
#include "game/planet/Bubble.h"
#include "game/planet/BubbleRock.h"
#include "game/planet/ColorZone.h"
#include "game/planet/PropellerMissiles.h"
#include "game/planet/ShotBall.h"
#include "game/planet/SphereLayer.h"
#include "game/state/Index.h"

namespace game {

using engine::Vec3;

namespace {

Vec3 UnitOrZero(const Vec3& v) {
    const float length = std::sqrt(glm::dot(v, v));
    return length < 0.00001f ? Vec3(0.0f) : v / length;
}

void Raise(const Index::Channel<>& channel) {
    if (channel) channel->Raise();
}

}  // namespace

void SphereLayer::OnTriggerStay(engine::Collider& other) {
    engine::Object& object = other.GetObject();
    ShotBall* ball = object.GetComponent<ShotBall>();
    if (!ball) {
        engine::Log::Info("No ball hit:" + object.name);
        return;
    }
    const Vec3 position = object.GetTransform().Position();
    ColorZone* zone = nullptr;
    for (ColorZone* candidate : colorZones) {
        if (!candidate->GetObject().ActiveSelf() || candidate->Exploded) continue;
        const float radius =
            ball->color == candidate->color ? kSameColorContactRadius : kOtherColorContactRadius;
        if (candidate->CheckCollision(position, radius)) {
            zone = candidate;
            break;
        }
    }
    if (!zone) return;

    // Off the layers' contact from now on: whatever follows, the ball has met the planet once.
    object.SetLayer(engine::Physics::kDefaultLayer);
    engine::World& world = GetWorld();
    const BallType type = ball->ballType;
    const Index& index = Index::instance();

    Bubble* struck = zone->lastHitBubble;
    if (struck && struck->bubbleRock) {
        // Rocks break around the struck bubble; the zone stays and the ball is lost.
        if (type != BallType::Bomb)
            zone->RemoveRocksWithinRadius(struck->Position(),
                                          type == BallType::Rainbow ? kRainbowRockRadius : kRockRadius);
        if (ball->hitEffectTemplate)
            world.Instantiate(ball->hitEffectTemplate, position, engine::math::Identity());
        if (type == BallType::Propeller) Spawn3PropellerMissiles(position, zone->color);
        Raise(index.rockHitEvent);
        world.Destroy(&object);
        return;
    }

    if (ball->color == zone->color || type == BallType::Rainbow || type == BallType::Propeller) {
        zone->DirectHit(position, nullptr);
        object.SetActive(false);
        if (ball->hitEffectTemplate)
            world.Instantiate(ball->hitEffectTemplate, position, engine::math::Identity());
        if (type == BallType::Propeller) {
            Spawn3PropellerMissiles(position, zone->color);
            Raise(index.propellerBallHitEvent);
        }
        world.Destroy(&object);
        return;
    }

    if (type == BallType::Normal) {
        // A mirror bounce off the sphere that keeps the ball's speed.
        engine::RigidBody* body = ball->rb.Get();
        if (!body) body = other.AttachedRigidBody();
        if (body) {
            const Vec3 n = UnitOrZero(position - GetTransform().Position());
            const Vec3 velocity = body->Velocity();
            const float speed = std::sqrt(glm::dot(velocity, velocity));
            const Vec3 d = UnitOrZero(velocity);
            body->SetVelocity((d - 2.0f * glm::dot(n, d) * n) * speed);
        }
        engine::Transform& t = zone->GetTransform();
        engine::Tweens::Kill(t, true);
        engine::Tweens::PunchScale(t, Vec3(0.1f), 0.1f, 10, 1.0f);
        if (index.onColorZoneMiss) index.onColorZoneMiss->Raise(&zone->GetObject());
    }
    // The wrong colour: a bounced normal ball, or a bomb of another colour.
    if (type == BallType::Normal || type == BallType::Bomb) {
        if (ball->wrongHitEffectTemplate)
            world.Instantiate(ball->wrongHitEffectTemplate, position, engine::math::Identity());
        if (type == BallType::Bomb) world.Destroy(&object);
    }
}

void SphereLayer::OnDestroy() {
    if (activeBubbleManager) activeBubbleManager->ForgetLayer(*this);
}

void SphereLayer::HitZone(ColorZone* zone) {
    std::erase(colorZones, zone);
    if (!colorZones.empty() || _completed) return;
    MarkCompleted();
    engine::Log::Info("Layer Completed!");
    if (outerSphereLayer) outerSphereLayer->CheckAllZonesForFloating();
}

void SphereLayer::CheckAllZonesForFloating() {
    if (IsIntact()) return;
    // By index over the live list: zones leave it only in delayed calls, never during this walk.
    for (std::size_t i = 0; i < colorZones.size(); ++i) {
        ColorZone* zone = colorZones[i];
        // The core layer has nothing under it: only its small zones fall on their own.
        if (coreLayer && zone->bubblePositions.size() > 7) continue;
        zone->CheckFloating();
    }
}

void SphereLayer::Spawn3PropellerMissiles(const Vec3& position, const engine::Color& color) {
    for (int i = 0; i < 3; ++i) {
        engine::Timers::After(
            0.3f * static_cast<float>(i),
            [this, position, color] {
                const engine::Template& missileTemplate = Index::instance().propellerMissile;
                if (!missileTemplate) {
                    engine::Log::Warning("Spawn3PropellerMissiles: there is no propeller missile template");
                    return;
                }
                engine::Object* missile =
                    GetWorld().Instantiate(missileTemplate, position, engine::math::Identity());
                if (!missile) return;
                PropellerMissiles::SetColor(*missile, color);
                PropellerMissiles::Fly(*missile);
            },
            {this});
    }
}

}  // namespace game
