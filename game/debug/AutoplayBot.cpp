#include "game/debug/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/input/PointerEvent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/planet/ActiveBubbleManager.h"
#include "game/planet/Bubble.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/SphereLayer.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/ColorSwitcher.h"
#include "game/shooting/Shield.h"
#include "game/shooting/ShieldPart.h"
#include "game/state/Index.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

// How far off the planned aim the ball may fly and still strike the same zone, for the robustness test.
constexpr float kAimSlack = 0.35f;
// A bubble faces the launcher when its outward normal turns this much toward it.
constexpr float kFacing = 0.25f;
// Candidate bubbles tried per zone.
constexpr std::size_t kBubblesPerZone = 8;

void Press(engine::PointerPhase phase, const Vec2& at) {
    engine::Input::Inject(engine::PointerEvent{phase, at.x, at.y, 0, true});
}

}  // namespace

void AutoplayBot::OnCreate() {
    if (!launcher) launcher = GetWorld().FindFirst<BallShooter>(true);
    if (!level) level = GetWorld().FindFirst<Level>(true);
    Index& index = Index::instance();
    index.onColorZoneHit->AddListener([this](engine::Object*) { ++_tally.zonesHit; }, this);
    index.onColorZoneIndirectHit->AddListener([this](engine::Object*) { ++_tally.zonesFallen; }, this);
    index.onColorZoneMiss->AddListener([this](engine::Object*) { ++_tally.bounces; }, this);
    index.onMissEvent->AddListener([this] { ++_tally.misses; }, this);
    if (BallShooter* shooter = launcher.Get())
        shooter->onShootEvent->AddListener([this] { ++_tally.shots; }, this);
}

ShotFlight AutoplayBot::Flight() const {
    ShotFlight flight;
    const BallShooter* shooter = launcher.Get();
    if (!shooter) return flight;
    flight.start = shooter->ShootPosition();
    flight.gravity = engine::Physics::Gravity();
    flight.step = engine::Time::FixedDelta();
    float mass = 1.0f;
    if (const Ball* ball = shooter->CurrentBall()) {
        if (const engine::RigidBody* rb = ball->rb.Get()) {
            mass = rb->Mass();
            flight.drag = rb->Drag();
        }
        if (const auto* sphere = ball->GetObject().GetComponent<engine::SphereCollider>())
            flight.ballRadius = sphere->WorldRadius();
    }
    // The shot's force acts for one physics step.
    const float impulse = BallShooter::kShotForceFactor * flight.step / std::max(0.0001f, mass);
    flight.speed = (shooter->shootForce + 0.6f * shooter->targetDistance) * impulse;
    flight.lift = Vec3(0.0f, shooter->additionalUpwardForce * impulse, 0.0f);
    return flight;
}

ShotScene AutoplayBot::Snapshot() const {
    ShotScene scene;
    scene.spinAxis = _spinAxis;
    scene.spinRate = _spinRate;
    const Level* l = level.Get();
    if (!l) return scene;
    scene.centre = l->GetTransform().Position();
    const auto& layers = l->GetSphereLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const SphereLayer* layer = *it;
        if (!layer || layer->Completed() || !layer->GetObject().ActiveInHierarchy()) continue;
        ShotScene::Layer out;
        const engine::SphereCollider* trigger = layer->collider.Get();
        out.triggerRadius = trigger ? trigger->WorldRadius() : layer->radius + SphereLayer::kTriggerMargin;
        for (const ColorZone* zone : layer->colorZones) {
            if (!zone || zone->Exploded || !zone->GetObject().ActiveSelf()) continue;
            ShotScene::Zone z;
            z.zone = zone;
            z.color = zone->color;
            z.bubbles.reserve(zone->Bubbles().size());
            for (const Bubble* b : zone->Bubbles()) z.bubbles.push_back(b->Position());
            ShotScene::Measure(z);
            out.zones.push_back(std::move(z));
        }
        scene.layers.push_back(std::move(out));
    }
    // The shield's parts stand in the way; they turn with their shield.
    if (const Shield* shield = GetWorld().FindFirst<Shield>()) {
        scene.obstacleCentre = shield->GetTransform().Position();
        const Vec3 spin(shield->rotationSpeed.x, shield->rotationSpeed.y, 0.0f);
        if (glm::length(spin) > 0.0f) {
            scene.obstacleSpinAxis = glm::normalize(spin);
            scene.obstacleSpinRate = glm::radians(glm::length(spin));
        }
        for (const ShieldPart* part : GetWorld().FindAll<ShieldPart>()) {
            for (const engine::BoxCollider* box : part->GetObject().GetComponents<engine::BoxCollider>()) {
                if (!box->Enabled()) continue;
                const engine::Transform& t = part->GetTransform();
                ShotScene::Obstacle o;
                o.centre = t.TransformPoint(box->Center());
                o.rotation = t.Rotation();
                o.halfSize = 0.5f * box->Size() * t.LossyScale();
                o.breakable = part->isGlass;
                scene.obstacles.push_back(o);
            }
        }
    }
    return scene;
}

std::optional<Vec2> AutoplayBot::PointerFor(const Vec3& aimTarget, const Vec2& press) const {
    const BallShooter* shooter = launcher.Get();
    if (!shooter) return std::nullopt;
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    // The aim point's x follows the pointer's x only, its y the pointer's y only, both rising: solve
    // each by halving.
    auto solve = [&](float lo, float hi, float want, auto component) -> std::optional<float> {
        if (want < component(lo) || want > component(hi)) return std::nullopt;
        for (int i = 0; i < 40; ++i) {
            const float mid = 0.5f * (lo + hi);
            (component(mid) < want ? lo : hi) = mid;
        }
        return 0.5f * (lo + hi);
    };
    const auto x = solve(1.0f, w - 1.0f, aimTarget.x,
                         [&](float px) { return shooter->AimTargetFor(Vec2(px, press.y), press).x; });
    const float bottom = BallShooter::kCancelStrip * h + 2.0f;
    const auto y = solve(bottom, h - 1.0f, aimTarget.y,
                         [&](float py) { return shooter->AimTargetFor(Vec2(press.x, py), press).y; });
    if (!x || !y) return std::nullopt;
    return Vec2(*x, *y);
}

std::optional<AutoplayBot::Plan> AutoplayBot::PlanShot(Effort effort) const {
    const BallShooter* shooter = launcher.Get();
    const Ball* ball = shooter ? shooter->CurrentBall() : nullptr;
    if (!ball) return std::nullopt;
    const ShotScene scene = Snapshot();
    const ShotFlight flight = Flight();
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    // Press in the open middle of the screen, between the planet and the launcher.
    const Vec2 press(0.5f * w, 0.3f * h);

    struct Candidate {
        Plan plan;
        int score = -1;
    };
    Candidate best;
    for (std::size_t l = 0; l < scene.layers.size(); ++l) {
        for (const ShotScene::Zone& zone : scene.layers[l].zones) {
            if (!ball->IsSpecial() && !(zone.color == ball->color)) continue;
            // The zone's bubbles that face the launcher, those deepest inside the zone first.
            std::vector<Vec3> facing;
            for (const Vec3& b : zone.bubbles) {
                const Vec3 normal = glm::normalize(b - scene.centre);
                const Vec3 toLauncher = glm::normalize(flight.start - b);
                if (effort != Effort::Facing || glm::dot(normal, toLauncher) > kFacing) facing.push_back(b);
            }
            if (facing.empty()) continue;
            Vec3 mean(0.0f);
            for (const Vec3& b : facing) mean += b;
            mean /= static_cast<float>(facing.size());
            std::sort(facing.begin(), facing.end(), [&](const Vec3& a, const Vec3& b) {
                return glm::length(a - mean) < glm::length(b - mean);
            });
            const std::size_t stride = std::max<std::size_t>(1, facing.size() / (kBubblesPerZone * 2));
            for (std::size_t i = 0, tried = 0; i < facing.size() && tried < kBubblesPerZone;
                 i += stride, ++tried) {
                const auto aim = ShotPlanner::AimThrough(scene, flight, facing[i]);
                if (!aim) continue;
                const auto release = PointerFor(aim->target, press);
                if (!release) continue;
                const Vec3 direction = shooter->AimDirectionFor(*release, press);
                const auto strike = ShotPlanner::FirstStrike(scene, flight, direction, ball->color);
                if (effort != Effort::Guess && (!strike || strike->zone != zone.zone)) continue;
                // Even a guess never throws a ball at metal.
                if (strike && strike->obstacle && !strike->obstacle->breakable) continue;
                // A shot that still strikes the zone when it flies a little off is worth more.
                int score = strike && strike->zone == zone.zone ? 10 : 0;
                for (const Vec2 off :
                     {Vec2(kAimSlack, 0), Vec2(-kAimSlack, 0), Vec2(0, kAimSlack), Vec2(0, -kAimSlack)}) {
                    const Vec3 d = glm::normalize(aim->target + Vec3(off, 0.0f) - flight.start);
                    const auto s = ShotPlanner::FirstStrike(scene, flight, d, ball->color);
                    if (s && s->zone == zone.zone) score += 10;
                }
                score -= static_cast<int>(l);  // the outer layers first
                if (score > best.score) best = Candidate{Plan{press, *release, zone.zone, facing[i]}, score};
                if (score >= 50) break;
            }
            if (best.score >= 50 && l == 0) return best.plan;
        }
    }
    if (best.score < 0) return std::nullopt;
    return best.plan;
}

bool AutoplayBot::BallInFlight() const {
    const BallShooter* shooter = launcher.Get();
    for (const Ball* ball : GetWorld().FindAll<Ball>()) {
        if (shooter && (ball == shooter->CurrentBall() || ball == shooter->_replacedBall.Get())) continue;
        if (ball->isActiveAndReadyToHit) return true;
    }
    return false;
}

bool AutoplayBot::ReadyToShoot() const {
    const BallShooter* shooter = launcher.Get();
    const Level* l = level.Get();
    if (!shooter || !l || !l->IsReady || l->IsCompleted()) return false;
    if (!shooter->GetObject().ActiveInHierarchy() || !shooter->isPlaying || shooter->isAiming) return false;
    if (!shooter->CurrentBall() || shooter->_ballAnimating) return false;
    if (l->IntroSequence().IsPlaying()) return false;
    if (engine::Time::Now() - _lastShotTime < settleSeconds) return false;
    return !BallInFlight();
}

void AutoplayBot::TrackSpin() {
    const Level* l = level.Get();
    if (!l || l->GetSphereLayers().empty()) return;
    const SphereLayer* outer = l->GetSphereLayers().back();
    const engine::Transform* root = outer ? outer->BubblesRoot() : nullptr;
    if (!root) return;
    const float now = engine::Time::Now();
    _turns.emplace_back(now, root->Rotation());
    while (_turns.size() > 12) _turns.pop_front();
    if (_turns.size() < 2) return;
    const auto& [t0, q0] = _turns.front();
    const auto& [t1, q1] = _turns.back();
    const float dt = t1 - t0;
    if (dt <= 0.0f) return;
    engine::Quat delta = q1 * glm::inverse(q0);
    if (delta.w < 0.0f) delta = -delta;
    const float angle = 2.0f * std::acos(std::clamp(delta.w, -1.0f, 1.0f));
    const Vec3 axis(delta.x, delta.y, delta.z);
    const float len = glm::length(axis);
    if (angle < 1e-5f || len < 1e-6f) {
        _spinRate = 0.0f;
        return;
    }
    _spinAxis = axis / len;
    _spinRate = angle / dt;
}

void AutoplayBot::BeginDrag(const Plan& plan) {
    _plan = plan;
    _dragFrame = 0;
    _state = State::Dragging;
}

void AutoplayBot::TapSwitcher() {
    const BallShooter* shooter = launcher.Get();
    const ColorSwitcher* switcher = shooter ? shooter->colorSwitcher.Get() : nullptr;
    const engine::Object* tap = switcher ? switcher->tapArea.Get() : nullptr;
    engine::Object* uiCameraObject = GetWorld().FindByTag(engine::PointerDispatcher::kUICameraTag);
    const engine::Camera* ui = uiCameraObject ? uiCameraObject->GetComponent<engine::Camera>() : nullptr;
    if (!tap || !ui || !switcher->GetObject().ActiveInHierarchy() || shooter->NoSwitch()) return;
    const Vec2 at(ui->WorldToScreenPoint(tap->GetTransform().Position()));
    Press(engine::PointerPhase::Down, at);
    Press(engine::PointerPhase::Up, at);
}

void AutoplayBot::OnUpdate() {
    TrackSpin();
    if (const Level* l = level.Get(); l && l->_activeBubbleManager)
        _tally.maxBubblesInAir = std::max(_tally.maxBubblesInAir, l->_activeBubbleManager->maxBubbles);

    if (!plays) return;
    if (_state == State::Dragging) {
        // Press, drag toward the release point, let go there.
        if (_dragFrame == 0) {
            Press(engine::PointerPhase::Down, _plan.press);
        } else if (_dragFrame < dragFrames) {
            const float k = static_cast<float>(_dragFrame) / static_cast<float>(dragFrames);
            Press(engine::PointerPhase::Move, _plan.press + (_plan.release - _plan.press) * k);
        } else {
            Press(engine::PointerPhase::Move, _plan.release);
            Press(engine::PointerPhase::Up, _plan.release);
            _state = State::Waiting;
            _lastShotTime = engine::Time::Now();
            _waitingSince = -1.0f;
            _switches = 0;
        }
        ++_dragFrame;
        return;
    }

    if (!ReadyToShoot()) return;
    if (auto plan = PlanShot()) {
        BeginDrag(*plan);
        return;
    }
    const float now = engine::Time::Now();
    if (_waitingSince < 0.0f) _waitingSince = now;
    const float waited = now - _waitingSince;
    // Nothing in reach: let the planet turn a while, try the other ball, look harder, and at last
    // take the best guess rather than wait for ever.
    if (waited > patienceSeconds * static_cast<float>(1 + 3 * _switches) && _switches < 2) {
        ++_switches;
        TapSwitcher();
        _lastShotTime = now;  // give the swap a moment
        return;
    }
    if (waited > 2.0f * patienceSeconds) {
        if (auto plan = PlanShot(Effort::AnyBubble)) {
            BeginDrag(*plan);
            return;
        }
    }
    if (waited > 8.0f * patienceSeconds)
        if (auto plan = PlanShot(Effort::Guess)) BeginDrag(*plan);
}

}  // namespace game
