/*
 * Queues overlay shapes into the draw list in call order: each item takes the next _order value,
 * and all have depth 0.
 */
#include "engine/render/OverlayCanvas.h"

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace engine {
namespace {

// Built on first use and centred on the origin, so DrawRect can size it by scaling alone.
const Mesh& UnitQuad() {
    static const std::shared_ptr<Mesh> quad = Primitives::Quad(1, 1);
    return *quad;
}

const Material& RectMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(ShaderKind::Unlit);
        mat->name = "Overlay-Rect";
        mat->SetTransparent(true);
        mat->depthTest = false;
        mat->cull = CullMode::Off;
        return mat;
    }();
    return *m;
}

}  // namespace

void OverlayCanvas::DrawRect(float x, float y, float width, float height, const Color& color) {
    // The quad is centred, so it moves by half its size: x 10 and width 100 put the centre at 60,
    // covering 10 to 110.
    const Mat4 model = glm::scale(glm::translate(Mat4(1.0f), Vec3(x + width * 0.5f, y + height * 0.5f, 0.0f)),
                                  Vec3(width, height, 1.0f));
    DrawMesh(UnitQuad(), RectMaterial(), model, color);
}

void OverlayCanvas::DrawMesh(const Mesh& mesh, const Material& material, const Mat4& model,
                             const Color& color) {
    _list.Add(DrawItem{&mesh, &material, model, color, _order++, 0.0f});
}

}  // namespace engine
