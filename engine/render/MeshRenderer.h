#pragma once
// Draws one mesh with the renderer's material at the object's transform. Renderers that share a mesh
// and a material signature are drawn together in one instanced call.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);

    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

    // The mesh's local bounds carried through the transform (an empty box at the object's position
    // when there is no mesh).
    Bounds WorldBounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) override;

  private:
    std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine
