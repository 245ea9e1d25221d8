#pragma once
// The pieces the game's flat screens are built from: an orthographic camera over a gradient backdrop,
// texts, tappable buttons, and the localized text of a key with its English fallback.
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class Object;
class TextRenderer;
class Transform;
class World;
}  // namespace engine

namespace content {

class TapButton;

namespace ScreenKit {

// Half the height of the picture in world units; the width follows the screen's shape.
inline constexpr float kHalfHeight = 8.0f;

// The screen's camera at (0, 0, -10) looking at the z = 0 plane; it also takes the presses.
engine::Camera* BuildCamera(engine::World& world, const engine::Color& background);
// A backdrop filling the picture, bottom colour to top colour.
engine::Object* BuildBackdrop(engine::World& world, const engine::Color& bottom, const engine::Color& top);
engine::TextRenderer* AddText(engine::World& world, std::string text, const engine::Vec3& position,
                              float size, const engine::Color& color, float wrapWidth = 7.5f,
                              engine::Transform* parent = nullptr);
// A rounded-looking button: a fill, a lighter rim and its label; onClick runs when it is tapped.
TapButton* AddButton(engine::World& world, std::string label, const engine::Vec3& position,
                     const engine::Vec2& size, const engine::Color& fill, std::function<void()> onClick,
                     engine::Transform* parent = nullptr);
// The text of a "$" key in the player's language; the English text when the table has none for it.
std::string Text(std::string_view key, std::string_view english);

}  // namespace ScreenKit
}  // namespace content
