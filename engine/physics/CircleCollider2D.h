#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A circle around the offset in the object's x/y plane; it takes the larger of the x and y scales.
class CircleCollider2D : public Collider2D {
  public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float WorldRadius() const;

    bool OverlapPoint(const Vec2& point) const override;
    Bounds WorldBounds() const override;

  private:
    float _radius = 0.5f;
};

}  // namespace engine
