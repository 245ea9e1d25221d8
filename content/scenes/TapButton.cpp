#include "content/scenes/TapButton.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace content {

void TapButton::OnCreate() {
    _startScale = GetTransform().LocalScale();
}

void TapButton::OnPointerDown() {
    if (interactable) GetTransform().SetLocalScale(_startScale * pressedScale);
}

void TapButton::OnPointerUp() {
    GetTransform().SetLocalScale(_startScale);
}

void TapButton::OnPointerClick() {
    Click();
}

void TapButton::Click() {
    if (!interactable || !onClick) return;
    // The action may load another scene or destroy this button: run a copy.
    std::function<void()> action = onClick;
    action();
}

}  // namespace content
