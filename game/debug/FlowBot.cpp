/*
 * Turns an object into a press and a release at a pixel where the press would land on it. A caller
 * can look an active object up by name and hand it to Tap, which asks TapPoint for the pixel.
 * TapPoint projects the object's position through the cameras and picks at the result to confirm
 * the hit. Nothing is kept between calls, so each tap works from the scene as it stands then.
 */
#include "game/debug/FlowBot.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/render/Camera.h"

namespace game::FlowBot {

namespace {

// The object itself or one of its descendants.
bool IsPartOf(const engine::Object* hit, const engine::Object& control) {
    // Climbs from the hit object through its parents, so a hit on a child of the control counts as
    // the control; a null hit skips the loop and gives false.
    for (const engine::Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
        if (&t->GetObject() == &control) return true;
    return false;
}

}  // namespace

engine::Object* FindActive(const engine::World& world, std::string_view name, const engine::Object* under) {
    if (under) {
        if (!under->ActiveInHierarchy()) return nullptr;
        engine::Object* found = nullptr;
        under->VisitTree(false, [&](const engine::Object& o) {
            if (o.name != name) return true;
            found = const_cast<engine::Object*>(&o);
            return false;
        });
        return found;
    }
    engine::Object* found = world.FindByName(name);
    return found && found->ActiveInHierarchy() ? found : nullptr;
}

std::optional<engine::Vec2> TapPoint(engine::World& world, const engine::Object& control) {
    if (!control.ActiveInHierarchy()) return std::nullopt;
    // The input system brings the dispatcher that sends presses to objects; a screen nobody has
    // touched yet may not have made it.
    world.GetSystem<engine::InputSystem>();
    const auto* dispatcher = world.FindSystem<engine::PointerDispatcher>();
    if (!dispatcher) return std::nullopt;
    const engine::Vec3 position = control.GetTransform().Position();
    for (const engine::Camera* camera : engine::Camera::AllCameras()) {
        if (!camera) continue;
        const engine::Vec3 p = camera->WorldToScreenPoint(position);
        // The edges count as on screen: with a width of 1080, x = 1080 passes, while 1081 moves on
        // to the next camera.
        if (p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(camera->PixelWidth()) ||
            p.y > static_cast<float>(camera->PixelHeight()))
            continue;
        const engine::Vec2 point(p.x, p.y);
        const engine::PointerHit hit = dispatcher->Pick(point);
        if (hit && IsPartOf(hit.object.Get(), control)) return point;
    }
    return std::nullopt;
}

bool Tap(engine::World& world, const engine::Object& control) {
    const std::optional<engine::Vec2> at = TapPoint(world, control);
    if (!at) return false;
    engine::Input::Inject(engine::PointerEvent{engine::PointerPhase::Down, at->x, at->y, 0, true});
    // The release reuses the pixel found before the press, so both events share one position.
    engine::Input::Inject(engine::PointerEvent{engine::PointerPhase::Up, at->x, at->y, 0, true});
    return true;
}

}  // namespace game::FlowBot
