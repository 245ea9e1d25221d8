#pragma once
// Texts of the level's displays: a "$" key through the game's localization service, the empty text
// when there is no game state or no translation (each display then shows its own fallback).
#include <string>
#include <string_view>

namespace engine {
class Object;
class TextRenderer;
}  // namespace engine

namespace game {

std::string HudText(std::string_view key);
// The first text element on the object or below it (depth first, inactive ones included).
engine::TextRenderer* FindText(engine::Object& object);
void SetText(engine::TextRenderer* text, std::string value);

}  // namespace game
