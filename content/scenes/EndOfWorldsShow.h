#pragma once
// The closing scene's animation: a field of twinkling stars, the game's worlds circling a glowing
// pearl, pearls drifting upward, the title popping in, the lines fading in one after another and the
// way back to the menu appearing last.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Object;
class ShapeDisc;
class TextRenderer;
}  // namespace engine

namespace content {

class EndOfWorldsShow : public engine::Component {
  public:
    struct Star {
        engine::ShapeDisc* disc = nullptr;
        float phase = 0;
        float speed = 1;
    };
    struct Orbiter {
        engine::Object* object = nullptr;
        float angle = 0;
        float radius = 2;
        float speed = 0.3f;
    };
    struct Drifter {
        engine::Object* object = nullptr;
        float x = 0;
        float y = 0;
        float speed = 0.6f;
        float sway = 0;
    };

    // Seconds after which each piece appears.
    static constexpr float kTitleAt = 0.3f;
    static constexpr float kLinesFrom = 1.0f;
    static constexpr float kLineStep = 0.6f;
    static constexpr float kButtonAt = 3.6f;

    std::vector<Star> stars;
    std::vector<Orbiter> worlds;
    std::vector<Drifter> pearls;
    engine::Object* title = nullptr;
    std::vector<engine::TextRenderer*> lines;
    engine::Object* backButton = nullptr;
    engine::Vec3 centre{0.0f, 5.0f, 1.0f};
    float top = 9.0f;
    float bottom = -9.0f;

    void OnStart() override;
    void OnUpdate() override;

    float Elapsed() const { return _elapsed; }
    bool ButtonShown() const;

  private:
    float _elapsed = 0;
};

}  // namespace content
