/*
 * Takes one bubble of a planet layer from resting data to a falling body and out of the game. At
 * rest a bubble is only an entry in its layer, placed and scaled through the layer's root and
 * prototype; a scene object is made on demand. Drop stores the parameters of the fall and queues
 * Release with the manager, Release makes the body and kicks it outward, and ManualUpdate then
 * steers it, reports it collected and removes it far below. These steps share the fall state, made
 * on first use, and the link to the scene object, which also tells whether the bubble still
 * exists.
 */
#include "game/planet/Bubble.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/planet/ActiveBubbleManager.h"
#include "game/planet/BubblePrototype.h"
#include "game/planet/BubbleRock.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/PropellerMissiles.h"
#include "game/planet/SphereLayer.h"
#include "game/planet/WaitingBubbles.h"
#include "game/state/Index.h"

namespace game {

// The physics layer is kept in a signed byte, so its index must not exceed 127.
Bubble::Bubble(SphereLayer& layer, int index, const engine::Vec3& localPosition, int physicsLayer)
    : _localPosition(localPosition),
      _index(index),
      _layer(&layer),
      _physicsLayer(static_cast<int8_t>(physicsLayer)) {}

// Creates the state on first call, so a bubble that is never touched by a fall carries only a null
// pointer. Code that merely asks about a fall tests _fall instead, so that asking allocates
// nothing.
BubbleFallState& Bubble::Fall() {
    if (!_fall) _fall = std::make_unique<BubbleFallState>();
    return *_fall;
}

const BubblePrototype* Bubble::Prototype() const {
    return _layer->Prototype();
}

// The flag sends a later Drop to DropPropeller, so this bubble launches a missile instead of
// falling.
void Bubble::AddPropeller(engine::Object* decoration) {
    _isPropeller = true;
    bubbleDecoration = decoration;
}

// The sources are tried from the most to the least current: a living scene object, the layer's
// collider centre, then the resting place under the layer's root. With no root the local position
// is returned as it is.
engine::Vec3 Bubble::Position() const {
    if (_object.Id().index != 0)
        if (engine::Object* o = _object.Get()) return o->GetTransform().Position();
    // While the planet is being built the layer knows where every collider is.
    if (const engine::Vec3* centre = _layer->ColliderCentre(*this)) return *centre;
    if (engine::Transform* parent = _layer->BubblesRoot()) return parent->TransformPoint(_localPosition);
    return _localPosition;
}

engine::Mat4 Bubble::LocalToWorldMatrix() const {
    if (_object.Id().index != 0)
        if (engine::Object* o = _object.Get()) return o->GetTransform().LocalToWorldMatrix();
    // Without a scene object the matrix is put together as the object would be placed: prototype
    // scale, no rotation of its own, then the root's matrix on the left to bring it into the
    // world.
    const BubblePrototype* prototype = Prototype();
    const engine::Vec3 scale = prototype ? prototype->scale : engine::Vec3(1.0f);
    const engine::Mat4 local = engine::math::TRS(_localPosition, engine::math::Identity(), scale);
    if (engine::Transform* parent = _layer->BubblesRoot()) return parent->LocalToWorldMatrix() * local;
    return local;
}

// The flag is stored even when there is no scene object, because Realize and RealizeForFall apply
// it to the one they make later.
void Bubble::SetActive(bool active) {
    _active = active;
    if (engine::Object* o = _object.Get()) o->SetActive(active);
}

void Bubble::SetPhysicsLayer(int layer) {
    _physicsLayer = static_cast<int8_t>(layer);
    if (engine::Object* o = _object.Get()) o->SetLayer(layer);
}

// The flag has to outlive this call: Realize reads it and strips the collider from an object built
// afterwards. RealizeForFall does not read it and gives the bubble a sphere for the fall in any
// case.
void Bubble::RemoveCollider() {
    _hasCollider = false;
    if (engine::Object* o = _object.Get()) {
        for (auto* sphere : o->GetComponents<engine::SphereCollider>()) {
            // Disabled at once so it leaves physics now; the component itself goes at the end of the frame.
            sphere->SetEnabled(false);
            o->GetWorld().Destroy(sphere);
        }
    }
}

int Bubble::VertexCount() const {
    const BubblePrototype* prototype = Prototype();
    return prototype ? prototype->VertexCount() : 0;
}

engine::Object* Bubble::SceneObject() const {
    return _object.Id().index != 0 ? _object.Get() : nullptr;
}

// Makes the scene object of a bubble that stays in place, or returns the living one. The result is
// null when there is no template or instantiation fails, so callers must check it.
engine::Object* Bubble::Realize() {
    if (engine::Object* existing = _object.Get()) return existing;
    const BubblePrototype* prototype = Prototype();
    if (!prototype || !prototype->bubbleTemplate) {
        engine::Log::Warning("Bubble has no template to build its scene object from");
        return nullptr;
    }
    engine::Transform* parent = _layer->BubblesRoot();
    engine::World& world = _layer->GetWorld();
    const engine::Vec3 position = Position();
    engine::Object* o =
        world.Instantiate(prototype->bubbleTemplate, position, engine::math::Identity(), parent);
    if (!o) return nullptr;
    o->SetLayer(_physicsLayer);
    // The colour goes on the renderer's own material, since setting it on the shared one would
    // tint whatever else draws with it.
    if (auto* renderer = o->GetComponentInChildren<engine::MeshRenderer>(true))
        renderer->OwnMaterial()->SetColor(color);
    _object = o;
    // This must follow the assignment of _object, through which RemoveCollider finds the colliders
    // to take away.
    if (!_hasCollider) RemoveCollider();
    if (auto* body = o->GetComponent<engine::RigidBody>()) Fall().rb = body;
    o->SetActive(_active);
    return o;
}

}  // namespace game

// ---------------------------------------------------------------------------------------------------
// Release and fall

namespace game {

namespace {

using engine::Vec3;

// Where falling bubbles are steered around: a fixed point above the scene's origin.
const Vec3 kSteeringCentre(0.0f, 2.5f, 0.0f);

// A name that is no known layer yields a negative index and is left out, so the mask holds just
// the falling layers the project defines.
engine::LayerMask FallingBubbleLayers() {
    engine::LayerMask mask;
    for (const char* name : {"Bubble", "Bubble2", "Bubble3"}) {
        const int layer = engine::Physics::LayerByName(name);
        if (layer >= 0) mask = mask | engine::LayerMask::Of(layer);
    }
    return mask;
}

// A vector shorter than 0.00001 gives zero instead of a division by almost nothing. A bubble
// exactly on the steering axis therefore gets no sideways pull.
Vec3 UnitOrZero(const Vec3& v) {
    const float length = std::sqrt(glm::dot(v, v));
    return length < 0.00001f ? Vec3(0.0f) : v / length;
}

bool AnyZoneLeft(engine::World& world) {
    for (const ColorZone* zone : world.FindAll<ColorZone>())
        if (!zone->Exploded) return true;
    return false;
}

}  // namespace

// The link's index stays nonzero after its object has died, which tells a destroyed bubble from
// one that never had an object. An object merely queued for destruction still counts as existing.
bool Bubble::Exists() const {
    // A scene object destroyed (at the end of a frame) took its bubble with it.
    return !_gone && !(_object.Id().index != 0 && !_object.Get());
}

// True from Drop until Release for an active bubble that has no scene object yet. A propeller
// bubble never gets _dropped, so it counts as waiting until it is gone.
bool Bubble::IsWaiting() const {
    return _active && !_gone && _fall && _fall->_dropActivated && !_fall->_dropped && !SceneObject();
}

float Bubble::LocalScaleX() const {
    if (engine::Object* o = SceneObject()) return o->GetTransform().LocalScale().x;
    const BubblePrototype* prototype = Prototype();
    return prototype ? prototype->scale.x : 1.0f;
}

// The largest half-extent of the mesh is used, so extents of 0.4, 0.6 and 0.5 give 0.6. A missing
// prototype or mesh, or an empty one, gives 0.5, so the collider never has a radius of zero.
float Bubble::FittedColliderRadius() const {
    const BubblePrototype* prototype = Prototype();
    if (!prototype || !prototype->mesh) return 0.5f;
    const Vec3 extents = prototype->mesh->GetBounds().extents;
    const float radius = std::max(extents.x, std::max(extents.y, extents.z));
    return radius > 0.0f ? radius : 0.5f;
}

// The look is swapped until ManualUpdate puts startMaterial back, more than 0.3 s after the drop
// time. With a scene object the old material is saved here; without one, RealizeForFall saves it
// after the colour has been applied.
void Bubble::SetMaterialUntilDrop(const std::shared_ptr<engine::Material>& material) {
    BubbleFallState& f = Fall();
    if (engine::Object* o = SceneObject()) {
        if (auto* renderer = o->GetComponentInChildren<engine::MeshRenderer>(true)) {
            f.startMaterial = renderer->SharedMaterial();
            renderer->SetSharedMaterial(material);
        }
    } else {
        // Shown while it waits; its scene object takes it over when it is made.
        f._specialMaterial = material;
    }
    f.hasSpecialMaterial = true;
}

void Bubble::RemoveBubbleDecoration() {
    if (engine::Object* decoration = bubbleDecoration.Get()) decoration->GetWorld().Destroy(decoration);
    bubbleDecoration.Reset();
    _isPropeller = false;
}

// Only the first call counts; later ones return before they can change the delay or target.
// Nothing is released inside this call, even with a delay of zero, because the manager's queue
// runs it later.
void Bubble::Drop(ActiveBubbleManager* manager, float delay, const Vec3& target, float outerRadius,
                  bool effect, bool keepCollisions, bool skipDrop) {
    BubbleFallState& f = Fall();
    if (f._dropActivated) return;
    if (manager) f._bubbleManager = manager->weak_from_this();
    f._dropActivated = true;

    if (_isPropeller) {
        DropPropeller(delay);
        return;
    }

    f._sphereCenter = kSteeringCentre;
    // An outer radius of 10 gives a steering radius of 11. With none given, a layer radius of 10
    // gives 12. ManualUpdate measures its height bands in this radius.
    f._sphereRadius = outerRadius > 0.0f ? outerRadius * 1.1f : 1.2f * _layer->radius;
    f._layerRadius = f._sphereRadius;
    f._targetPos = target;
    // It waits in place.
    if (!isBonus)
        if (engine::RigidBody* body = f.rb.Get()) body->SetKinematic(true);
    // The direction is taken now, outward from the steering centre, and kept for the kick in
    // Release.
    f._launchDirection = UnitOrZero(Position() - f._sphereCenter);
    f._dropDelay = delay;
    f._effect = effect;
    f._keepCollisions = keepCollisions;
    f._skipDrop = skipDrop;

    if (!manager) {
        engine::Log::Warning("Bubble.Drop: the bubble has no falling-bubble manager; it vanishes");
        DestroySceneObject();
        return;
    }
    // A bubble with a scene object is already drawn, and an inactive one is not to be seen, so
    // neither is handed to the waiting bubbles.
    if (_active && !SceneObject())
        if (WaitingBubbles* waiting = WaitingBubbles::For(*_layer)) waiting->Add(*this);
    // The wait is a tenth longer than the delay, so 1 s becomes 1.1 s, while _dropDelay keeps the
    // plain value that Release tests for zero.
    manager->ScheduleRelease(*this, delay * 1.1f);
}

// Replaces the fall by a missile that starts where the bubble sits. The bubble vanishes at once if
// the scene already holds the permitted number of missiles, no unexploded zone is left to aim for,
// or no missile can be made.
void Bubble::DropPropeller(float delay) {
    engine::World& world = _layer->GetWorld();
    // Destroyed at the end of the frame: its rotation is still readable now.
    engine::Object* decoration = bubbleDecoration.Get();
    const engine::Quat rotation =
        decoration ? decoration->GetTransform().Rotation() : engine::math::Identity();
    if (decoration) world.Destroy(decoration);

    if (PropellerMissiles::CountInScene(world) >= PropellerMissiles::kMaxInScene || !AnyZoneLeft(world)) {
        _isPropeller = false;
        DestroySceneObject();
        return;
    }
    const engine::Template& missileTemplate = Index::instance().propellerMissile;
    engine::Object* missile =
        missileTemplate ? world.Instantiate(missileTemplate, Position(), rotation) : nullptr;
    if (!missile) {
        engine::Log::Warning("Bubble: there is no propeller missile template; the propeller bubble vanishes");
        _isPropeller = false;
        DestroySceneObject();
        return;
    }
    PropellerMissiles::SetColor(*missile, color);
    // If the bubble already has a body, it is held still and taken out of collisions while the
    // missile sits in the same spot.
    if (engine::RigidBody* body = Fall().rb.Get()) {
        body->SetKinematic(true);
        body->SetDetectCollisions(false);
    }
    // It stays where it sat until the missile takes off.
    if (_active && !SceneObject())
        if (WaitingBubbles* waiting = WaitingBubbles::For(*_layer)) waiting->Add(*this);
    // The missile or the layer may be destroyed before the timer fires, so references that can be
    // checked are captured instead of pointers. The bubble is found again by its index, which is
    // tested against the list's size at that time.
    engine::Ref<engine::Object> flying(missile);
    engine::Ref<SphereLayer> layer(_layer);
    const int index = _index;
    // A delay of 1 s makes the missile fly after 1.2 s. The bubble goes in the same call, so there
    // is no gap between the two.
    engine::Timers::After(delay * 1.1f + 0.1f,
                          [flying, layer, index] {
                              if (engine::Object* m = flying.Get()) PropellerMissiles::Fly(*m);
                              if (SphereLayer* l = layer.Get())
                                  if (index < static_cast<int>(l->AllBubbles().size()))
                                      l->AllBubbles()[static_cast<std::size_t>(index)].DestroySceneObject();
                          },
                          {_layer});
}

// Readies a bubble for its fall, either by fitting out an object that exists or by building one,
// and registers it with the manager. Both ways end with a body, an enabled sphere and the
// collision setting that _keepCollisions asks for.
engine::Object* Bubble::RealizeForFall(ActiveBubbleManager* manager) {
    BubbleFallState& f = Fall();
    if (engine::Object* existing = SceneObject()) {
        // Made earlier (Realize): it gets what a released bubble has.
        engine::RigidBody* body = f.rb.Get();
        if (!body) body = existing->GetComponent<engine::RigidBody>();
        if (!body) body = existing->AddComponent<engine::RigidBody>();
        f.rb = body;
        // Only enabled spheres count: one that RemoveCollider switched off can still be on the
        // object until the frame ends.
        bool hasSphere = false;
        for (auto* sphere : existing->GetComponents<engine::SphereCollider>()) hasSphere |= sphere->Enabled();
        if (!hasSphere) existing->AddComponent<engine::SphereCollider>()->SetRadius(FittedColliderRadius());
        if (f._keepCollisions)
            body->SetExcludeLayers(FallingBubbleLayers());
        else
            body->SetDetectCollisions(false);
        existing->SetActive(_active);
        if (manager) manager->RegisterBubble(*this);
        return existing;
    }
    const BubblePrototype* prototype = Prototype();
    if (!prototype || !prototype->bubbleTemplate) {
        engine::Log::Warning("Bubble has no template to build its scene object from");
        return nullptr;
    }
    engine::World& world = _layer->GetWorld();
    engine::Transform* rest = _layer->BubblesRoot();
    // Built out of sight: nothing of it is in the physics world before its body is set up.
    engine::Transform* holder = manager ? &manager->Staging(world) : nullptr;
    engine::Object* o = world.Instantiate(prototype->bubbleTemplate, Position(), engine::math::Identity(),
                                          holder ? holder : rest);
    if (!o) return nullptr;
    o->SetLayer(_physicsLayer);
    _object = o;
    auto* renderer = o->GetComponentInChildren<engine::MeshRenderer>(true);
    if (renderer) {
        // With a manager, bubbles of one colour share a material that already has its colour, so
        // it is only assigned. Without one, the renderer's own copy is coloured here.
        const std::shared_ptr<engine::Material>& own =
            manager ? manager->ColorMaterial(renderer->SharedMaterial(), color) : renderer->OwnMaterial();
        if (manager)
            renderer->SetSharedMaterial(own);
        else
            own->SetColor(color);
        // The order matters: startMaterial must be the coloured material, since ManualUpdate later
        // returns to it.
        if (f.hasSpecialMaterial && f._specialMaterial) {
            f.startMaterial = renderer->SharedMaterial();
            renderer->SetSharedMaterial(f._specialMaterial);
        }
    }
    // Its sphere collider is a new one: the build's went with the merge. The template's own is taken
    // for it, sized to the mesh as a freshly added one is, and enabled only once the body exists.
    // One pass over the template's components finds both (what follows adds no body of its own).
    engine::SphereCollider* sphere = nullptr;
    // The first sphere found is kept and further ones are destroyed. Components are added only
    // after the loop, so the list does not change while it is walked.
    engine::RigidBody* body = nullptr;
    for (const auto& component : o->Components()) {
        if (auto* s = dynamic_cast<engine::SphereCollider*>(component.get())) {
            if (sphere)
                world.Destroy(s);
            else
                sphere = s;
        } else if (!body) {
            body = dynamic_cast<engine::RigidBody*>(component.get());
        }
    }
    if (!sphere) sphere = o->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(FittedColliderRadius());
    sphere->SetEnabled(false);
    if (!body) body = o->AddComponent<engine::RigidBody>();
    f.rb = body;
    // With keepCollisions the body keeps meeting everything but other falling bubbles (and their
    // shields); otherwise it meets nothing until it is under the planet.
    if (f._keepCollisions)
        body->SetExcludeLayers(FallingBubbleLayers());
    else
        body->SetDetectCollisions(false);
    // The object is still under the inactive holder here, so it enters the scene only when
    // RegisterBubble moves it out. The sphere follows last, when the body is already in place with
    // its collision setting.
    o->SetActive(_active);
    if (manager)
        manager->RegisterBubble(*this);  // under the container, and into the scene
    else
        o->GetTransform().SetParent(rest, true);
    sphere->SetEnabled(true);
    return o;
}

// Run by the manager's queue once the wait is over. A bonus bubble turns into a coin, a skipped
// one just vanishes, and the others get a body and are kicked off. The manager is held weakly and
// may be gone by now, so it is tested before use.
void Bubble::Release() {
    BubbleFallState& f = Fall();
    const std::shared_ptr<ActiveBubbleManager> manager = f._bubbleManager.lock();
    engine::World& world = _layer->GetWorld();
    Level* level = _layer->level;
    const bool falls = !isBonus && !f._skipDrop;
    engine::Object* o = falls ? RealizeForFall(manager.get()) : nullptr;

    // A falling bubble was registered in RealizeForFall, and the second call is ignored. Bonus and
    // skipped bubbles are listed here, before DestroySceneObject, which reports only listed
    // bubbles as gone; they count as in the air until the frame is over.
    if (manager) manager->RegisterBubble(*this);
    f._dropped = true;
    f._dropTime = engine::Time::Now() + f._dropDelay;

    if (isBonus) {
        const Vec3 p = Position();
        if (const engine::Template& coin = Index::instance().bonusCoinTemplate)
            world.Instantiate(coin, p, engine::math::Identity());
        else
            engine::Log::Warning("Bubble: there is no bonus coin template; the bonus bubble gives no coin");
        DestroyRockObject();
        DestroySceneObject();
        if (level) level->ShowHitEffect(p, color);
        return;
    }
    // A bubble whose scene object could not be made ends here as well, so the code below can rely
    // on an object with a body.
    if (f._skipDrop || !o) {
        DestroyRockObject();
        DestroySceneObject();
        return;
    }

    engine::RigidBody* body = f.rb.Get();
    // A kinematic body ignores forces, so it is freed before the kick. With a steering radius of 5
    // the impulse is 0.2 * 5 + 2.1 = 3.1.
    body->SetKinematic(false);
    body->AddForce(f._launchDirection * (0.2f * f._sphereRadius + 2.1f), engine::ForceMode::Impulse);
    engine::Tweens::Scale(o->GetTransform(), 0.9f, 0.5f).SetDelay(1.0f);

    if (f._effect) {
        if (level) level->ShowHitEffect(Position(), color);
        if (auto* renderer = o->GetComponentInChildren<engine::MeshRenderer>(true)) {
            // The flash needs a material of this bubble's own, or all bubbles sharing the colour
            // would flash with it. The two functions hold the material, which keeps it alive while
            // the tweens run.
            const std::shared_ptr<engine::Material> m = renderer->OwnMaterial();
            auto get = [m] { return m->GetColor(); };
            auto set = [m](const engine::Color& c) { m->SetColor(c); };
            // The colour rises beyond white in 0.12 s, holds until 0.16 s and is back at the
            // bubble's own by 0.36 s.
            engine::Tweens::ToColor(get, set, engine::Color(1.6f, 1.6f, 1.6f, 1.0f), 0.12f).SetTarget(o);
            engine::Tweens::ToColor(get, set, engine::Color(color.r, color.g, color.b, 1.0f), 0.2f)
                .SetDelay(0.16f)
                .SetTarget(o);
        }
    }

    if (BubbleRock* rock = bubbleRock.Get()) {
        if (f._dropDelay == 0.0f) {
            // Released at once: it falls with its rock.
            rock->GetTransform().SetParent(&o->GetTransform(), true);
        } else {
            rock->Drop();
            // The zone's flag lets only its first dropped rock raise the event, however many of
            // its bubbles carry one. It is set even when there is no channel to raise.
            if (colorZone && !colorZone->hasDroppedrock) {
                if (const auto& channel = Index::instance().firstRockDropEvent) channel->Raise();
                colorZone->hasDroppedrock = true;
                bubbleRock.Reset();
            }
        }
    }
}

// Called by the manager's slices, not on every physics step, so the forces below act only on the
// steps in which this bubble has its turn.
void Bubble::ManualUpdate() {
    if (!_fall || _gone) return;
    BubbleFallState& f = *_fall;
    engine::Object* o = SceneObject();
    if (!o) return;

    if (f.hasSpecialMaterial && engine::Time::Now() - f._dropTime > 0.3f) {
        if (auto* renderer = o->GetComponentInChildren<engine::MeshRenderer>(true))
            renderer->SetSharedMaterial(f.startMaterial);
        f.hasSpecialMaterial = false;
    }

    const Vec3 p = o->GetTransform().Position();
    // Heights are measured from the target: with the target at 0, the bubble is reported below -10
    // and removed below -30. The flag is set before the event is raised, so a listener cannot
    // cause a second report.
    if (p.y < f._targetPos.y - 10.0f) {
        // Counted once, though it falls for another twenty units.
        if (!f.isCollected) {
            f.isCollected = true;
            if (Level* level = _layer->level) level->onBubbleCollected.Raise(color);
        }
        // DestroyComponent takes the bubble off the manager's list at once, while UpdateBubbles is
        // walking it; that loop copes by using the list's current length. Destroying the object
        // alone would leave the bubble listed until a later purge.
        if (p.y < f._targetPos.y - 30.0f) {
            // Out of the air, and with its scene object it is no bubble any more.
            DestroyComponent();
            o->GetWorld().Destroy(o);
            return;
        }
    }

    if (!f._dropped || isBonus) return;
    engine::RigidBody* body = f.rb.Get();
    if (!body) return;
    const Vec3 g = o->GetWorld().GetSystem<engine::PhysicsWorld>().Gravity();
    const Vec3& c = f._sphereCenter;
    const float r = f._sphereRadius;
    // The bands follow the steering centre and radius. With the centre at 2.5 and a radius of 5,
    // under the planet means below -2, the equator band reaches from there up to 3.5, and the rest
    // is the top.
    if (p.y < c.y - 0.9f * r) {
        // Under the planet: it drops fast into the funnel and meets everything again.
        body->SetDrag(1.0f);
        // The next two calls lift whichever restriction RealizeForFall set: collisions switched
        // off, or the falling layers excluded.
        body->SetDetectCollisions(true);
        body->SetExcludeLayers(engine::LayerMask::Nothing());
        body->SetFreezeRotation(false);
        body->AddForce(g * 3.5f, engine::ForceMode::Force);
    } else if (p.y < c.y + 0.2f * r) {
        // Around the equator: drawn toward the vertical axis.
        const Vec3 h = UnitOrZero(Vec3(c.x - p.x, 0.0f, c.z - p.z));
        // The pull is purely horizontal and keeps the same strength at any distance from the axis.
        body->AddForce(g * 0.5f + h * (f._correctiveStrength * 2.5f), engine::ForceMode::Force);
    } else {
        // On the upper part there is only extra downward force, so the outward kick carries the
        // bubble clear of the planet before it is drawn in.
        body->AddForce(g * 1.25f, engine::ForceMode::Force);
    }
}

void Bubble::DestroyRockObject() {
    if (BubbleRock* rock = bubbleRock.Get()) rock->GetWorld().Destroy(&rock->GetObject());
    bubbleRock.Reset();
}

// Ends the bubble but leaves its scene object to the caller. The early return makes repeated calls
// harmless, and _gone is set first so that anything reached from here already sees the bubble as
// ended.
void Bubble::DestroyComponent() {
    if (_gone) return;
    _gone = true;
    DestroyRockObject();
    if (_fall)
        if (const auto manager = _fall->_bubbleManager.lock()) manager->UnregisterBubble(*this);
}

// PurgeGone calls this after it has removed the bubble from its list, so the unregistering inside
// finds it unlisted and does nothing.
void Bubble::OnSceneObjectDestroyed() {
    DestroyComponent();
}

// With a scene object, _gone stays false for now: the bubble ends when the object is freed and its
// link goes dead. Without one it ends within this call.
void Bubble::DestroySceneObject() {
    if (_gone) return;
    if (engine::Object* o = SceneObject()) {
        // Its link takes the bubble along at the end of the frame.
        o->GetWorld().Destroy(o);
        return;
    }
    // Without a scene object it goes now; listed, it leaves its manager's list once the frame is over.
    _gone = true;
    DestroyRockObject();
    if (_fall && _fall->_listed) {
        // The frame must be written before NoteGone, which reads it. A bubble that vanishes in
        // frame 100 stays listed through that frame and leaves at the first purge in frame 101 or
        // later.
        _fall->_goneFrame = engine::Time::FrameCount();
        if (const auto manager = _fall->_bubbleManager.lock()) manager->NoteGone(*this);
    }
}

}  // namespace game
