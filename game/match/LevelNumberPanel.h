#pragma once
// The top bar's level caption ("Level n", or the bonus level's caption). The first three levels of
// the first world show none.
#include "engine/core/Component.h"

namespace game {

class LevelNumberPanel : public engine::Component {
  public:
    // The panel is hidden up to this level index of the first world.
    static constexpr int kHiddenUpToLevel = 2;

    static bool HiddenFor(int worldIndex, int levelIndex) {
        return worldIndex == 0 && levelIndex <= kHiddenUpToLevel;
    }

    void OnStart() override;
};

}  // namespace game
