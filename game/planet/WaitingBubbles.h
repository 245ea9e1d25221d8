#pragma once
// Draws the bubbles of a layer that wait in place for their release.
//
// A popped zone shows its bubbles one by one until each one's delay is over; a bubble that waits is
// still plain data (its scene object, collider and body are made at its release, so that a direct hit
// on a zone of a thousand bubbles costs no thousand scene objects). This renderer on the layer's
// "Bubbles" object draws each waiting bubble where its scene object would stand, with its template's
// mesh and its colour (or the material it is to show until it drops), turning with the planet.
#include <vector>

#include "engine/render/Renderer.h"

namespace game {

class Bubble;
class SphereLayer;

class WaitingBubbles : public engine::Renderer {
  public:
    // The layer's renderer of waiting bubbles, made on first use; none before the layer is built.
    static WaitingBubbles* For(SphereLayer& layer);

    void Add(Bubble& bubble);
    // Bubbles waiting now.
    int Count() const;

    engine::Bounds WorldBounds() const override;
    void CollectDraws(const engine::CameraView& view, engine::DrawList& out) override;

  private:
    void Compact();

    SphereLayer* _layer = nullptr;
    std::vector<Bubble*> _bubbles;
};

}  // namespace game
