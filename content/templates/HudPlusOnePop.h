#pragma once
// One "+1" of a collected pearl: every time it is switched on it rises a little and fades out.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}  // namespace engine

namespace content {

class HudPlusOnePop : public engine::Component {
  public:
    static constexpr float kRise = 0.6f;
    static constexpr float kSeconds = 0.5f;

    engine::Ref<engine::TextRenderer> text;

    void OnEnable() override;
};

}  // namespace content
