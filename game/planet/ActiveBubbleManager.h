#pragma once
// The level's manager of falling bubbles.
//
// It keeps the bubbles that are in the air, in the order they were released, and steers a third of
// them every physics step (each one every third step). It also spreads them over the three falling-
// bubble physics layers once more than a hundred are in the air, so that only bubbles of one kind meet.
//
// It is also the planet's clock for the work a hit leaves for later: a popped zone hands thousands of
// bubbles each its own delay, a falling zone lets go after its delay, a bomb pushes its bubbles 0.05 s
// after releasing them. Instead of one engine timer per call, the calls wait here in one queue ordered
// by due time (ties in scheduling order) and run in the timer phase of the frame they fall due in,
// exactly as delayed calls do: never inside the scheduling call, and a call scheduled while the
// frame's delayed calls run waits for the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Timers.h"
#include "engine/math/Color.h"

namespace engine {
class Material;
class Transform;
class World;
}  // namespace engine

namespace game {

class Bubble;
class SphereLayer;

class ActiveBubbleManager : public std::enable_shared_from_this<ActiveBubbleManager> {
  public:
    ActiveBubbleManager() = default;
    ~ActiveBubbleManager();
    ActiveBubbleManager(const ActiveBubbleManager&) = delete;
    ActiveBubbleManager& operator=(const ActiveBubbleManager&) = delete;

    // ---- fields ----
    std::vector<Bubble*> activeBubbles;           // in the air, in registration order
    int startIndex = 0;                           // where the next update slice begins
    int maxBubbles = 0;                           // the most that were ever in the air at once
    engine::Ref<engine::Object> bubbleContainer;  // falling bubbles are moved under it

    // ---- operations ----
    // Ignored when already listed. Otherwise appends it, moves its scene object under the container,
    // keeps maxBubbles and, with more than 100 in the air, puts it on one of the falling-bubble layers.
    void RegisterBubble(Bubble& bubble);
    void UnregisterBubble(Bubble& bubble);
    int GetActiveBubblesCount();
    // One update slice: ceil(n / 3) bubbles from startIndex on, indices taken modulo the list's
    // current length (bubbles leave the list while the slice runs).
    void UpdateBubbles();

    // The physics layer a bubble registered as the n-th in the air goes to: "Bubble2", "Bubble3" or
    // "Bubble" by (n - 1) mod 3 above 500, "Bubble2" for odd and "Bubble" for even n from 101 to 500,
    // and none (the layer is left as it is) up to 100.
    static const char* LayerNameForCount(int n);

    // ---- the queue of delayed work ----
    // The bubble's release (Bubble::Drop hands it over), after the seconds of game time.
    void ScheduleRelease(Bubble& bubble, float seconds);
    // Any other call, after the seconds of game time.
    void Schedule(float seconds, std::function<void()> fn);
    // Calls still waiting.
    int PendingCount() const { return static_cast<int>(_queue.size()); }
    // The queue's calls die with this owner (the level), and with its scene.
    void SetOwner(engine::Referable* owner) { _owner = owner; }

    // The layer is going: its bubbles leave the list and their releases are dropped.
    void ForgetLayer(const SphereLayer& layer);

    // A listed bubble without a scene object went away in this frame: like a destroyed object it
    // leaves the list once the frame is over.
    void NoteGone(Bubble& bubble);

    // ---- what releases share ----
    // An inactive holder that released bubbles are built under, so that their components are set up
    // before anything of them enters the physics world; made on first use.
    engine::Transform& Staging(engine::World& world);
    // The material a released bubble of the colour draws with: one copy of the template's material per
    // colour, shared by all (a bubble that flashes takes its own copy then).
    const std::shared_ptr<engine::Material>& ColorMaterial(const std::shared_ptr<engine::Material>& base,
                                                           const engine::Color& color);

  private:
    struct Entry {
        double due = 0;
        uint64_t sequence = 0;
        int firstFrame = 0;  // scheduled while the frame's delayed calls ran: not before the next frame
        Bubble* bubble = nullptr;
        std::function<void()> fn;
    };
    // Min-heap order: the earliest due first, then the earliest scheduled.
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };

    void Push(Entry entry, float seconds);
    void RunDue();
    void Arm();
    // Bubbles that went away in an earlier frame leave the list: those whose scene object was
    // destroyed (by the fall's end, a satellite, ...), and those without one that vanished.
    void PurgeGone(bool lookForDestroyed = true);
    int IndexOf(const Bubble& bubble) const;

    std::vector<Entry> _queue;  // a heap by Later
    uint64_t _nextSequence = 1;
    engine::TimerHandle _timer;
    double _armedDue = 0;
    bool _running = false;
    engine::Ref<engine::Referable> _owner;
    const engine::World* _lookedIn = nullptr;  // the world last looked in,
    uint64_t _freedAtLastLook = 0;             // and its freed-object count then
    int _goneListed = 0;                       // listed bubbles with a _goneFrame
    int _goneSince = 0;                        // the earliest of their frames
    engine::Ref<engine::Object> _staging;
    struct ColorMaterialEntry {
        const engine::Material* base = nullptr;
        engine::Color color;
        std::shared_ptr<engine::Material> material;
    };
    std::vector<ColorMaterialEntry> _colorMaterials;
};

}  // namespace game
