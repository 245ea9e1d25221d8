#pragma once
// A ribbon left behind by a moving object: it records where the object has been for the last `time`
// seconds of game time and draws a camera-facing strip through those points, from startWidth and
// startColor at the object to endWidth and endColor at the oldest point.
//
// By default the points stay where they were left in the world; with a space transform set they are
// kept in that transform's space and move with it (a trail drawn around a turning gem).
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
  public:
    TrailRenderer();

    float time = 0.5f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color(1, 1, 1, 0);
    // A new point is left once the object has moved this far from the last one.
    float minVertexDistance = 0.1f;
    // Off: no new points (the old ones still fade away).
    bool emitting = true;

    // Where the points live: null = world space.
    void SetSpace(Transform* space);
    Transform* Space() const;

    // Forgets every point (a pooled object moved elsewhere must not draw a streak).
    void Clear();
    int PositionCount() const { return static_cast<int>(_points.size()); }
    // Points in world space, oldest first.
    Vec3 GetPosition(int index) const;

    Bounds WorldBounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) override;
    void EffectsUpdate(float deltaTime, float unscaledDeltaTime) override;
    void OnEnable() override;

  protected:
    const std::shared_ptr<Material>& DefaultMaterial() const override;

  private:
    struct Point {
        Vec3 position;  // in the space's coordinates
        float age;
    };
    Vec3 ToSpace(const Vec3& world) const;
    Vec3 ToWorld(const Vec3& p) const;

    std::vector<Point> _points;  // oldest first; the last one follows the object
    Ref<Object> _space;
    bool _hasSpace = false;
    Mesh _mesh;
};

}  // namespace engine
