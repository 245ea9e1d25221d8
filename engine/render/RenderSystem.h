#pragma once
// The world's renderer. In the effects phase it advances particles and trails; in the render phase it
// draws every enabled camera by depth, then the overlay hooks:
//   - renderers outside a camera's culling mask or frustum are skipped;
//   - opaque queues are drawn front to back, grouped so that renderers sharing a mesh and a material
//     signature become one instanced call; transparent queues are drawn back to front (merging only
//     neighbours that can share a call, so the order holds);
//   - statistics of the last frame are kept (draw calls, triangles, CPU time).
// Without a device it draws through a null device, so the whole game runs headless.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/OverlayCanvas.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderStats.h"

namespace engine {

class Camera;
class Light;
class Renderer;
class Texture;

class RenderSystem : public System {
  public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    void Frame(FramePhase phase) override;
    void OnShutdown() override;

    // The device to draw through (not owned; null returns to the null device).
    void SetDevice(RenderDevice* device);
    RenderDevice& Device() { return _device ? *_device : _nullDevice; }

    const RenderStats& LastFrameStats() const { return _stats; }

    // Hemisphere ambient light, in display colours.
    Color ambientSkyColor{0.62f, 0.66f, 0.78f, 1.0f};
    Color ambientGroundColor{0.36f, 0.32f, 0.36f, 1.0f};
    float ambientIntensity = 1.0f;

    // Hooks drawn after every camera, in the order added. Returns an id for RemoveOverlay.
    using OverlayHook = std::function<void(OverlayCanvas&)>;
    int AddOverlay(OverlayHook hook);
    void RemoveOverlay(int id);

    // Renders the next frame offscreen at the screen's size and writes it as a PNG without alpha.
    // done (optional) learns whether the file was written. Without a GPU it fails with a diagnostic.
    void RequestScreenshot(std::string path, std::function<void(bool)> done = {});
    bool ScreenshotPending() const { return !_screenshotPath.empty(); }
    // Draws one frame now into an offscreen target and returns its pixels (rows from the bottom);
    // null without a GPU. Used by screenshots and tests.
    std::shared_ptr<Texture> CaptureFrame(int width, int height);

    // Registration (components do this themselves when enabled and disabled).
    void Register(Renderer* renderer);
    void Unregister(Renderer* renderer);
    void Register(Camera* camera);
    void Unregister(Camera* camera);
    void Register(Light* light);
    void Unregister(Light* light);
    const std::vector<Camera*>& Cameras() const { return _cameras; }
    const std::vector<Renderer*>& Renderers() const { return _renderers; }

    // Draws every camera now to the device's current target (the render phase calls this).
    void DrawFrame();
    // The light the lit shader uses this frame.
    SceneLighting CurrentLighting() const;

  private:
    void UpdateEffects();
    void DrawCamera(Camera& camera, int width, int height);
    void DrawSky(const Camera& camera, const CameraView& view);
    void SubmitSorted(std::vector<DrawItem>& items);
    void SubmitRun(const std::vector<DrawItem>& items, const uint32_t* indices, std::size_t count);
    void DrawOverlays(int width, int height);
    void WritePendingScreenshot();

    World& _world;
    RenderDevice* _device = nullptr;
    NullRenderDevice _nullDevice;
    RenderStats _stats;
    RenderStats _building;
    std::vector<Renderer*> _renderers;
    std::vector<Camera*> _cameras;
    std::vector<Light*> _lights;
    struct Overlay {
        int id;
        OverlayHook hook;
    };
    std::vector<Overlay> _overlays;
    int _nextOverlayId = 1;
    std::string _screenshotPath;
    std::function<void(bool)> _screenshotDone;
    DrawList _list;
    std::vector<InstanceData> _instances;
    // Sorting scratch, kept between frames so drawing does not allocate.
    struct GroupId {
        const Mesh* mesh;
        uint64_t signature;
        int queue;
        bool operator==(const GroupId&) const = default;
    };
    struct GroupHash {
        std::size_t operator()(const GroupId& g) const {
            return std::hash<const void*>()(g.mesh) ^ (std::hash<uint64_t>()(g.signature) * 31u) ^
                   static_cast<std::size_t>(g.queue);
        }
    };
    struct GroupInfo {
        int queue;
        float depth;  // of the group's nearest item
        uint32_t rank;
    };
    std::unordered_map<GroupId, uint32_t, GroupHash> _groups;
    std::vector<GroupInfo> _groupInfo;
    std::vector<std::pair<uint32_t, uint32_t>> _opaque;  // (group, item)
    std::vector<std::pair<uint64_t, uint32_t>> _keys;    // (rank and depth, item)
    std::vector<uint64_t> _signatures;
    std::vector<uint32_t> _order;
    bool _inFrame = false;
};

}  // namespace engine
