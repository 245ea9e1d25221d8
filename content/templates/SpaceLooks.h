#pragma once
// Looks shared by the things around the planet: gold (satellite coins, bonus coins), a faceted
// five-point star and a minted coin with a star on each face.
#include <memory>

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace content {

struct SpaceLooks {
    // Polished warm gold that catches the light.
    static std::shared_ptr<engine::Material> Gold();
    // A glowing star's gold, brighter than the coins'.
    static std::shared_ptr<engine::Material> StarGold();
    // A five-point star in the YZ plane (facing +-X), points of radius `radius`, raised to a ridge on
    // both faces like a cut gem.
    static std::shared_ptr<engine::Mesh> Star(float radius, float thickness);
    // A coin standing in the YZ plane (its axis along X): a rim and a raised star on both faces.
    static std::shared_ptr<engine::Mesh> Coin(float radius, float thickness);
};

}  // namespace content
