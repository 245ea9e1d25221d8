#pragma once
// The entries of the game's registry that the planet uses: the templates it instantiates and the
// core-hit channel. Content fills them in when it registers its templates; the planet only reads
// them. An entry content has not filled is none, and each user reports that and skips its step.
#include <memory>

#include "engine/core/EventChannel.h"
#include "engine/core/Template.h"

namespace game {

struct PlanetIndex {
    engine::Template coreTemplate;
    engine::Template ballHitEffectTemplate;
    engine::Template bubbleRockTemplate;
    engine::Template propellerBallDecoration;
    engine::Template defaultRotationPattern;  // a LevelRotationPattern template
    // Raised once when the core is hit; the rotation, the shield and the core-hit cascade listen.
    std::shared_ptr<engine::EventChannel<>> coreHitEvent =
        std::make_shared<engine::EventChannel<>>("coreHitEvent");

    static PlanetIndex& Get() {
        static PlanetIndex index;
        return index;
    }
};

}  // namespace game
