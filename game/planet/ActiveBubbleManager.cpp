#include "game/planet/ActiveBubbleManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "game/planet/Bubble.h"

namespace game {

namespace {

// A call due within this much of the clock runs now: frame deltas are sums of floats.
constexpr double kDueTolerance = 2e-6;

double GameTime() {
    return engine::World::HasCurrent() ? engine::World::Current().GetClock().time : 0.0;
}

}  // namespace

ActiveBubbleManager::~ActiveBubbleManager() {
    engine::Timers::Cancel(_timer);
}

// ---------------------------------------------------------------------------------------------------
// The bubbles in the air

const char* ActiveBubbleManager::LayerNameForCount(int n) {
    if (n > 500) {
        static const char* const cycle[3] = {"Bubble2", "Bubble3", "Bubble"};
        return cycle[(n - 1) % 3];
    }
    if (n >= 101) return n % 2 == 1 ? "Bubble2" : "Bubble";
    return nullptr;
}

void ActiveBubbleManager::RegisterBubble(Bubble& bubble) {
    // Many register in one frame: only the vanished are dropped here, the destroyed at the next count.
    PurgeGone(false);
    BubbleFallState& fall = bubble.Fall();
    if (fall._listed) return;
    activeBubbles.push_back(&bubble);
    fall._listed = true;
    if (fall._goneFrame >= 0) {
        if (_goneListed == 0 || fall._goneFrame < _goneSince) _goneSince = fall._goneFrame;
        ++_goneListed;
    }
    if (engine::Object* o = bubble.SceneObject()) {
        engine::Object* container = bubbleContainer.Get();
        o->GetTransform().SetParent(container ? &container->GetTransform() : nullptr, true);
    }
    const int n = static_cast<int>(activeBubbles.size());
    maxBubbles = std::max(maxBubbles, n);
    if (const char* name = LayerNameForCount(n)) {
        const int layer = engine::Physics::LayerByName(name);
        if (layer >= 0) bubble.SetPhysicsLayer(layer);
    }
}

int ActiveBubbleManager::IndexOf(const Bubble& bubble) const {
    for (std::size_t i = 0; i < activeBubbles.size(); ++i)
        if (activeBubbles[i] == &bubble) return static_cast<int>(i);
    return -1;
}

void ActiveBubbleManager::UnregisterBubble(Bubble& bubble) {
    BubbleFallState& fall = bubble.Fall();
    if (!fall._listed) return;
    const int index = IndexOf(bubble);
    if (index >= 0) activeBubbles.erase(activeBubbles.begin() + index);
    fall._listed = false;
    if (fall._goneFrame >= 0) --_goneListed;
}

void ActiveBubbleManager::NoteGone(Bubble& bubble) {
    const BubbleFallState* fall = bubble.FallState();
    if (!fall || !fall->_listed) return;
    if (_goneListed == 0 || fall->_goneFrame < _goneSince) _goneSince = fall->_goneFrame;
    ++_goneListed;
}

void ActiveBubbleManager::ForgetLayer(const SphereLayer& layer) {
    std::erase_if(activeBubbles, [&](Bubble* b) {
        if (&b->Layer() != &layer) return false;
        BubbleFallState& fall = b->Fall();
        fall._listed = false;
        if (fall._goneFrame >= 0) --_goneListed;
        return true;
    });
    for (Entry& entry : _queue)
        if (entry.bubble && &entry.bubble->Layer() == &layer) entry.bubble = nullptr;
}

void ActiveBubbleManager::PurgeGone(bool lookForDestroyed) {
    const int frame = engine::Time::FrameCount();
    // A scene object destroyed since the last look is found only once it has been freed: while the
    // world has freed nothing new (the many calls within one frame), there is nothing to look for.
    if (lookForDestroyed && engine::World::HasCurrent()) {
        const engine::World& world = engine::World::Current();
        if (&world == _lookedIn && world.FreedObjectCount() == _freedAtLastLook) lookForDestroyed = false;
        _lookedIn = &world;
        _freedAtLastLook = world.FreedObjectCount();
    }
    const bool dropVanished = _goneListed > 0 && _goneSince < frame;
    if (!dropVanished && !lookForDestroyed) return;
    _goneSince = frame;  // those that stay vanished in this frame
    std::vector<Bubble*> destroyed;
    std::erase_if(activeBubbles, [&](Bubble* b) {
        // Most are falling scene objects that still live: the cheap test first.
        if (b->_object.Id().index != 0) {
            if (b->_object.Get() || !lookForDestroyed) return false;
            b->_fall->_listed = false;
            destroyed.push_back(b);
            return true;
        }
        BubbleFallState& fall = *b->_fall;
        if (fall._goneFrame < 0 || fall._goneFrame >= frame) return false;
        fall._listed = false;
        --_goneListed;
        return true;
    });
    // As its Bubble component would when destroyed: its rock goes, and it is no bubble any more.
    for (Bubble* b : destroyed) b->OnSceneObjectDestroyed();
}

engine::Transform& ActiveBubbleManager::Staging(engine::World& world) {
    engine::Object* staging = _staging.Get();
    if (!staging) {
        // Under the level, so that it goes with it.
        auto* owner = dynamic_cast<engine::Component*>(_owner.Get());
        staging = world.CreateObject("ReleasingBubbles", owner ? &owner->GetTransform() : nullptr);
        staging->SetActive(false);
        _staging = staging;
    }
    return staging->GetTransform();
}

const std::shared_ptr<engine::Material>& ActiveBubbleManager::ColorMaterial(
    const std::shared_ptr<engine::Material>& base, const engine::Color& color) {
    for (const ColorMaterialEntry& e : _colorMaterials)
        if (e.base == base.get() && e.color == color) return e.material;
    auto material = base ? base->Clone() : engine::Material::Create(engine::ShaderKind::Lit);
    material->SetColor(color);
    _colorMaterials.push_back({base.get(), color, std::move(material)});
    return _colorMaterials.back().material;
}

int ActiveBubbleManager::GetActiveBubblesCount() {
    PurgeGone();
    return static_cast<int>(activeBubbles.size());
}

void ActiveBubbleManager::UpdateBubbles() {
    PurgeGone();
    if (activeBubbles.empty()) return;
    const int n = static_cast<int>(activeBubbles.size());
    const int count = std::min((n + 2) / 3, n);
    if (startIndex >= n || startIndex < 0) startIndex = 0;
    for (int i = 0; i < count; ++i) {
        // Bubbles far enough below the funnel take themselves out of the list during the slice.
        if (activeBubbles.empty()) break;
        Bubble* bubble = activeBubbles[static_cast<std::size_t>(startIndex + i) % activeBubbles.size()];
        if (!bubble->Exists()) continue;
        engine::Object* o = bubble->SceneObject();
        if (!o || o->IsDestroyQueued()) continue;
        bubble->ManualUpdate();
    }
    if (!activeBubbles.empty()) startIndex = (startIndex + count) % static_cast<int>(activeBubbles.size());
}

// ---------------------------------------------------------------------------------------------------
// Delayed work

void ActiveBubbleManager::ScheduleRelease(Bubble& bubble, float seconds) {
    Entry entry;
    entry.bubble = &bubble;
    Push(std::move(entry), seconds);
}

void ActiveBubbleManager::Schedule(float seconds, std::function<void()> fn) {
    if (!fn) return;
    Entry entry;
    entry.fn = std::move(fn);
    Push(std::move(entry), seconds);
}

void ActiveBubbleManager::Push(Entry entry, float seconds) {
    const float delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    entry.due = GameTime() + static_cast<double>(delay);
    entry.sequence = _nextSequence++;
    // Like a delayed call: scheduled while the frame's delayed calls run, it waits for the next frame.
    const int frame = engine::Time::FrameCount();
    entry.firstFrame = engine::Timers::InTimerPhase() ? frame + 1 : frame;
    const double due = entry.due;
    _queue.push_back(std::move(entry));
    std::push_heap(_queue.begin(), _queue.end(), Later{});
    // The armed call runs first anyway unless this one is due earlier.
    if (!_running && (!_timer || due < _armedDue)) Arm();
}

void ActiveBubbleManager::Arm() {
    if (_queue.empty()) {
        engine::Timers::Cancel(_timer);
        return;
    }
    const double due = _queue.front().due;
    if (_timer && engine::Timers::IsPending(_timer) && _armedDue <= due) return;  // it runs first anyway
    engine::Timers::Cancel(_timer);
    const double wait = std::max(0.0, due - GameTime());
    _armedDue = due;
    _timer = engine::Timers::After(static_cast<float>(wait), [this] { RunDue(); }, {_owner.Get()});
}

void ActiveBubbleManager::RunDue() {
    _timer = {};
    _running = true;
    const double now = GameTime();
    const int frame = engine::Time::FrameCount();
    std::vector<Entry> batch, later;
    while (!_queue.empty() && _queue.front().due <= now + kDueTolerance) {
        std::pop_heap(_queue.begin(), _queue.end(), Later{});
        Entry entry = std::move(_queue.back());
        _queue.pop_back();
        (entry.firstFrame <= frame ? batch : later).push_back(std::move(entry));
    }
    for (Entry& entry : later) {
        _queue.push_back(std::move(entry));
        std::push_heap(_queue.begin(), _queue.end(), Later{});
    }
    for (Entry& entry : batch) {
        if (entry.bubble) {
            if (entry.bubble->Exists()) entry.bubble->Release();
        } else if (entry.fn) {
            entry.fn();
        }
    }
    _running = false;
    Arm();
}

}  // namespace game
