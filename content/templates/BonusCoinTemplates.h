#pragma once
// The bonus level's coin, made in code: "coin.bonus", a small gold coin that tumbles out of a bonus
// bubble, falls through the funnel's hole (it flies on the falling bubbles' layer, so the funnel guides
// it) and is counted below it.
namespace game {
class Index;
}  // namespace game

namespace content {

class TemplateLibrary;

class BonusCoinTemplates {
  public:
    static constexpr const char* kCoin = "coin.bonus";
    static constexpr float kRadius = 0.25f;
    static constexpr float kThickness = 0.06f;
    static constexpr float kMass = 1.0f;

    // Registers the coin (a name already registered is left alone).
    static void Register(TemplateLibrary& library);
    // The registry's bonus-coin template.
    static void FillIndex(game::Index& index, const TemplateLibrary& library);
};

}  // namespace content
