/*
 * Runs the launcher from the ball count to the shot. A press off the UI starts an aim, each aiming
 * frame turns the pointer into a direction and a preview arc, and the release cancels or fires.
 * After a shot AddBall loads the next ball in the switcher's colour and then gives the switcher a
 * new one. ReplaceBall loads another ball and sets a normal one aside until UndoReplaceBall
 * restores it or a shot discards it. These paths share _ball, which is empty between a shot and
 * the next load.
 */
#include "game/shooting/BallShooter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "game/config/LevelConfig.h"
#include "game/config/WorldConfig.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/SphereLayer.h"
#include "game/shooting/Ball.h"
#include "game/shooting/ColorSwitcher.h"
#include "game/shooting/SpecialBallButton.h"
#include "game/state/GameManager.h"

namespace game {

namespace {
const engine::Vec3 kUp(0.0f, 1.0f, 0.0f);
}

// ---- the ball count ----

BallShooter::BallCount BallShooter::ComputeBallCount(const BallCountInputs& in,
                                                     engine::RandomGenerator& random) {
    BallCount out;
    int b = 0;
    // A configured count of 1 or more is taken as it is, 0 means unlimited with a hidden counter,
    // and a negative one has the count worked out from the level.
    if (in.configuredBalls >= 1) {
        b = in.configuredBalls;
    } else if (in.configuredBalls == 0) {
        b = kUnlimitedBalls;
        out.hideCounter = true;
    } else {
        // Ten percent over the minimum plus one, less a random share that grows with the count. A
        // minimum of 20 gives 23, so t is 0.46875 and r lies between about 0.047 and 0.25; the
        // floor then takes away 1 to 5 balls and leaves 18 to 22.
        b = static_cast<int>(static_cast<float>(in.minimumBalls) * 1.1f) + 1;
        const float t = std::clamp((static_cast<float>(b) - 8.0f) / 32.0f, 0.0f, 1.0f);
        const float r = random.Real(0.1f * t, 0.15f * t + 0.18f);
        b -= static_cast<int>(std::floor(static_cast<float>(b) * r));
        // Takes one ball off at level indices 21, 24, 27 and so on, unless fewer than 5 are left.
        if (in.levelIndex >= 21 && in.levelIndex % 3 == 0 && b >= 5) b -= 1;
        // The floor of 3 holds for the count before the world, shield, pattern and propeller
        // adjustments that follow.
        if (b < 3) b = 3;
        b += in.worldBallAdjustment;
        b += in.shieldExtraBalls;
        if (in.pattern == PatternType::Spiral || in.pattern == PatternType::Striped) b += 1;
        // Propellers lower the count by one for each 2.5 of them, rounded up: 3 propellers cost 2
        // balls.
        if (in.propellerCount >= 1)
            b -= static_cast<int>(std::ceil(static_cast<float>(in.propellerCount) / 2.5f));
    }
    out.baseBalls = b;
    // Rock zones add balls on top, at a higher rate when the base is small. Three rock zones add 2
    // balls to a base of 8 and 1 to a base of 15; a base of 20 or more gets none.
    if (b < 10)
        out.rockBonus = static_cast<int>(std::ceil(0.5f * static_cast<float>(in.rockZones)));
    else if (b < 20)
        out.rockBonus = static_cast<int>(std::ceil(0.3f * static_cast<float>(in.rockZones)));
    out.balls = b + out.rockBonus;
    return out;
}

// Gathers the inputs from the level and the game manager, either of which may be absent; its
// inputs then keep the defaults of BallCountInputs. The arithmetic stays in ComputeBallCount,
// which touches no scene state.
void BallShooter::InitBallCount() {
    BallCountInputs in;
    Level* level = _level.Get();
    const LevelConfig* cfg = level ? level->LevelConfig.get() : nullptr;
    if (cfg) {
        in.configuredBalls = cfg->balls;
        in.pattern = cfg->PatternType;
        if (cfg->shieldTemplate && shieldExtraBalls)
            in.shieldExtraBalls = shieldExtraBalls(cfg->shieldTemplate);
    }
    if (level) {
        in.minimumBalls = level->CalculateMinimumNumberOfBallsNeededToFinish();
        in.propellerCount = level->propellerCount;
        for (const SphereLayer* layer : level->GetSphereLayers())
            for (const ColorZone* zone : layer->colorZones)
                if (zone->HasRockBubbles()) ++in.rockZones;
    }
    if (GameManager* gm = GameManager::Instance()) {
        in.levelIndex = gm->LevelIndex;
        in.worldBallAdjustment = gm->GetWorld().ballAdjustment;
    }
    const BallCount count = ComputeBallCount(in, engine::Random::Shared());
    engine::Log::Info(engine::Log::Cat("Ball adjustment for rocks: +", count.rockBonus, " balls (",
                                       in.rockZones, " rock zones, baseBalls: ", count.baseBalls, ")"));
    ballsLeft->Value = count.balls;
    if (count.hideCounter && ballsLeftText) ballsLeftText->SetActive(false);
}

// ---- start and the frame ----

void BallShooter::OnStart() {
    _level = GetWorld().FindFirst<Level>(true);
    isPlaying = true;
    // The count draws from the shared generator before the delayed call below seeds it anew, so it
    // still depends on the earlier seed.
    InitBallCount();
    if (engine::Object* ui = GetWorld().FindByTag(engine::PointerDispatcher::kUICameraTag))
        _uiCamera = ui->GetComponent<engine::Camera>();
    engine::Timers::After(
        0.3f,
        [this] {
            // From here on play no longer follows the level's seed.
            engine::Random::Seed(playSeed ? *playSeed : engine::Time::WallClockMillisecond());
            // The first switcher colour is picked after the new seed is set, so it follows
            // playSeed when there is one and the clock otherwise.
            if (colorSwitcher) colorSwitcher->SetColor(getBestColor(std::nullopt));
        },
        {.owner = this});
    if (colorSwitcher) {
        const bool shown = !NoSwitch();
        colorSwitcher->GetObject().SetActive(shown);
        if (engine::Object* preview = PreviewBall()) preview->SetActive(shown);
    }
    // Kept so that the line can get its usual material back after a ball with an aim material of
    // its own has replaced it.
    if (trajectoryLineRenderer) _trajectoryLineMaterial = trajectoryLineRenderer->SharedMaterial();
}

void BallShooter::OnUpdate() {
    // While play is off or the launcher stands more than 1 unit from the centre in x, no input is
    // read and the line stays hidden.
    if (!isPlaying || std::fabs(GetTransform().Position().x) > 1.0f) {
        SetLineVisible(false);
        return;
    }
    if (!NoSwitch() && colorSwitcher && engine::Time::Now() - colorSwitcher->lastColorSwitchTime > 2.0f)
        ReplaceSecondaryBallIfColorNotExisting();
    // A testing shortcut; a device build has no keyboard shortcuts.
    if (engine::Dev::IsAuthoringEnvironment() && engine::Keyboard::KeyDown(engine::Key::R))
        ReplaceBall(tempRainbowBallTemplate);

    const engine::Vec2 pointer = engine::Input::PointerPosition();
    if (isAiming) {
        // The cancel zone is the strip from y = 0 up to kCancelStrip of the screen height. It is
        // tested each frame, so dragging back out of it resumes the aim.
        isCanceling = pointer.y < kCancelStrip * static_cast<float>(engine::Screen::Height());
        SetLineVisible(!isCanceling);
        if (cancelUI) cancelUI->SetActive(isCanceling);
        // Aim has to run before the release is handled: it stores the offset for this frame's
        // pointer, and ShootBall reads that offset for its direction.
        Aim();
        if (engine::Input::PointerUp()) {
            if (isCanceling) {
                CancelShot();
                isCanceling = false;
                if (cancelUI) cancelUI->SetActive(false);
            } else {
                ShootBall();
            }
        }
        return;
    }

    SetLineVisible(false);
    if (engine::Input::PointerDown() && _ball && !PressIsOnUI(pointer)) {
        // The press point stays fixed for the whole drag, while the offset set on the next line is
        // measured again by Aim.
        _initialMousePos = engine::Vec3(pointer, 0.0f);
        SetShootPointOffset(pointer);
        isAiming = true;
        if (trajectoryLineRenderer) {
            const engine::Color c = _ball->color;
            trajectoryLineRenderer->startColor = engine::Color(c.r, c.g, c.b, 1.0f);
            trajectoryLineRenderer->endColor = engine::Color(c.r, c.g, c.b, 0.7f);
        }
    }
    // Holds the idle ball at the shoot point, its parent. During the load animation this is left
    // out, as it would overwrite the tween's position every frame.
    if (_ball && !_ballAnimating) _ball->GetTransform().SetLocalPosition(engine::Vec3(0.0f));
}

// Looks for a 2D collider under the pointer through the UI camera. Without that camera no press
// counts as being on the UI.
bool BallShooter::PressIsOnUI(const engine::Vec2& pointer) const {
    engine::Camera* ui = _uiCamera.Get();
    if (!ui) return false;
    const engine::Vec3 world = ui->ScreenToWorldPoint(engine::Vec3(pointer, 0.0f));
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint(engine::Vec2(world.x, world.y));
    return hit && hit->GetObject().Layer() == engine::Physics::kUILayer;
}

// ---- aiming ----

float BallShooter::ShootPointScreenY() const {
    engine::Camera* cam = mainCamera ? mainCamera.Get() : engine::Camera::Main();
    engine::Transform* sp = ShootTransform();
    // With no camera or shoot point the height is 0, and the aim is then measured from y = 0 of
    // the screen.
    if (!cam || !sp) return 0.0f;
    return cam->WorldToScreenPoint(sp->Position()).y;
}

void BallShooter::SetShootPointOffset(const engine::Vec2& pointer) {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const float s = ShootPointScreenY();
    // The offset is a fraction of the screen, taken from the middle in x and from 10 units above
    // the shoot point in y. On a 1000 by 2000 screen with the shoot point at 400, a pointer at
    // (700, 1010) gives (0.2, 0.3).
    _initOffset = engine::Vec2((pointer.x - 0.5f * w) / w, (pointer.y - (s + 10.0f)) / h);
}

// Combines the live pointer with the stored press point and offset, so SetShootPointOffset should
// have run for the same pointer first.
engine::Vec3 BallShooter::GetAimDirection() const {
    const engine::Vec2 p = engine::Input::PointerPosition();
    return DirectionTo(AimTarget(p, engine::Vec2(_initialMousePos), _initOffset));
}

// Answers where a release at the given pointer would aim, without changing the stored offset. Its
// offset formula must stay equal to the one in SetShootPointOffset, or the answer drifts away from
// the real shot.
engine::Vec3 BallShooter::AimTargetFor(const engine::Vec2& pointer, const engine::Vec2& pressedAt) const {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    // Aiming re-measures the offset from the pointer every frame, so on release it is the pointer's.
    const engine::Vec2 offset((pointer.x - 0.5f * w) / w, (pointer.y - (ShootPointScreenY() + 10.0f)) / h);
    return AimTarget(pointer, pressedAt, offset);
}

engine::Vec3 BallShooter::AimDirectionFor(const engine::Vec2& pointer, const engine::Vec2& pressedAt) const {
    return DirectionTo(AimTargetFor(pointer, pressedAt));
}

engine::Vec3 BallShooter::ShootPosition() const {
    const engine::Transform* sp = ShootTransform();
    return sp ? sp->Position() : GetTransform().Position();
}

// Sums the drag since the press, the offset and the pointer's place on the screen into a world
// point on the plane z = 0. The drag counts in pixels, the other two in fractions of the screen.
// With the numbers given at SetShootPointOffset and no drag, x is 0.8 + 1.6 = 2.4 and y is 4.86 +
// 1.8 + 2.5 = 9.16, plus a sixth of targetDistance.
engine::Vec3 BallShooter::AimTarget(const engine::Vec2& p, const engine::Vec2& p0,
                                    const engine::Vec2& o) const {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const float s = ShootPointScreenY();
    const float k = aimSensitivity * targetDistance * 0.25f;
    // This term stops growing at 20 and 80 percent of the width; the drag and offset terms go on
    // beyond that.
    const float u = std::clamp((p.x / w - 0.5f) * 2.0f, -0.6f, 0.6f);
    return engine::Vec3(k * (p.x - p0.x) + 4.0f * o.x + 4.0f * u,
                        6.0f * ((p.y - s) / h * 2.0f - 1.0f + 1.2f) + k * (p.y - p0.y) + 6.0f * o.y +
                            targetDistance / 6.0f + 2.5f,
                        0.0f);
}

engine::Vec3 BallShooter::DirectionTo(const engine::Vec3& target) const {
    const engine::Vec3 diff = target - ShootPosition();
    const float len = glm::length(diff);
    // A target on the shoot point has no direction. The zero vector avoids a division by zero and
    // leaves only the upward part of the shot.
    return len < 0.00001f ? engine::Vec3(0.0f) : diff / len;
}

// Leaves out the upward part because TrajectoryPoints adds it. ShotForce adds its own and weighs
// targetDistance by 0.6 instead of 0.5, so a change to one formula does not carry over to the
// other.
engine::Vec3 BallShooter::PreviewVelocity(const engine::Vec3& direction) const {
    return direction * (shootForce + 0.5f * targetDistance);
}

engine::Vec3 BallShooter::ShotForce(const engine::Vec3& direction) const {
    return (direction * (shootForce + 0.6f * targetDistance) + kUp * additionalUpwardForce) *
           kShotForceFactor;
}

void BallShooter::Aim() {
    engine::Transform* sp = ShootTransform();
    if (isAiming && !isCanceling) {
        SetLineVisible(true);
        // The ball is moved before the origin is read below, so the arc starts at the shoot point
        // and not where the ball was last frame.
        if (_ball && sp) _ball->GetTransform().SetPosition(sp->Position());
        SetShootPointOffset(engine::Input::PointerPosition());
        const engine::Vec3 d = GetAimDirection();
        const engine::Vec3 origin =
            _ball ? _ball->GetTransform().Position() : (sp ? sp->Position() : engine::Vec3(0));
        ShowTrajectory(origin, PreviewVelocity(d));
    } else if (!isAiming && !isCanceling) {
        SetLineVisible(false);
    } else {
        // While cancelling, the ball is still held at the shoot point but the offset is not
        // measured again.
        if (_ball && sp) _ball->GetTransform().SetPosition(sp->Position());
        SetLineVisible(false);
    }
}

// Samples the arc p = origin + v t + g t² / 2 every 0.1 seconds; 20 points cover 1.9 seconds. The
// result has trajectoryPointsCount points even when the arc ends early, because the rest repeat
// the last good point. A count of zero or less gives an empty list.
std::vector<engine::Vec3> BallShooter::TrajectoryPoints(const engine::Vec3& origin,
                                                        const engine::Vec3& velocity) const {
    const engine::Vec3 g = engine::Physics::Gravity();
    // The arc may go as deep as three quarters of the level's radius: 6 for a radius of 8. Without
    // a level the limit is 0.
    const float zLimit = 0.75f * (_level ? _level->Radius() : 0.0f);
    const engine::Vec3 v = velocity + kUp * additionalUpwardForce;
    std::vector<engine::Vec3> points;
    points.reserve(static_cast<std::size_t>(std::max(0, trajectoryPointsCount)));
    bool stopped = false;
    for (int i = 0; i < trajectoryPointsCount; ++i) {
        if (stopped) {
            points.push_back(points.back());
            continue;
        }
        const float t = 0.1f * static_cast<float>(i);
        const engine::Vec3 p = origin + v * t + 0.5f * g * t * t;
        // The first point is exempt, so there is a last point to repeat once the arc stops.
        if (!points.empty() && (p.y < -10.0f || p.z > zLimit)) {
            // The arc ends where it leaves the picture or passes the planet.
            stopped = true;
            points.push_back(points.back());
            continue;
        }
        points.push_back(p);
    }
    return points;
}

void BallShooter::ShowTrajectory(const engine::Vec3& origin, const engine::Vec3& velocity) {
    if (!trajectoryLineRenderer) return;
    trajectoryLineRenderer->SetPositions(TrajectoryPoints(origin, velocity));
}

// The ball stays loaded and no count changes. OnUpdate clears isCanceling and hides the cancel
// sign after this call.
void BallShooter::CancelShot() {
    SetLineVisible(false);
    isAiming = false;
    if (cancelShotFeedback) cancelShotFeedback->Play();
}

// ---- the shot ----

void BallShooter::ShootBall() {
    Ball* ball = _ball.Get();
    isAiming = false;
    if (!ball) return;
    engine::Transform* sp = ShootTransform();
    const engine::Vec3 at = sp ? sp->Position() : ball->GetTransform().Position();
    // Taken off the shoot point so that the ball no longer moves with the launcher in flight.
    ball->GetTransform().SetParent(nullptr, true);
    ball->GetTransform().SetPosition(at);
    engine::RigidBody* rb = ball->rb.Get();
    // The body is set to the same place as the transform, so that the flight starts from the shoot
    // point in the physics too.
    if (rb) rb->SetPosition(at);

    // A fired special ball is used up, so any special ball button that is still on is switched
    // off.
    if (ball->IsSpecial())
        for (SpecialBallButton* button : GetWorld().FindAll<SpecialBallButton>(true))
            if (button->isOn()) button->ToggleOffWithoutDispatchingEvents();

    // The normal ball set aside for a special one will not come back once the special one is fired.
    if (Ball* kept = _replacedBall.Get()) GetWorld().Destroy(&kept->GetObject());
    _replacedBall.Reset();

    const engine::Vec3 d = GetAimDirection();
    if (rb) {
        // This comes before the force, because a kinematic body does not respond to forces.
        rb->SetKinematic(false);
        rb->AddForce(ShotForce(d), engine::ForceMode::Force);
    } else {
        engine::Log::Warning("BallShooter: the ball has no rigid body; it cannot fly.");
    }

    // A normal ball costs one of the level's balls. A special one is taken from the player's stock
    // instead, unless the level forces its ball template, in which case neither count changes.
    if (!ball->IsSpecial()) {
        ballsLeft->Value -= 1;
    } else {
        Level* level = _level.Get();
        const bool forced = level && level->LevelConfig && level->LevelConfig->forceBallTemplate;
        if (!forced)
            if (GameManager* gm = GameManager::Instance()) gm->AddToSpecialBallCount(ball->ballType, -1);
    }

    if (shootFeedback) shootFeedback->Play(at);
    // Checked after the count went down, so the shot that brings it from 1 to 0 already plays
    // this.
    if (lastShotFeedback && ballsLeft->Value <= 0) lastShotFeedback->Play(at);

    ball->OnShoot();
    // AddBall refuses to load while a ball is held, so the reference is dropped before the delayed
    // call.
    _ball.Reset();
    engine::Timers::After(0.25f,
                          [this] {
                              if (engine::Object* preview = PreviewBall()) preview->SetActive(false);
                              AddBall();
                              // Cleared with the new ball, which lets the automatic colour
                              // replacement work again.
                              switchedSinceLastShot = false;
                          },
                          {.owner = this});
    // Raised last: listeners find the ball released and the count already lowered.
    onShootEvent->Raise();
}

// ---- the queue ----

std::vector<ShotColorChoice::Zone> BallShooter::SceneZones() const {
    std::vector<ShotColorChoice::Zone> zones;
    // Exploded zones are listed too, with their flag set, so whoever reads the list has to tell
    // them apart.
    for (const ColorZone* zone : GetWorld().FindAll<ColorZone>(true)) {
        ShotColorChoice::Zone z;
        z.color = zone->color;
        z.size = static_cast<int>(zone->bubblePositions.size());
        z.exploded = zone->Exploded;
        if (zone->sphereLayer) {
            z.layerRadius = zone->sphereLayer->radius;
            z.layerIntact = zone->sphereLayer->IsIntact();
        }
        zones.push_back(z);
    }
    return zones;
}

// Reads the zones afresh on each call, so the choice fits the scene as it is now. It is const but
// hands over the shared generator, so a call can shift later random results.
engine::Color BallShooter::getBestColor(const std::optional<engine::Color>& skip) const {
    Level* level = _level.Get();
    const bool striped =
        level && level->LevelConfig && level->LevelConfig->PatternType == PatternType::Striped;
    return ShotColorChoice::Choose(SceneZones(), skip, striped, ballsLeft->Value, engine::Random::Shared());
}

bool BallShooter::NoSwitch() const {
    Level* level = _level.Get();
    return level && level->LevelConfig && level->LevelConfig->noSwitch;
}

engine::Transform* BallShooter::ShootTransform() const {
    return shootPoint ? &shootPoint->GetTransform() : nullptr;
}

engine::Object* BallShooter::PreviewBall() const {
    return colorSwitcher ? colorSwitcher->ball.Get() : nullptr;
}

void BallShooter::SetLineVisible(bool visible) {
    // Written only on a change, since the frame code asks for the same state again and again.
    if (trajectoryLineRenderer && trajectoryLineRenderer->Enabled() != visible)
        trajectoryLineRenderer->SetEnabled(visible);
}

void BallShooter::SetSwitcherShown(bool shown) {
    if (!colorSwitcher) return;
    engine::Object& switcher = colorSwitcher->GetObject();
    // An active object under an inactive parent stays hidden, so showing wakes the parent as well.
    // Hiding leaves the parent alone.
    if (shown)
        if (engine::Transform* parent = switcher.GetTransform().Parent()) parent->GetObject().SetActive(true);
    switcher.SetActive(shown);
}

void BallShooter::SetBallCounterShown(bool shown) {
    if (ballsLeftText) ballsLeftText->SetActive(shown);
}

// Makes a ball at the shoot point, parents it there and returns null on failure. It does not touch
// _ball; the caller stores the result.
Ball* BallShooter::SpawnBall(const engine::Template& t) {
    engine::Transform* sp = ShootTransform();
    if (!t || !sp) {
        engine::Log::Warning(!t ? "BallShooter: no ball template; no ball is loaded."
                                : "BallShooter: no shoot point; no ball is loaded.");
        return nullptr;
    }
    engine::Object* o = GetWorld().Instantiate(t, sp->Position(), engine::math::Identity());
    Ball* ball = o ? o->GetComponent<Ball>() : nullptr;
    if (!ball) {
        engine::Log::Warning(
            engine::Log::Cat("BallShooter: template '", t.Name(), "' has no Ball; skipped."));
        // An instance without a Ball is destroyed at once, so it does not stay in the scene.
        if (o) GetWorld().Destroy(o);
        return nullptr;
    }
    // Read before the parenting below, which keeps the world pose and can therefore change the
    // local scale.
    ball->startScale = o->GetTransform().LocalScale();
    o->GetTransform().SetParent(sp, true);
    // Keeps gravity from pulling the loaded ball away; ShootBall lets it go.
    if (ball->rb) ball->rb->SetKinematic(true);
    return ball;
}

void BallShooter::AddBall() {
    // Tested before the check for a loaded ball, so the switcher disappears once the balls are
    // used up.
    if (ballsLeft->Value < 1) {
        SetSwitcherShown(false);
        return;
    }
    if (!isPlaying || _ball) return;
    engine::Log::Info("ADD BALL");
    Level* level = _level.Get();
    const engine::Template& t = level && level->LevelConfig && level->LevelConfig->forceBallTemplate
                                    ? level->LevelConfig->forceBallTemplate
                                    : ballTemplate;
    Ball* ball = SpawnBall(t);
    if (!ball) return;
    _ball = ball;
    engine::Transform& bt = ball->GetTransform();
    engine::Transform* sp = ShootTransform();
    engine::Object* preview = PreviewBall();

    // The full size is read before the ball is shrunk to the preview's size; the scale tween below
    // brings it back in 0.1 seconds.
    const engine::Vec3 targetScale = bt.LocalScale();
    if (preview) bt.SetLocalScale(preview->GetTransform().LocalScale());
    _replacedBall.Reset();

    // A ball with an aim material lends it to the line and turns white. Any other ball gets the
    // line's usual material back and takes the switcher's colour, so the preview appears to move
    // up.
    if (ball->aimMaterial) {
        if (trajectoryLineRenderer) trajectoryLineRenderer->SetSharedMaterial(ball->aimMaterial);
        ball->SetColor(engine::Color(1, 1, 1, 1));
    } else {
        if (trajectoryLineRenderer) trajectoryLineRenderer->SetSharedMaterial(_trajectoryLineMaterial);
        ball->SetColor(colorSwitcher ? colorSwitcher->color : engine::Color::White());
    }

    engine::Tweens::Scale(bt, targetScale, 0.1f);
    bt.SetLocalPosition(engine::Vec3(0.0f));
    _ballAnimating = true;
    // The ball is a child of the shoot point, so the preview's world position is converted into
    // that space to start the move from there.
    if (preview && sp) bt.SetLocalPosition(sp->InverseTransformPoint(preview->GetTransform().Position()));
    engine::Ref<Ball> animated = ball;
    engine::Tweens::LocalMove(bt, engine::Vec3(0.0f), 0.1f)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([this, animated] {
            // The ball may have been shot or replaced before the move ends. Only the ball still
            // loaded may clear the flag and be snapped into place.
            if (_ball != animated) return;
            _ballAnimating = false;
            animated->GetTransform().SetLocalPosition(engine::Vec3(0.0f));
        });

    // The ball has taken the preview's place, so the preview shrinks to nothing until the delayed
    // call below grows it again.
    if (preview) preview->GetTransform().SetLocalScale(engine::Vec3(0.0f));
    if (!NoSwitch() && !ball->IsSpecial()) SetSwitcherShown(true);
    if (ballsLeft->Value <= 999) SetBallCounterShown(true);

    engine::Timers::After(
        0.5f,
        [this] {
            engine::Object* previewBall = PreviewBall();
            if (previewBall && colorSwitcher)
                engine::Tweens::Scale(previewBall->GetTransform(), colorSwitcher->ballStartScale, 0.1f)
                    .SetDelay(0.08f);
            // Read again here, because the ball may have changed during the half second.
            Ball* current = _ball.Get();
            if (colorSwitcher)
                colorSwitcher->SetColor(getBestColor(current ? std::optional(current->color) : std::nullopt));
            // The switcher is hidden only for a loaded ball that is special or that sits in a
            // level without switching.
            if (!current || (!NoSwitch() && !current->IsSpecial())) {
                SetSwitcherShown(true);
                if (previewBall) previewBall->SetActive(true);
            } else {
                SetSwitcherShown(false);
                if (previewBall) previewBall->SetActive(false);
            }
        },
        {.owner = this});
}

// Swaps the two colours and not the objects, so the count and the loaded ball stay the same.
// Special balls cannot be switched.
void BallShooter::SwitchColor() {
    Ball* ball = _ball.Get();
    if (_isSwitching || !ball || ball->IsSpecial() || !colorSwitcher) return;
    engine::Log::Info("Switch Color bALL");
    // The load tween is stopped below, so the flag is lowered here; otherwise OnUpdate would not
    // put the ball back on the shoot point.
    _ballAnimating = false;
    _isSwitching = false;
    const engine::Color previous = ball->color;
    ball->SetColor(colorSwitcher->color);
    colorSwitcher->SetColor(previous);
    if (NoSwitch()) {
        SetSwitcherShown(false);
        if (engine::Object* preview = PreviewBall()) preview->SetActive(false);
    }
    // Keeps ReplaceSecondaryBallIfColorNotExisting from changing the player's choice until the
    // next ball is loaded.
    switchedSinceLastShot = true;
    engine::Transform& bt = ball->GetTransform();
    engine::Tweens::Kill(bt, false);
    engine::Ref<Ball> punched = ball;
    engine::Tweens::PunchScale(bt, engine::Vec3(0.25f, 0.25f, 0.0f), 0.12f, 1, 0.0f).OnComplete([punched] {
        // Sets the full scale outright, since the load tween may have been stopped halfway.
        if (punched) punched->GetTransform().SetLocalScale(punched->startScale);
    });
    if (switchColorFeedback) switchColorFeedback->Play();
}

// Gives the switcher a new colour once no unexploded zone has its present one. The first zone that
// matches ends the search and leaves everything alone.
void BallShooter::ReplaceSecondaryBallIfColorNotExisting() {
    engine::Object* preview = PreviewBall();
    if (!_ball || !preview || switchedSinceLastShot || !colorSwitcher) return;
    const std::vector<ShotColorChoice::Zone> zones = SceneZones();
    std::vector<engine::Color> distinct;
    for (const auto& z : zones) {
        if (z.exploded) continue;
        if (ShotColorChoice::SameColor(z.color, colorSwitcher->color)) return;
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](const engine::Color& c) { return ShotColorChoice::SameColor(c, z.color); }))
            distinct.push_back(z.color);
    }
    std::optional<engine::Color> skip;
    // The loaded ball's colour is skipped only when at least two colours remain. With red and blue
    // zones left there is another to offer; with only red left, skipping red would rule out the
    // one useful colour.
    if (distinct.size() >= 2) skip = _ball->color;
    colorSwitcher->SetColor(getBestColor(skip));
    if (colorSwitcher->autoSwitchFeedback) colorSwitcher->autoSwitchFeedback->Play();
    // The scale is read before the preview is shrunk to 0.1, so that it can grow back to the same
    // size.
    const engine::Vec3 full = preview->GetTransform().LocalScale();
    preview->GetTransform().SetLocalScale(engine::Vec3(0.1f));
    engine::Tweens::Scale(preview->GetTransform(), full, 0.12f);
}

void BallShooter::ReplaceBall(const engine::Template& ballTemplateObject) {
    if (ballsLeft->Value < 1) return;
    _isSwitching = false;
    if (!ballTemplateObject) {
        engine::Log::Warning("BallShooter: ReplaceBall without a ball template; the ball stays.");
        return;
    }
    if (Ball* current = _ball.Get()) {
        engine::Tweens::Kill(current->GetTransform(), false);
        // A special ball is destroyed, a normal one is only switched off and remembered. Going
        // from a normal ball to a bomb and then to a rainbow ball destroys the bomb and still
        // keeps the normal ball for UndoReplaceBall.
        if (current->IsSpecial()) {
            current->GetObject().SetActive(false);
            GetWorld().Destroy(&current->GetObject());
        } else {
            current->GetObject().SetActive(false);
            _replacedBall = current;
        }
    }
    _ball.Reset();
    // The new ball sits at the shoot point at once; nothing is animating in any more.
    _ballAnimating = false;
    Ball* ball = SpawnBall(ballTemplateObject);
    if (!ball) return;
    _ball = ball;
    if (ball->IsSpecial()) {
        if (engine::Object* preview = PreviewBall()) preview->SetActive(false);
        SetSwitcherShown(false);
        SetBallCounterShown(false);
        if (ball->aimMaterial && trajectoryLineRenderer)
            trajectoryLineRenderer->SetSharedMaterial(ball->aimMaterial);
        // A bomb keeps the colour of its template; the other special balls are set to white.
        if (ball->ballType != BallType::Bomb) ball->SetColor(engine::Color(1, 1, 1, 1));
    }
}

// Works only while a ball was set aside and another is loaded. After a shot it does nothing,
// because ShootBall has discarded the ball set aside.
void BallShooter::UndoReplaceBall() {
    Ball* kept = _replacedBall.Get();
    Ball* current = _ball.Get();
    if (!kept || !current) return;
    current->GetObject().SetActive(false);
    GetWorld().Destroy(&current->GetObject());
    kept->GetObject().SetActive(true);
    _ball = kept;
    _replacedBall.Reset();
    if (!NoSwitch()) {
        SetSwitcherShown(true);
        if (engine::Object* preview = PreviewBall()) preview->SetActive(true);
    }
    // Counts of 1000 and more leave the counter hidden, the same limit as in AddBall.
    if (ballsLeft->Value < 1000) SetBallCounterShown(true);
    // The ball being put away may have given the line its own aim material.
    if (trajectoryLineRenderer) trajectoryLineRenderer->SetSharedMaterial(_trajectoryLineMaterial);
}

}  // namespace game
