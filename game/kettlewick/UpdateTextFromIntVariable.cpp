/*
 * Fills the number into the format and writes the result to the text element looked up in
 * OnCreate, either once from OnStart or on each OnUpdate.
 */
#include "game/kettlewick/UpdateTextFromIntVariable.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Kettlewick {

void UpdateTextFromIntVariable::OnCreate() {
    _textMesh = GetObject().GetComponent<engine::TextRenderer>();
    if (text.empty()) text = "{0}";
}

void UpdateTextFromIntVariable::OnStart() {
    if (updateOnStartOnly) UpdateText();
}

void UpdateTextFromIntVariable::OnUpdate() {
    if (!updateOnStartOnly) UpdateText();
}

void UpdateTextFromIntVariable::UpdateText() {
    engine::TextRenderer* target = _textMesh.Get();
    if (!target || !intVariable) {
        if (!_missingReported)
            engine::Log::Info(engine::Log::Cat(
                "UpdateTextFromIntVariable on '", GetObject().name,
                "': ", target ? "no shared value is set" : "the object has no text element"));
        // Never cleared, so a component updated every frame logs the problem once.
        _missingReported = true;
        return;
    }
    const std::string number = std::to_string(intVariable->Value);
    std::string s = text;
    // The search resumes behind the inserted digits: "{0}/{0}" with 7 becomes "7/{0}", then "7/7".
    for (std::size_t at = s.find("{0}"); at != std::string::npos; at = s.find("{0}", at + number.size()))
        s.replace(at, 3, number);
    if (s != target->GetText()) target->SetText(std::move(s));
}

}  // namespace Kettlewick
