/*
 * Shrinks a button to 0.92 of its resting scale while held, and plays its sound before running its
 * callbacks on a click.
 */
#include "content/templates/HudButton.h"

#include "engine/core/Object.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/tween/Tweens.h"

namespace content {

void HudButton::OnCreate() {
    _restScale = GetTransform().LocalScale();
}

void HudButton::OnDisable() {
    // A press cut short by switching off would leave the button shrunk, so the tween stops before
    // the scale is restored.
    engine::Tweens::Kill(GetTransform());
    GetTransform().SetLocalScale(_restScale);
}

void HudButton::OnPointerDown() {
    engine::Tweens::Scale(GetTransform(), _restScale * kHeldScale, kPressSeconds);
}

void HudButton::OnPointerUp() {
    engine::Tweens::Scale(GetTransform(), _restScale, kPressSeconds);
}

void HudButton::OnPointerClick() {
    Click();
}

void HudButton::Click() {
    if (engine::FeedbackPlayer* f = clickFeedback.Get()) f->Play();
    OnClick.Invoke();
}

}  // namespace content
