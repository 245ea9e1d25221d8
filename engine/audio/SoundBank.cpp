/*
 * Turns a fixed table of recipes into cached clips. A name is looked up in the table, Claim
 * decides under the mutex which thread makes the clip, and Make runs the recipe with the mutex
 * released. The cache holds shared futures instead of clips, so a second caller for the same key
 * waits for the first one's result. Get and the background worker share the same Claim and Make
 * steps, which lets them work side by side. _cancel asks the worker to stop between two sounds,
 * and _workerDone tells PreloadInBackground that it has ended.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <functional>

#include "engine/audio/EffectRecipes.h"
#include "engine/audio/MusicRecipes.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Recipe {
    std::string name;
    int variants;
    std::function<AudioClip(int variant, int rate)> make;
};

// Built once, on the first call, and not changed afterwards, so pointers that Find returns into it
// stay valid.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = [] {
        using E = EffectRecipes;
        // Adapts a recipe that takes just a rate to the table's signature by ignoring the variant.
        auto single = [](AudioClip (*make)(int)) { return [make](int, int rate) { return make(rate); }; };
        return std::vector<Recipe>{
            {"pop", E::kPopVariants, [](int v, int rate) { return E::Pop(v, rate); }},
            {"bounce", 1, single(&E::Bounce)},
            {"miss", 1, single(&E::Miss)},
            {"shoot", 1, single(&E::Shoot)},
            {"coin", 1, single(&E::Coin)},
            {"combo", 1, single(&E::Combo)},
            {"core_reveal", 1, single(&E::CoreReveal)},
            {"core_hit", 1, single(&E::CoreHit)},
            {"rock_hit", 1, single(&E::RockHit)},
            {"button", 1, single(&E::Button)},
            {"win", 1, single(&E::Win)},
            {"lose", 1, single(&E::Lose)},
            {"pearl", E::kPearlVariants, [](int v, int rate) { return E::Pearl(v, rate); }},
            {"glass_break", 1, single(&E::GlassBreak)},
            {"metal_hit", 1, single(&E::MetalHit)},
            {"ka_ching", 1, single(&E::KaChing)},
            {"star_chime", 1, single(&E::StarChime)},
            {"tick", 1, single(&E::Tick)},
            {"boom", 1, single(&E::Boom)},
            {"zap", 1, single(&E::Zap)},
            {"whirr", 1, single(&E::Whirr)},
            {"whoosh", 1, single(&E::Whoosh)},
            {"fizzle", 1, single(&E::Fizzle)},
            {"music_level", 1, single(&MusicRecipes::LevelLoop)},
            {"music_menu", 1, single(&MusicRecipes::MenuLoop)},
        };
    }();
    return recipes;
}

const Recipe* Find(std::string_view name) {
    for (const Recipe& r : Recipes())
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace

SoundBank::SoundBank(int sampleRate)
    : _sampleRate(sampleRate > 0 ? sampleRate : AudioClip::kDefaultSampleRate) {
    if (sampleRate <= 0)
        Log::Warning(
            Log::Cat("SoundBank: sample rate ", sampleRate, " is not valid; using ", _sampleRate, " Hz."));
}

const std::vector<std::string>& SoundBank::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Recipe& r : Recipes()) n.push_back(r.name);
        return n;
    }();
    return names;
}

bool SoundBank::Has(std::string_view name) {
    return Find(name) != nullptr;
}

int SoundBank::VariantCount(std::string_view name) {
    const Recipe* r = Find(name);
    return r ? r->variants : 0;
}

// The worker's lambda uses this object's members, so it has to end before they are destroyed.
SoundBank::~SoundBank() {
    StopWorker();
}

void SoundBank::StopWorker() {
    // Set before the join; otherwise the join would wait for every sound still on the worker's
    // list.
    _cancel = true;
    if (_worker.joinable()) _worker.join();
}

// Whoever receives the promise must fulfil it, since other callers may already be blocked on its
// future. The lock ends with this call, so a slow recipe does not hold up requests for other
// sounds.
std::shared_ptr<std::promise<SoundBank::Clip>> SoundBank::Claim(const Key& key,
                                                                std::shared_future<Clip>& made) {
    std::lock_guard lock(_mutex);
    auto found = _cache.find(key);
    if (found != _cache.end()) {
        made = found->second;
        return nullptr;
    }
    auto promise = std::make_shared<std::promise<Clip>>();
    made = promise->get_future().share();
    _cache.emplace(key, made);
    return promise;
}

// The key must name a known recipe: the lookup is not checked here. A clip with variants is named
// like "pop#2", others by the plain name.
SoundBank::Clip SoundBank::Make(const Key& key) const {
    const Recipe* recipe = Find(key.first);
    AudioClip clip = recipe->make(key.second, _sampleRate);
    clip.SetName(recipe->variants > 1 ? Log::Cat(recipe->name, "#", key.second) : recipe->name);
    return std::make_shared<const AudioClip>(std::move(clip));
}

std::shared_ptr<const AudioClip> SoundBank::Get(std::string_view name, int variant) {
    const Recipe* recipe = Find(name);
    if (!recipe || variant < 0 || variant >= recipe->variants) {
        // An unknown name is reported once whatever the variant, a known name once for each bad
        // variant, such as "coin#3".
        std::string key = recipe ? Log::Cat(name, "#", variant) : std::string(name);
        if (std::find(_reported.begin(), _reported.end(), key) == _reported.end()) {
            if (recipe)
                Log::Warning(Log::Cat("SoundBank: \"", name, "\" has no variant ", variant, " (it has ",
                                      recipe->variants, "); nothing is played."));
            else
                Log::Warning(Log::Cat("SoundBank: no sound named \"", name, "\"; nothing is played."));
            _reported.push_back(std::move(key));
        }
        return nullptr;
    }
    const Key key{recipe->name, variant};
    std::shared_future<Clip> made;
    // The caller that claimed the key makes the clip here and its get() returns at once; for
    // others get() waits until the maker is done.
    if (auto promise = Claim(key, made)) promise->set_value(Make(key));
    return made.get();
}

void SoundBank::Preload() {
    for (const Recipe& r : Recipes())
        for (int v = 0; v < r.variants; ++v) Get(r.name, v);
}

void SoundBank::PreloadInBackground() {
    // A thread stays joinable after its function returns, so _workerDone is needed to tell a
    // finished worker from a busy one.
    if (_worker.joinable()) {
        if (!_cancel && !_workerDone) return;  // already at work
        _worker.join();                        // done, or finishing its last sound after FreeAll
    }
    // Both flags are reset before the thread starts, or it could see an old cancel and quit at
    // once.
    _cancel = false;
    _workerDone = false;
    _worker = std::thread([this] {
        // The loops first: they take longest and are wanted as soon as a scene starts.
        std::vector<Key> keys;
        for (const Recipe& r : Recipes())
            for (int v = 0; v < r.variants; ++v) keys.emplace_back(r.name, v);
        std::stable_partition(keys.begin(), keys.end(),
                              [](const Key& k) { return k.first.rfind("music_", 0) == 0; });
        for (const Key& key : keys) {
            // Checked before claiming, so a claimed key is not abandoned because of a cancel.
            if (_cancel) break;
            std::shared_future<Clip> made;
            if (auto promise = Claim(key, made)) promise->set_value(Make(key));
        }
        _workerDone = true;
    });
}

// Does not wait for the worker. A caller waiting for a dropped entry has its own copy of the
// future and still gets its clip.
void SoundBank::FreeAll() {
    _cancel = true;
    std::lock_guard lock(_mutex);
    _cache.clear();
}

int SoundBank::CachedCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_cache.size());
}

}  // namespace engine
