/*
 * Small helpers shared by the level's displays: they look up a translated text, find a text
 * element and write to it, and each copes with a missing part so that callers need no tests of
 * their own.
 */
#include "game/match/HudText.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/TextRenderer.h"
#include "game/state/GameManager.h"

namespace game {

std::string HudText(std::string_view key) {
    const GameManager* manager = GameManager::Instance();
    if (!manager || !manager->LocalizationManager) return {};
    return manager->LocalizationManager->GetText(key);
}

engine::TextRenderer* FindText(engine::Object& object) {
    if (auto* text = object.GetComponent<engine::TextRenderer>()) return text;
    // Each child is searched with its whole subtree before the next one, so the order of children
    // decides which text wins.
    for (engine::Transform* child : object.GetTransform().Children())
        if (engine::TextRenderer* text = FindText(child->GetObject())) return text;
    return nullptr;
}

void SetText(engine::TextRenderer* text, std::string value) {
    // Null is accepted, so the result of a failed search can be passed straight in.
    if (text) text->SetText(std::move(value));
}

}  // namespace game
