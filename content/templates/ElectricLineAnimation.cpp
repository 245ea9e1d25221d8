/*
 * Draws a jagged line from this object to its target and tells the game's line when to strike and
 * when it is complete. OnStart draws the first shape, electrifies the zone and sets the stage to
 * 1; OnUpdate then moves through stages 2 and 3, acting once at each, while the same unscaled
 * clock drives the redraws and the fade.
 */
#include "content/templates/ElectricLineAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/shooting/ColorBombElectricLine.h"

namespace content {

using engine::Vec3;

void ElectricLineAnimation::OnStart() {
    _time = 0.0f;
    _stage = 0;
    // Each line crackles its own way.
    _random.Seed(static_cast<int>(GetObject().Handle().index));
    Redraw();
    // The zone lights up the moment the line reaches it.
    if (game::ColorBombElectricLine* l = line.Get()) l->SetMaterialOnColorZone(electrified);
    _stage = 1;
}

void ElectricLineAnimation::OnUpdate() {
    // The line is part of a moment the game's time scale should not stretch.
    _time += engine::Time::UnscaledDelta();
    game::ColorBombElectricLine* l = line.Get();
    if (_stage == 1 && _time >= kStrikeAt) {
        _stage = 2;
        if (engine::ParticleSystem* sparks = strikeSparks.Get()) {
            if (l && l->target) sparks->GetTransform().SetPosition(l->target->GetTransform().Position());
            sparks->Play();
        }
        if (l) l->HitColorZone(electrifiedBubble);
    }
    // A separate test, not an else: a long frame that jumps from 0.3 s to 0.7 s still strikes
    // first and completes right after.
    if (_stage == 2 && _time >= kDoneAt) {
        _stage = 3;
        if (l) l->SetCompleted();
    }
    if (_time >= _nextJitter) {
        // Counted from the current time, so a long frame costs one redraw and leaves no backlog.
        _nextJitter = _time + kJitterEvery;
        Redraw();
    }
    if (engine::LineRenderer* r = renderer.Get()) {
        const float fade =
            _stage < 3 ? 1.0f : std::clamp(1.0f - (_time - kDoneAt) / kFadeSeconds, 0.0f, 1.0f);
        // At 0.75 s the fade is 1 - 0.15 / 0.3 = 0.5; at 0.9 s it reaches zero and the renderer is
        // switched off.
        r->startColor = engine::Color(color.r, color.g, color.b, color.a * fade);
        r->endColor = engine::Color(1.0f, 1.0f, 1.0f, 0.8f * fade);
        if (fade <= 0.0f) r->SetEnabled(false);
    }
}

void ElectricLineAnimation::Redraw() {
    engine::LineRenderer* r = renderer.Get();
    game::ColorBombElectricLine* l = line.Get();
    if (!r) return;
    const Vec3 from = GetTransform().Position();
    // Without a target the line has no length, and the points all fall on the start.
    const Vec3 to = l && l->target ? l->target->GetTransform().Position() : from;
    const Vec3 along = to - from;
    // Two directions across the line to stray in.
    Vec3 side = glm::cross(along, Vec3(0.0f, 0.0f, 1.0f));
    // A line along z has no cross product with z, so y stands in. The length checks keep a zero
    // vector from being normalized.
    if (glm::dot(side, side) < 1e-6f) side = glm::cross(along, Vec3(0.0f, 1.0f, 0.0f));
    if (glm::dot(side, side) > 1e-6f) side = glm::normalize(side);
    Vec3 lift = glm::cross(side, along);
    if (glm::dot(lift, lift) > 1e-6f) lift = glm::normalize(lift);
    std::vector<Vec3> points(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(kPoints - 1);
        // The ends stay put; the middle strays the most.
        const float reach = kink * std::sin(u * 3.14159265f);
        points[static_cast<std::size_t>(i)] = from + along * u + side * reach * _random.Real(-1.0f, 1.0f) +
                                              lift * reach * 0.5f * _random.Real(-1.0f, 1.0f);
    }
    r->SetPositions(std::move(points));
}

}  // namespace content
