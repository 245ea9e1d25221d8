#pragma once
// The track switches of the sound service before a mixer exists: the mixer installed later reads the
// same state from its own implementation.
#include <array>

#include "engine/services/ISound.h"

namespace engine {

class LocalSound : public ISound {
  public:
    void SetTrackMuted(Track track, bool muted) override;
    bool IsTrackMuted(Track track) const override;

  private:
    std::array<bool, 2> _muted{};
};

}  // namespace engine
