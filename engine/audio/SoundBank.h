#pragma once
// The game's sounds by name, made on first use and kept until freed. Some sounds come in variants
// (several pitches of a pop) so that a burst of the same event does not sound like a machine gun.
//
// Making a sound takes from well under a millisecond (a pop) to a few hundred (a music loop), so the
// game starts PreloadInBackground() early: a worker makes every sound while the game runs, and a Get()
// for a sound the worker is making waits only for that one. The clips it hands out are shared: a voice
// still playing a clip keeps it alive after FreeAll.
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundBank {
  public:
    explicit SoundBank(int sampleRate = AudioClip::kDefaultSampleRate);
    // Waits for a background worker to finish the sound it is making.
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Every name the bank can make, in a fixed order.
    static const std::vector<std::string>& Names();
    static bool Has(std::string_view name);
    // How many variants a name has (1 for most; 0 for a name the bank does not know).
    static int VariantCount(std::string_view name);

    // The clip, made now if it was not made before. An unknown name or variant logs a diagnostic once
    // and returns null.
    std::shared_ptr<const AudioClip> Get(std::string_view name, int variant = 0);
    // Makes every sound now, on this thread.
    void Preload();
    // Makes every sound not made yet on a worker thread, music first. Does nothing while a worker
    // runs already.
    void PreloadInBackground();
    // Drops every made clip (clips still playing stay alive with their voices) and stops a background
    // preload after the sound it is making.
    void FreeAll();
    // How many clips are made or being made.
    int CachedCount() const;

    int SampleRate() const { return _sampleRate; }

  private:
    using Key = std::pair<std::string, int>;
    using Clip = std::shared_ptr<const AudioClip>;
    // Claims `key` for making when nobody has: then returns the promise to fulfil; otherwise null and
    // `made` is the clip's future.
    std::shared_ptr<std::promise<Clip>> Claim(const Key& key, std::shared_future<Clip>& made);
    Clip Make(const Key& key) const;
    void StopWorker();

    int _sampleRate;
    mutable std::mutex _mutex;
    std::map<Key, std::shared_future<Clip>> _cache;
    std::vector<std::string> _reported;
    std::thread _worker;
    std::atomic<bool> _cancel{false};
    std::atomic<bool> _workerDone{false};
};

}  // namespace engine
