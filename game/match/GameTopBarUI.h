#pragma once
// The level's top bar: the level caption and the balls left. A level without a ball limit shows no
// balls-left group.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class TextRenderer;
}  // namespace engine

namespace game {

class GameTopBarUI : public engine::Component {
  public:
    engine::Ref<engine::TextRenderer> levelText;
    engine::Ref<engine::Object> ballsLeftUI;

    void OnStart() override;
};

}  // namespace game
