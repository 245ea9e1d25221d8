#pragma once
// A developer's read-out of the level in play: its stored index, its layers and its bubbles.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}  // namespace engine

namespace game {

class Level;

class LevelInfoStartUI : public engine::Component {
  public:
    engine::Ref<engine::TextRenderer> levelText;
    engine::Ref<engine::TextRenderer> layerAndBubbleText;
    engine::Ref<Level> level;

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace game
