/*
 * Passes a click on only while its switcher exists and is enabled.
 */
#include "game/shooting/ColorSwitcherTapArea.h"

#include "game/shooting/ColorSwitcher.h"

namespace game {

void ColorSwitcherTapArea::OnPointerClick() {
    if (switcher && switcher->IsActiveAndEnabled()) switcher->Tap();
}

}  // namespace game
