/*
 * Moves a screen cover through Covering, Covered and Uncovering back to Idle. Play picks the
 * profile and starts it, Frame advances the coverage, and Draw paints that coverage through an
 * overlay without changing it. The requested scene is loaded once coverage reaches 1, and
 * OnSceneUnloading then raises the flag that lets the uncovering begin.
 */
#include "engine/render/ScreenTransition.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/OverlayCanvas.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Eases in and out: 0.25 gives about 0.16, 0.5 stays 0.5. Only the drawing uses it; the stored
// coverage stays linear in time.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// The default profile goes in first and AddProfile only replaces or appends, so the list is never
// empty and FindProfile has something to return.
ScreenTransition::ScreenTransition(World& world) : _world(world) {
    _profile.name = kDefaultProfile;
    _profiles.push_back(_profile);
    // Drawn after every camera and every overlay added before it: the cover is the last thing drawn
    // unless something (an advertisement) asks to be drawn over it later.
    _overlayId = world.GetSystem<RenderSystem>().AddOverlay([this](OverlayCanvas& canvas) { Draw(canvas); });
}

ScreenTransition::~ScreenTransition() = default;

void ScreenTransition::OnShutdown() {
    // The overlay's callback captures this, so it has to be gone before the transition is
    // destroyed.
    if (RenderSystem* render = _world.FindSystem<RenderSystem>()) render->RemoveOverlay(_overlayId);
    _overlayId = 0;
}

// At least one blind is needed because Draw divides by the count. A duration of 0 is allowed and
// completes that half in one step.
void ScreenTransition::AddProfile(Profile profile) {
    profile.coverSeconds = std::max(0.0f, profile.coverSeconds);
    profile.uncoverSeconds = std::max(0.0f, profile.uncoverSeconds);
    profile.blinds = std::max(1, profile.blinds);
    // A known name is replaced in place, which keeps names unique. A running transition holds its
    // own copy and keeps its old look.
    for (Profile& p : _profiles) {
        if (p.name == profile.name) {
            p = std::move(profile);
            return;
        }
    }
    _profiles.push_back(std::move(profile));
}

bool ScreenTransition::HasProfile(std::string_view name) const {
    return std::any_of(_profiles.begin(), _profiles.end(), [&](const Profile& p) { return p.name == name; });
}

const ScreenTransition::Profile& ScreenTransition::FindProfile(std::string_view name) const {
    for (const Profile& p : _profiles)
        if (p.name == name) return p;
    Log::Warning(Log::Cat("ScreenTransition: no profile named \"", name, "\"; the default fade plays."));
    for (const Profile& p : _profiles)
        if (p.name == kDefaultProfile) return p;
    return _profiles.front();
}

// Both refusals come before any state is changed, so a rejected request leaves the running
// transition as it was.
bool ScreenTransition::Play(std::string_view profile, std::string_view sceneToLoad) {
    if (!sceneToLoad.empty() && !_world.HasScene(sceneToLoad)) {
        Log::Error(
            Log::Cat("ScreenTransition: there is no scene named \"", sceneToLoad, "\"; nothing is loaded."));
        return false;
    }
    // Only a pending scene blocks a request. While a cover without a scene is closing or held,
    // this name is empty and a later Play can still supply one.
    if (!_sceneToLoad.empty()) {
        Log::Warning(Log::Cat("ScreenTransition: already on the way to \"", _sceneToLoad, "\"; \"",
                              sceneToLoad, "\" is not loaded."));
        return false;
    }
    _profile = FindProfile(profile);
    _sceneToLoad = std::string(sceneToLoad);
    // A change noted earlier must not uncover this transition too soon. Coverage is kept, so a
    // Play during Uncovering closes again from, say, 0.4 instead of jumping to 0.
    _sceneChanged = false;
    if (_phase != Phase::Covered) _phase = Phase::Covering;
    // Already covered (a held cover): load at once.
    if (_phase == Phase::Covered && !_sceneToLoad.empty()) {
        _world.LoadScene(_sceneToLoad);
        _sceneToLoad.clear();
    }
    return true;
}

void ScreenTransition::OnSceneUnloading() {
    // Whoever changes the scene while the screen is (being) covered, the new scene is uncovered.
    if (_phase != Phase::Idle) _sceneChanged = true;
}

void ScreenTransition::Frame(FramePhase phase) {
    // Acting in a single phase advances the cover once per frame.
    if (phase != FramePhase::Tweens) return;
    Advance(_world.GetClock().unscaledDeltaTime);
}

void ScreenTransition::Advance(float seconds) {
    switch (_phase) {
        case Phase::Idle:
            return;
        case Phase::Covering: {
            // With 0.3 seconds to cover, a frame of 0.015 adds 0.05, so closing takes about twenty
            // frames.
            const float step = _profile.coverSeconds > 0 ? seconds / _profile.coverSeconds : 1.0f;
            _coverage = std::min(1.0f, _coverage + step);
            if (_coverage < 1.0f) return;
            _phase = Phase::Covered;
            if (!_sceneToLoad.empty()) {
                _world.LoadScene(_sceneToLoad);
                _sceneToLoad.clear();
                // The load happens at the end of the frame, so this forgets only changes seen
                // while covering; the requested scene's own change raises the flag again.
                _sceneChanged = false;
            }
            return;
        }
        case Phase::Covered:
            // The new scene has been built (it loads at the end of the frame that asked for it).
            if (_sceneChanged && _sceneToLoad.empty()) {
                _sceneChanged = false;
                _phase = Phase::Uncovering;
            }
            return;
        case Phase::Uncovering: {
            const float step = _profile.uncoverSeconds > 0 ? seconds / _profile.uncoverSeconds : 1.0f;
            _coverage = std::max(0.0f, _coverage - step);
            if (_coverage <= 0.0f) _phase = Phase::Idle;
            return;
        }
    }
}

void ScreenTransition::Draw(OverlayCanvas& canvas) const {
    if (_coverage <= 0.0f) return;
    const float w = static_cast<float>(canvas.Width());
    const float h = static_cast<float>(canvas.Height());
    const float k = Smooth(_coverage);
    switch (_profile.style) {
        case Style::Fade: {
            Color c = _profile.color;
            c.a *= k;
            canvas.DrawRect(0, 0, w, h, c);
            return;
        }
        case Style::Blinds: {
            // Bars grow from their middles until they meet.
            const float bar = h / static_cast<float>(_profile.blinds);
            for (int i = 0; i < _profile.blinds; ++i) {
                // For a height of 960 and 8 blinds each bar has 120 pixels; at k = 0.5 it is 60
                // tall, and the first two start at 30 and 150.
                const float grown = bar * k;
                canvas.DrawRect(0, bar * static_cast<float>(i) + (bar - grown) * 0.5f, w, grown,
                                _profile.color);
            }
            return;
        }
        case Style::Wipe: {
            // Covers from the left and, on the way back, clears toward the right.
            const float width = w * k;
            // For a width of 540 and k = 0.25 the cover is 135 wide, starting at 0 while covering
            // and at 405 while uncovering.
            const float x = _phase == Phase::Uncovering ? w - width : 0.0f;
            canvas.DrawRect(x, 0, width, h, _profile.color);
            return;
        }
    }
}

}  // namespace engine
