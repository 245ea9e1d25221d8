/*
 * Boots the game: OnStart sets up the display, starts the ads, picks a scene and begins loading
 * it, then leaves the rest to the WaitAndLeave routine. That routine tests once per frame whether
 * it may go. It needs _readyToStart, set by OnStart or StartGameWhenReady, and raises _go, which
 * then stays set. A delayed callback finally ends the routine and activates the loaded scene.
 */
#include "game/state/Loader.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenTransition.h"
#include "engine/services/Services.h"
#include "game/ads/AdManager.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"
#include "game/state/SceneNames.h"

namespace game {

void Loader::OnStart() {
    engine::Services::Display().SetTargetFrameRate(60);
    engine::Services::Display().SetMultiTouch(false);
    engine::Input::SetMultiTouch(false);
    _startTime = engine::Time::Now();
    _readyToStart = false;
    _isStarting = false;

    if (Kettlewick::AdManager* ads = Kettlewick::AdManager::Instance()) ads->Init();

    engine::KeyValueStore& store = PlayerStore();
    if (store.GetInt(kFirstGameStartKey, 0) == 0) {
        // Written and committed at once: a crash during the first start still counts as a start.
        store.SetInt(kFirstGameStartKey, 1);
        store.Save();
        _showWelcomeScreenWhenAdManagerIsReady = true;
    } else {
        _readyToStart = true;
    }

    // Without a GameManager the choice falls to Main, as it does for a player with no gems.
    GameManager* manager = GameManager::Instance();
    const bool ownsGem = manager && !manager->unlockedGems.empty();
    _sceneToLoad = ownsGem ? SceneNames::Menu : SceneNames::Main;
    _load = &GetWorld().LoadSceneInBackground(_sceneToLoad);

    // Started last, so the start time, the flags and _load are set whenever the routine first
    // runs.
    StartRoutine(WaitAndLeave());
}

void Loader::StartGameWhenReady() {
    _readyToStart = true;
}

bool Loader::AdServiceReady() const {
    Kettlewick::AdManager* ads = Kettlewick::AdManager::Instance();
    return ads && ads->IsReady();
}

engine::Routine Loader::WaitAndLeave() {
    while (!_left) {
        if (_showWelcomeScreenWhenAdManagerIsReady && AdServiceReady()) {
            // Testing ActiveSelf keeps the following frames from activating the screen again.
            if (engine::Object* screen = welcomeScreen.Get(); screen && !screen->ActiveSelf())
                screen->SetActive(true);
        }
        const float elapsed = engine::Time::Now() - _startTime;
        // The timeout replaces only the ad service, not the player: on a first start _go stays
        // false after 8 seconds too, until StartGameWhenReady is called.
        if (_readyToStart && (AdServiceReady() || elapsed > maxTimeSeconds)) _go = true;
        // While the 0.5 second timer runs, _isStarting stops later frames from playing the
        // transition and setting another timer.
        if (_go && elapsed > minTimeSeconds && !_isStarting) {
            _isStarting = true;
            // The transition covers the screen and loads nothing itself; the loaded scene replaces
            // this one a moment later, and the transition uncovers it.
            GetWorld().GetSystem<engine::ScreenTransition>().Play(outProfile);
            // The callback holds a Ref instead of this, because the loader may be gone when the
            // timer fires.
            engine::Ref<Loader> self(this);
            engine::Timers::After(kLeaveDelaySeconds,
                                  [self] {
                                      Loader* loader = self.Get();
                                      if (!loader) return;
                                      loader->_isStarting = false;
                                      loader->_left = true;
                                      if (loader->_load) loader->_load->Activate();
                                  },
                                  {this, true});
        }
        co_await engine::NextFrame();
    }
}

}  // namespace game
