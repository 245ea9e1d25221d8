#pragma once
// When the autoplay bot loads a special ball from the bar, and which. The bot asks before it plans
// each shot; what it is told to load it loads by pressing that button on the screen, as a player
// would, and then plans the shot for the ball the launcher holds.
//
// The rules: nothing while a special ball is loaded or on a planet of one zone; a rainbow ball when
// the current colour has no shot (it pops whatever it strikes); otherwise, every `spacing` shots, a
// bomb or a propeller ball, whichever the stock holds more of (a bomb on a tie while the planet is
// big enough to fill its blast, else a propeller), and a rainbow ball when only rainbows are left.
#include <map>
#include <optional>

#include "engine/math/Math.h"
#include "game/config/BallType.h"

namespace engine {
class Camera;
class Referable;
class World;
}  // namespace engine

namespace game {

class BallShooter;
class SpecialBallButton;

class SpecialShotPolicy {
  public:
    // A bomb on a tie only with at least this many zones left; below two zones no special is spent.
    static constexpr int kBombMinZones = 4;
    static constexpr int kMinZones = 2;

    struct Stock {
        int rainbow = -1, bomb = -1, propeller = -1;  // -1: locked
    };
    struct Situation {
        int zonesLeft = 0;
        bool specialLoaded = false;   // the launcher already holds a special ball
        bool hasShotForColor = true;  // a normal ball of the current colour can pop something
        int shotsSinceSpecial = 0;    // normal shots since the last special one
    };

    // Normal shots between two special ones.
    int spacing = 1;

    // ---- playing it (the bot's side) ----
    // Special shots fired so far, by kind, and normal shots since the last special one.
    std::map<BallType, int> specialShots;
    int shotsSinceSpecial = 0;
    // Counts the launcher's shots from now on (a loaded special ball is the next one fired).
    void Attach(BallShooter& launcher, engine::Referable* owner = nullptr);
    // When the launcher holds a normal ball and a special one is wanted: presses that kind's button on
    // the bar through the pointer, as a player would, and returns true (the bot then waits for the
    // ball to be swapped in). False when nothing is wanted or the button cannot be pressed.
    bool Step(engine::World& world, const BallShooter& launcher, bool hasShotForColor = true);
    // Colour zones not yet exploded.
    static int ZonesLeft(const engine::World& world);

    // The kind to load now, or none.
    std::optional<BallType> Choose(const Stock& stock, const Situation& situation) const;

    // The stock the game state holds now (all locked without one).
    static Stock CurrentStock();
    // The bar's button for the kind (unlocked, with stock), or none.
    static SpecialBallButton* ButtonFor(const engine::World& world, BallType type);
    // Where on the screen (pixels from the bottom left) a press lands on the button, through the
    // camera that draws the bar; none when the button is off the screen.
    static std::optional<engine::Vec2> PressPoint(const SpecialBallButton& button,
                                                  const engine::Camera& uiCamera);

  private:
    std::optional<BallType> _loaded;  // pressed, not fired yet
};

}  // namespace game
