/*
 * Builds a rectangle from two triangles, placed by the pivot: width 2 with pivot.x 0.5 spans x
 * from -1 to 1.
 */
#include "engine/render/ShapeQuad.h"

namespace engine {

bool ShapeQuad::Changed() const {
    const Values now = Current();
    if (now == _built) return false;
    _built = now;
    return true;
}

void ShapeQuad::Build(Mesh& m) const {
    const float x0 = -pivot.x * width, y0 = -pivot.y * height;
    const float x1 = x0 + width, y1 = y0 + height;
    m.positions = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    m.colors = {colors[BottomLeft], colors[BottomRight], colors[TopRight], colors[TopLeft]};
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Counter-clockwise when seen from -Z, the side the normals face.
    m.indices = {0, 2, 1, 0, 3, 2};
}

}  // namespace engine
