#pragma once
// The animated screen transition every scene change goes through: it covers the screen, lets the next
// scene replace the current one while nothing of either can be seen, and uncovers the new scene.
//
//   world.GetSystem<ScreenTransition>().Play("Fade", "Menu");
//
// A transition without a scene covers the screen and holds it covered until the next scene change
// (whoever loads that scene), then uncovers. It runs on unscaled time, so a paused or slowed game
// still changes scenes. Profiles (how it looks and how long each half takes) are registered by name;
// an unknown name plays the default fade and says so.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Color.h"

namespace engine {

class OverlayCanvas;

class ScreenTransition : public System {
  public:
    enum class Style { Fade, Blinds, Wipe };
    struct Profile {
        std::string name;
        Style style = Style::Fade;
        Color color = Color(0.05f, 0.06f, 0.12f, 1.0f);
        float coverSeconds = 0.3f;
        float uncoverSeconds = 0.3f;
        int blinds = 8;  // bars of the Blinds style
    };
    enum class Phase { Idle, Covering, Covered, Uncovering };

    static constexpr const char* kDefaultProfile = "Fade";

    explicit ScreenTransition(World& world);
    ~ScreenTransition() override;

    void AddProfile(Profile profile);
    bool HasProfile(std::string_view name) const;

    // Starts covering. With a scene name, that scene is loaded (single) as soon as the screen is
    // covered. False, with a diagnostic line, when a transition toward a scene is already under way
    // (the first request wins: a double tap does not load twice) or the scene is not registered.
    bool Play(std::string_view profile, std::string_view sceneToLoad = {});

    Phase CurrentPhase() const { return _phase; }
    bool IsPlaying() const { return _phase != Phase::Idle; }
    // 0: the screen is clear, 1: fully covered.
    float Coverage() const { return _coverage; }
    // The scene the running transition will load (empty when none or already loaded).
    const std::string& SceneToLoad() const { return _sceneToLoad; }
    const Profile& ActiveProfile() const { return _profile; }

    void Frame(FramePhase phase) override;
    void OnSceneUnloading() override;
    void OnShutdown() override;
    // Draws the cover (the render system's overlay calls this; tests may too).
    void Draw(OverlayCanvas& canvas) const;

  private:
    const Profile& FindProfile(std::string_view name) const;
    void Advance(float seconds);

    World& _world;
    std::vector<Profile> _profiles;
    Profile _profile;
    Phase _phase = Phase::Idle;
    float _coverage = 0;
    std::string _sceneToLoad;
    bool _sceneChanged = false;  // a scene change happened while covered: uncover from the next frame
    int _overlayId = 0;
};

}  // namespace engine
