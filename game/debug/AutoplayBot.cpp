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
#include "game/planet/BubbleRock.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Core.h"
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
// A planned strike must hold with the ball's own colour's contact this much narrower and every other
// colour's this much wider: a graze decided within one physics step may go either way.
constexpr float kContactMargin = 0.15f;
// How long after the last pop (or the moment a falling zone goes) the planet counts as settled.
constexpr float kFallSettleSeconds = 0.45f;
// After a ball aimed at a zone bounced off another, the zone is left alone for this many shots.
constexpr int kDistrustShots = 3;
// A bubble faces the launcher when its outward normal turns this much toward it.
constexpr float kFacing = 0.25f;
// Candidate bubbles tried per zone.
constexpr std::size_t kBubblesPerZone = 8;
// A shot that still strikes its target with every one of the four slack aims scores this.
constexpr int kSureScore = 50;
// Zones in the way of the revealed core are worth this much more.
constexpr int kBlockingBonus = 30;
// Aims tried at the core: its centre, then about it by this share of its radius.
constexpr float kCoreAimSpread = 0.5f;
// Switches while waiting for one shot (the colours only swap back and forth).
constexpr int kMaxSwitches = 4;
// After a tap on the special-ball bar, the time the launcher takes to bring the ball.
constexpr float kSpecialSwapSeconds = 0.5f;
// A switch is worth it when the other ball's chance comes this much sooner.
constexpr float kSwitchGain = 0.75f;
// Glass panes counted for a deliberate break: aims tried per zone.
constexpr std::size_t kGlassAimsPerZone = 4;
// Fewer live zones than this make a planet small: glass is broken there only after a long wait.
constexpr int kFewZones = 8;
// A shield plate is where it belongs when its distance from the shield's centre is the layout's
// radius within this much (template units); otherwise it is still flying in.
constexpr float kPlacedSlack = 0.05f;

void Press(engine::PointerPhase phase, const Vec2& at) {
    engine::Input::Inject(engine::PointerEvent{phase, at.x, at.y, 0, true});
}

}  // namespace

void AutoplayBot::OnCreate() {
    if (!launcher) launcher = GetWorld().FindFirst<BallShooter>(true);
    if (!level) level = GetWorld().FindFirst<Level>(true);
    if (BallShooter* shooter = launcher.Get()) _special.Attach(*shooter, this);
    Index& index = Index::instance();
    index.onColorZoneHit->AddListener([this](engine::Object*) { ++_tally.zonesHit; }, this);
    index.onColorZoneIndirectHit->AddListener([this](engine::Object*) { ++_tally.zonesFallen; }, this);
    index.onColorZoneMiss->AddListener(
        [this](engine::Object*) {
            ++_tally.bounces;
            // The ball aimed at that zone met another: the planner misjudges the way to it for now.
            if (_plan.zone) _distrusted.emplace_back(_plan.zone, kDistrustShots);
        },
        this);
    index.onMissEvent->AddListener([this] { ++_tally.misses; }, this);
    index.shieldHitGlassEvent->AddListener([this] { ++_tally.glassBroken; }, this);
    index.coreHitEvent->AddListener([this] { ++_tally.coreHits; }, this);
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

float AutoplayBot::LaunchLead() const {
    // The drag's frames, the frame in which the launcher reads the release, and the frame whose
    // physics step sets the ball going.
    const float frame = std::max(engine::Time::UnscaledDelta(), 1.0f / 240.0f);
    return static_cast<float>(dragFrames + 2) * frame;
}

ShotScene AutoplayBot::Snapshot() const {
    ShotScene scene;
    scene.spinAxis = _planetSpin.axis;
    scene.spinRate = _planetSpin.rate;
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
            bool anyRock = false;
            // Where the zone's contact test finds its bubbles: a bubble's own object when it has
            // one, else its place under the layer's turning root.
            const engine::Transform* root = layer->BubblesRoot();
            const engine::Mat4 toWorld = root ? root->LocalToWorldMatrix() : engine::Mat4(1.0f);
            for (const Bubble* b : zone->Bubbles()) {
                const engine::Object* own = b->SceneObject();
                z.bubbles.push_back(own ? own->GetTransform().Position()
                                        : Vec3(toWorld * engine::Vec4(b->LocalPosition(), 1.0f)));
                anyRock = anyRock || b->bubbleRock;
            }
            if (anyRock) {
                z.rocky.reserve(zone->Bubbles().size());
                for (const Bubble* b : zone->Bubbles()) z.rocky.push_back(static_cast<bool>(b->bubbleRock));
            }
            ShotScene::Measure(z);
            out.zones.push_back(std::move(z));
        }
        scene.layers.push_back(std::move(out));
    }
    // The revealed core, until it is hit.
    if (const game::Core* core = l->Core(); core && !core->isHit() && core->GetObject().ActiveInHierarchy()) {
        const auto* trigger = core->GetObject().GetComponent<engine::SphereCollider>();
        const float radius = trigger ? trigger->WorldRadius() : 0.0f;
        if (radius > 0.0f)
            scene.core = ShotScene::Target{core->GetTransform().TransformPoint(trigger->Center()), radius};
    }
    // The shield's parts stand in the way; they turn with their shield. A part still flying in (or
    // waiting to) is taken where it will stand: a ball planned now meets it there.
    if (const Shield* shield = GetWorld().FindFirst<Shield>(); shield && !shield->outro) {
        const engine::Transform& root = shield->GetTransform();
        scene.obstacleCentre = root.Position();
        scene.obstacleSpinAxis = _shieldSpin.axis;
        scene.obstacleSpinRate = _shieldSpin.rate;
        for (const engine::Transform* child : root.Children()) {
            const ShieldPart* part = child->GetObject().GetComponent<ShieldPart>();
            if (!part) continue;
            Vec3 local = child->LocalPosition();
            const float out = glm::length(local);
            if (out < 1e-4f) continue;
            if (std::abs(out - Shield::kTemplateRadius) > kPlacedSlack)
                local *= Shield::kTemplateRadius / out;
            const engine::Quat rotation = root.Rotation() * child->LocalRotation();
            const Vec3 scale = child->LossyScale();
            for (const engine::BoxCollider* box : child->GetObject().GetComponents<engine::BoxCollider>()) {
                if (!box->Enabled()) continue;
                ShotScene::Obstacle o;
                o.centre = root.TransformPoint(local + child->LocalRotation() *
                                                           (box->Center() * child->LocalScale()));
                o.rotation = rotation;
                o.halfSize = 0.5f * box->Size() * scale;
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

namespace {

// Press in the open middle of the screen, between the planet and the launcher.
Vec2 PressPoint() {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    return Vec2(0.5f * w, 0.3f * h);
}

// How many of the four slack aims about the target (and the aim itself) strike what `wanted` accepts:
// 10 for each.
template <typename Wanted>
int Robustness(const ShotScene& scene, const ShotFlight& flight, const Vec3& target,
               const engine::Color& color, const Wanted& wanted) {
    int score = 0;
    for (const Vec2 off :
         {Vec2(kAimSlack, 0), Vec2(-kAimSlack, 0), Vec2(0, kAimSlack), Vec2(0, -kAimSlack)}) {
        const Vec3 d = glm::normalize(target + Vec3(off, 0.0f) - flight.start);
        const auto s = ShotPlanner::FirstStrike(scene, flight, d, color);
        if (s && wanted(*s)) score += 10;
    }
    return score;
}

}  // namespace

std::optional<AutoplayBot::Plan> AutoplayBot::PlanCore(const ShotScene& scene, const ShotFlight& flight,
                                                       const engine::Color& color,
                                                       std::vector<const ColorZone*>& blocking) const {
    const BallShooter* shooter = launcher.Get();
    if (!scene.core || !shooter) return std::nullopt;
    const Vec2 press = PressPoint();
    const float spread = kCoreAimSpread * scene.core->radius;
    std::optional<Plan> best;
    int bestScore = -1;
    for (const Vec3 off :
         {Vec3(0.0f), Vec3(spread, 0, 0), Vec3(-spread, 0, 0), Vec3(0, spread, 0), Vec3(0, -spread, 0)}) {
        const Vec3 point = scene.core->centre + off;
        const auto aim = ShotPlanner::AimThrough(scene, flight, point);
        if (!aim) continue;
        const auto release = PointerFor(aim->target, press);
        if (!release) continue;
        const Vec3 direction = shooter->AimDirectionFor(*release, press);
        const auto strike = ShotPlanner::FirstStrike(scene, flight, direction, color, kContactMargin);
        if (!strike) continue;
        if (!strike->core) {
            // Whatever stops this ball short of the core is what the way to it needs popped first.
            if (strike->zone && std::find(blocking.begin(), blocking.end(), strike->zone) == blocking.end())
                blocking.push_back(strike->zone);
            continue;
        }
        const int score = 10 + Robustness(scene, flight, aim->target, color,
                                          [](const ShotPlanner::Strike& s) { return s.core; });
        if (score > bestScore) {
            bestScore = score;
            Plan plan{press, *release, nullptr, point};
            plan.core = true;
            best = plan;
        }
        if (score >= kSureScore) break;
    }
    return best;
}

std::optional<AutoplayBot::Plan> AutoplayBot::PlanIn(const ShotScene& scene, const ShotFlight& flight,
                                                     const engine::Color& color, bool special,
                                                     Effort effort) const {
    const BallShooter* shooter = launcher.Get();
    if (!shooter) return std::nullopt;
    const Vec2 press = PressPoint();

    // The revealed core first: a ball that reaches it wins the level.
    std::vector<const ColorZone*> blocking;
    const bool breaking = effort == Effort::BreakRock;
    if (aimsAtCore && scene.core && effort != Effort::Guess && !breaking)
        if (auto plan = PlanCore(scene, flight, color, blocking)) return plan;
    auto blocks = [&](const ColorZone* zone) {
        return std::find(blocking.begin(), blocking.end(), zone) != blocking.end();
    };

    struct Candidate {
        Plan plan;
        int score = -1;
    };
    Candidate best;
    for (std::size_t l = 0; l < scene.layers.size(); ++l) {
        for (const ShotScene::Zone& zone : scene.layers[l].zones) {
            const bool rocky = !zone.rocky.empty();
            // Rock breaks for a ball of any colour; a pop needs the zone's colour.
            if (breaking ? !rocky : !special && !(zone.color == color)) continue;
            if (effort != Effort::Guess && Distrusted(zone.zone)) continue;
            // The zone's bubbles that face the launcher, those deepest inside the zone first; for a
            // pop only those a rock no longer covers, for a break only those it does.
            std::vector<Vec3> facing;
            for (std::size_t k = 0; k < zone.bubbles.size(); ++k) {
                const Vec3& b = zone.bubbles[k];
                if (rocky && zone.rocky[k] != breaking) continue;
                const Vec3 normal = glm::normalize(b - scene.centre);
                const Vec3 toLauncher = glm::normalize(flight.start - b);
                if (effort == Effort::AnyBubble || effort == Effort::Guess ||
                    glm::dot(normal, toLauncher) > kFacing)
                    facing.push_back(b);
            }
            // Behind a shield, only the bubbles a window shows are worth an aim.
            if (effort != Effort::Guess && !scene.obstacles.empty())
                facing.erase(
                    std::remove_if(facing.begin(), facing.end(),
                                   [&](const Vec3& b) { return !ShotPlanner::ClearLine(scene, flight, b); }),
                    facing.end());
            if (facing.empty()) continue;
            Vec3 mean(0.0f);
            for (const Vec3& b : facing) mean += b;
            mean /= static_cast<float>(facing.size());
            std::sort(facing.begin(), facing.end(), [&](const Vec3& a, const Vec3& b) {
                return glm::length(a - mean) < glm::length(b - mean);
            });
            const int bonus = blocks(zone.zone) ? kBlockingBonus : 0;
            const auto popsZone = [&](const ShotPlanner::Strike& s) {
                return s.zone == zone.zone && s.rock == breaking;
            };
            const std::size_t stride = std::max<std::size_t>(1, facing.size() / (kBubblesPerZone * 2));
            for (std::size_t i = 0, tried = 0; i < facing.size() && tried < kBubblesPerZone;
                 i += stride, ++tried) {
                const auto aim = ShotPlanner::AimThrough(scene, flight, facing[i]);
                if (!aim) continue;
                const auto release = PointerFor(aim->target, press);
                if (!release) continue;
                const Vec3 direction = shooter->AimDirectionFor(*release, press);
                const auto strike = ShotPlanner::FirstStrike(scene, flight, direction, color, kContactMargin);
                const bool pops = strike && popsZone(*strike);
                if (effort != Effort::Guess && !pops) continue;
                // Even a guess never throws a ball at metal.
                if (strike && strike->obstacle && !strike->obstacle->breakable) continue;
                // A shot that still strikes the zone when it flies a little off is worth more.
                int score = (pops ? 10 : 0) + Robustness(scene, flight, aim->target, color, popsZone);
                score += bonus - static_cast<int>(l);  // the outer layers first
                if (score > best.score) best = Candidate{Plan{press, *release, zone.zone, facing[i]}, score};
                if (score >= kSureScore + bonus) break;
            }
            if (best.score >= kSureScore && l == 0 && blocking.empty()) return best.plan;
        }
    }
    if (best.score < 0) return std::nullopt;
    return best.plan;
}

std::optional<AutoplayBot::Plan> AutoplayBot::PlanShotFor(const engine::Color& color, bool special,
                                                          Effort effort, float wait) const {
    if (!launcher.Get() || !level.Get()) return std::nullopt;
    const ShotScene scene = Snapshot().After(LaunchLead() + wait);
    return PlanIn(scene, Flight(), color, special, effort);
}

std::optional<AutoplayBot::Plan> AutoplayBot::PlanShot(Effort effort, float wait) const {
    const BallShooter* shooter = launcher.Get();
    const Ball* ball = shooter ? shooter->CurrentBall() : nullptr;
    if (!ball) return std::nullopt;
    return PlanShotFor(ball->color, ball->IsSpecial(), effort, wait);
}

std::optional<AutoplayBot::Plan> AutoplayBot::PlanGlassBreak() const {
    const BallShooter* shooter = launcher.Get();
    const Ball* ball = shooter ? shooter->CurrentBall() : nullptr;
    if (!ball) return std::nullopt;
    const ShotScene scene = Snapshot().After(LaunchLead());
    const ShotFlight flight = Flight();
    const Vec2 press = PressPoint();
    // For every pane: the zones it stands before, and one aim that breaks it.
    struct Pane {
        std::vector<const ColorZone*> zones;
        Plan plan;
    };
    std::vector<std::pair<const ShotScene::Obstacle*, Pane>> panes;
    for (const ShotScene::Layer& layer : scene.layers)
        for (const ShotScene::Zone& zone : layer.zones) {
            const std::size_t stride = std::max<std::size_t>(1, zone.bubbles.size() / kGlassAimsPerZone);
            for (std::size_t i = stride / 2; i < zone.bubbles.size(); i += stride) {
                const Vec3& b = zone.bubbles[i];
                if (glm::dot(glm::normalize(b - scene.centre), glm::normalize(flight.start - b)) <= kFacing)
                    continue;
                const auto aim = ShotPlanner::AimThrough(scene, flight, b);
                if (!aim) continue;
                const auto release = PointerFor(aim->target, press);
                if (!release) continue;
                const auto strike = ShotPlanner::FirstStrike(
                    scene, flight, shooter->AimDirectionFor(*release, press), ball->color);
                if (!strike || !strike->obstacle || !strike->obstacle->breakable) continue;
                auto it = std::find_if(panes.begin(), panes.end(),
                                       [&](const auto& p) { return p.first == strike->obstacle; });
                if (it == panes.end()) {
                    Plan plan{press, *release, nullptr, b};
                    plan.glass = true;
                    panes.emplace_back(strike->obstacle, Pane{{}, plan});
                    it = std::prev(panes.end());
                }
                if (std::find(it->second.zones.begin(), it->second.zones.end(), zone.zone) ==
                    it->second.zones.end())
                    it->second.zones.push_back(zone.zone);
            }
        }
    const auto most = std::max_element(panes.begin(), panes.end(), [](const auto& a, const auto& b) {
        return a.second.zones.size() < b.second.zones.size();
    });
    if (most == panes.end()) return std::nullopt;
    return most->second.plan;
}

bool AutoplayBot::Distrusted(const ColorZone* zone) const {
    return std::any_of(_distrusted.begin(), _distrusted.end(),
                       [zone](const auto& d) { return d.first == zone; });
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

void AutoplayBot::Spin::Track(float now, const engine::Quat& rotation) {
    turns.emplace_back(now, rotation);
    while (turns.size() > 12) turns.pop_front();
    if (turns.size() < 2) return;
    const auto& [t0, q0] = turns.front();
    const auto& [t1, q1] = turns.back();
    const float dt = t1 - t0;
    if (dt <= 0.0f) return;
    engine::Quat delta = q1 * glm::inverse(q0);
    if (delta.w < 0.0f) delta = -delta;
    const float angle = 2.0f * std::acos(std::clamp(delta.w, -1.0f, 1.0f));
    const Vec3 v(delta.x, delta.y, delta.z);
    const float len = glm::length(v);
    if (angle < 1e-5f || len < 1e-6f) {
        rate = 0.0f;
        return;
    }
    axis = v / len;
    rate = angle / dt;
}

void AutoplayBot::TrackSpin() {
    const float now = engine::Time::Now();
    if (const Level* l = level.Get(); l && !l->GetSphereLayers().empty()) {
        const SphereLayer* outer = l->GetSphereLayers().back();
        if (const engine::Transform* root = outer ? outer->BubblesRoot() : nullptr)
            _planetSpin.Track(now, root->Rotation());
    }
    if (const Shield* shield = GetWorld().FindFirst<Shield>())
        _shieldSpin.Track(now, shield->GetTransform().Rotation());
}

void AutoplayBot::BeginDrag(const Plan& plan) {
    _plan = plan;
    _dragFrame = 0;
    _state = State::Dragging;
}

bool AutoplayBot::CanSwitch() const {
    const BallShooter* shooter = launcher.Get();
    const Ball* ball = shooter ? shooter->CurrentBall() : nullptr;
    const ColorSwitcher* switcher = shooter ? shooter->colorSwitcher.Get() : nullptr;
    if (!ball || ball->IsSpecial() || !switcher || shooter->NoSwitch()) return false;
    if (!switcher->GetObject().ActiveInHierarchy() || !switcher->tapArea) return false;
    return !(switcher->color == ball->color);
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

std::optional<float> AutoplayBot::FirstChance(const engine::Color& color, bool special, float from,
                                              float limit) const {
    if (!launcher.Get() || !level.Get()) return std::nullopt;
    const ShotScene now = Snapshot();
    const ShotFlight flight = Flight();
    const float lead = LaunchLead();
    for (float wait = from; wait <= limit + 1e-4f; wait += lookAheadStep)
        if (PlanIn(now.After(lead + wait), flight, color, special, Effort::Facing)) return wait;
    return std::nullopt;
}

void AutoplayBot::Decide(float now) {
    const BallShooter* shooter = launcher.Get();
    const Ball* ball = shooter ? shooter->CurrentBall() : nullptr;
    if (!ball) return;
    const float waited = now - _waitingSince;
    // When the turns bring a shot for this ball, and when for the other one.
    const auto mine = FirstChance(ball->color, ball->IsSpecial(), lookAheadStep, lookAheadSeconds);
    std::optional<float> other;
    if (CanSwitch() && _switches < kMaxSwitches) {
        const float limit = mine ? std::max(0.0f, *mine - kSwitchGain) : lookAheadSeconds;
        other = FirstChance(shooter->colorSwitcher->color, false, settleSeconds, limit);
    }
    if (other) {
        ++_switches;
        TapSwitcher();
        _lastShotTime = now;  // give the swap a moment
        _nextDecision = now + *other + 0.5f;
        return;
    }
    if (mine) {
        // Wait for it; look again if it has not come by then.
        _nextDecision = now + *mine + 0.5f;
        return;
    }

    // Nothing for either ball as far as the bot looks: a ball through the cleared planet, then the
    // rock over a zone, then a pane of glass broken where it stands before the most zones, the other
    // ball, and at last the best guess.
    _nextDecision = now + 2.0f;
    if (auto plan = PlanShot(Effort::AnyBubble)) {
        BeginDrag(*plan);
        return;
    }
    // A zone under rock pops only once a ball has broken the rock; that ball pops nothing, but the
    // zone needs it whenever it is shot.
    if (auto plan = PlanShot(Effort::BreakRock)) {
        BeginDrag(*plan);
        return;
    }
    // A broken pane costs a ball that pops nothing: a planet with few zones left waits longer for a
    // window instead.
    const Level* l = level.Get();
    const bool few = l && l->CalculateMinimumNumberOfBallsNeededToFinish() < kFewZones;
    const float glassPatience = few ? 2.0f * glassPatienceSeconds : glassPatienceSeconds;
    if (waited >= glassPatience)
        if (auto plan = PlanGlassBreak()) {
            BeginDrag(*plan);
            return;
        }
    if (CanSwitch() && _switches < kMaxSwitches) {
        ++_switches;
        TapSwitcher();
        _lastShotTime = now;
        return;
    }
    // A guess may break glass too, so it comes only after the glass had its chance.
    if (waited >= std::max(guessPatienceSeconds, glassPatience + 2.0f))
        if (auto plan = PlanShot(Effort::Guess)) {
            BeginDrag(*plan);
        }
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
            _nextDecision = -1.0f;
            _switches = 0;
            for (auto& [zone, shots] : _distrusted) --shots;
            std::erase_if(_distrusted, [](const auto& d) { return d.second < 0; });
        }
        ++_dragFrame;
        return;
    }

    if (!ReadyToShoot()) return;
    if (engine::Time::Now() < _specialWaitUntil) return;
    if (useSpecials && _special.Step(GetWorld(), *launcher.Get())) {
        // The bar's button brings the special ball a moment later.
        _specialWaitUntil = engine::Time::Now() + kSpecialSwapSeconds;
        return;
    }
    // A pop lets the zones it held fall a moment later (they are stamped with that moment): a ball
    // aimed before they go may fly through where they were.
    if (engine::Time::Now() - ColorZone::LastColorZoneHit < kFallSettleSeconds) return;
    if (auto plan = PlanShot()) {
        BeginDrag(*plan);
        return;
    }
    const float now = engine::Time::Now();
    if (_waitingSince < 0.0f) _waitingSince = now;
    if (now >= _nextDecision) Decide(now);
}

}  // namespace game
