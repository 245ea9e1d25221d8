#pragma once
// The flat colliders of one World (World::GetSystem<Physics2DWorld>()), for point tests.
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Collider2D;

class Physics2DWorld : public System {
  public:
    explicit Physics2DWorld(World& world) : _world(world) {}
    ~Physics2DWorld() override;

    // The topmost collider under the point on a layer of the mask: the nearest to the camera
    // (smallest z), and among equals the latest created. None when nothing is there.
    Collider2D* OverlapPoint(const Vec2& point, LayerMask mask = LayerMask::Everything()) const;
    // Every collider under the point, topmost first.
    std::vector<Collider2D*> OverlapPointAll(const Vec2& point,
                                             LayerMask mask = LayerMask::Everything()) const;
    int ColliderCount() const { return static_cast<int>(_colliders.size()); }

  private:
    friend class Collider2D;
    void Add(Collider2D& c);
    void Remove(Collider2D& c);

    World& _world;
    std::vector<Collider2D*> _colliders;
};

}  // namespace engine
