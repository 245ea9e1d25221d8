/*
 * Turns the input system's pointer state into OnPointerDown, OnPointerUp and OnPointerClick calls
 * on components. Frame acts in the Pointer phase alone: it drops a held object that can no longer
 * be reached, then handles a release, then a press. Pick searches the cameras for the object at a
 * screen point, both for a press and for the click test at release, and Send delivers one hook to
 * the object's components. _pressed links a press to its release and is held as a Ref, because
 * handlers may destroy objects at any step. IsOverUI is a separate query that changes no press
 * state.
 */
#include "engine/input/PointerDispatcher.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Cameras in the order presses look through them: highest depth first; at equal depth the one
// drawn later (registered later) is on top.
std::vector<Camera*> CamerasTopFirst(const RenderSystem& render) {
    // Reversing first and sorting stably afterwards keeps later cameras ahead at equal depth. With
    // A at depth 1, B at 0 and C at 1, registered in that order, the reversed list C, B, A sorts
    // to C, A, B.
    std::vector<Camera*> cameras(render.Cameras().rbegin(), render.Cameras().rend());
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth > b->depth; });
    return cameras;
}

bool InsideViewport(const Camera& camera, const Vec2& screenPoint) {
    // The edges count as inside, so a point on the border of two viewports belongs to both cameras
    // and their order decides.
    const Vec3 v = camera.ScreenToViewportPoint(Vec3(screenPoint, 0.0f));
    return v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

}  // namespace

bool PointerDispatcher::Reachable(const Object* object) {
    if (!object || !object->ActiveInHierarchy()) return false;
    // The walk starts at the object itself and goes up to the root, because an object whose
    // ancestor is queued for destruction may still be active.
    for (const Transform* t = &object->GetTransform(); t; t = t->Parent())
        if (t->GetObject().IsDestroyQueued()) return false;
    return true;
}

void PointerDispatcher::Frame(FramePhase phase) {
    if (phase != FramePhase::Pointer) return;
    const InputSystem* input = _world.FindSystem<InputSystem>();
    if (!input) return;
    // Gone or switched off since its press: it hears nothing more of this press.
    if (_pressed && !Reachable(_pressed.Get())) _pressed.Reset();

    // The release comes before the press, so when both are reported in one frame, Up goes to the
    // earlier press's object and the new press stays held.
    if (input->PointerUp()) {
        // The local copy lets _pressed be cleared before handlers run, so PressedObject() reads
        // none during Up and Click.
        const Ref<Object> target = _pressed;
        _pressed.Reset();
        if (Reachable(target.Get())) {
            // The Up handler may switch off or destroy the target, so it is checked again before
            // the click. The click test picks afresh, with cameras and colliders as the Up handler
            // left them.
            Send(*target, Hook::Up);
            if (!input->PointerCanceled() && Reachable(target.Get()) &&
                Pick(input->PointerPosition()).object == target)
                Send(*target, Hook::Click);
        }
    }
    if (input->PointerDown()) {
        // An empty pick also replaces the last press, and the null object then fails Reachable, so
        // no hook is sent.
        _lastPress = Pick(input->PressPosition());
        _pressed = _lastPress.object;
        if (Reachable(_pressed.Get())) Send(*_pressed, Hook::Down);
    }
}

void PointerDispatcher::Send(Object& object, Hook hook) {
    const Ref<Object> target(&object);
    // A handler may add, remove or switch off components of the object, or the object itself.
    std::vector<Ref<Component>> components;
    // The list is copied as Refs before any handler runs: a handler can change the object's own
    // list without upsetting this loop, and components it adds are not called for this hook.
    components.reserve(object.Components().size());
    for (const auto& c : object.Components()) components.emplace_back(c.get());
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        // Tested before each call rather than once, since the handler just called may have
        // affected the object or the components still to come.
        if (!c || !Reachable(target.Get()) || !c->IsActiveAndEnabled()) continue;
        switch (hook) {
            case Hook::Down:
                c->OnPointerDown();
                break;
            case Hook::Up:
                c->OnPointerUp();
                break;
            case Hook::Click:
                c->OnPointerClick();
                break;
        }
    }
}

PointerHit PointerDispatcher::Pick(const Vec2& screenPoint) const {
    const RenderSystem* render = _world.FindSystem<RenderSystem>();
    if (!render) return {};
    Physics2DWorld* flat = _world.FindSystem<Physics2DWorld>();
    PhysicsWorld* solid = _world.FindSystem<PhysicsWorld>();
    // The 3D sync runs at most once per pick, and only if a perspective camera gets as far as
    // needing it.
    bool synced = false;
    for (Camera* camera : CamerasTopFirst(*render)) {
        if (!camera->IsActiveAndEnabled() || !InsideViewport(*camera, screenPoint)) continue;
        const LayerMask mask = LayerMask(camera->cullingMask) & Physics::DefaultRaycastLayers();
        const Transform& view = camera->GetTransform();
        const Vec3 forward = math::Forward(view.Rotation());
        if (camera->orthographic) {
            if (!flat) continue;
            const Vec3 p = camera->ScreenToWorldPoint(Vec3(screenPoint, 0.0f));
            // The first collider in the returned order that passes the depth test wins, so the
            // result depends on the order OverlapPointAll gives.
            for (Collider2D* c : flat->OverlapPointAll(Vec2(p), mask)) {
                // Only what lies between the camera's clip planes is seen, so only that takes presses.
                const Vec3 centre(c->WorldBounds().center.x, c->WorldBounds().center.y, c->WorldZ());
                // Signed distance along the view direction. A camera at z -10 looking along +Z
                // sees a collider at z 0 at depth 10, which clip planes of 1 and 20 accept.
                const float depth = glm::dot(centre - view.Position(), forward);
                if (depth < camera->nearClipPlane || depth > camera->farClipPlane) continue;
                PointerHit hit;
                hit.object = &c->GetObject();
                hit.camera = camera;
                hit.collider2D = c;
                hit.point = Vec3(p.x, p.y, c->WorldZ());
                return hit;
            }
            continue;
        }
        if (!solid) continue;
        if (!synced) {
            // Objects moved since the last physics step are pressed where they are drawn.
            solid->SyncTransforms();
            synced = true;
        }
        const Ray ray = camera->ScreenPointToRay(screenPoint.x, screenPoint.y);
        // The ray starts on the near plane; it ends on the far plane, however slanted it is.
        const float along = std::max(1e-4f, glm::dot(ray.direction, forward));
        // Dividing by the cosine between ray and view direction lengthens slanted rays. With
        // planes at 1 and 101, a ray 60 degrees off axis has a cosine of 0.5 and a reach of 200.
        // The lower limit on the cosine avoids dividing by zero.
        const float reach = std::max(0.0f, camera->farClipPlane - camera->nearClipPlane) / along;
        const auto found = solid->Raycast(ray.origin, ray.direction, reach, mask, QueryTriggers::Ignore);
        if (!found || !found->collider) continue;
        PointerHit hit;
        hit.object = &found->collider->GetObject();
        hit.camera = camera;
        hit.collider = found->collider;
        hit.point = found->point;
        return hit;
    }
    return {};
}

bool PointerDispatcher::IsPointerOverUI() const {
    const InputSystem* input = _world.FindSystem<InputSystem>();
    return input && IsOverUI(input->PointerPosition());
}

bool PointerDispatcher::IsOverUI(const Vec2& screenPoint) const {
    const RenderSystem* render = _world.FindSystem<RenderSystem>();
    const Physics2DWorld* flat = _world.FindSystem<Physics2DWorld>();
    if (!render || !flat) return false;
    int uiLayer = Physics::LayerByName("UI");
    // A negative index means no layer has that name, so the built-in UI layer is used.
    if (uiLayer < 0) uiLayer = Physics::kUILayer;
    for (const Camera* camera : render->Cameras()) {
        // Each enabled camera with the tag is tried, and one that finds a UI collider on top is
        // enough.
        if (!camera->IsActiveAndEnabled() || camera->GetObject().tag != kUICameraTag) continue;
        const Vec3 p = camera->ScreenToWorldPoint(Vec3(screenPoint, 0.0f));
        // The topmost flat collider there decides, as a press there would find it.
        const Collider2D* top = flat->OverlapPoint(Vec2(p), Physics::DefaultRaycastLayers());
        if (top && top->GetObject().Layer() == uiLayer) return true;
    }
    return false;
}

}  // namespace engine
