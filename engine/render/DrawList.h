#pragma once
// What renderers hand to the render system for one camera: a mesh, a material, a matrix and the
// instance's colour. The system sorts and batches the items before the device sees them.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

class Mesh;
class Material;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    Color color;  // the instance's main colour (normally the material's)
    int sortingOrder = 0;
    float depth = 0;  // along the camera's view direction
};

class DrawList {
  public:
    // Adds an item with the material's main colour; empty meshes and missing materials are skipped.
    void Add(const Mesh* mesh, const Material* material, const Mat4& model, int sortingOrder, float depth);
    void Add(const DrawItem& item);
    void Clear() { _items.clear(); }
    const std::vector<DrawItem>& Items() const { return _items; }
    std::vector<DrawItem>& Items() { return _items; }

  private:
    std::vector<DrawItem> _items;
};

}  // namespace engine
