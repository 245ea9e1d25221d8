/*
 * Asks the launcher for one ball after a delay; the timer is tied to this component, and the
 * launcher is checked again when it fires.
 */
#include "content/scenes/FirstBallHook.h"

#include "engine/core/Timers.h"
#include "game/shooting/BallShooter.h"

namespace content {

void FirstBallHook::OnStart() {
    engine::Timers::After(kDelay,
                          [this] {
                              if (game::BallShooter* shooter = launcher.Get()) shooter->AddBall();
                          },
                          {.owner = this});
}

}  // namespace content
