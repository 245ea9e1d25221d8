#pragma once
// Where falling things go: the mouth of the level's funnel. Released bubbles fly to it, a ball below
// it counts as missed, and what falls ten units below it is collected. The funnel belongs to the
// launcher's side of the game; it announces its target point here when it is created and withdraws
// it when it goes, so the planet and the balls find it without knowing the funnel.
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace game {

class FunnelTarget {
  public:
    static void Set(engine::Object* point) { _point = point; }
    // Withdraws the point, when it is still the announced one.
    static void Clear(const engine::Object* point) {
        if (_point.Get() == point) _point = nullptr;
    }
    // The announced point while it exists; none without a funnel.
    static engine::Object* Point() { return _point.Get(); }
    static std::optional<engine::Vec3> Position() {
        if (engine::Object* point = _point.Get()) return point->GetTransform().Position();
        return std::nullopt;
    }

  private:
    static inline engine::Ref<engine::Object> _point;
};

}  // namespace game
