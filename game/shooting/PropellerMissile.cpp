/*
 * Sends a missile up to a hover point before the camera and then round the planet into a colour
 * zone it has reserved. Fly chooses the zone and builds the whole tween sequence at launch; the
 * sequence's callbacks start the hover, then call Dive and Arrive. OnUpdate works beside it: it
 * follows the camera during the hover, tilts the missile, and gives up if the zone explodes during
 * the dive. Reserved zones and side counts are shared between missiles, so Arrive, Pop and
 * OnDestroy each release the reservation through ForgetTarget.
 */
#include "game/shooting/PropellerMissile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/planet/Bubble.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/PropellerMissiles.h"
#include "game/planet/SphereLayer.h"

namespace game {

using engine::Vec3;

namespace {

const Vec3 kWorldUp(0.0f, 1.0f, 0.0f);
const Vec3 kWorldRight(1.0f, 0.0f, 0.0f);

Vec3 UnitOrZero(const Vec3& v) {
    const float length = std::sqrt(glm::dot(v, v));
    return length < 0.00001f ? Vec3(0.0f) : v / length;
}

// Out to `reach` from the centre when the point lies nearer.
Vec3 PushOut(const Vec3& point, const Vec3& centre, float reach) {
    // With the centre at the origin and a reach of 12, the point (0, 3, 4) at distance 5 moves out
    // to (0, 7.2, 9.6).
    const Vec3 d = point - centre;
    const float distance = std::sqrt(glm::dot(d, d));
    if (distance >= reach) return point;
    // A point at the centre has no outward direction, so up is used.
    if (distance < 0.00001f) return centre + kWorldUp * reach;
    return centre + d / distance * reach;
}

// The planet a zone belongs to: its level's centre and radius, or its own layer's without a level.
void PlanetOf(const ColorZone& zone, Vec3& centre, float& radius) {
    const SphereLayer* layer = zone.sphereLayer;
    const Level* level = layer ? layer->level : nullptr;
    if (level) {
        centre = level->GetTransform().Position();
        radius = level->Radius();
    } else if (layer) {
        centre = layer->GetTransform().Position();
        radius = layer->radius;
    } else {
        // With radius 0 the dive's reach, offset and clearance all become zero, and its middle
        // point is the zone's own position.
        centre = zone.GetTransform().Position();
        radius = 0.0f;
    }
}

void PlayOrRemove(engine::FeedbackPlayer* feedback, engine::Object& missile) {
    // The feedback's last step removes the missile; without one it goes at once, so that nothing
    // waits for a missile that would never leave.
    if (feedback && feedback->GetObject().ActiveInHierarchy())
        feedback->Play(missile.GetTransform().Position());
    else
        missile.GetWorld().Destroy(&missile);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Shared state

void PropellerMissile::ResetSharedState() {
    targetedColorZones.clear();
    leftSideCount = 0;
    rightSideCount = 0;
    launched = 0;
    _sharedLevel.Reset();
    _sharedLevelSet = false;
}

bool PropellerMissile::IsTargeted(const ColorZone* zone) {
    return std::any_of(targetedColorZones.begin(), targetedColorZones.end(),
                       [zone](const engine::Ref<ColorZone>& z) { return z.Get() == zone; });
}

void PropellerMissile::ResetSharedStateForNewLevel() {
    Level* current = GetWorld().FindFirst<Level>(true);
    // The flag is needed because an empty _sharedLevel can mean both that nothing was launched yet
    // and that the level has gone. With it the first launch resets the state even when no level is
    // found.
    if (!_sharedLevelSet || _sharedLevel.Get() != current) {
        ResetSharedState();
        _sharedLevel = current;
        _sharedLevelSet = true;
    }
    // Zones that are gone can never be chased again.
    std::erase_if(targetedColorZones, [](const engine::Ref<ColorZone>& z) { return !z.Get(); });
}

int PropellerMissile::CountInScene(const engine::World& world) {
    return static_cast<int>(world.FindAll<PropellerMissile>(true).size());
}

void PropellerMissile::ConnectPlanet() {
    // Handlers already set are kept, so constructing further missiles changes nothing. The lambdas
    // capture nothing and therefore do not depend on the missile that installed them.
    if (!PropellerMissiles::countInScene)
        PropellerMissiles::countInScene = [](engine::World& world) { return CountInScene(world); };
    if (!PropellerMissiles::setColor)
        PropellerMissiles::setColor = [](engine::Object& missile, const engine::Color& color) {
            if (auto* m = missile.GetComponent<PropellerMissile>())
                m->SetColor(color);
            else
                engine::Log::Warning("PropellerMissiles: the missile template has no PropellerMissile");
        };
    if (!PropellerMissiles::fly)
        PropellerMissiles::fly = [](engine::Object& missile) {
            if (auto* m = missile.GetComponent<PropellerMissile>()) m->Fly();
        };
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

PropellerMissile::PropellerMissile() {
    ConnectPlanet();
}

void PropellerMissile::OnCreate() {
    if (!mainCamera) mainCamera = engine::Camera::Main();
}

void PropellerMissile::OnStart() {
    // Gives OnUpdate a real starting point, so the first speed is not measured from a place the
    // missile never was.
    previousPosition = GetTransform().Position();
    isHovering = false;
    mainCamera = engine::Camera::Main();
}

void PropellerMissile::OnDestroy() {
    // The sequence's callbacks hold this missile's pointer, so none may run after it is gone.
    sequence.Kill();
    ForgetTarget();
}

engine::Camera* PropellerMissile::Cam() {
    if (!mainCamera) mainCamera = engine::Camera::Main();
    return mainCamera.Get();
}

Vec3 PropellerMissile::HoverPoint() const {
    // Being const, this cannot store a camera it finds, unlike Cam. The result moves and turns
    // with the camera, but hoverOffset is added in world axes.
    const engine::Camera* camera = mainCamera.Get();
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return GetTransform().Position();
    const engine::Transform& c = camera->GetTransform();
    return c.Position() + kHoverDistance * c.Forward() + hoverOffset;
}

void PropellerMissile::SetColor(const engine::Color& color) {
    engine::MeshRenderer* renderer = ballRenderer.Get();
    if (!renderer) return;
    // Fly may have put the rainbow material on. The ball material has to return first, so that the
    // colour goes onto it.
    if (ballMaterial) renderer->SetSharedMaterial(ballMaterial);
    renderer->OwnMaterial()->SetColor(color);
}

void PropellerMissile::ForgetTarget() {
    // A zone that has already gone can no longer be matched here; its empty entry remains until
    // the next launch sweeps the list.
    if (ColorZone* zone = targetColorZone.Get())
        std::erase_if(targetedColorZones,
                      [zone](const engine::Ref<ColorZone>& z) { return z.Get() == zone; });
    targetColorZone.Reset();
}

// ---------------------------------------------------------------------------------------------------
// The target

ColorZone* PropellerMissile::GetRandomColorZoneTarget() const {
    std::vector<ColorZone*> candidates;
    for (ColorZone* zone : GetWorld().FindAll<ColorZone>())
        if (!zone->Exploded && !IsTargeted(zone)) candidates.push_back(zone);
    if (candidates.empty()) return nullptr;

    // The outermost layer that still has a free zone (the first such layer met on a tie).
    auto radiusOf = [](const SphereLayer* layer) { return layer ? layer->radius : 0.0f; };
    const SphereLayer* outer = candidates.front()->sphereLayer;
    for (const ColorZone* zone : candidates)
        if (radiusOf(zone->sphereLayer) > radiusOf(outer)) outer = zone->sphereLayer;
    std::vector<ColorZone*> group;
    // Layers are compared by identity, so zones of another layer with the same radius are left
    // out.
    for (ColorZone* zone : candidates)
        if (zone->sphereLayer == outer) group.push_back(zone);

    const engine::Camera* camera = mainCamera.Get();
    if (!camera) camera = engine::Camera::Main();
    std::vector<ColorZone*> visible;
    if (camera) {
        const engine::Transform& c = camera->GetTransform();
        for (ColorZone* zone : group) {
            const Bubble* b = zone->getRandomBubble();
            // One random bubble stands for the whole zone, and it only has to lie in front of the
            // camera. Neither the edges of the screen nor the planet in between is considered.
            if (b && c.InverseTransformPoint(b->Position()).z > 0.0f) visible.push_back(zone);
        }
    }
    // This also covers the case without a camera, which leaves the list empty; past this point the
    // camera is not null.
    if (visible.empty())
        return group[static_cast<std::size_t>(engine::Random::Int(0, static_cast<int>(group.size())))];

    const Vec3 eye = camera->GetTransform().Position();
    ColorZone* best = nullptr;
    float bestDistance = 0.0f;
    for (ColorZone* zone : visible) {
        // This can be a different bubble from the one tested above, so null is checked again, and
        // the nearest zone can change from one call to the next.
        const Bubble* b = zone->getRandomBubble();
        if (!b) continue;
        const float distance = glm::length(b->Position() - eye);
        if (!best || distance < bestDistance) {
            best = zone;
            bestDistance = distance;
        }
    }
    return best ? best : visible.front();
}

// ---------------------------------------------------------------------------------------------------
// The flight

bool PropellerMissile::DoesLineSegmentIntersectSphere(const Vec3& start, const Vec3& end, const Vec3& centre,
                                                      float radius) {
    // Solves |start + t * d - centre| = radius for t and accepts a root between 0 and 1. From (-3,
    // 0, 0) to (3, 0, 0) with radius 1 around the origin, a = 36, b = -36 and c = 8 give t = 1/3
    // and 2/3, so it hits. A segment wholly inside the sphere crosses no surface and counts as a
    // miss.
    const Vec3 d = end - start;
    const Vec3 f = start - centre;
    const float a = glm::dot(d, d);
    const float b = 2.0f * glm::dot(f, d);
    const float c = glm::dot(f, f) - radius * radius;
    if (a <= 0.0f) return false;  // a point is no segment
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f) return false;
    const float root = std::sqrt(discriminant);
    const float t1 = (-b - root) / (2.0f * a);
    const float t2 = (-b + root) / (2.0f * a);
    if (t1 >= 0.0f && t1 <= 1.0f) return true;
    return t2 >= 0.0f && t2 <= 1.0f;
}

Vec3 PropellerMissile::DivePerpendicular(const Vec3& H, const Vec3& B, const Vec3& O, float R) {
    const Vec3 dir = UnitOrZero(B - O);
    const Vec3 P = O + dir * R * kDiveStartReach;
    // The result is horizontal and at right angles to the way from the hover point. If that way
    // runs straight up or down the cross product vanishes, and the dive gets no sideways offset.
    return UnitOrZero(glm::cross(P - H, kWorldUp));
}

Vec3 PropellerMissile::DiveMiddlePoint(const Vec3& H, const Vec3& B, const Vec3& O, float R,
                                       const Vec3& offset) {
    const Vec3 dir = UnitOrZero(B - O);
    float k = kDiveStartReach;
    // The sideways offset can bring the point too near the planet, so the push outward comes after
    // it is added.
    Vec3 M = PushOut(O + dir * R * k + offset, O, kDiveClearance * R);
    for (int raise = 0; raise < kDiveRaises; ++raise) {
        // Both legs, hover point to middle and middle to bubble, must miss the planet. Otherwise
        // the middle point moves farther out and is tried again; after the last raise it is used
        // without another test.
        if (!DoesLineSegmentIntersectSphere(H, M, O, R) && !DoesLineSegmentIntersectSphere(M, B, O, R)) break;
        k += kDiveReachStep;
        M = PushOut(O + dir * R * k + offset, O, kDiveClearance * R);
    }
    return M;
}

void PropellerMissile::Fly() {
    if (isPopped) return;
    ResetSharedStateForNewLevel();
    // Counts launches that find no target as well, since it comes before the choice of zone.
    ++launched;
    engine::MeshRenderer* renderer = ballRenderer.Get();
    if (renderer && rainbowMaterial) renderer->SetSharedMaterial(rainbowMaterial);

    ColorZone* zone = GetRandomColorZoneTarget();
    if (!zone) {
        // With no free zone the missile removes itself here, before it reserves anything or takes
        // a hover slot.
        Pop();
        return;
    }
    targetColorZone = zone;
    // Reserved from launch on, so missiles launched later pick other zones.
    targetedColorZones.emplace_back(zone);
    IsFlying = true;
    if (engine::FeedbackPlayer* f = flyToCameraFeedback.Get()) f->Play(GetTransform().Position());
    const Bubble* centre = zone->GetCenterBubble();

    // The side of the screen it starts on decides the side it hovers on; each side's missiles take
    // its three slots in turn.
    engine::Transform& t = GetTransform();
    const Vec3 S = t.Position();
    engine::Camera* camera = Cam();
    const bool left = camera && camera->WorldToViewportPoint(S).x < 0.5f;
    int& count = left ? leftSideCount : rightSideCount;
    // The fourth missile on a side shares the first one's slot, as 3 % 3 is 0 again.
    hoverOffset = (left ? LeftSlots : RightSlots)[static_cast<std::size_t>(count % 3)];
    ++count;
    // Must follow the choice of slot, because HoverPoint adds hoverOffset.
    const Vec3 H = HoverPoint();

    // Thrown out to its own side on the way up.
    const float side = left ? -1.0f : 1.0f;
    const float r = engine::Random::Real(4.0f, 5.0f);
    // For a start at x = -3 and a hover point at x = -2 on the left, the midpoint is -2.5, and a
    // throw of 4.5 takes the path out to x = -7.
    const Vec3 rise = (S + H) * 0.5f + 2.0f * kWorldUp + side * r * kWorldRight;

    // Without a centre bubble both points remain the hover point, so the last path leads there and
    // Arrive hits the zone from that place.
    std::vector<Vec3> dive{H, H};
    if (centre) {
        Vec3 O;
        float R = 0.0f;
        PlanetOf(*zone, O, R);
        // Read once at launch: the dive goes to this point even if the bubble has moved by then.
        const Vec3 B = centre->Position();
        // The curve swings out sideways by 0.6 to 1 radius, 6 to 10 units for a radius of 10, and
        // the sign picks the side at random.
        const float m = engine::Random::Real(0.6f * R, R);
        const float sign = engine::Random::Value() < 0.5f ? 1.0f : -1.0f;
        const Vec3 offset = DivePerpendicular(H, B, O, R) * m * sign;
        dive = {DiveMiddlePoint(H, B, O, R, offset), B};
    }

    engine::PathOptions path;  // full 3D, ten subdivisions per segment
    sequence = engine::Tweens::NewSequence();
    // The order carries the logic: rise, hover, Dive, the dive path, Arrive. Dive is a callback
    // placed before the last path, so the missile changes colour as it sets off and not when it
    // lands.
    sequence.Append(engine::Tweens::Path(t, {rise, H}, kRiseSeconds, path).SetEase(engine::Ease::InOutQuad))
        .AppendCallback([this] { isHovering = true; })
        .AppendInterval(kHoverSeconds)
        .AppendCallback([this] { Dive(); })
        .Append(engine::Tweens::Path(t, dive, kDiveSeconds, path).SetEase(engine::Ease::InExpo))
        .OnComplete([this] { Arrive(); })
        .SetTarget(this);
    waitingForTarget = true;
}

void PropellerMissile::Dive() {
    // The dive keeps the combo going: the missile's own hit lands within the combo time.
    ColorZone::LastColorZoneHit = engine::Time::Now();
    // From here on OnUpdate pops the missile as soon as its zone explodes.
    waitingForTarget = false;
    if (engine::FeedbackPlayer* f = flyToTargetFeedback.Get()) f->Play(GetTransform().Position());
    isHovering = false;
    if (ColorZone* zone = targetColorZone.Get()) SetColor(zone->color);
}

void PropellerMissile::Arrive() {
    ColorZone* zone = targetColorZone.Get();
    if (!zone || zone->Exploded) {
        // Its zone went while it dived (or took the zone's object with it).
        Pop();
        return;
    }
    zone->DirectHit(GetTransform().Position(), nullptr);
    // DirectHit can leave the zone exploded. Dropping the target now keeps OnUpdate from popping a
    // missile that has arrived and playing the second feedback over the hit.
    ForgetTarget();
    PlayOrRemove(hitFeedback.Get(), GetObject());
}

void PropellerMissile::Pop() {
    if (isPopped) return;
    // Set before anything else, so another call returns at once and Fly and OnUpdate leave the
    // missile alone while its last feedback plays.
    isPopped = true;
    isHovering = false;
    sequence.Pause();
    sequence.Kill();
    // Ends tweens running on the transform too, so nothing moves the missile during its feedback.
    engine::Tweens::Kill(GetTransform());
    ForgetTarget();
    PlayOrRemove(noTargetFeedback.Get(), GetObject());
}

void PropellerMissile::OnUpdate() {
    if (isPopped) return;
    engine::Transform& t = GetTransform();
    const float dt = engine::Time::Delta();
    // The sequence is in its interval now and does not move the missile, so it is eased after the
    // hover point as the camera moves. The clamp keeps a long frame from overshooting.
    if (isHovering)
        t.SetPosition(t.Position() +
                      (HoverPoint() - t.Position()) * std::clamp(kHoverFollow * dt, 0.0f, 1.0f));
    if (!IsFlying) return;
    const Vec3 p = t.Position();
    // A frame without elapsed time counts as standing still and avoids a division by zero.
    const float speed = dt > 0.0f ? glm::length(p - previousPosition) / dt : 0.0f;
    previousPosition = p;
    // It tilts forward with speed and wags from side to side; it does not point along its path.
    const float pitch = std::clamp(3.0f * speed, 0.0f, 45.0f);
    // It swings 50 degrees to each side about every 1.26 s. The angle comes from the shared clock,
    // so missiles in flight wag in step.
    const float yaw = 50.0f * std::sin(5.0f * engine::Time::Now());
    const engine::Quat aim = engine::math::FromEuler(Vec3(pitch, yaw, 0.0f));
    t.SetRotation(engine::math::Slerp(t.Rotation(), aim, std::clamp(10.0f * dt, 0.0f, 1.0f)));
    // During the rise and hover an exploded zone is ignored, and the missile gives up only once
    // the dive has begun. A zone that has vanished altogether is left for Arrive to notice.
    if (!waitingForTarget) {
        const ColorZone* zone = targetColorZone.Get();
        if (zone && zone->Exploded) Pop();
    }
}

}  // namespace game
