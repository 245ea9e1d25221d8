#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A rectangle of the given size around the offset, in the object's x/y plane.
class BoxCollider2D : public Collider2D {
  public:
    const Vec2& Size() const { return _size; }
    void SetSize(const Vec2& size);

    bool OverlapPoint(const Vec2& point) const override;
    Bounds WorldBounds() const override;

  private:
    // The world centre and the two half-axes of the rectangle, flattened onto x/y.
    void WorldFrame(Vec2& centre, Vec2& halfX, Vec2& halfY, float& z) const;

    Vec2 _size{1.0f};
};

}  // namespace engine
