/*
 * Shows the next ball's colour on a preview ball and keeps a UI tap area over it. SetColor brings
 * the preview out of hiding, and from then on OnUpdate moves the tap area to the preview's place
 * on screen. Tap runs the callbacks first and then asks the launcher above to swap.
 */
#include "game/shooting/ColorSwitcher.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallShooter.h"

namespace game {

void ColorSwitcher::OnCreate() {
    if (ball) {
        ballStartScale = ball->GetTransform().LocalScale();
        ball->SetActive(false);
    }
}

void ColorSwitcher::SetColor(const engine::Color& newColor) {
    color = newColor;
    if (ball) {
        ball->SetActive(true);
        if (auto* renderer = ball->GetComponentInChildren<engine::MeshRenderer>(true))
            renderer->OwnMaterial()->SetColor(newColor);
    }
    lastColorSwitchTime = engine::Time::Now();
}

void ColorSwitcher::Tap() {
    onSwitchColor.Invoke();
    const engine::Transform* parent = GetTransform().Parent();
    BallShooter* shooter = parent ? parent->GetObject().GetComponentInParent<BallShooter>() : nullptr;
    if (shooter) shooter->SwitchColor();
}

void ColorSwitcher::OnUpdate() {
    PlaceTapArea();
}

void ColorSwitcher::OnDisable() {
    // The area is placed and hidden only from OnUpdate, so a disabled switcher has to put it away
    // here.
    if (tapArea) tapArea->SetActive(false);
}

void ColorSwitcher::PlaceTapArea() {
    if (!tapArea) return;
    const bool shown = ball && ball->ActiveInHierarchy();
    engine::Camera* main = mainCamera ? mainCamera.Get() : engine::Camera::Main();
    engine::Object* uiObject = GetWorld().FindByTag(engine::PointerDispatcher::kUICameraTag);
    engine::Camera* ui = uiObject ? uiObject->GetComponent<engine::Camera>() : nullptr;
    if (!shown || !main || !ui) {
        if (tapArea->ActiveSelf()) tapArea->SetActive(false);
        return;
    }
    if (!tapArea->ActiveSelf()) tapArea->SetActive(true);
    const engine::Vec3 screen = main->WorldToScreenPoint(ball->GetTransform().Position());
    // Only the screen x and y carry over between the cameras. The depth from the main camera means
    // nothing to the UI camera, so a fixed 1 takes its place.
    const engine::Vec3 world = ui->ScreenToWorldPoint(engine::Vec3(screen.x, screen.y, 1.0f));
    tapArea->GetTransform().SetPosition(world);
}

}  // namespace game
