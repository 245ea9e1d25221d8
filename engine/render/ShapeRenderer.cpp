/*
 * Caches a flat shape's mesh and offers it for bounds and drawing. Both paths go through
 * LocalMesh, which calls the subclass's Build only after its Changed reports a difference or
 * before the first build.
 */
#include "engine/render/ShapeRenderer.h"

#include "engine/core/Object.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderMath.h"

namespace engine {

ShapeRenderer::ShapeRenderer() {
    _mesh.name = "Shape";
}

// One material is shared by all shapes without their own, so editing it affects them all.
const std::shared_ptr<Material>& ShapeRenderer::DefaultMaterial() const {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(ShaderKind::VertexColor);
        mat->name = "Default-Shape";
        mat->SetTransparent(true);
        mat->cull = CullMode::Off;
        return mat;
    }();
    return m;
}

const Mesh& ShapeRenderer::LocalMesh() const {
    // Changed comes first so that it records the values even on the first build; the other order
    // would skip it and build again next time.
    if (Changed() || !_built) {
        _mesh.positions.clear();
        _mesh.normals.clear();
        _mesh.uvs.clear();
        _mesh.colors.clear();
        _mesh.indices.clear();
        Build(_mesh);
        _mesh.normals.assign(_mesh.positions.size(), Vec3(0, 0, -1));
        // Uvs are optional for Build; a count that doesn't match the positions is replaced with
        // zeros.
        if (_mesh.uvs.size() != _mesh.positions.size()) _mesh.uvs.assign(_mesh.positions.size(), Vec2(0));
        _mesh.RecalculateBounds();
        _mesh.MarkChanged();
        _built = true;
    }
    return _mesh;
}

Bounds ShapeRenderer::WorldBounds() const {
    return render_math::TransformBounds(LocalMesh().GetBounds(), GetTransform().LocalToWorldMatrix());
}

void ShapeRenderer::CollectDraws(const CameraView& view, DrawList& out) {
    const Mesh& m = LocalMesh();
    // Degenerate shapes, such as a zero-length line, add no draw.
    if (m.indices.empty()) return;
    const Mat4& model = GetTransform().LocalToWorldMatrix();
    out.Add(&m, &DrawMaterial(), model, sortingOrder, view.Depth(Vec3(model[3])));
}

}  // namespace engine
