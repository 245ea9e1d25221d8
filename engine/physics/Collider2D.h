#pragma once
// The base of the flat colliders used for presses on the UI: a shape in its object's x/y plane (the
// object's world transform places, turns and scales it), found by Physics2D::OverlapPoint. There are
// no 2D dynamics.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Physics2DWorld;

class Collider2D : public Component {
  public:
    Collider2D();
    ~Collider2D() override;

    const Vec2& Offset() const { return _offset; }
    void SetOffset(const Vec2& offset) { _offset = offset; }

    // Whether the world point (x, y) lies inside (the border counts).
    virtual bool OverlapPoint(const Vec2& point) const = 0;
    // The world box of the shape (no depth).
    virtual Bounds WorldBounds() const = 0;
    // The world z of the shape's centre: smaller is nearer the camera.
    float WorldZ() const;
    uint64_t Sequence() const { return _sequence; }
    bool IsInWorld() const { return _physics != nullptr; }

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

  protected:
    // The shape's centre in world space.
    Vec3 WorldCenter() const;

  private:
    friend class Physics2DWorld;

    Vec2 _offset{0.0f};
    uint64_t _sequence = 0;
    Physics2DWorld* _physics = nullptr;
};

}  // namespace engine
