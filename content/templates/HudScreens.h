#pragma once
// The level scene's displays, made in code in front of the UI camera: the top bar (level caption,
// balls left, core meter), the "+1" pops near the funnel, the combo text, the bonus coin counter, the
// continue screen (continue for coins or its greyed twin, a free continue for a rewarded ad, give
// up, a tip) and the won screen (the won text, the balls countdown or the bonus payout, Continue).
// The screens are built hidden; the scene's wiring shows them.
#include <memory>

#include "engine/math/Math.h"
#include "game/kettlewick/IntVariable.h"

namespace engine {
class Object;
class TextRenderer;
class World;
}  // namespace engine

namespace game {
class BallsCountdown;
class ComboCounterText;
class CoreUI;
class GameTopBarUI;
class Plus1Effect;
}  // namespace game

namespace content {

class HudButton;

struct HudScreens {
    // The shared values the displays follow.
    struct Values {
        std::shared_ptr<Kettlewick::IntVariable> ballsLeft;
        std::shared_ptr<Kettlewick::IntVariable> consecutiveHits;
        std::shared_ptr<Kettlewick::IntVariable> levelScore;
    };

    engine::Object* root = nullptr;
    game::GameTopBarUI* topBar = nullptr;
    engine::TextRenderer* ballsLeftText = nullptr;
    game::CoreUI* coreMeter = nullptr;
    engine::Object* bonusCoinCounter = nullptr;
    engine::Object* coinCounter = nullptr;
    game::Plus1Effect* plusOne = nullptr;
    game::ComboCounterText* combo = nullptr;
    engine::Object* continueScreen = nullptr;
    HudButton* continueForCoins = nullptr;
    HudButton* continueNotEnough = nullptr;
    HudButton* continueFree = nullptr;
    HudButton* giveUp = nullptr;
    engine::Object* wonScreen = nullptr;
    game::BallsCountdown* countdown = nullptr;
    HudButton* wonContinue = nullptr;

    // Builds every display around the UI camera's point `centre` (on its drawing plane).
    static HudScreens Build(engine::World& world, const engine::Vec3& centre, const Values& values);
    // Shows a screen with a short pop-in; hides it at once.
    static void ShowScreen(engine::Object& screen);
    static void HideScreen(engine::Object& screen);
};

}  // namespace content
