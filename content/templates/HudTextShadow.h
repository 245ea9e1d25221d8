#pragma once
// A soft dark copy of a text, drawn just behind it, so a white text reads on any sky. It follows the
// source's text, size, layout and fading.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}  // namespace engine

namespace content {

class HudTextShadow : public engine::Component {
  public:
    static constexpr float kAlpha = 0.55f;

    engine::Ref<engine::TextRenderer> source;

    void OnUpdate() override { Follow(); }
    void OnStart() override { Follow(); }
    void Follow();
};

}  // namespace content
