#pragma once
// The base of everything that draws: a material (shared, or this renderer's own copy), a sorting
// order among transparent things, and world-space bounds for culling. A renderer takes part in drawing
// while it is enabled and its object is active.
//
// Subclasses that override OnEnable / OnDisable must call the base versions first.
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class CameraView;
class DrawList;

class Renderer : public Component {
  public:
    Renderer();
    ~Renderer() override;

    // The material as set (possibly shared with other renderers); may be null.
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    // Sets the material to draw with; the renderer no longer has a copy of its own.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy: the first call clones the shared material (or a default Lit one when
    // none is set) and draws with the clone from then on; later calls return the same copy.
    const std::shared_ptr<Material>& OwnMaterial();
    bool HasOwnMaterial() const { return _ownsMaterial; }

    // Among transparent renderers, higher orders draw later (on top) whatever their distance.
    int sortingOrder = 0;

    // The world-space box around what this renderer draws.
    virtual Bounds WorldBounds() const = 0;

    // Adds what to draw as seen by the view (already known to pass the culling mask).
    virtual void CollectDraws(const CameraView& view, DrawList& out) = 0;
    // Called once per frame in the effects phase for renderers that set wantsEffectsUpdate (particles
    // simulate, trails sample their transform).
    virtual void EffectsUpdate(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The material to draw with, falling back to the built-in default for this renderer kind.
    const Material& DrawMaterial() const;
    virtual const std::shared_ptr<Material>& DefaultMaterial() const;
    bool wantsEffectsUpdate = false;

  private:
    friend class RenderSystem;
    std::shared_ptr<Material> _material;
    bool _ownsMaterial = false;
    bool _registered = false;
};

}  // namespace engine
