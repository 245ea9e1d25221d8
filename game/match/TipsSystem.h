#pragma once
// A random tip on the continue screen, from the text table ("$tips_1", "$tips_2", ...) or, for a key
// the table lacks, from the authored list. Not shown in the first levels of the first world.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}  // namespace engine

namespace game {

class TipsSystem : public engine::Component {
  public:
    // Tips start from this level index in the first world.
    static constexpr int kFirstWorldTipLevel = 5;

    std::vector<std::string> tips;
    engine::Ref<engine::TextRenderer> tipText;

    static bool HiddenFor(int worldIndex, int levelIndex) {
        return worldIndex == 0 && levelIndex < kFirstWorldTipLevel;
    }
    // The text of tip i (from 0): its table text, or the list's entry when the table has none.
    std::string TipText(int i) const;

    void OnEnable() override;
};

}  // namespace game
