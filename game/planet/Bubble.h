#pragma once
// One bubble of the planet.
//
// A bubble that waits in its zone is plain data: where it sits (relative to its layer's "Bubbles"
// object), its colour, its zone and its flags. The zone's merged mesh draws it and the layer's own
// spatial hash answers the neighbour queries its sphere collider would have answered, so a planet of
// fifteen thousand bubbles builds in a few milliseconds. Realize() is the one place where a bubble
// becomes a scene object of its own, built from its layer's bubble template: that is what happens
// when it is released from its zone. From then on its object carries its place, layer and activity.
//
// Bubbles live in their layer's bubble list and die with the layer; zones point at them.
#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "game/planet/BubbleFallState.h"

namespace engine {
class Material;
class Object;
}  // namespace engine

namespace game {

class ActiveBubbleManager;
class BubblePrototype;
class BubbleRock;
class ColorZone;
class SphereLayer;

class Bubble {
  public:
    Bubble(SphereLayer& layer, int index, const engine::Vec3& localPosition, int physicsLayer);
    Bubble(Bubble&&) = default;
    Bubble(const Bubble&) = delete;
    Bubble& operator=(const Bubble&) = delete;
    Bubble& operator=(Bubble&&) = delete;

    // ---- what a bubble is while it waits in its zone ----
    bool isBonus = false;            // a bonus level's bubble: it turns into a coin when released
    engine::Color color;             // also the colour its material is drawn with
    bool isAssignedToZone = false;   // taken into a zone; the zone search's "visited" mark
    ColorZone* colorZone = nullptr;  // the zone that owns it
    engine::Ref<engine::Object> bubbleDecoration;  // the propeller decoration shown on it, if any
    engine::Ref<BubbleRock> bubbleRock;            // the rock that covers it, if any
    bool IsPropeller() const { return _isPropeller; }
    // Marks the bubble as a propeller bubble showing the decoration.
    void AddPropeller(engine::Object* decoration);

    // ---- its body and fall, once it is released (made on first use) ----
    BubbleFallState& Fall();
    const BubbleFallState* FallState() const { return _fall.get(); }

    // ---- release and fall ----
    // Releases the bubble toward the target. It waits in place for delay x 1.1 s, then registers with
    // the manager, is pushed outward and falls, steered around the planet toward the funnel (with
    // keepCollisions it still bounces off everything but other falling bubbles). A propeller bubble
    // turns into a missile instead, a bonus bubble into a coin, and with skipDrop it simply vanishes.
    // effect: the level's hit effect and a flash of the bubble's colour at the release. The caller
    // has shown the bubble; its scene object, collider and body are made when the delay is over.
    // Only the first call counts.
    void Drop(ActiveBubbleManager* manager, float delay, const engine::Vec3& target, float outerRadius,
              bool effect, bool keepCollisions, bool skipDrop);
    // Shows the material instead of the bubble's own until shortly after it drops.
    void SetMaterialUntilDrop(const std::shared_ptr<engine::Material>& material);
    // Destroys the propeller decoration (if any); the bubble is no propeller any more.
    void RemoveBubbleDecoration();
    // One steering step of a falling bubble; its manager calls it.
    void ManualUpdate();
    // False once the bubble is gone as a bubble: its scene object was destroyed, it vanished before
    // it had one, or its zone's clean-up took it (a scene object it has is then left to fall alone).
    bool Exists() const;
    // Waits for its release where it sat, shown (the planet draws such bubbles itself).
    bool IsWaiting() const;
    // What destroying the bubble's Bubble component does: its rock is destroyed and it leaves its
    // manager; it is no bubble from then on. Its scene object, if any, stays.
    void DestroyComponent();
    // Destroys its scene object (at the end of the frame, taking the bubble with it); a bubble that
    // has none goes now, and its rock with it.
    void DestroySceneObject();
    // The x of its local scale (its template's while it has no scene object).
    float LocalScaleX() const;

    // ---- place ----
    SphereLayer& Layer() const { return *_layer; }
    // Position in its layer's distribution order (0 at the top of the sphere).
    int Index() const { return _index; }
    // Relative to the layer's "Bubbles" object.
    const engine::Vec3& LocalPosition() const { return _localPosition; }
    // World position: from its scene object once it has one, else through the "Bubbles" object.
    engine::Vec3 Position() const;
    // The bubble's local-to-world matrix (its template's scale, no rotation while it waits).
    engine::Mat4 LocalToWorldMatrix() const;

    // ---- scene state ----
    bool ActiveSelf() const { return _active; }
    void SetActive(bool active);
    int PhysicsLayer() const { return _physicsLayer; }
    void SetPhysicsLayer(int layer);
    // Its own sphere collider (the one the build's neighbour queries see) is still there.
    bool HasCollider() const { return _hasCollider; }
    void RemoveCollider();
    // Vertices of the mesh its template draws (0 without a mesh).
    int VertexCount() const;
    // What its layer's bubble template builds.
    const BubblePrototype* Prototype() const;

    // The bubble's scene object, none while it waits as data.
    engine::Object* SceneObject() const;
    // Builds the bubble's scene object from its layer's bubble template, in place under the layer's
    // "Bubbles" object, with the bubble's colour on its own material copy, its physics layer and its
    // activity. A collider the data has already removed is taken off the new object too. Returns the
    // object (the existing one when called again); none when the template builds nothing.
    engine::Object* Realize();

  private:
    friend class ActiveBubbleManager;
    friend class ColorZone;
    friend class SphereLayer;

    // When the delay is over: registration, then the coin, the vanishing or the fall itself.
    void Release();
    // The scene object of a released bubble, built from the template with a new sphere collider and a
    // new rigid body set up before any of it enters the physics world (the manager stages it), on its
    // colour's material. Registered with the manager, which places it under its container.
    engine::Object* RealizeForFall(ActiveBubbleManager* manager);
    // Its scene object has been destroyed (the manager notices after the frame it went in).
    void OnSceneObjectDestroyed();
    void DestroyRockObject();
    // Drop of a propeller bubble: a missile instead of a fall.
    void DropPropeller(float delay);
    // The radius a sphere collider added to the bubble's object takes: its mesh's.
    float FittedColliderRadius() const;

    // Laid out for the build's passes over thousands of bubbles: what they touch sits together.
    engine::Vec3 _localPosition;
    int _index;
    SphereLayer* _layer;
    engine::Ref<engine::Object> _object;
    std::unique_ptr<BubbleFallState> _fall;
    int16_t _colorKey = -1;  // while the layer builds: which of its palette's distinct colours it has
    int8_t _physicsLayer;
    bool _active = true;
    bool _hasCollider = true;
    bool _isPropeller = false;
    bool _inZoneDictionary = false;  // listed in its zone's lookup of current bubbles
    bool _gone = false;              // no longer a bubble (see Exists)
};

}  // namespace game
