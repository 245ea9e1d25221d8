/*
 * Builds the tween that turns the planet and stops it when the core is hit. Setup() needs the
 * level assigned and an AuthoredRotation beside it; from that description it makes either a plain
 * engine rotation or, when an ease curve is given, a float tween whose setter computes the
 * rotation itself. The settings common to both are applied afterwards, and the tween is kept in
 * rotationTween, through which the core-hit listener registered in OnStart() can kill it.
 */
#include "game/planet/LevelRotationPattern.h"

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/planet/AuthoredRotation.h"
#include "game/planet/Level.h"
#include "game/state/Index.h"

namespace game {

using engine::Quat;
using engine::Vec3;

namespace {

// A rotation eased along an authored curve: the tween runs the progress linearly and every step
// turns the transform by the curve's value of it, in the description's rotate mode. Loops and
// "from" act on the progress (an incremental loop counts on past 1, adding a whole turn each time).
engine::Tween CurveRotation(engine::Transform& transform, const RotationDescription& d) {
    struct State {
        bool started = false;
        Quat start = engine::math::Identity();
        Vec3 startEuler{0.0f};
        float progress = 0.0f;
    };
    // The tween's getter and setter both hold this state, so it is shared and lives as long as
    // either of them.
    auto state = std::make_shared<State>();
    const bool local = d.kind == RotationDescription::Kind::LocalRotate;
    engine::Ref<engine::Object> object(&transform.GetObject());
    // The description is captured by value because Setup() destroys its component while the tween
    // goes on using the curve. The object is held as a Ref, so a step after its destruction does
    // nothing.
    auto apply = [state, object, local, d](float progress) {
        engine::Object* o = object.Get();
        if (!o) return;
        engine::Transform& t = o->GetTransform();
        // The start is read at the first step, not when the tween is made, so whatever turned the
        // object in between, during a delay for instance, is taken into account.
        if (!state->started) {
            state->start = local ? t.LocalRotation() : t.Rotation();
            state->startEuler = engine::math::ToEuler(state->start);
            state->started = true;
        }
        state->progress = progress;
        const float whole = std::floor(progress);
        // The curve covers one loop and whole loops are added on top: progress 2.25 gives 2 plus
        // the curve's value at 0.25.
        const float c = whole + d.EvaluateCurve(progress - whole);
        const Vec3 target = d.isRelative ? state->startEuler + d.endValue : d.endValue;
        Quat q;
        switch (d.rotateMode) {
            case engine::RotateMode::FastBeyond360:
                // Interpolates the Euler angles themselves, so turns of 360 degrees or more
                // survive: from 0 to 720, c = 0.5 gives 360.
                q = engine::math::FromEuler(state->startEuler + (target - state->startEuler) * c);
                break;
            case engine::RotateMode::Fast: {
                const Vec3 delta(engine::math::DeltaAngle(state->startEuler.x, target.x),
                                 engine::math::DeltaAngle(state->startEuler.y, target.y),
                                 engine::math::DeltaAngle(state->startEuler.z, target.z));
                q = engine::math::FromEuler(state->startEuler + delta * c);
                break;
            }
            case engine::RotateMode::WorldAxisAdd:
                // Multiplying on the left turns about the fixed outer axes, on the right (next
                // case) about the object's own. Both use endValue directly as the amount to add,
                // so isRelative makes no difference to them.
                q = engine::math::FromEuler(d.endValue * c) * state->start;
                break;
            case engine::RotateMode::LocalAxisAdd:
                q = state->start * engine::math::FromEuler(d.endValue * c);
                break;
        }
        if (local)
            t.SetLocalRotation(q);
        else
            t.SetRotation(q);
    };
    float seconds = d.duration;
    if (d.isSpeedBased && d.duration > 0.0f) {
        // Degrees per second: the turn's length taken as its largest Euler component.
        const Vec3 a = glm::abs(d.endValue);
        // In this mode duration holds the speed: an endValue of (0, 360, 0) at 90 takes 4 seconds.
        seconds = std::max(a.x, std::max(a.y, a.z)) / d.duration;
    }
    engine::Tween tween = engine::Tweens::ToFloat([state] { return state->progress; }, apply, 1.0f, seconds)
                              .SetEase(engine::Ease::Linear);
    if (d.isFrom) tween.From();
    return tween;
}

}  // namespace

void LevelRotationPattern::Setup() {
    if (!level) {
        engine::Log::Error("Level is not assigned!");
        return;
    }
    auto* authored = GetObject().GetComponent<AuthoredRotation>();
    if (!authored) {
        engine::Log::Error(engine::Log::Cat("LevelRotationPattern '", GetObject().name,
                                            "' has no rotation description; the planet does not turn"));
        return;
    }
    const RotationDescription& d = authored->description;
    engine::Transform& t = level->GetTransform();
    engine::Tween tween;
    if (!d.easeCurve.empty()) {
        // CurveRotation has already dealt with relative, from and speed-based settings, so these
        // are applied in the other branch alone.
        tween = CurveRotation(t, d);
    } else {
        tween = d.kind == RotationDescription::Kind::LocalRotate
                    ? engine::Tweens::LocalRotate(t, d.endValue, d.duration, d.rotateMode)
                    : engine::Tweens::Rotate(t, d.endValue, d.duration, d.rotateMode);
        if (d.isFrom)
            tween.From(d.isRelative);
        else
            tween.SetRelative(d.isRelative);
        tween.SetEase(d.easeType);
        if (d.isSpeedBased) tween.SetSpeedBased(true);
    }
    if (d.loops != 0) tween.SetLoops(d.loops, d.loopType);
    if (d.delay > 0.0f) tween.SetDelay(d.delay);
    tween.SetId(d.id).SetAutoKill(d.autoKill).SetUpdate(d.isIndependentUpdate);
    engine::Object* target = d.target.Get();
    tween.SetTarget(target ? static_cast<const engine::Referable*>(target) : &GetObject());
    tween.Play();
    rotationTween = tween;
    engine::Log::Info(
        engine::Log::Cat("LevelRotationPattern: rotation created on '", level->GetObject().name, "'"));
    // The description has done its work; it must not start a second rotation by itself.
    GetWorld().Destroy(authored);
}

void LevelRotationPattern::OnStart() {
    if (const auto& channel = Index::instance().coreHitEvent)
        _coreHitListener = channel->AddListener([this] { OnCoreHit(); }, this);
}

void LevelRotationPattern::OnDestroy() {
    // The channel is looked up again and may be gone by now; clearing the id marks the listener as
    // removed either way.
    if (const auto& channel = Index::instance().coreHitEvent)
        if (_coreHitListener) channel->RemoveListener(_coreHitListener);
    _coreHitListener = 0;
}

void LevelRotationPattern::OnCoreHit() {
    if (rotationTween.IsPlaying()) rotationTween.Kill();
}

}  // namespace game
