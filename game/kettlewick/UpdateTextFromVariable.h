#pragma once
// Shows a shared number in the text element of its own object, every frame, in its shortest exact
// decimal form ("0.5", "3", "1e-05").
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextRenderer.h"
#include "game/kettlewick/FloatVariable.h"

namespace Kettlewick {

class UpdateTextFromVariable : public engine::Component {
  public:
    std::shared_ptr<FloatVariable> floatVar;

    static std::string TextOf(float value);

    void OnCreate() override;
    void OnUpdate() override;

  private:
    engine::Ref<engine::TextRenderer> _textMesh;
};

}  // namespace Kettlewick
