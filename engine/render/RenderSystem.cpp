#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderMath.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// One device call carries at most this many instances (the instance buffer grows up to it).
constexpr std::size_t kMaxInstancesPerCall = 8192;

const Mesh& SkyMesh() {
    // A screen-covering quad in clip space; the sky shader places it on the far plane.
    static const std::shared_ptr<Mesh> quad = [] {
        auto m = std::make_shared<Mesh>("Sky");
        m->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        m->normals.assign(4, Vec3(0, 0, -1));
        m->indices = {0, 2, 1, 0, 3, 2};
        m->RecalculateBounds();
        return m;
    }();
    return *quad;
}

bool InMask(uint32_t mask, int layer) { return layer < 0 || layer > 31 || (mask & (1u << layer)) != 0; }

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

RenderSystem::RenderSystem(World& world) : _world(world) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::SetDevice(RenderDevice* device) { _device = device; }

void RenderSystem::OnShutdown() {
    if (!_screenshotPath.empty()) {
        Log::Error(Log::Cat("Screenshot: the game ended before '", _screenshotPath, "' was drawn"));
        auto done = std::move(_screenshotDone);
        _screenshotPath.clear();
        if (done) done(false);
    }
}

void RenderSystem::Register(Renderer* r) {
    if (!r || r->_registered) return;
    r->_registered = true;
    _renderers.push_back(r);
}

void RenderSystem::Unregister(Renderer* r) {
    if (!r || !r->_registered) return;
    r->_registered = false;
    RemoveFrom(_renderers, r);
}

void RenderSystem::Register(Camera* c) {
    if (c && std::find(_cameras.begin(), _cameras.end(), c) == _cameras.end()) _cameras.push_back(c);
}
void RenderSystem::Unregister(Camera* c) { RemoveFrom(_cameras, c); }
void RenderSystem::Register(Light* l) {
    if (l && std::find(_lights.begin(), _lights.end(), l) == _lights.end()) _lights.push_back(l);
}
void RenderSystem::Unregister(Light* l) { RemoveFrom(_lights, l); }

int RenderSystem::AddOverlay(OverlayHook hook) {
    const int id = _nextOverlayId++;
    _overlays.push_back(Overlay{id, std::move(hook)});
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(_overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::RequestScreenshot(std::string path, std::function<void(bool)> done) {
    if (path.empty()) {
        Log::Error("Screenshot: no file name given");
        if (done) done(false);
        return;
    }
    _screenshotPath = std::move(path);
    _screenshotDone = std::move(done);
}

void RenderSystem::Frame(FramePhase phase) {
    if (phase == FramePhase::Effects) {
        UpdateEffects();
    } else if (phase == FramePhase::Render) {
        if (!_screenshotPath.empty()) WritePendingScreenshot();
        DrawFrame();
    }
}

void RenderSystem::UpdateEffects() {
    const Clock& clock = _world.GetClock();
    // A callback may disable renderers while we walk: work on a copy and skip the ones that left.
    const std::vector<Renderer*> snapshot = _renderers;
    for (Renderer* r : snapshot)
        if (r->_registered && r->wantsEffectsUpdate) r->EffectsUpdate(clock.deltaTime, clock.unscaledDeltaTime);
}

SceneLighting RenderSystem::CurrentLighting() const {
    SceneLighting l;
    const Light* best = nullptr;
    for (const Light* light : _lights)
        if (!best || light->intensity > best->intensity) best = light;
    if (best) {
        l.direction = glm::normalize(best->GetTransform().Forward());
        l.color = render_math::SrgbToLinear(best->color) * std::max(0.0f, best->intensity);
    } else {
        l.direction = glm::normalize(Vec3(0.4f, -0.6f, 0.7f));
        l.color = Vec3(0.9f);
    }
    l.ambientSky = render_math::SrgbToLinear(ambientSkyColor) * std::max(0.0f, ambientIntensity);
    l.ambientGround = render_math::SrgbToLinear(ambientGroundColor) * std::max(0.0f, ambientIntensity);
    return l;
}

void RenderSystem::DrawFrame() {
    const auto start = std::chrono::steady_clock::now();
    _building = RenderStats{};
    RenderDevice& dev = Device();
    const int width = Screen::Width(), height = Screen::Height();
    dev.BeginFrame();
    std::vector<Camera*> order = _cameras;
    std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : order) DrawCamera(*cam, width, height);
    DrawOverlays(width, height);
    dev.EndFrame();
    _building.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    _stats = _building;
}

void RenderSystem::DrawCamera(Camera& camera, int width, int height) {
    CameraView view(camera, width, height);
    ViewClear clear{camera.clearFlags, camera.backgroundColor};
    const bool sky = camera.clearFlags == CameraClear::Sky && camera.skyMaterial;
    if (camera.clearFlags == CameraClear::Sky && !sky) clear.mode = CameraClear::SolidColor;
    Device().BeginView(view, CurrentLighting(), clear);
    ++_building.cameras;
    if (sky) DrawSky(camera, view);

    _list.Clear();
    for (Renderer* r : _renderers) {
        if (!InMask(camera.cullingMask, r->GetObject().Layer())) continue;
        if (!view.IsVisible(r->WorldBounds())) {
            ++_building.culled;
            continue;
        }
        r->CollectDraws(view, _list);
    }
    SubmitSorted(_list.Items());
}

void RenderSystem::DrawSky(const Camera& camera, const CameraView&) {
    DrawItem item{&SkyMesh(), camera.skyMaterial.get(), Mat4(1.0f), camera.skyMaterial->GetColor(), 0, 0};
    SubmitRun(&item, 1);
}

void RenderSystem::SubmitSorted(std::vector<DrawItem>& items) {
    if (items.empty()) return;
    // Opaque: grouped by (queue, mesh, signature) so a group becomes one instanced call; groups go
    // nearest first and so do the items inside them, so that depth testing rejects hidden pixels early.
    struct Key {
        int queue;
        float groupDepth;
        uint32_t group;
        float depth;
        uint32_t index;
    };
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
    std::vector<Key> opaque;
    std::vector<uint32_t> transparent;
    std::unordered_map<GroupId, uint32_t, GroupHash> groups;
    std::vector<float> groupDepth;
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        const int queue = it.material->renderQueue;
        if (queue >= RenderQueue::Transparent) {
            transparent.push_back(i);
            continue;
        }
        const GroupId g{it.mesh, it.material->BatchSignature(), queue};
        auto [pos, added] = groups.emplace(g, static_cast<uint32_t>(groupDepth.size()));
        if (added)
            groupDepth.push_back(it.depth);
        else
            groupDepth[pos->second] = std::min(groupDepth[pos->second], it.depth);
        opaque.push_back(Key{queue, 0, pos->second, it.depth, i});
    }
    for (Key& k : opaque) k.groupDepth = groupDepth[k.group];
    std::sort(opaque.begin(), opaque.end(), [](const Key& a, const Key& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.groupDepth != b.groupDepth) return a.groupDepth < b.groupDepth;
        if (a.group != b.group) return a.group < b.group;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.index < b.index;
    });
    // Transparent: strictly back to front within a sorting order, later orders on top.
    std::stable_sort(transparent.begin(), transparent.end(), [&](uint32_t a, uint32_t b) {
        const DrawItem& x = items[a];
        const DrawItem& y = items[b];
        if (x.material->renderQueue != y.material->renderQueue) return x.material->renderQueue < y.material->renderQueue;
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        return x.depth > y.depth;
    });

    std::vector<DrawItem> ordered;
    ordered.reserve(items.size());
    for (const Key& k : opaque) ordered.push_back(items[k.index]);
    for (uint32_t i : transparent) ordered.push_back(items[i]);

    // Neighbours that share mesh and signature go out together.
    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= ordered.size(); ++i) {
        const bool breakRun = i == ordered.size() || ordered[i].mesh != ordered[runStart].mesh ||
                              ordered[i].material->Shader() != ordered[runStart].material->Shader() ||
                              ordered[i].material->BatchSignature() != ordered[runStart].material->BatchSignature() ||
                              i - runStart >= kMaxInstancesPerCall;
        if (breakRun) {
            SubmitRun(&ordered[runStart], i - runStart);
            runStart = i;
        }
    }
}

void RenderSystem::SubmitRun(const DrawItem* first, std::size_t count) {
    _instances.resize(count);
    for (std::size_t i = 0; i < count; ++i) _instances[i] = InstanceData{first[i].model, first[i].color};
    Device().Draw(DrawBatch{first->mesh, first->material, std::span<const InstanceData>(_instances.data(), count)});
    ++_building.drawCalls;
    _building.triangles += static_cast<int64_t>(first->mesh->TriangleCount()) * static_cast<int64_t>(count);
    _building.instances += static_cast<int>(count);
}

void RenderSystem::DrawOverlays(int width, int height) {
    if (_overlays.empty()) return;
    _list.Clear();
    OverlayCanvas canvas(_list, width, height);
    // A hook may remove overlays while it runs.
    const std::vector<Overlay> hooks = _overlays;
    for (const Overlay& o : hooks)
        if (o.hook) o.hook(canvas);
    if (_list.Items().empty()) return;
    CameraView view = CameraView::Orthographic(0, static_cast<float>(width), 0, static_cast<float>(height), -1000,
                                               1000, width, height);
    Device().BeginView(view, CurrentLighting(), ViewClear{CameraClear::Nothing, Color::Clear()});
    // In the order drawn: merge only neighbours.
    auto& items = _list.Items();
    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= items.size(); ++i) {
        const bool breakRun = i == items.size() || items[i].mesh != items[runStart].mesh ||
                              items[i].material != items[runStart].material || i - runStart >= kMaxInstancesPerCall;
        if (breakRun) {
            SubmitRun(&items[runStart], i - runStart);
            runStart = i;
        }
    }
}

std::shared_ptr<Texture> RenderSystem::CaptureFrame(int width, int height) {
    RenderDevice& dev = Device();
    if (!dev.HasGpu()) return nullptr;
    if (!dev.BeginCapture(width, height)) return nullptr;
    // Cameras measure the screen: draw the capture at its size.
    const int oldW = Screen::Width(), oldH = Screen::Height();
    Screen::SetSize(width, height);
    DrawFrame();
    Screen::SetSize(oldW, oldH);
    auto image = std::make_shared<Texture>(width, height);
    if (!dev.EndCapture(*image)) return nullptr;
    return image;
}

void RenderSystem::WritePendingScreenshot() {
    const std::string path = std::exchange(_screenshotPath, {});
    auto done = std::exchange(_screenshotDone, {});
    bool ok = false;
    if (!Device().HasGpu()) {
        Log::Error(Log::Cat("Screenshot: cannot write '", path, "': drawing runs without a GPU (headless)"));
    } else if (auto image = CaptureFrame(Screen::Width(), Screen::Height())) {
        ok = ImageFile::WritePng(path, *image);
    } else {
        Log::Error(Log::Cat("Screenshot: the frame for '", path, "' could not be drawn offscreen"));
    }
    if (done) done(ok);
}

}  // namespace engine
