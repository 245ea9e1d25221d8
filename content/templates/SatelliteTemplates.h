#pragma once
// The satellites, made in code: "sat.coin" (a gold coin wheel with four solar panels; a hit pays 15
// coins) and "sat.star" (a glowing star; a hit asks for the planet's core to be revealed). Each has its
// trail on its first child and a trigger collider on the "Satellite" layer. A satellite's reward pays
// once, however many bodies it goes on to consume.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/EventChannel.h"
#include "game/shooting/SatelliteType.h"

namespace game {
class Index;
}  // namespace game

namespace content {

class TemplateLibrary;

class SatelliteTemplates {
  public:
    static constexpr const char* kCoin = "sat.coin";
    static constexpr const char* kStar = "sat.star";
    // What a coin satellite pays.
    static constexpr int kCoinReward = 15;
    // A hit satellite spins and shrinks away over this long, and is gone after kGoneAfter.
    static constexpr float kHitAnimationSeconds = 0.6f;
    static constexpr float kGoneAfter = 1.0f;

    // Registers both (a name already registered is left alone) and names the "Satellite" layer.
    static void Register(TemplateLibrary& library);
    // The registry's star-activate satellite: the star.
    static void FillIndex(game::Index& index, const TemplateLibrary& library);

    // Raised when a star satellite is hit: the level controller forwards it as its core-activate event.
    static const std::shared_ptr<engine::EventChannel<>>& StarHitChannel();
    // The kind of one of our satellite templates, by name; none for any other name.
    static std::optional<game::SatelliteType> TypeOf(std::string_view templateName);
};

}  // namespace content
