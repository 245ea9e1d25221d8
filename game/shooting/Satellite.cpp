/*
 * Steers a satellite by two angles and a radius: theta runs round the circle, phi tilts that
 * circle about the z axis, and distance shrinks toward the ring. OnCreate picks a random place,
 * OnStart may swap it for a free one and then throws the transform far out. From there UpdateOrbit
 * moves a target point along the circle and lets the transform ease after it, so the flight in
 * needs no code of its own. The planet's place and radius are read afresh on every update, so the
 * orbit follows a planet that changes size.
 */
#include "game/shooting/Satellite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/TrailRenderer.h"
#include "game/planet/Level.h"
#include "game/state/Index.h"

namespace game {

using engine::Vec3;
namespace math = engine::math;

namespace {
constexpr float kPi = engine::kPi;
// Not yet chosen, in HasFreeStartSide.
constexpr float kNothingChosen = -3.0f;
// The outermost side position that still counts as the back; a gap past it wraps round.
constexpr float kBackWrap = 1.8f;

// Zero counts as positive, so theta = 0 reads as side position 2, the back; a sign of zero would
// turn it into 0, the front.
float Sign(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}
}  // namespace

float Satellite::DegreesToRadians(float degrees) {
    return degrees * kPi / 180.0f;
}

float Satellite::GetSidePositionNormalized() const {
    const float t = theta.Value();
    return (kPi - std::fabs(t)) / (kPi / 2.0f) * Sign(t);
}

// Undoes GetSidePositionNormalized up to a full turn: n = -1 gives 3 * pi / 2, the same direction
// as -pi / 2, which reads back as -1.
void Satellite::SetSidePosition(float n) {
    theta.SetAngle(kPi - n * kPi / 2.0f);
}

float Satellite::ClosestValueToIdeal(float a, float b) {
    return std::fabs(a - kIdealSidePosition) < std::fabs(b - kIdealSidePosition) ? a : b;
}

bool Satellite::HasFreeStartSide(const std::vector<float>& occupied, float& chosen) {
    if (occupied.empty()) {
        chosen = kIdealSidePosition;
        return true;
    }
    // -3 lies outside the side positions, so the exact comparison at the end tells whether a gap
    // was picked. The whole circle measures 4 in side positions, and the 3.8 below is one turn
    // less the clearance: a last satellite at 1.9 lets the first gap start at -1.9.
    chosen = kNothingChosen;
    // The first gap starts at the back of the planet, or wraps round from the last satellite there.
    float prev = occupied.back() > kBackWrap ? occupied.back() - 3.8f : -2.0f;
    // Each gap runs from prev to the clearance short of the next satellite. With a single
    // satellite at -1 the gap is -2 to -1.2, and its end -1.2 is chosen as the one nearer to the
    // ideal.
    for (float p : occupied) {
        const float upper = p - kSideClearance;
        if (prev < upper) {
            if (prev <= kIdealSidePosition && kIdealSidePosition <= upper) {
                chosen = kIdealSidePosition;
                return true;
            }
            const float candidate = ClosestValueToIdeal(prev, upper);
            const bool keep =
                std::fabs(chosen - kIdealSidePosition) < std::fabs(candidate - kIdealSidePosition);
            // The earlier choice stays only when it is strictly nearer, so a tie goes to the later
            // gap.
            if (!keep) chosen = candidate;
        }
        prev = p + kSideClearance;
    }
    return chosen != kNothingChosen;
}

void Satellite::SearchIdealPostion(int ring) {
    std::vector<float> occupied;
    int count = 0;
    for (Satellite* s : GetWorld().FindAll<Satellite>(true)) {
        // A satellite already queued to go must not hold a place or count toward the limit.
        if (s->GetObject().IsDestroyQueued()) continue;
        ++count;
        if (s->SatelliteLayer == ring) occupied.push_back(s->GetSidePositionNormalized());
    }
    // Giving up here leaves layer, direction and angles as they were, so the satellite stays where
    // OnCreate put it.
    if (count > maxSatellitesForSearch) return;
    std::sort(occupied.begin(), occupied.end());
    float chosen = 0.0f;
    if (HasFreeStartSide(occupied, chosen)) {
        SatelliteLayer = ring;
        Direction = 1;
        SetSidePosition(chosen);
        AngleFromMiddle = engine::Random::Int(-45, 45);
        return;
    }
    // The inner ring hands over to the outer one, and the outer one has no successor, so the
    // recursion goes one level deep at most.
    if (ring < 2) {
        SearchIdealPostion(2);
        return;
    }
    engine::Log::Info("Satellite: no room on either ring; the satellite goes");
    GetWorld().Destroy(&GetObject());
}

Satellite::Planet Satellite::CurrentPlanet() {
    if (!level) level = GetWorld().FindFirst<Level>(true);
    Planet planet;
    const Level* l = level.Get();
    if (!l) {
        if (!_warnedNoLevel)
            engine::Log::Warning("Satellite: no level in the scene; orbiting the origin at radius 0");
        // The flag keeps a satellite that updates every frame from repeating the warning.
        _warnedNoLevel = true;
        return planet;
    }
    planet.position = l->GetTransform().Position();
    planet.radius = l->Radius() + (l->HasShield ? kShieldMargin : 0.0f);
    return planet;
}

void Satellite::SetStartPosition() {
    phi.SetAngle(DegreesToRadians(static_cast<float>(AngleFromMiddle)));
    const Planet planet = CurrentPlanet();
    // For a planet radius of 3 on the inner ring this is 104.5. The result only places the
    // transform; the field distance is left alone, so the orbit itself does not start this far
    // out.
    const float rmin = planet.radius + 1.5f + static_cast<float>(AddedInternalLayerDistance()) + 100.0f;
    const float d = std::max(distance - engine::Time::Delta() * adjustToLayerSpeed, rmin);
    engine::Transform& t = GetTransform();
    t.SetPosition(planet.position + d * Vec3(theta.Sin() * phi.Cos(), theta.Sin() * phi.Sin(), theta.Cos()));
    // The rotation is cleared first because the next move is along the satellite's own z axis,
    // which must point away behind the planet.
    t.SetRotation(math::Identity());
    t.Translate(Vec3(0.0f, 0.0f, 1000.0f), engine::Space::Self);
}

void Satellite::OnCreate() {
    SetSidePosition(StartSidePosition);
    // The added turn covers the full circle, so a satellite that does not search starts at a
    // random place on it.
    theta.Add(engine::Random::Real(0.0f, 2.0f * kPi));
    phi.SetAngle(DegreesToRadians(static_cast<float>(AngleFromMiddle)));
    engine::Transform& t = GetTransform();
    if (t.ChildCount() > 0) {
        engine::Object& first = t.GetChild(0)->GetObject();
        trailRenderer = first.GetComponent<engine::TrailRenderer>();
    }
    if (engine::TrailRenderer* trail = trailRenderer.Get()) {
        startTrailSpeed = trail->time;
        // The trail stays off until OnStart, so nothing is drawn before the satellite becomes
        // active.
        trail->GetObject().SetActive(false);
    } else {
        engine::Log::Info(
            engine::Log::Cat("Satellite '", GetObject().name, "': no trail on its first child"));
    }
}

void Satellite::OnStart() {
    startTime = engine::Time::Now();
    currSpeed = introSpeed;
    level = GetWorld().FindFirst<Level>(true);
    if (engine::TrailRenderer* trail = trailRenderer.Get()) trail->GetObject().SetActive(true);
    OnStartCallbacks.Invoke();
    if (searchIdealPositionAtStart) {
        SearchIdealPostion(1);
        // A failed search queues this satellite for destruction, so the rest of the set-up is
        // skipped.
        if (GetObject().IsDestroyQueued()) return;
    }
    if (engine::TrailRenderer* trail = trailRenderer.Get()) {
        // Half an orbit. A satellite authored without speed keeps the trail it came with.
        if (Speed > 0.0f) trail->time = 2.0f * kPi / Speed * 0.5f;
    }
    SetStartPosition();
    // The jump to the start point is not a flight: the trail begins there.
    if (engine::TrailRenderer* trail = trailRenderer.Get()) trail->Clear();
    UpdateOrbit(engine::Time::Delta());
}

void Satellite::OnUpdate() {
    UpdateOrbit(engine::Time::Delta());
}

void Satellite::UpdateOrbit(float dt) {
    phi.SetAngle(DegreesToRadians(static_cast<float>(AngleFromMiddle)));
    const Planet planet = CurrentPlanet();
    // A faster satellite circles further out: radius 3, inner ring and Speed 1 give 5.25. The max
    // below lets distance shrink gradually but lifts it at once when the ring grows past it.
    const float ring =
        planet.radius + 0.25f + 1.5f + static_cast<float>(AddedInternalLayerDistance()) + 0.5f * Speed;
    distance = std::max(distance - dt * adjustToLayerSpeed, ring);
    theta.Add(dt * currSpeed * static_cast<float>(-Direction));
    // The ramp is worked out from the start time on each update, so once a hit has set Speed to
    // zero it ends at zero as well.
    const float now = engine::Time::Now();
    currSpeed =
        introSpeed + (Speed - introSpeed) * std::clamp((now - startTime) / kSpeedRampSeconds, 0.0f, 1.0f);

    const Vec3 orbit = planet.position + Vec3(distance * theta.Sin() * phi.Cos(),
                                              distance * theta.Sin() * phi.Sin() +
                                                  sineAmplitude * std::sin(sineFrequency * now),
                                              distance * theta.Cos());
    engine::Transform& t = GetTransform();
    const Vec3 from = t.Position();
    // Covers a share of the remaining gap, a tenth at a step of 0.02 seconds; the clamp keeps a
    // long frame from overshooting the target point.
    const Vec3 moved = from + (orbit - from) * std::clamp(5.0f * dt, 0.0f, 1.0f);
    t.SetPosition(moved);
    const Vec3 ahead = orbit - moved;
    // Normalizing a zero vector would give an invalid rotation, so a satellite already at its
    // target point keeps the way it faces.
    if (glm::dot(ahead, ahead) > 1e-12f) {
        const engine::Quat look = math::LookRotation(glm::normalize(ahead));
        t.SetRotation(math::Slerp(t.Rotation(), look, std::clamp(3.0f * dt, 0.0f, 1.0f)));
    }
}

void Satellite::OnTriggerEnter(engine::Collider& other) {
    engine::Object& body = other.GetObject();
    // Colliders whose own object has no rigid body pass through without counting as a hit.
    if (!body.GetComponent<engine::RigidBody>()) return;
    Speed = 0.0f;
    currSpeed = 0.0f;
    GetWorld().Destroy(&body);
    OnHit.Invoke();
    Index::instance().satelliteHitEvent->Raise();
}

}  // namespace game
