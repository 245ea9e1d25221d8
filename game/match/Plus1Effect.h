#pragma once
// The "+1" pops of collected pearls: a pool of twenty pops reused oldest first, at most one pop per
// cool-down however fast the pearls come.
#include <deque>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/kettlewick/IntVariable.h"

namespace engine {
class Object;
}  // namespace engine

namespace game {

class Plus1Effect : public engine::Component {
  public:
    static constexpr int kPoolSize = 20;

    std::shared_ptr<Kettlewick::IntVariable> score;
    int _internalScore = 0;
    engine::Template effectTemplate;
    float coolDown = 0.12f;
    std::deque<engine::Ref<engine::Object>> _effectCache;
    float _lastEffectTime = -1.0e9f;
    float _lastHitEffectTime = 0.0f;

    // Pops shown so far (every pop restarts one pooled effect).
    int PopsShown() const { return _popsShown; }

    void OnStart() override;
    void OnUpdate() override;

  private:
    void ShowEffect();
    int _popsShown = 0;
};

}  // namespace game
