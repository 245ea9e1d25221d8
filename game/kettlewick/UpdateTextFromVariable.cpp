/*
 * Formats the shared number each frame and writes it to the text element found in OnCreate only
 * when the text differs.
 */
#include "game/kettlewick/UpdateTextFromVariable.h"

#include <charconv>

#include "engine/core/Object.h"

namespace Kettlewick {

std::string UpdateTextFromVariable::TextOf(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, result.ptr);
}

void UpdateTextFromVariable::OnCreate() {
    _textMesh = GetObject().GetComponent<engine::TextRenderer>();
}

void UpdateTextFromVariable::OnUpdate() {
    engine::TextRenderer* target = _textMesh.Get();
    if (!target || !floatVar) return;
    std::string s = TextOf(floatVar->value);
    if (s != target->GetText()) target->SetText(std::move(s));
}

}  // namespace Kettlewick
