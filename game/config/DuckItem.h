#pragma once
// A duck of the gem creator: once unlocked it floats on the liquid and brings in one pearl every
// wearpInterval seconds.
#include <string>

#include "engine/core/Template.h"

namespace game {

struct DuckItem {
    std::string id;
    std::string title;
    float wearpInterval = 10.0f;                      // seconds per pearl
    engine::Template duckWaterTemplate;               // the duck floating in the gem creator's water
    engine::Template duckTutorialGemCreatorTemplate;  // shown in the gem creator right after unlocking
    bool unlocked = false;                            // run-time state, filled from the saved duck list
};

}  // namespace game
