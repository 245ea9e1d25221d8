#pragma once
// A pop-in message: it scales in quickly, stays a while, then shrinks away and removes itself.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}  // namespace engine

namespace game {

class BigMessage : public engine::Component {
  public:
    static constexpr float kInSeconds = 0.12f;
    static constexpr float kOutSeconds = 0.5f;

    engine::Ref<engine::TextRenderer> text;
    std::string message;
    float maxLifeSeconds = 2.2f;

    void OnStart() override;
};

}  // namespace game
