/*
 * Builds the opening scene in a single pass: the long-lived managers, the splash, the hidden
 * welcome screen and the loader that leads on. The loader and the welcome screen refer to each
 * other: the loader is given the screen, and the screen's buttons call back into the loader once
 * the player has answered. That answer goes three ways, into the player store, to the ad manager
 * and, last, to the loader as the signal to start the game. The splash stands apart from all this
 * and only needs the world.
 */
#include "content/scenes/BootScene.h"

#include "content/GameContent.h"
#include "content/scenes/BootSpinner.h"
#include "content/scenes/PlaceholderAdScreen.h"
#include "content/scenes/ScreenKit.h"
#include "content/scenes/TapButton.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/ShapeQuad.h"
#include "engine/render/TextRenderer.h"
#include "game/ads/AdManager.h"
#include "game/state/GameManager.h"
#include "game/state/Loader.h"
#include "game/state/PlayerStore.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace {

// The boot scene stays at least this long, so the splash is seen rather than flashed.
constexpr float kMinBootSeconds = 0.4f;

void BuildSplash(engine::World& world) {
    ScreenKit::BuildCamera(world, Color(0.05f, 0.07f, 0.18f));
    ScreenKit::BuildBackdrop(world, Color(0.04f, 0.05f, 0.16f), Color(0.16f, 0.30f, 0.58f));
    // A small planet of three rings of colour above the name.
    const Color rings[] = {Color(0.94f, 0.26f, 0.28f), Color(1.0f, 0.87f, 0.23f), Color(0.24f, 0.44f, 0.96f)};
    // The three discs are drawn over one another, each smaller and 0.1 nearer to the camera than
    // the one before: radii 1.5, 1.05 and 0.6 at depths 0.5, 0.4 and 0.3. Were the depths equal,
    // the big disc could cover the small ones.
    for (int i = 0; i < 3; ++i) {
        Object* o = world.CreateObject("Planet ring");
        o->GetTransform().SetPosition(Vec3(0.0f, 3.2f, 0.5f - 0.1f * static_cast<float>(i)));
        auto* disc = o->AddComponent<engine::ShapeDisc>();
        disc->radius = 1.5f - 0.45f * static_cast<float>(i);
        disc->color = rings[i];
    }
    ScreenKit::AddText(world, "Pearlfall", Vec3(0.0f, 0.4f, 0.0f), 1.2f, Color::White());
    Object* spinner = world.CreateObject("Loading");
    spinner->GetTransform().SetPosition(Vec3(0.0f, -4.5f, 0.0f));
    auto* arc = spinner->AddComponent<engine::ShapeDisc>();
    arc->type = engine::ShapeDisc::Type::Ring;
    arc->radius = 0.45f;
    arc->thickness = 0.1f;
    // The arc ends at 4.2 radians, short of a full turn's 6.28. The open gap is what makes the
    // turning visible, as a closed ring would look still.
    arc->angleRadEnd = 4.2f;
    arc->roundCaps = true;
    arc->color = Color(1.0f, 1.0f, 1.0f, 0.85f);
    spinner->AddComponent<BootSpinner>();
    ScreenKit::AddText(world, ScreenKit::Text("$SCENE_BOOT_LOADING", "Loading"), Vec3(0.0f, -5.6f, 0.0f),
                       0.34f, Color(0.85f, 0.9f, 1.0f, 1.0f));
}

// The welcome screen: shown on the very first start once the ad service is ready. Either button
// records the player's answer about personalised ads and starts the game.
Object* BuildWelcomeScreen(engine::World& world, game::Loader* loader) {
    // All parts hang under this one object, so switching it on or off shows or hides the whole
    // screen. Its depth of -1 puts it in front of the splash.
    Object* screen = world.CreateObject("WelcomeScreen");
    screen->GetTransform().SetPosition(Vec3(0.0f, 0.0f, -1.0f));
    auto* panel = world.CreateObject("Panel", &screen->GetTransform())->AddComponent<engine::ShapeQuad>();
    // The panel is three times as wide as it is high (6 half-heights against 2), so it still
    // reaches both sides of a very wide window.
    panel->width = ScreenKit::kHalfHeight * 6.0f;
    panel->height = ScreenKit::kHalfHeight * 2.0f;
    panel->SetVerticalGradient(Color(0.06f, 0.12f, 0.26f, 0.96f), Color(0.20f, 0.40f, 0.70f, 0.96f));
    engine::Transform* parent = &screen->GetTransform();
    ScreenKit::AddText(world, ScreenKit::Text("$SCENE_WELCOME_TITLE", "Welcome to Pearlfall"),
                       Vec3(0.0f, 4.6f, -0.1f), 0.72f, Color::White(), 7.5f, parent);
    ScreenKit::AddText(
        world,
        ScreenKit::Text("$SCENE_WELCOME_LINE",
                        "Aim, shoot and pop the colour zones of little planets. Their pearls become gems."),
        Vec3(0.0f, 2.6f, -0.1f), 0.4f, Color(0.92f, 0.94f, 1.0f, 1.0f), 7.0f, parent);
    ScreenKit::AddText(
        world,
        ScreenKit::Text("$SCENE_WELCOME_CONSENT",
                        "May we show you ads picked for your interests? You can change this later in "
                        "the settings."),
        Vec3(0.0f, 0.4f, -0.1f), 0.34f, Color(0.85f, 0.9f, 1.0f, 1.0f), 7.0f, parent);

    // The button handlers live on after this function returns, so they hold references that are
    // checked at the tap instead of raw pointers.
    engine::Ref<game::Loader> loaderRef(loader);
    engine::Ref<Object> screenRef(screen);
    auto answer = [loaderRef, screenRef](bool consent) {
        // The answer is saved before anything else happens, as 1 for yes and 0 for no, so it is
        // already stored when the game moves on.
        engine::KeyValueStore& store = game::PlayerStore();
        store.SetInt(kAdConsentKey, consent ? 1 : 0);
        store.Save();
        if (Kettlewick::AdManager* ads = Kettlewick::AdManager::Instance()) ads->SetUserConsent(consent);
        // One answer is enough: both buttons stop taking taps.
        if (Object* s = screenRef.Get())
            for (TapButton* b : s->GetComponentsInChildren<TapButton>()) b->interactable = false;
        // Starting comes last: by now the ad manager, if there is one, knows the answer and the
        // buttons are off.
        if (game::Loader* l = loaderRef.Get()) l->StartGameWhenReady();
    };
    // Both buttons carry a copy of the same handler and differ only in the value they pass to it.
    TapButton* play = ScreenKit::AddButton(
        world, ScreenKit::Text("$SCENE_WELCOME_PLAY", "Play"), Vec3(0.0f, -2.6f, -0.2f), Vec2(4.4f, 1.2f),
        Color(0.20f, 0.62f, 0.36f), [answer] { answer(true); }, parent);
    play->GetObject().name = "Continue";
    TapButton* without = ScreenKit::AddButton(
        world, ScreenKit::Text("$SCENE_WELCOME_PLAY_NO_CONSENT", "Play without personalised ads"),
        Vec3(0.0f, -4.4f, -0.2f), Vec2(6.4f, 0.9f), Color(0.28f, 0.32f, 0.42f), [answer] { answer(false); },
        parent);
    without->GetObject().name = "NoConsent";
    // Hidden once complete. Nothing in this function shows it again; the caller hands it to the
    // loader.
    screen->SetActive(false);
    return screen;
}

}  // namespace

// The game manager is requested on every build, while the ad manager and the placeholder screen
// are looked up first, so that building this scene again does not add a second one.
void BuildBootScene(engine::World& world, const GameContent& content) {
    CreateGameManager(world, content);
    if (!world.FindFirst<Kettlewick::AdManager>(true)) CreateAdManager(world, content);
    if (!world.FindFirst<PlaceholderAdScreen>(true)) PlaceholderAdScreen::Create(world);
    BuildSplash(world);

    Object* loaderObject = world.CreateObject("Loader");
    // The object is switched off before the loader is added and on again only when its fields are
    // set, so the loader does not begin with its default values or without a welcome screen. The
    // component must exist before the welcome screen is built, because the buttons refer to it.
    loaderObject->SetActive(false);
    auto* loader = loaderObject->AddComponent<game::Loader>();
    loader->minTimeSeconds = kMinBootSeconds;
    loader->outProfile = "Fade";
    loader->welcomeScreen = BuildWelcomeScreen(world, loader);
    loaderObject->SetActive(true);
}

}  // namespace content
