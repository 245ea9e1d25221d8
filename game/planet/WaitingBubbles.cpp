/*
 * Draws a layer's bubbles that still wait for release as plain draw items, from one list on one
 * component. For finds or attaches that component, Add fills the list, and CollectDraws prunes it
 * before turning what remains into items. A release does not touch the list: an entry goes only
 * when Compact finds its bubble no longer waiting, so a listed bubble has to outlive its entry.
 */
#include "game/planet/WaitingBubbles.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/planet/Bubble.h"
#include "game/planet/BubblePrototype.h"
#include "game/planet/SphereLayer.h"

namespace game {

WaitingBubbles* WaitingBubbles::For(SphereLayer& layer) {
    engine::Transform* root = layer.BubblesRoot();
    if (!root) return nullptr;
    engine::Object& holder = root->GetObject();
    if (auto* existing = holder.GetComponent<WaitingBubbles>()) return existing;
    auto* renderer = holder.AddComponent<WaitingBubbles>();
    renderer->_layer = &layer;
    return renderer;
}

// There is no check for duplicates: a bubble added twice is counted and drawn twice.
void WaitingBubbles::Add(Bubble& bubble) {
    // Released bubbles leave the list lazily; keep it from growing while nothing draws it.
    if (_bubbles.size() >= 256 && _bubbles.size() % 256 == 0) Compact();
    _bubbles.push_back(&bubble);
}

// Counts by state and not by list length, since released bubbles may still be listed.
int WaitingBubbles::Count() const {
    return static_cast<int>(
        std::count_if(_bubbles.begin(), _bubbles.end(), [](const Bubble* b) { return b->IsWaiting(); }));
}

void WaitingBubbles::Compact() {
    std::erase_if(_bubbles, [](const Bubble* b) { return !b->IsWaiting(); });
}

engine::Bounds WaitingBubbles::WorldBounds() const {
    // The layer's whole sphere: the bubbles wait on it wherever the planet has turned them.
    const float reach = (_layer ? _layer->radius : 0.0f) + 1.0f;
    const engine::Vec3 centre = _layer ? _layer->GetTransform().Position() : GetTransform().Position();
    return engine::Bounds{centre, engine::Vec3(reach)};
}

void WaitingBubbles::CollectDraws(const engine::CameraView& view, engine::DrawList& out) {
    Compact();
    if (_bubbles.empty() || !_layer) return;
    const BubblePrototype* prototype = _layer->Prototype();
    if (!prototype || !prototype->mesh || prototype->mesh->indices.empty()) return;
    // One material serves all ordinary bubbles; each draw item carries its own colour, so the
    // material stays unchanged.
    const engine::Material& own = prototype->material ? *prototype->material : DrawMaterial();
    for (const Bubble* b : _bubbles) {
        engine::DrawItem item;
        item.mesh = prototype->mesh.get();
        const BubbleFallState* fall = b->FallState();
        if (fall && fall->_specialMaterial) {
            item.material = fall->_specialMaterial.get();
            item.color = fall->_specialMaterial->GetColor();
        } else {
            item.material = &own;
            item.color = b->color;
        }
        item.model = b->LocalToWorldMatrix();
        item.sortingOrder = sortingOrder;
        // Column 3 of the matrix is its translation, so depth is measured at the bubble's origin.
        item.depth = view.Depth(engine::Vec3(item.model[3]));
        out.Add(item);
    }
}

}  // namespace game
