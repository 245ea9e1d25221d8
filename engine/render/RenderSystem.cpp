/*
 * Turns the registered renderers, cameras and lights into device draw calls. Frame runs the
 * effects callbacks in one phase and DrawFrame in another, after serving a waiting screenshot
 * through CaptureFrame. DrawFrame walks the cameras; their draws gather in the shared _list, which
 * SubmitSorted orders and cuts into runs for SubmitRun, and overlays then reuse that list in their
 * own order. The registries hold raw pointers without owning them, so an object must be
 * unregistered before it is destroyed. Counts build up in _building and reach _stats once the
 * frame is complete.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cstring>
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

// Built on the first call and then shared by every camera with a sky.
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

// A layer outside 0..31 passes whatever the mask, which also keeps the shift within 32 bits. Mask
// 5 (bits 0 and 2) lets layers 0 and 2 through and hides layer 1.
bool InMask(uint32_t mask, int layer) {
    return layer < 0 || layer > 31 || (mask & (1u << layer)) != 0;
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    // Erasing keeps the order of the rest, which matters because registration order breaks ties
    // between cameras and between lights. An absent item changes nothing.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

RenderSystem::RenderSystem(World& world) : _world(world) {}
RenderSystem::~RenderSystem() = default;

// Call it between frames: DrawFrame keeps one device reference for the whole frame, while
// DrawCamera and SubmitRun ask Device() again.
void RenderSystem::SetDevice(RenderDevice* device) {
    _device = device;
}

void RenderSystem::OnShutdown() {
    if (!_screenshotPath.empty()) {
        Log::Error(Log::Cat("Screenshot: the game ended before '", _screenshotPath, "' was drawn"));
        // The request is cleared before the callback runs, so ScreenshotPending() is already false
        // inside it.
        auto done = std::move(_screenshotDone);
        _screenshotPath.clear();
        if (done) done(false);
    }
}

// The flag on the renderer replaces a search for duplicates, and UpdateEffects reads it to notice
// renderers that left during its walk.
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
void RenderSystem::Unregister(Camera* c) {
    RemoveFrom(_cameras, c);
}
void RenderSystem::Register(Light* l) {
    if (l && std::find(_lights.begin(), _lights.end(), l) == _lights.end()) _lights.push_back(l);
}
void RenderSystem::Unregister(Light* l) {
    RemoveFrom(_lights, l);
}

int RenderSystem::AddOverlay(OverlayHook hook) {
    // Ids count up from 1 and removal does not hand them back, so an old id does not come to mean
    // a newer overlay.
    const int id = _nextOverlayId++;
    _overlays.push_back(Overlay{id, std::move(hook)});
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(_overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::RequestScreenshot(std::string path, std::function<void(bool)> done) {
    // An empty path is how the class marks "nothing pending", so such a request could not be
    // stored and fails at once.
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
        // The capture is an extra frame: the normal one is still drawn after it, and its
        // statistics are the ones that remain.
        if (!_screenshotPath.empty()) WritePendingScreenshot();
        DrawFrame();
    }
}

void RenderSystem::UpdateEffects() {
    const Clock& clock = _world.GetClock();
    // A callback may disable renderers while we walk: work on a copy and skip the ones that left.
    const std::vector<Renderer*> snapshot = _renderers;
    for (Renderer* r : snapshot)
        if (r->_registered && r->wantsEffectsUpdate)
            r->EffectsUpdate(clock.deltaTime, clock.unscaledDeltaTime);
}

// The most intense light wins, and on equal intensity the one registered first, because the
// comparison is strict. Negative intensities are clamped to zero, so a light cannot subtract.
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
        // Already linear, so unlike a light's colour it does not go through SrgbToLinear.
        l.color = Vec3(0.9f);
    }
    l.ambientSky = render_math::SrgbToLinear(ambientSkyColor) * std::max(0.0f, ambientIntensity);
    l.ambientGround = render_math::SrgbToLinear(ambientGroundColor) * std::max(0.0f, ambientIntensity);
    return l;
}

void RenderSystem::DrawFrame() {
    const auto start = std::chrono::steady_clock::now();
    // LastFrameStats() keeps returning the previous complete frame while this one is counted, for
    // example to an overlay hook that prints it.
    _building = RenderStats{};
    RenderDevice& dev = Device();
    const int width = Screen::Width(), height = Screen::Height();
    dev.BeginFrame();
    // A sorted copy leaves the registration order alone; cameras of equal depth draw in that
    // order.
    std::vector<Camera*> order = _cameras;
    std::stable_sort(order.begin(), order.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : order) DrawCamera(*cam, width, height);
    DrawOverlays(width, height);
    dev.EndFrame();
    _building.cpuMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    _stats = _building;
}

void RenderSystem::DrawCamera(Camera& camera, int width, int height) {
    CameraView view(camera, width, height);
    ViewClear clear{camera.clearFlags, camera.backgroundColor};
    const bool sky = camera.clearFlags == CameraClear::Sky && camera.skyMaterial;
    // A sky camera without a sky material falls back to its background colour.
    if (camera.clearFlags == CameraClear::Sky && !sky) clear.mode = CameraClear::SolidColor;
    Device().BeginView(view, CurrentLighting(), clear);
    ++_building.cameras;
    // The sky goes out before the renderers are collected, as a call of its own outside the
    // sorting.
    if (sky) DrawSky(camera, view);

    _list.Clear();
    for (Renderer* r : _renderers) {
        if (!InMask(camera.cullingMask, r->GetObject().Layer())) continue;
        if (!view.IsVisible(r->WorldBounds())) {
            // Counted per camera, so a renderer outside two cameras' views adds two. Those skipped
            // by the mask are not counted.
            ++_building.culled;
            continue;
        }
        r->CollectDraws(view, _list);
    }
    SubmitSorted(_list.Items());
}

void RenderSystem::DrawSky(const Camera& camera, const CameraView&) {
    const std::vector<DrawItem> item = {
        DrawItem{&SkyMesh(), camera.skyMaterial.get(), Mat4(1.0f), camera.skyMaterial->GetColor(), 0, 0}};
    const uint32_t first = 0;
    SubmitRun(item, &first, 1);
}

namespace {

// A float's bits as an unsigned number that sorts in the same order as the float.
uint32_t SortableBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

}  // namespace

void RenderSystem::SubmitSorted(std::vector<DrawItem>& items) {
    if (items.empty()) return;
    // Each signature is computed once per item here, then used both for grouping and for cutting
    // runs. Every item needs a material.
    _signatures.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) _signatures[i] = items[i].material->BatchSignature();

    // Opaque: grouped by (queue, mesh, signature) so a group becomes one instanced call; groups go
    // nearest first and so do the items inside them, so that depth testing rejects hidden pixels early.
    _groups.clear();
    _groupInfo.clear();
    _opaque.clear();
    std::vector<uint32_t> transparent;
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        const int queue = it.material->renderQueue;
        if (queue >= RenderQueue::Transparent) {
            transparent.push_back(i);
            continue;
        }
        // The queue is part of the key because groups are ranked by queue first; one mesh and
        // signature used in two queues must give two groups.
        const GroupId g{it.mesh, _signatures[i], queue};
        // The mapped value is the group's index in _groupInfo. If the key already exists, emplace
        // leaves it and returns the old entry, whose nearest depth is then lowered if needed.
        auto [pos, added] = _groups.emplace(g, static_cast<uint32_t>(_groupInfo.size()));
        if (added)
            _groupInfo.push_back(GroupInfo{queue, it.depth, 0});
        else
            _groupInfo[pos->second].depth = std::min(_groupInfo[pos->second].depth, it.depth);
        _opaque.push_back({pos->second, i});
    }
    // Rank the groups (few), then sort the items on one packed key: group rank, then depth.
    std::vector<uint32_t> byRank(_groupInfo.size());
    for (uint32_t g = 0; g < byRank.size(); ++g) byRank[g] = g;
    std::sort(byRank.begin(), byRank.end(), [&](uint32_t a, uint32_t b) {
        const GroupInfo& x = _groupInfo[a];
        const GroupInfo& y = _groupInfo[b];
        if (x.queue != y.queue) return x.queue < y.queue;
        if (x.depth != y.depth) return x.depth < y.depth;
        // Equal groups fall back to the order they were first met, so the ranking does not vary
        // with the sort algorithm.
        return a < b;
    });
    for (uint32_t r = 0; r < byRank.size(); ++r) _groupInfo[byRank[r]].rank = r;
    _keys.resize(_opaque.size());
    for (std::size_t k = 0; k < _opaque.size(); ++k) {
        const auto [group, index] = _opaque[k];
        // The rank fills the high 32 bits and so outweighs any depth: rank 2 at depth 1 gives
        // 0x00000002BF800000. At equal keys the pair's second half, the item index, decides.
        _keys[k] = {(static_cast<uint64_t>(_groupInfo[group].rank) << 32) | SortableBits(items[index].depth),
                    index};
    }
    std::sort(_keys.begin(), _keys.end());

    // Transparent: strictly back to front within a sorting order, later orders on top.
    std::stable_sort(transparent.begin(), transparent.end(), [&](uint32_t a, uint32_t b) {
        const DrawItem& x = items[a];
        const DrawItem& y = items[b];
        // Queue comes before sorting order and sorting order before depth, so a far item with
        // order 1 still covers a near one with order 0.
        if (x.material->renderQueue != y.material->renderQueue)
            return x.material->renderQueue < y.material->renderQueue;
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        return x.depth > y.depth;
    });

    _order.clear();
    _order.reserve(items.size());
    for (const auto& k : _keys) _order.push_back(k.second);
    _order.insert(_order.end(), transparent.begin(), transparent.end());

    // Neighbours that share mesh and signature go out together.
    std::size_t runStart = 0;
    // The loop runs one step past the end to send the last run; the size test comes first so that
    // _order[i] is not read there. Transparent items A A B A give three calls, and 20000 matching
    // items give runs of 8192, 8192 and 3616.
    for (std::size_t i = 1; i <= _order.size(); ++i) {
        const uint32_t a = _order[runStart];
        const bool breakRun = i == _order.size() || items[_order[i]].mesh != items[a].mesh ||
                              items[_order[i]].material->Shader() != items[a].material->Shader() ||
                              _signatures[_order[i]] != _signatures[a] ||
                              i - runStart >= kMaxInstancesPerCall;
        if (breakRun) {
            SubmitRun(items, &_order[runStart], i - runStart);
            runStart = i;
        }
    }
}

// Needs a count of at least 1. The first item's mesh and material stand for the whole run, so
// callers may only group items that can share them.
void RenderSystem::SubmitRun(const std::vector<DrawItem>& items, const uint32_t* indices, std::size_t count) {
    _instances.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const DrawItem& it = items[indices[i]];
        _instances[i] = InstanceData{it.model, it.color};
    }
    const DrawItem& first = items[indices[0]];
    // The span points into _instances, which the next run overwrites, so a device must use or copy
    // the data before Draw returns.
    Device().Draw(
        DrawBatch{first.mesh, first.material, std::span<const InstanceData>(_instances.data(), count)});
    ++_building.drawCalls;
    // Widened before multiplying, so a large mesh times many instances does not overflow an int.
    _building.triangles += static_cast<int64_t>(first.mesh->TriangleCount()) * static_cast<int64_t>(count);
    _building.instances += static_cast<int>(count);
}

// Runs after the cameras because it reuses _list and _order.
void RenderSystem::DrawOverlays(int width, int height) {
    if (_overlays.empty()) return;
    _list.Clear();
    OverlayCanvas canvas(_list, width, height);
    // A hook may remove overlays while it runs.
    const std::vector<Overlay> hooks = _overlays;
    for (const Overlay& o : hooks)
        if (o.hook) o.hook(canvas);
    if (_list.Items().empty()) return;
    // One unit is one pixel, from 0 to the width and height. The view clears nothing, so the
    // overlays land on top of what the cameras drew.
    CameraView view = CameraView::Orthographic(0, static_cast<float>(width), 0, static_cast<float>(height),
                                               -1000, 1000, width, height);
    Device().BeginView(view, CurrentLighting(), ViewClear{CameraClear::Nothing, Color::Clear()});
    // In the order drawn: merge only neighbours.
    const auto& items = _list.Items();
    // An identity order, needed only because SubmitRun takes its items through indices.
    _order.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) _order[i] = static_cast<uint32_t>(i);
    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= items.size(); ++i) {
        // Materials are compared by pointer here, not by signature as in SubmitSorted, so two
        // equal materials still make two calls.
        const bool breakRun = i == items.size() || items[i].mesh != items[runStart].mesh ||
                              items[i].material != items[runStart].material ||
                              i - runStart >= kMaxInstancesPerCall;
        if (breakRun) {
            SubmitRun(items, &_order[runStart], i - runStart);
            runStart = i;
        }
    }
}

// Draws a full frame, so LastFrameStats() afterwards describes the capture. Returns null as well
// when the device refuses to begin or end it.
std::shared_ptr<Texture> RenderSystem::CaptureFrame(int width, int height) {
    RenderDevice& dev = Device();
    if (!dev.HasGpu()) return nullptr;
    if (!dev.BeginCapture(width, height)) return nullptr;
    // Cameras measure the screen: draw the capture at its size.
    const int oldW = Screen::Width(), oldH = Screen::Height();
    Screen::SetSize(width, height);
    DrawFrame();
    // Restored before the pixels are read, so the screen size is back even when EndCapture fails.
    Screen::SetSize(oldW, oldH);
    auto image = std::make_shared<Texture>(width, height);
    if (!dev.EndCapture(*image)) return nullptr;
    return image;
}

void RenderSystem::WritePendingScreenshot() {
    // Path and callback are taken out first, so a new request made from done is kept and served in
    // the next render phase.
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
    // Reached on success and on each failure above, so the requester gets one answer either way.
    if (done) done(ok);
}

}  // namespace engine
