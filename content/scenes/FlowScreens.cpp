/*
 * Builds the game's simple in-between screens from one shared layout: backdrop, title, one line of
 * text and a single button that leads on. The texts are fixed when a screen is built, using the
 * game state of that moment or a default when there is none. The buttons look the state up again
 * when tapped, so they do not depend on a pointer from build time. What sets the screens apart is
 * mainly where their button leads, and a few add a controller or a menu lesson.
 */
#include "content/scenes/FlowScreens.h"

#include <functional>
#include <string>

#include "content/scenes/AdBreakScene.h"
#include "content/scenes/ScreenKit.h"
#include "content/scenes/TakeOverScene.h"
#include "content/scenes/TapButton.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/localization/LocalizationManager.h"
#include "game/state/GameManager.h"
#include "game/state/SceneNames.h"

namespace content::FlowScreens {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using game::GameManager;
using game::LocalizationManager;

namespace {

// The bottom colour also serves as the camera's background, so the area beyond the backdrop
// matches its lower edge.
struct ScreenLook {
    Color bottom;
    Color top;
    Color button;
};

// Title, one line and the control that leads on; the control's object is named "Continue" so tests
// and the bot find it.
TapButton* BuildScreen(engine::World& world, const ScreenLook& look, const std::string& title,
                       const std::string& line, const std::string& control,
                       std::function<void()> onContinue) {
    ScreenKit::BuildCamera(world, look.bottom);
    ScreenKit::BuildBackdrop(world, look.bottom, look.top);
    ScreenKit::AddText(world, title, Vec3(0.0f, 3.2f, 0.0f), 0.9f, Color::White());
    ScreenKit::AddText(world, line, Vec3(0.0f, 1.4f, 0.0f), 0.42f, Color(0.92f, 0.94f, 1.0f, 1.0f));
    TapButton* button = ScreenKit::AddButton(world, control, Vec3(0.0f, -3.6f, 0.0f), Vec2(4.4f, 1.2f),
                                             look.button, std::move(onContinue));
    button->GetObject().name = "Continue";
    return button;
}

// Every control acts on the game state of the moment (it survives the scene).
void WithManager(const std::function<void(GameManager&)>& act) {
    // Without a game manager a tap simply does nothing.
    if (GameManager* manager = GameManager::Instance()) act(*manager);
}

std::string Format(std::string_view key, std::string_view english, int value) {
    return LocalizationManager::FormatText(ScreenKit::Text(key, english), value, false);
}

}  // namespace

void BuildMenu(engine::World& world) {
    GameManager* manager = GameManager::Instance();
    // LevelCount is the number of levels already won, so after 7 wins the line announces level 8.
    // Without a game manager it shows 1.
    const int next = manager ? manager->LevelCount + 1 : 1;
    BuildScreen(world, {Color(0.10f, 0.16f, 0.36f), Color(0.30f, 0.52f, 0.86f), Color(0.20f, 0.62f, 0.36f)},
                ScreenKit::Text("$SCENE_MENU_TITLE", "Home"),
                Format("$SCENE_MENU_LINE", "Your next level: {0}", next),
                ScreenKit::Text("$SCENE_MENU_PLAY", "Play"),
                [] { WithManager([](GameManager& m) { m.StartLevel(); }); });
    // A lesson a won level left for the menu shows on this visit only, over the menu. It is taken
    // off the game state first, so a lesson that cannot be built is reported once and not again.
    if (manager && manager->activeMenuTutorial) {
        // The lesson is copied before the field is cleared, because the copy is still needed to
        // build it and to name it in the warning.
        const engine::Template lesson = manager->activeMenuTutorial;
        manager->activeMenuTutorial = {};
        if (!world.Instantiate(lesson, Vec3(0.0f, 0.0f, -2.0f)))
            engine::Log::Warning(engine::Log::Cat("Menu: the menu tutorial '", lesson.Name(),
                                                  "' could not be built; it is skipped."));
    }
}

void BuildGemCreator(engine::World& world) {
    const GameManager* manager = GameManager::Instance();
    // The pearl count is put into the text now and does not follow later changes while the screen
    // is open.
    BuildScreen(world, {Color(0.05f, 0.20f, 0.30f), Color(0.14f, 0.56f, 0.66f), Color(0.16f, 0.50f, 0.72f)},
                ScreenKit::Text("$SCENE_GEMCREATOR_TITLE", "Gem creator"),
                Format("$SCENE_GEMCREATOR_LINE", "Pearls in the container: {0}",
                       manager ? manager->containerPearls : 0),
                ScreenKit::Text("$SCENE_CONTINUE", "Continue"), [] {
                    // As the gem creator's OK button: a new duck leads to the next level, everything
                    // else to the menu through any cutscene that is due.
                    WithManager([](GameManager& m) {
                        // The duck is noted before it is cleared, since the choice below depends
                        // on it. Clearing comes before the scene change, so the same duck does not
                        // send the player past the menu again on the next visit.
                        const bool newDuck = static_cast<bool>(m.newlyUnlockedDuck);
                        m.newlyUnlockedDuck.reset();
                        if (newDuck)
                            m.StartLevel();
                        else
                            m.GoToMenuCheckCutSceneFirst();
                    });
                });
}

void BuildAdBreak(engine::World& world) {
    engine::Object* controller = world.CreateObject("AdBreakScene");
    auto* scene = controller->AddComponent<AdBreakScene>();
    // The button reaches the controller through a checked reference, so a tap after the controller
    // is gone has no effect. Repeated taps are harmless too, because the controller itself acts on
    // the first one only.
    engine::Ref<AdBreakScene> ref(scene);
    BuildScreen(world, {Color(0.12f, 0.10f, 0.22f), Color(0.36f, 0.26f, 0.56f), Color(0.56f, 0.34f, 0.80f)},
                ScreenKit::Text("$SCENE_ADBREAK_TITLE", "Ad break"),
                ScreenKit::Text("$SCENE_ADBREAK_LINE", "A short advertisement, then on to the gem creator."),
                ScreenKit::Text("$SCENE_CONTINUE", "Continue"), [ref] {
                    if (AdBreakScene* s = ref.Get()) s->ShowAdAndMoveOn();
                });
}

void BuildFullscreenTakeOver(engine::World& world) {
    // The controller is created before the screen and is not linked to the button: Continue starts
    // the level directly, without asking it.
    world.CreateObject("TakeOverScene")->AddComponent<TakeOverScene>();
    BuildScreen(world, {Color(0.28f, 0.10f, 0.20f), Color(0.80f, 0.36f, 0.46f), Color(0.86f, 0.46f, 0.22f)},
                ScreenKit::Text("$SCENE_TAKEOVER_TITLE", "A surprise for you"),
                ScreenKit::Text("$SCENE_TAKEOVER_LINE", "Something special waits before your next level."),
                ScreenKit::Text("$SCENE_CONTINUE", "Continue"),
                [] { WithManager([](GameManager& m) { m.StartLevel(); }); });
}

// WorldIndex counts from zero and the player sees it from one, so index 0 reads as world 1, which
// is also the text without a game manager. Next goes to the menu by GoToMenu, not by the variant
// that looks for a due cutscene first, as the gem creator does.
void BuildPlanetCutscene(engine::World& world) {
    const GameManager* manager = GameManager::Instance();
    BuildScreen(world, {Color(0.04f, 0.05f, 0.14f), Color(0.18f, 0.22f, 0.46f), Color(0.86f, 0.62f, 0.18f)},
                ScreenKit::Text("$SCENE_PLANET_TITLE", "Your planet"),
                Format("$SCENE_PLANET_LINE", "World {0} is waiting for its gems.",
                       manager ? manager->WorldIndex + 1 : 1),
                ScreenKit::Text("$SCENE_NEXT", "Next"),
                [] { WithManager([](GameManager& m) { m.GoToMenu(); }); });
}

// This is the first of two screens in a row: Next leads to the planet cutscene, and only that
// one's button leads on to the menu.
void BuildWarsonCutscene(engine::World& world) {
    BuildScreen(
        world, {Color(0.16f, 0.02f, 0.06f), Color(0.46f, 0.08f, 0.16f), Color(0.70f, 0.14f, 0.22f)},
        ScreenKit::Text("$SCENE_WARSON_TITLE", "Warson strikes!"),
        ScreenKit::Text("$SCENE_WARSON_LINE", "The villain has snatched one of your gems."),
        ScreenKit::Text("$SCENE_NEXT", "Next"), [] {
            WithManager([](GameManager& m) { m.TransitionAndLoadScene(game::SceneNames::PlanetCutscene); });
        });
}

// The way back uses GoToMenuForced, the same call as the closing scene's button, and not the
// GoToMenu of the planet cutscene.
void BuildDebugMenu(engine::World& world) {
    BuildScreen(world, {Color(0.10f, 0.10f, 0.10f), Color(0.26f, 0.28f, 0.30f), Color(0.40f, 0.44f, 0.48f)},
                ScreenKit::Text("$SCENE_DEBUG_TITLE", "Debug menu"),
                ScreenKit::Text("$SCENE_DEBUG_LINE", "Testing tools for this build."),
                ScreenKit::Text("$SCENE_BACK", "Back to the menu"),
                [] { WithManager([](GameManager& m) { m.GoToMenuForced(); }); });
}

}  // namespace content::FlowScreens
