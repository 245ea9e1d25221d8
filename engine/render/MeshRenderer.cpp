/*
 * Submits one mesh as a single draw item at the object's transform and reports its world-space
 * box.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Object.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderMath.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : _mesh(std::move(mesh)) {
    // A null material is skipped, so the base renderer's own material state stays untouched.
    if (material) SetSharedMaterial(std::move(material));
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    if (!_mesh) return Bounds{t.Position(), Vec3(0)};
    return render_math::TransformBounds(_mesh->GetBounds(), t.LocalToWorldMatrix());
}

void MeshRenderer::CollectDraws(const CameraView& view, DrawList& out) {
    if (!_mesh || _mesh->indices.empty()) return;
    const Mat4& m = GetTransform().LocalToWorldMatrix();
    // Column 3 of the matrix is the translation, so depth is measured at the object's origin.
    out.Add(_mesh.get(), &DrawMaterial(), m, sortingOrder, view.Depth(Vec3(m[3])));
}

}  // namespace engine
