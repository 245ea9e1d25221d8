/*
 * Collects one camera's draw items, leaving out those with nothing to draw. Items hold plain
 * pointers, so meshes and materials must outlive their use in the list.
 */
#include "engine/render/DrawList.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

void DrawList::Add(const Mesh* mesh, const Material* material, const Mat4& model, int sortingOrder,
                   float depth) {
    if (!mesh || !material || mesh->indices.empty()) return;
    _items.push_back(DrawItem{mesh, material, model, material->GetColor(), sortingOrder, depth});
}

void DrawList::Add(const DrawItem& item) {
    if (!item.mesh || !item.material || item.mesh->indices.empty()) return;
    _items.push_back(item);
}

}  // namespace engine
