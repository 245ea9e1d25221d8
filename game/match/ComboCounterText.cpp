/*
 * Writes the localized combo word and the static combo count into the assigned text element, or
 * the one on its own object.
 */
#include "game/match/ComboCounterText.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/render/TextRenderer.h"
#include "game/match/HudText.h"
#include "game/planet/ColorZone.h"

namespace game {

void ComboCounterText::OnCreate() {
    if (!text) text = GetObject().GetComponent<engine::TextRenderer>();
}

void ComboCounterText::UpdateText() {
    // The stored count is one behind the display: 1 is written as 2.
    SetText(text.Get(), HudText("$combo") + " " + std::to_string(ColorZone::ComboCount + 1));
}

}  // namespace game
