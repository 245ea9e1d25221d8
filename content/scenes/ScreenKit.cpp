/*
 * Builds the parts of a flat screen in the world and hands back the component or object a caller
 * may still want to adjust. The parts share one depth layout: the camera stands at z = -10,
 * contents lie near z = 0 and the backdrop at z = 5, so a larger z is further back. Buttons are
 * composed from the same quads and texts, with a collider and a TapButton on their root object.
 */
#include "content/scenes/ScreenKit.h"

#include "content/scenes/TapButton.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeQuad.h"
#include "engine/render/TextRenderer.h"
#include "game/state/GameManager.h"

namespace content::ScreenKit {

using engine::Color;
using engine::Object;
using engine::Vec3;

engine::Camera* BuildCamera(engine::World& world, const Color& background) {
    Object* o = world.CreateObject("Screen Camera");
    o->tag = engine::Camera::kMainCameraTag;
    o->GetTransform().SetPosition(Vec3(0.0f, 0.0f, -10.0f));
    auto* camera = o->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // An orthographic size is half the visible height, so the picture is 16 units tall.
    camera->orthographicSize = kHalfHeight;
    camera->clearFlags = engine::CameraClear::SolidColor;
    camera->backgroundColor = background;
    return camera;
}

Object* BuildBackdrop(engine::World& world, const Color& bottom, const Color& top) {
    Object* o = world.CreateObject("Backdrop");
    o->GetTransform().SetPosition(Vec3(0.0f, 0.0f, 5.0f));
    auto* quad = o->AddComponent<engine::ShapeQuad>();
    // Wide enough for any phone shape and a landscape window.
    quad->width = kHalfHeight * 6.0f;
    // Exactly the camera's visible height; a change to one without the other would leave bare
    // strips or cut the gradient.
    quad->height = kHalfHeight * 2.0f;
    quad->SetVerticalGradient(bottom, top);
    return o;
}

engine::TextRenderer* AddText(engine::World& world, std::string text, const Vec3& position, float size,
                              const Color& color, float wrapWidth, engine::Transform* parent) {
    Object* o = world.CreateObject("Text", parent);
    // With a parent the position is relative to it, without one it is a world position. AddButton
    // follows the same rule.
    if (parent)
        o->GetTransform().SetLocalPosition(position);
    else
        o->GetTransform().SetPosition(position);
    auto* renderer = o->AddComponent<engine::TextRenderer>();
    renderer->text = std::move(text);
    renderer->fontSize = size;
    renderer->color = color;
    renderer->wrapWidth = wrapWidth;
    return renderer;
}

TapButton* AddButton(engine::World& world, std::string label, const Vec3& position, const engine::Vec2& size,
                     const Color& fill, std::function<void()> onClick, engine::Transform* parent) {
    // The label is copied into the object's name here, before it is moved into the text further
    // down.
    Object* o = world.CreateObject("Button " + label, parent);
    if (parent)
        o->GetTransform().SetLocalPosition(position);
    else
        o->GetTransform().SetPosition(position);
    auto* rim = world.CreateObject("Rim", &o->GetTransform())->AddComponent<engine::ShapeQuad>();
    // The small depth steps set the order: rim at 0.02 behind, fill at 0.01, label at 0 in front.
    // Equal depths would leave the order unclear.
    rim->GetTransform().SetLocalPosition(Vec3(0.0f, 0.0f, 0.02f));
    // The extra 0.16 shows as a border of 0.08 on each side of the fill.
    rim->width = size.x + 0.16f;
    rim->height = size.y + 0.16f;
    rim->SetColor(Color(1.0f, 1.0f, 1.0f, 0.85f));
    auto* body = world.CreateObject("Fill", &o->GetTransform())->AddComponent<engine::ShapeQuad>();
    body->GetTransform().SetLocalPosition(Vec3(0.0f, 0.0f, 0.01f));
    body->width = size.x;
    body->height = size.y;
    // The upper colour is the fill mixed with a fifth of white: a channel of 0.5 becomes 0.6, and
    // 1.0 stays 1.0. Alpha is kept.
    body->SetVerticalGradient(
        fill, Color(fill.r * 0.8f + 0.2f, fill.g * 0.8f + 0.2f, fill.b * 0.8f + 0.2f, fill.a));
    // Letters scale with the button: a height of 1.1 gives a font size of about 0.46. Wrapping 0.2
    // short of the width keeps the label off the edges.
    AddText(world, std::move(label), Vec3(0.0f, 0.0f, 0.0f), size.y * 0.42f, Color::White(), size.x - 0.2f,
            &o->GetTransform());
    // The press area is the fill's size, so the rim's outer border does not react.
    o->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    auto* button = o->AddComponent<TapButton>();
    button->onClick = std::move(onClick);
    return button;
}

// Works without a game state or a localization table as well; an empty result counts as a missing
// text and gives the English one.
std::string Text(std::string_view key, std::string_view english) {
    game::GameManager* manager = game::GameManager::Instance();
    if (manager && manager->LocalizationManager) {
        std::string text = manager->LocalizationManager->GetText(key);
        if (!text.empty()) return text;
    }
    return std::string(english);
}

}  // namespace content::ScreenKit
