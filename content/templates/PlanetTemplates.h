#pragma once
// The planet's templates: the bubbles (by layer radius, at three levels of detail), the core, the rock
// cover, the propeller decoration, the pooled hit effect and the rotation patterns. Registering them
// also names the planet's physics layers; FillIndex puts them into the game's registry.
#include <string>
#include <vector>

#include "engine/core/Template.h"

namespace game {
class Index;
}  // namespace game

namespace content {

class TemplateLibrary;

struct PlanetTemplates {
    // Template names, as data files and the registry refer to them.
    static constexpr const char* kBubbleFine = "bubble.fine";
    static constexpr const char* kBubbleMedium = "bubble.medium";
    static constexpr const char* kBubbleCoarse = "bubble.coarse";
    static constexpr const char* kCore = "core.glow";
    static constexpr const char* kRock = "rock.bubble";
    static constexpr const char* kPropeller = "deco.propeller";
    static constexpr const char* kHitEffect = "fx.hit";
    static constexpr const char* kDefaultRotation = "rot.slowSpinY";

    // The radius of a bubble's sphere collider (world units at scale 1). Neighbouring bubbles of a
    // shell are 0.84 to 0.95 apart and the second ring of neighbours starts near 1.65: with 0.45 the
    // build's zone search (colliders within 1.1 of a bubble's centre, so centres within 1.55) reaches
    // the six to nine adjacent bubbles of its own shell and never the ring beyond, nor a shell on the
    // same physics layer (three units away).
    static constexpr float kBubbleColliderRadius = 0.45f;

    // Registers every planet template that is not registered yet and names the physics layers.
    static void Register(TemplateLibrary& library);
    // The registry's planet entries: core, hit effect, rock, propeller decoration, default rotation.
    static void FillIndex(game::Index& index, const TemplateLibrary& library);
    // The rotation patterns' names, the default one first.
    static std::vector<std::string> RotationPatternNames();

    // GameManager's bubble templates, index = layer radius (the last entry serves every larger
    // radius): fine spheres on the smallest planets, 60-triangle ones from radius 10 on, where a
    // bubble covers only a few pixels and a planet may hold fifteen thousand of them.
    static std::vector<engine::Template> BubbleTemplates(const TemplateLibrary& library);
    // The same list one step coarser, for weak graphics chips.
    static std::vector<engine::Template> BubbleTemplatesLowQuality(const TemplateLibrary& library);

    // Names the physics layers the planet uses ("SphereLayer1".."3", "Bubble", "Bubble2", "Bubble3")
    // on free layers, keeping any that are named already.
    static void NamePhysicsLayers();
};

}  // namespace content
