#pragma once
// The UI side of the colour switcher: a release over it (a tap) is passed to its switcher.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class ColorSwitcher;

class ColorSwitcherTapArea : public engine::Component {
  public:
    engine::Ref<ColorSwitcher> switcher;

    void OnPointerClick() override;
};

}  // namespace game
