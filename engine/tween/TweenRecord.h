#pragma once
// The runner's bookkeeping for one tween or sequence. Internal to engine/tween: game code holds
// Tween / Sequence handles, never records.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenDriver.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

struct TweenRecord;

// One entry of a sequence's timeline: a nested tween (or sequence) or a callback.
struct SequenceEntry {
    double start = 0;
    double span = 0;  // the child's delay plus all of its loops
    TweenRecord* child = nullptr;
    uint32_t childSerial = 0;
    std::function<void()> callback;  // set for callback entries
    bool fired = false;              // callback: has run in the current pass
};

struct TweenRecord {
    uint32_t slot = 0;
    uint32_t serial = 0;
    bool isSequence = false;

    // Set-up.
    double delay = 0;
    double duration = 0;  // one cycle (for a speed-based tween: the speed until it starts)
    int loops = 1;        // -1 = for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshoot = Easing::kUnset;
    float period = Easing::kUnset;
    std::function<float(float)> curve;  // a custom ease, used instead of `ease` when set
    float timeScale = 1.0f;
    bool unscaled = false;
    bool autoKill = true;
    bool speedBased = false;
    bool relative = false;
    bool persistent = false;
    uint64_t sceneSerial = 0;  // the scene that was active when it was made
    std::string id;
    bool hasTarget = false;
    HandleId target;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    double time = 0;      // since creation, delay included, clamped to delay + all loops
    int cycle = 0;        // the cycle the tween is in
    double position = 0;  // within the cycle
    bool playing = true;
    bool begun = false;       // start value captured
    bool startFired = false;  // OnStart has run
    bool complete = false;
    bool killed = false;
    bool touched = false;           // updated (or driven) at least once: too late to nest or reconfigure
    TweenRecord* parent = nullptr;  // the sequence that drives it

    std::unique_ptr<TweenDriver> driver;

    // Sequences.
    std::vector<SequenceEntry> entries;
    double timelinePosition = 0;  // where the children have been driven to (eased)
    double lastInsertStart = 0;   // for Join
};

}  // namespace engine
