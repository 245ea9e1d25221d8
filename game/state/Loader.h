#pragma once
// The boot scene's loader. It starts the ad service, loads the first scene in the background (the menu
// for a player who owns a gem, else the level: a new player goes straight into the first level) and
// switches to it once the ad service is ready or maxTimeSeconds have passed, and no sooner than
// minTimeSeconds. On the very first start it waits instead for the player to leave through the welcome
// screen, which shows as soon as the ad service is ready.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class PendingSceneLoad;
}

namespace game {

class Loader : public engine::Component {
  public:
    // The store key that tells whether the game has ever started (missing or 0: never).
    static constexpr const char* kFirstGameStartKey = "FirstGameStart";
    // From the start of the leaving transition to the switch of scenes (unscaled seconds).
    static constexpr float kLeaveDelaySeconds = 0.5f;

    float minTimeSeconds = 0;  // authored
    float maxTimeSeconds = 8;
    engine::Ref<engine::Object> welcomeScreen;  // shown on the very first start
    std::string outProfile;                     // the transition played when leaving

    void OnStart() override;
    // The welcome screen's start control.
    void StartGameWhenReady();

    // ---- state, for tests ----
    bool ReadyToStart() const { return _readyToStart; }
    bool IsStarting() const { return _isStarting; }
    bool ShowsWelcomeScreenWhenReady() const { return _showWelcomeScreenWhenAdManagerIsReady; }
    // The scene being loaded in the background ("Menu" or "Main"; empty before the first activation).
    const std::string& SceneToLoad() const { return _sceneToLoad; }
    bool GoSignal() const { return _go; }

  private:
    engine::Routine WaitAndLeave();
    bool AdServiceReady() const;

    float _startTime = 0;
    bool _readyToStart = false;
    bool _isStarting = false;
    bool _showWelcomeScreenWhenAdManagerIsReady = false;
    bool _go = false;
    bool _left = false;
    std::string _sceneToLoad;
    engine::PendingSceneLoad* _load = nullptr;
};

}  // namespace game
