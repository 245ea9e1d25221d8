#pragma once
// Sends presses, releases and clicks to the objects under the pointer
// (World::GetSystem<PointerDispatcher>(); the input system creates it). It runs at
// FramePhase::Pointer, after the physics steps and before the updates:
//
//   press    The object under the pointer is found through the enabled cameras, highest depth
//            first (at equal depth the one drawn later, which is on top): through an orthographic
//            camera the flat colliders at the pointer's world point, through a perspective camera
//            the first 3D collider along the pointer's ray, both on the layers the camera draws and
//            never on "Ignore Raycast". The first camera that finds something wins. Triggers never
//            take presses (they mark regions, such as a planet's layers, that must not swallow
//            presses meant for what lies inside them). Every enabled component of that object gets
//            OnPointerDown, and the object is remembered.
//   release  The remembered object gets OnPointerUp wherever the release happens, then
//            OnPointerClick when the pointer is still over it (found the same way as a press) and
//            the release was not a cancel.
// An object that is deactivated or destroyed between its press and the release gets nothing more.
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/PointerHit.h"
#include "engine/math/Math.h"

namespace engine {

class Object;

class PointerDispatcher : public System {
  public:
    explicit PointerDispatcher(World& world) : _world(world) {}

    void Frame(FramePhase phase) override;

    // What a press at this screen point (pixels from the bottom left) would find.
    PointerHit Pick(const Vec2& screenPoint) const;

    // The object holding the current press (none when the pointer is up, the press found nothing
    // or the object has gone since).
    Object* PressedObject() const { return _pressed.Get(); }
    // The last press, kept after its release.
    const PointerHit& LastPress() const { return _lastPress; }
    // Whether the pointer is over a flat collider on the "UI" layer seen through the camera tagged
    // "UICamera" (a press there is meant for the UI, not for the level).
    bool IsPointerOverUI() const;
    bool IsOverUI(const Vec2& screenPoint) const;

    static constexpr const char* kUICameraTag = "UICamera";

  private:
    enum class Hook { Down, Up, Click };
    void Send(Object& object, Hook hook);
    // Still there, active, and not about to be destroyed.
    static bool Reachable(const Object* object);

    World& _world;
    Ref<Object> _pressed;
    PointerHit _lastPress;
};

}  // namespace engine
