#pragma once
// The funnel under the planet, made in code: "funnel", a cone of frosted glass with a pearl-white rim
// (top radius 3.2, hole 1.2, 2.2 deep, with a short spout), its mouth at the centre of the top ring,
// and solid, slippery colliders that falling bubbles cannot slip through: a ring of thick, overlapping
// boxes along the cone and round the spout, open at the bottom, with a pull under the hole that keeps
// the neck from jamming. Each collection ticks softly at a varied pitch.
#include <vector>

#include "engine/math/Math.h"

namespace content {

class TemplateLibrary;

class FunnelTemplates {
  public:
    static constexpr const char* kFunnel = "funnel";

    // The shape, in the template's own units (the funnel scales itself to the planet).
    static constexpr float kTopRadius = 3.2f;
    // A hole of 0.7 clogs: on the smallest planets (the funnel's least scale, 1.05) a pour of forty
    // bubbles a second jams about half of them in the neck for good. At 0.9 a small pour gets through
    // but a big one (a whole small planet let go at the end) still wedges a few hundred over the hole;
    // at 1.2, with slippery walls and the pull below, it all pours through.
    static constexpr float kHoleRadius = 1.2f;
    static constexpr float kHeight = 2.2f;
    static constexpr float kSpoutLength = 0.45f;
    // The colliders: this many boxes round the cone, this thick.
    static constexpr int kConeBoxes = 20;
    static constexpr int kSpoutBoxes = 12;
    static constexpr float kWallThickness = 0.45f;
    // A pull under the hole (a GravityPull trigger) draws whatever sits in the neck down and toward the
    // middle, so that a big pour cannot wedge itself into an arch over the hole and stay there. Its
    // point lies this far below the spout's end, and its sphere reaches up into the lower cone.
    static constexpr float kPullDepth = 0.6f;
    static constexpr float kPullRadius = 2.1f;

    // One collider box: where it sits, how it is turned and how big it is (template units).
    struct Box {
        engine::Vec3 position{0.0f};
        engine::Quat rotation = engine::math::Identity();
        engine::Vec3 size{1.0f};
    };
    // The boxes whose inner faces follow the cone and the spout.
    static std::vector<Box> ColliderBoxes();

    // Registers the funnel (a name already registered is left alone).
    static void Register(TemplateLibrary& library);
};

}  // namespace content
