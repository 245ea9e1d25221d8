#include "content/scenes/AdBreakScene.h"

#include "engine/core/Timers.h"
#include "game/ads/AdManager.h"
#include "game/state/GameManager.h"
#include "game/state/SceneNames.h"

namespace content {

void AdBreakScene::ShowAdAndMoveOn() {
    if (_movedOn) return;  // a second tap must not start a second transition and a second ad
    _movedOn = true;
    if (stopAndFreeAllSounds) stopAndFreeAllSounds();
    if (game::GameManager* manager = game::GameManager::Instance())
        manager->TransitionAndLoadScene(game::SceneNames::GemCreator);
    // Not owned by this scene's objects: the call must outlive the scene the transition replaces.
    engine::Timers::After(kAdDelaySeconds,
                          [] {
                              if (Kettlewick::AdManager* ads = Kettlewick::AdManager::Instance())
                                  ads->ShowInterstitialAd();
                          },
                          {Kettlewick::AdManager::Instance(), false});
}

}  // namespace content
