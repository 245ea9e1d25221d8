/*
 * Runs the closing scene's animation on scaled game time. The title, the lines and the button
 * follow one shared clock and are hidden at the start, while stars, worlds and pearls advance
 * values of their own and move from the first update. The lists are expected to be filled before
 * the start; null entries are skipped.
 */
#include "content/scenes/EndOfWorldsShow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/TextRenderer.h"

namespace content {
namespace {

// A pop: overshoots a little, then settles at 1.
float Pop(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = 1.70158f;
    const float u = t - 1.0f;
    // Gives 0 at t = 0 and 1 at t = 1 but rises above 1 in between: at t = 0.5, u is -0.5 and the
    // result is about 1.09.
    return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
}

}  // namespace

void EndOfWorldsShow::OnStart() {
    if (title) title->GetTransform().SetLocalScale(engine::Vec3(0.0f));
    for (engine::TextRenderer* line : lines)
        if (line) line->color.a = 0.0f;
    if (backButton) backButton->SetActive(false);
}

bool EndOfWorldsShow::ButtonShown() const {
    return backButton && backButton->ActiveSelf();
}

void EndOfWorldsShow::OnUpdate() {
    const float dt = engine::Time::Delta();
    _elapsed += dt;

    for (Star& s : stars) {
        if (!s.disc) continue;
        s.phase += dt * s.speed;
        s.disc->color.a = 0.35f + 0.65f * (0.5f + 0.5f * std::sin(s.phase));
    }
    for (Orbiter& o : worlds) {
        if (!o.object) continue;
        o.angle += dt * o.speed;
        // A flattened orbit seen a little from above: the far side sits higher and behind.
        const float x = std::cos(o.angle) * o.radius;
        const float y = std::sin(o.angle) * o.radius * 0.35f;
        const float depth = std::sin(o.angle);
        o.object->GetTransform().SetPosition(centre + engine::Vec3(x, y, depth * 0.5f));
        // The near side (depth -1) has scale 1.0 and the far side (depth 1) 0.7, which supports
        // the impression of distance.
        const float scale = 0.85f + 0.15f * -depth;
        o.object->GetTransform().SetLocalScale(engine::Vec3(scale));
    }
    for (Drifter& p : pearls) {
        if (!p.object) continue;
        p.y += dt * p.speed;
        if (p.y > top) p.y = bottom;
        p.sway += dt;
        p.object->GetTransform().SetPosition(engine::Vec3(p.x + 0.3f * std::sin(p.sway), p.y, 2.0f));
    }

    if (title) {
        const float k = Pop((_elapsed - kTitleAt) / 0.6f);
        title->GetTransform().SetLocalScale(engine::Vec3(k));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]) continue;
        // The third line, i = 2, starts at 1.0 + 2 * 0.6 = 2.2 seconds and is opaque at 2.7. With
        // four lines the last is done at 3.3, before the button at 3.6.
        const float start = kLinesFrom + kLineStep * static_cast<float>(i);
        lines[i]->color.a = std::clamp((_elapsed - start) / 0.5f, 0.0f, 1.0f);
    }
    if (backButton && !backButton->ActiveSelf() && _elapsed >= kButtonAt) backButton->SetActive(true);
}

}  // namespace content
