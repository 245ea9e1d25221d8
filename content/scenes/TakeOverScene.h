#pragma once
// The "FullscreenTakeOver" scene's controller: it shows the take-over screen the game state holds
// (a gift, a duck or a new special ball) and saves the game when the scene goes. A screen it shows
// is the whole picture: the scene's own title, line and control are put away behind it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/state/GameManager.h"

namespace engine {
class Object;
}

namespace content {

class TakeOverScene : public engine::Component {
  public:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // The take-over screen instantiated (none when the game state held none).
    engine::Object* Shown() const { return _shown; }

  private:
    // Switches off the scene's own texts and controls outside the shown screen.
    void PutAsideTheSceneOwnScreen();

    engine::Object* _shown = nullptr;
    // Looked up on creation: while the world shuts down the game state may be gone before this.
    engine::Ref<game::GameManager> _manager;
};

}  // namespace content
