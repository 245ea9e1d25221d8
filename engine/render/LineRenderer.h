#pragma once
// A polyline drawn as a strip that faces the camera (or lies flat in the object's XY plane), its width
// and colour running from the start values to the end values along its length.
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class LineAlignment { View, TransformZ };

class LineRenderer : public Renderer {
  public:
    LineRenderer();

    // In world space, or in the object's local space when useWorldSpace is off.
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    LineAlignment alignment = LineAlignment::View;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vec3& p);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }

    Bounds WorldBounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) override;

  protected:
    const std::shared_ptr<Material>& DefaultMaterial() const override;

  private:
    std::vector<Vec3> WorldPoints() const;
    Mesh _mesh;
};

}  // namespace engine
