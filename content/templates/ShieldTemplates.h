#pragma once
// The shields a level may get, made in code: "shield.cage", "shield.bands" and "shield.half" (their
// layouts are in ShieldLayouts), the shield glass and metal materials, and the shards a part breaks
// into ("fx.glassShards", "fx.metalShards"). Registering also tells the level and the launcher each
// shield's margin around the planet and its extra balls.
#include <memory>
#include <string_view>

namespace engine {
class Material;
}  // namespace engine

namespace game {
class Index;
}  // namespace game

namespace content {

class TemplateLibrary;

class ShieldTemplates {
  public:
    static constexpr const char* kCage = "shield.cage";
    static constexpr const char* kBands = "shield.bands";
    static constexpr const char* kHalf = "shield.half";
    static constexpr const char* kGlassShards = "fx.glassShards";
    static constexpr const char* kMetalShards = "fx.metalShards";

    // Every shield turns this fast (degrees per second about the world x and y axes), keeps this margin
    // around the planet and brings this many extra balls.
    static constexpr float kRotationSpeedX = 6.0f;
    static constexpr float kRotationSpeedY = 12.0f;
    static constexpr int kExtraSize = 1;
    static constexpr int kExtraBalls = 3;

    static constexpr int kShardCount = 8;
    static constexpr float kShardMass = 0.3f;
    static constexpr float kShardLifeSeconds = 2.0f;

    // Registers the templates (a name already registered is left alone), names the "Shield" layer and
    // sets the level's and the launcher's shield hooks.
    static void Register(TemplateLibrary& library);
    // The registry's shield materials and effects.
    static void FillIndex(game::Index& index, const TemplateLibrary& library);

    // Transparent cyan with a bright rim: what light does at a pane's edge.
    static std::shared_ptr<engine::Material> GlassMaterial();
    // Cool steel, metallic and lit, with a bright rim; a part tints its own copy.
    static std::shared_ptr<engine::Material> MetalMaterial();
    // The extra balls of the shield template of that name (the shield's default for a name that is
    // not one of ours).
    static int ExtraBalls(std::string_view templateName);
};

}  // namespace content
