/*
 * Runs feedback sequences in a real world and records what they cause, so tests can compare lists
 * instead of hearing sounds or feeling vibrations. A test adds steps to the player, calls Play,
 * then moves time on with Frames or Run. Sounds end up in the audio recorder, marked steps in
 * events and diagnostics in log. The audio player is a process-wide setting that points into the
 * fixture, so the destructor has to clear it before the recorder dies.
 */
#pragma once
// A world with one feedback player, stepped at 60 frames a second, and fakes for the services the
// steps talk to.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackAudio.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/InvokeFeedback.h"
#include "engine/services/IHaptics.h"

namespace engine {

class RecordingAudio : public FeedbackAudio {
  public:
    uint64_t Play(const Request& request) override {
        played.push_back(request);
        // Voice numbers start at 1 and are not reused within one recorder.
        return ++_next;
    }
    void Stop(uint64_t voice) override { stopped.push_back(voice); }

    std::vector<Request> played;
    std::vector<uint64_t> stopped;

  private:
    uint64_t _next = 0;
};

class RecordingHaptics : public IHaptics {
  public:
    void SetEnabled(bool enabled) override { _enabled = enabled; }
    bool IsEnabled() const override { return _enabled; }
    void Play(Kind kind) override { played.push_back(kind); }

    std::vector<Kind> played;

  private:
    bool _enabled = true;
};

class FeedbackFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    FeedbackFixture() {
        Log::SetStderr(false);
        object = world.CreateObject("Feedback");
        player = object->AddComponent<FeedbackPlayer>();
        FeedbackAudio::SetPlayer(&audio);
    }
    ~FeedbackFixture() override {
        FeedbackAudio::SetPlayer(nullptr);
        Log::SetStderr(true);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    // Rounds up to whole frames: 0.5 s is 30 frames. The small subtraction keeps a float product
    // that lands just above a whole number from adding a frame.
    void Run(float seconds) { Frames(static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f))); }

    // A step that writes its name into `events` when it plays.
    InvokeFeedback* Mark(const std::string& name, float delay = 0.0f) {
        auto* step = player->AddStep<InvokeFeedback>();
        step->label = name;
        step->initialDelay = delay;
        step->callbacks.AddListener([this, name] { events.push_back(name); });
        return step;
    }

    LogCapture log;
    World world;
    RecordingAudio audio;
    Object* object = nullptr;
    FeedbackPlayer* player = nullptr;
    std::vector<std::string> events;
};

}  // namespace engine
