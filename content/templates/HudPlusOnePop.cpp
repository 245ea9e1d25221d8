/*
 * Restarts a rise and a fade each time the object is enabled, so one object can be used again and
 * again.
 */
#include "content/templates/HudPlusOnePop.h"

#include "engine/core/Object.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tweens.h"

namespace content {

void HudPlusOnePop::OnEnable() {
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(t);
    // The goal is measured from the current world position, so place the object before enabling
    // it.
    engine::Tweens::Move(t, t.Position() + engine::Vec3(0.0f, kRise, 0.0f), kSeconds)
        .SetEase(engine::Ease::OutQuad);
    engine::TextRenderer* label = text.Get();
    if (!label) return;
    engine::Tweens::Kill(label);
    label->color.a = 1.0f;
    // The tween holds a reference that it checks, so a destroyed label is skipped.
    engine::Ref<engine::TextRenderer> ref(label);
    engine::Tweens::ToAlpha([ref] { return ref ? ref->color : engine::Color::White(); },
                            [ref](const engine::Color& c) {
                                if (ref) ref->color = c;
                            },
                            0.0f, kSeconds)
        .SetEase(engine::Ease::InQuad)
        .SetTarget(label);
}

}  // namespace content
