#pragma once
// The small templates of the level's displays, made in code: the count-up beside a popped zone
// ("ui.countUp"), the "+1" of a collected pearl ("ui.plusOne"), the pop-in message ("ui.bigMessage"),
// the core meter's divider ("ui.coreDivider") and the streak items the meter offers
// ("ui.streak.balls", "ui.streak.coins", "ui.streak.rainbow") and the level's size badge
// ("ui.levelInfo").
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "game/match/CoreUI.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace game {
class Index;
}  // namespace game

namespace content {

class TemplateLibrary;

class HudTemplates {
  public:
    static constexpr const char* kCountUp = "ui.countUp";
    static constexpr const char* kPlusOne = "ui.plusOne";
    static constexpr const char* kBigMessage = "ui.bigMessage";
    static constexpr const char* kCoreDivider = "ui.coreDivider";
    static constexpr const char* kStreakBalls = "ui.streak.balls";
    static constexpr const char* kStreakCoins = "ui.streak.coins";
    static constexpr const char* kStreakRainbow = "ui.streak.rainbow";
    // The size badge of the level about to be played (LevelInfoUI), for the screens that start it.
    static constexpr const char* kLevelInfo = "ui.levelInfo";

    // What the streak items give.
    static constexpr int kStreakExtraBalls = 3;
    static constexpr int kStreakCoinReward = 10;

    // Registers every template above (a name already registered is left alone).
    static void Register(TemplateLibrary& library);
    // The registry's count-up template, unless content has named another.
    static void FillIndex(game::Index& index, const TemplateLibrary& library);
    // The streak items the core meter chooses from, each from its world and level index on.
    static std::vector<game::CoreUI::StreakItemOffer> StreakItemOffers(const TemplateLibrary& library);

    // Pops a message up at a UI-space point; it goes by itself.
    static engine::Object* ShowMessage(engine::World& world, const engine::Vec3& at, const std::string& text);
    // The text of a key, or the English one when the table has none.
    static std::string TextOr(const char* key, const char* english);
};

}  // namespace content
