#pragma once
// Fresh local platform services (sound tracks, haptics, display) installed for one test and the
// previous ones restored afterwards, so that a test sees no state left by another. Fixtures derive
// from it (before their own members, so the services outlive the test's world).
#include "engine/services/LocalDisplay.h"
#include "engine/services/LocalHaptics.h"
#include "engine/services/LocalSound.h"
#include "engine/services/ScopedService.h"

namespace testsupport {

class FreshServices {
  protected:
    FreshServices() : useSound(sound), useHaptics(haptics), useDisplay(display) {}

    engine::LocalSound sound;
    engine::LocalHaptics haptics;
    engine::LocalDisplay display;

  private:
    engine::ScopedService<engine::ISound> useSound;
    engine::ScopedService<engine::IHaptics> useHaptics;
    engine::ScopedService<engine::IDisplay> useDisplay;
};

}  // namespace testsupport
