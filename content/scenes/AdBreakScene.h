#pragma once
// The "AdBreak" scene's controller: on the way from a won level to the gem creator it silences the
// game, starts the transition to the gem creator and asks for the interstitial a moment later, so the
// advertisement shows while the transition runs and the gem creator is reached whether or not one
// was shown.
#include <functional>

#include "engine/core/Component.h"

namespace content {

class AdBreakScene : public engine::Component {
  public:
    static constexpr float kAdDelaySeconds = 0.25f;
    // Stops every sound and frees every made clip before the advertisement; the application installs
    // it with its mixer (without one there is nothing to silence).
    static inline std::function<void()> stopAndFreeAllSounds;

    void ShowAdAndMoveOn();
    bool HasMovedOn() const { return _movedOn; }

  private:
    bool _movedOn = false;
};

}  // namespace content
