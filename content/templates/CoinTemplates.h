#pragma once
// The coins of the UI, made in code: the small gold coin that flies to a counter, the coin counters
// (a number beside a coin icon that is the coins' magnet, bouncing with a clink as the number
// changes), and emitters that pay a fixed number of coins when they are made. Everything sits on the
// UI layer, drawn by the UI camera.
//
//   "ui.smallCoin"         one flying coin (SmallCoin)
//   "ui.coinCounter"       the counter at the top of a screen: always shown, magnet priority 1
//   "ui.coinCounter.level" the level's counter: shows while coins fly to it, hides 1.5 s after, and
//                          moves down out of an in-level tutorial's way
//   "ui.coinEmitter"       an emitter code drives (count 0)
//   Burst(library, n)      "ui.coinBurst.<n>": an emitter that pays n coins as soon as it is made
#include "engine/core/Template.h"

namespace engine {
class Object;
}  // namespace engine

namespace content {

class TemplateLibrary;

class CoinTemplates {
  public:
    static constexpr const char* kSmallCoin = "ui.smallCoin";
    static constexpr const char* kCounter = "ui.coinCounter";
    static constexpr const char* kLevelCounter = "ui.coinCounter.level";
    static constexpr const char* kEmitter = "ui.coinEmitter";
    static constexpr const char* kBurstPrefix = "ui.coinBurst.";

    // The flying coin's radius and thickness (UI units; the UI camera shows 16 units top to bottom).
    static constexpr float kCoinRadius = 0.2f;
    static constexpr float kCoinThickness = 0.05f;
    // The counter's coin icon.
    static constexpr float kIconRadius = 0.38f;
    static constexpr float kIconThickness = 0.09f;
    // Where the counters sit: distances from the screen's top and right edges.
    static constexpr float kCounterTop = 0.8f;
    static constexpr float kCounterRight = 1.5f;
    // The level's counter moves this far from the top while an in-level tutorial shows.
    static constexpr float kLevelTutorialTop = 2.5f;
    static constexpr int kMagnetPriority = 1;
    // The emitters' burst: where the coins appear around them and how fast they set off.
    static constexpr float kBurstRadius = 0.6f;
    static constexpr float kBurstMinVelocity = 6.0f;
    static constexpr float kBurstMaxVelocity = 24.0f;
    // The counter's bounce.
    static constexpr float kBounce = 0.15f;
    static constexpr float kBounceSeconds = 0.25f;

    // Registers the templates (names already registered are left alone).
    static void Register(TemplateLibrary& library);
    // An emitter template that pays `coins` when made, registered on first use.
    static engine::Template Burst(TemplateLibrary& library, int coins);
    // Puts a driven emitter (count 0) of the library's small coins on an object.
    static void AddEmitter(engine::Object& object, TemplateLibrary& library, int count = 0);
};

}  // namespace content
