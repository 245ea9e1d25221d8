#pragma once
// A list of colours for a level's bubbles. Authored palettes are shared by every world that names
// them and are never written; a level that draws its own colours makes a new palette for itself.
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace game {

struct ColorPalette {
    std::string name;  // the asset's name, for diagnostics
    std::vector<engine::Color> colors;
};

}  // namespace game
