#pragma once
// The ball the gem creator throws: it carries a gem and shows it inside. A throw that misses falls
// away below the picture and says so.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "game/state/UnlockedGem.h"

namespace engine {
class Object;
}

namespace game {

class BallGem : public engine::Component {
  public:
    static constexpr float kMissHeight = -40.0f;

    // ---- fields, in declaration order ----
    UnlockedGem _gem;
    bool _hasGem = false;
    std::shared_ptr<engine::EventChannel<>> gemMissEvent;
    engine::Ref<engine::Object> gem3D;

    void SetGem(const UnlockedGem& gem);
    const UnlockedGem* Gem() const { return _hasGem ? &_gem : nullptr; }

    void OnUpdate() override;
};

}  // namespace game
