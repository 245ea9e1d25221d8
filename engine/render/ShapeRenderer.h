#pragma once
// The base of the flat vector shapes (lines, quads, discs and rings, polylines): they lie in the
// object's local XY plane, facing -Z (towards a camera that looks along +Z), and are rebuilt only
// when one of their values changes.
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class ShapeRenderer : public Renderer {
  public:
    ShapeRenderer();

    Bounds WorldBounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) override;
    // The shape's mesh in local space, rebuilt first if a value changed.
    const Mesh& LocalMesh() const;

  protected:
    const std::shared_ptr<Material>& DefaultMaterial() const override;
    // Fills the mesh from the shape's current values.
    virtual void Build(Mesh& mesh) const = 0;
    // Whether a value changed since the last call (subclasses keep a copy of what they built from).
    virtual bool Changed() const = 0;

  private:
    mutable Mesh _mesh;
    mutable bool _built = false;
};

}  // namespace engine
