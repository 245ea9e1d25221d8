#pragma once
// The won screen's line "Level n completed!". A bonus level that paid coins shows none.
#include <string>

#include "engine/core/Component.h"

namespace game {

class LevelWinTextUI : public engine::Component {
  public:
    // By the time the won screen shows, the progress has advanced: LevelCount is the level just won.
    static std::string TextFor(int levelCount);

    void OnStart() override;
};

}  // namespace game
