#pragma once
// Haptics where there is no vibration motor (desktop, tests): keeps the switch and counts what would
// have been played, so the behaviour around it can be checked.
#include <optional>

#include "engine/services/IHaptics.h"

namespace engine {

class LocalHaptics : public IHaptics {
  public:
    void SetEnabled(bool enabled) override { _enabled = enabled; }
    bool IsEnabled() const override { return _enabled; }
    void Play(Kind kind) override;

    // Patterns played while enabled, and the latest of them.
    int PlayedCount() const { return _played; }
    std::optional<Kind> LastPlayed() const { return _last; }

  private:
    bool _enabled = true;
    int _played = 0;
    std::optional<Kind> _last;
};

}  // namespace engine
