#pragma once
// Shows a shared whole number in the text element of its own object, through a format whose "{0}"
// stands for the number ("{0}", "x{0}", "{0} left"). With updateOnStartOnly the text is written once,
// when the object is first shown; otherwise it follows the value every frame.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextRenderer.h"
#include "game/kettlewick/IntVariable.h"

namespace Kettlewick {

class UpdateTextFromIntVariable : public engine::Component {
  public:
    std::shared_ptr<IntVariable> intVariable;
    std::string text;  // empty: "{0}"
    bool updateOnStartOnly = true;

    void UpdateText();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    engine::Ref<engine::TextRenderer> _textMesh;
    bool _missingReported = false;
};

}  // namespace Kettlewick
