/*
 * Assembles the playable level in one pass: it registers the templates, builds the planet with its
 * camera, then the launcher, the funnel, the HUD and the level controller, and finally joins them
 * with event listeners. The order matters, because the launcher's ball counter feeds the HUD, the
 * HUD's parts fill the controller's fields, and those fields must be set before the controller is
 * switched on. Listeners hold Refs and test them when called, so one whose target is gone does
 * nothing. Launcher, funnel and HUD parts may be absent, and the wiring that needs them is then
 * left out.
 */
#include "content/scenes/LevelScene.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "content/scenes/FirstBallHook.h"
#include "content/scenes/LevelRunReporter.h"
#include "content/templates/BallTemplates.h"
#include "content/templates/FunnelTemplates.h"
#include "content/templates/HudButton.h"
#include "content/templates/HudTemplates.h"
#include "content/templates/HudTutorials.h"
#include "content/templates/LauncherTemplates.h"
#include "content/templates/PlanetIntro.h"
#include "content/templates/SatelliteTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/HapticsFeedback.h"
#include "engine/feedback/HoldingPauseFeedback.h"
#include "engine/feedback/InvokeFeedback.h"
#include "engine/feedback/PauseFeedback.h"
#include "engine/feedback/ShakeFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/ads/AdManager.h"
#include "game/debug/AutoplayBot.h"
#include "game/match/ComboCounterText.h"
#include "game/match/InGameTutorial.h"
#include "game/match/MainScene.h"
#include "game/menu/CoinCounter.h"
#include "game/menu/ScreenAnchor.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/Funnel.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"

namespace content {

using engine::Object;
using engine::Vec3;

namespace {

// The UI is drawn by its own orthographic camera far to the side of the level.
constexpr Vec3 kUICameraPosition(100.0f, 0.0f, -10.0f);
constexpr float kUICameraSize = 8.0f;
// The UI's drawing plane lies this far in front of the UI camera.
constexpr float kUIPlane = 10.0f;
// The combo text stays up this long.
constexpr float kComboSeconds = 0.9f;

// Makes a child object of the parent with a player whose first step is the sound. The music and
// the combo text look that step up again with FindStep to change its track or pitch. Without a
// haptic name no haptic step is added.
engine::FeedbackPlayer* Feedback(Object* parent, const char* name, const char* clip, float volume,
                                 const char* haptic = nullptr) {
    Object* o = parent->GetWorld().CreateObject(name, &parent->GetTransform());
    auto* player = o->AddComponent<engine::FeedbackPlayer>();
    auto* sound = player->AddStep<engine::SoundFeedback>();
    sound->clip = clip;
    sound->volume = volume;
    if (haptic) player->AddStep<engine::HapticsFeedback>()->pattern = haptic;
    return player;
}

engine::ShakeFeedback* Shake(engine::FeedbackPlayer* player, engine::Camera* camera, float strength,
                             float seconds) {
    auto* shake = player->AddStep<engine::ShakeFeedback>();
    shake->target = &camera->GetObject();
    shake->mode = engine::ShakeFeedback::Mode::Rotation;
    // The roll gets half the strength of the other two axes: 0.4 gives (0.4, 0.4, 0.2).
    shake->strength = Vec3(strength, strength, 0.5f * strength);
    shake->duration = seconds;
    return shake;
}

engine::Camera* BuildUICamera(engine::World& world) {
    Object* o = world.CreateObject("UI Camera");
    // The pointer dispatcher's own tag marks this camera as the one for the UI.
    o->tag = engine::PointerDispatcher::kUICameraTag;
    o->GetTransform().SetPosition(kUICameraPosition);
    auto* camera = o->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = kUICameraSize;
    camera->depth = 1.0f;
    // Only depth is cleared, so the level's picture stays behind the UI. The mask below limits
    // this camera to the UI layer, the counterpart of the level camera's mask in Build.
    camera->clearFlags = engine::CameraClear::DepthOnly;
    camera->cullingMask = engine::LayerMask::Of(engine::Physics::kUILayer).bits;
    return camera;
}

// What the kinds of our templates are, for the rules that ask (the star satellite, a forced ball).
void TellTemplateKinds() {
    // Both hooks are static, so they serve every controller until they are replaced. They go by
    // the template's name, so a renamed template has to be followed here or in SatelliteTemplates.
    game::MainScene::satelliteTypeOf = [](const engine::Template& t) {
        return SatelliteTemplates::TypeOf(t.Name());
    };
    game::MainScene::ballTypeOf = [](const engine::Template& t) -> std::optional<game::BallType> {
        const std::string& name = t.Name();
        if (name == BallTemplates::kNormal) return game::BallType::Normal;
        if (name == BallTemplates::kRainbow) return game::BallType::Rainbow;
        if (name == BallTemplates::kBomb) return game::BallType::Bomb;
        if (name == BallTemplates::kPropeller) return game::BallType::Propeller;
        // A template that is none of the four balls has no type, which is different from being
        // Normal.
        return std::nullopt;
    };
}

// The level controller's feedback: pops by size, bounce, lost ball, the music and the win sequence
// that shows the won screen.
void BuildMatchFeedback(game::MainScene& match, Object& owner, engine::Camera* camera, Object* wonScreen) {
    // Volume, haptic and shake grow with the size of the pop: the shake goes from 0.4 over 0.6 to
    // 0.9, its length from 0.14 s to 0.25 s.
    engine::FeedbackPlayer* shortHit = Feedback(&owner, "OnHitShort", "pop", 0.85f, "light");
    Shake(shortHit, camera, 0.4f, 0.14f);
    engine::FeedbackPlayer* mediumHit = Feedback(&owner, "OnHitMedium", "pop", 1.0f, "medium");
    mediumHit->AddStep<engine::SoundFeedback>()->clip = "pop";
    Shake(mediumHit, camera, 0.6f, 0.18f);
    engine::FeedbackPlayer* longHit = Feedback(&owner, "OnHitLong", "pop", 1.0f, "heavy");
    // Two echoes follow the first pop, each higher and later: pitch 1.1 after 0.08 s, then 1.25
    // after 0.16 s.
    for (int i = 0; i < 2; ++i) {
        auto* again = longHit->AddStep<engine::SoundFeedback>();
        again->clip = "pop";
        again->pitch = 1.1f + 0.15f * static_cast<float>(i);
        again->initialDelay = 0.08f * static_cast<float>(i + 1);
    }
    Shake(longHit, camera, 0.9f, 0.25f);
    match.onHitShortFeedback = shortHit;
    match.onHitMediumFeedback = mediumHit;
    match.onHitLongFeedback = longHit;
    match.onWrongHitFeedback = Feedback(&owner, "OnWrongHit", "bounce", 0.8f, "light");
    match.onMissFeedback = Feedback(&owner, "OnMiss", "miss", 0.7f);

    engine::FeedbackPlayer* music = Feedback(&owner, "Music", "music_level", 0.5f);
    // Feedback made an ordinary one-shot sound; the music needs its own track and has to loop.
    if (auto* sound = music->FindStep<engine::SoundFeedback>()) {
        sound->track = engine::ISound::Track::Music;
        sound->loop = true;
    }
    match.musicPlayerFeedback = music;

    // The win: a fanfare and a punch of the camera; in a bonus level a held pause lets the payout
    // run its course first; then the won screen.
    engine::FeedbackPlayer* win = Feedback(&owner, "Win", "win", 1.0f, "success");
    Shake(win, camera, 0.8f, 0.3f);
    win->AddStep<engine::PauseFeedback>()->pauseDuration = 0.8f;
    auto* bonusPause = win->AddStep<engine::HoldingPauseFeedback>();
    bonusPause->label = "BonusPause";
    // Off by default, so an ordinary level waits only for the two timed pauses, 0.8 s and 0.2 s,
    // before the won screen. The label is there to find this step by when a bonus payout has to
    // hold the sequence.
    bonusPause->Active = false;
    win->AddStep<engine::PauseFeedback>()->pauseDuration = 0.2f;
    engine::Ref<Object> won(wonScreen);
    // This step must stay last, since the steps before it are what the won screen waits for.
    win->AddStep<engine::InvokeFeedback>()->callbacks.AddListener([won] {
        if (Object* screen = won.Get()) HudScreens::ShowScreen(*screen);
    });
    match.winFeedback = win;
}

}  // namespace

LevelScene LevelScene::Build(engine::World& world) {
    TemplateLibrary& library = TemplateLibrary::Shared();
    // Registration comes before anything else, because the index below is filled from the library
    // and every Instantiate further down takes its template from it.
    LauncherTemplates::Register(library);
    FunnelTemplates::Register(library);
    HudTemplates::Register(library);
    HudTutorials::Register(library);
    HudTemplates::FillIndex(game::Index::instance(), library);
    // A coin counter placed for the level moves out of the way of the level's tutorial.
    game::CoinCounter::sceneHasInGameTutorial = [](engine::World& w) {
        return w.FindFirst<game::InGameTutorial>() != nullptr;
    };
    TellTemplateKinds();
    LevelScene scene;
    // The planet goes first: its camera, rig, level and intro are all used by what follows.
    scene.planet = MainPlanetScene::Build(world);
    // The level camera leaves the UI to the UI camera.
    scene.planet.camera->cullingMask = (~engine::LayerMask::Of(engine::Physics::kUILayer)).bits;
    scene.uiCamera = BuildUICamera(world);

    // The launcher rides on the rig, so it keeps its place in the picture as the rig backs away from
    // larger planets; its anchor keeps it just above the bottom edge on every screen shape.
    Object* launcherObject =
        world.Instantiate(library.Get(LauncherTemplates::kLauncher), Vec3(0.0f, -3.0f, kLauncherDistance),
                          engine::math::Identity(), &scene.planet.rig->GetTransform());
    // Without a launcher object the scene is still built; scene.launcher is tested wherever it is
    // dereferenced below.
    if (launcherObject) {
        // It wakes when the level controller starts it, once the planet is built.
        launcherObject->SetActive(false);
        // Set once more as a local position, so the launcher has this offset from the rig wherever
        // the rig stands.
        launcherObject->GetTransform().SetLocalPosition(Vec3(0.0f, -3.0f, kLauncherDistance));
        scene.launcher = launcherObject->GetComponent<game::BallShooter>();
        if (scene.launcher) {
            scene.launcher->mainCamera = scene.planet.camera;
            launcherObject->AddComponent<FirstBallHook>()->launcher = scene.launcher;
        }
        auto* anchor = launcherObject->AddComponent<game::ScreenAnchor>();
        anchor->viewCamera = scene.planet.camera;
        anchor->cameraPlaneZ = kLauncherDistance;
        anchor->bottom = kLauncherAboveBottom;
        // The anchor has to work in the rig's space too, or it would pull the launcher away from
        // its place on the moving rig.
        anchor->useLocalPosition = true;
    }
    // The funnel waits out of sight under the planet until the intro brings it in.
    if (library.Has(FunnelTemplates::kFunnel)) {
        scene.funnel = world.Instantiate(library.Get(FunnelTemplates::kFunnel), Vec3(0.0f, -50.0f, 0.0f));
        // The funnel object and its component may each be missing; the Ref is then empty and the
        // intro's callback does nothing.
        engine::Ref<game::Funnel> funnel(scene.funnel ? scene.funnel->GetComponent<game::Funnel>() : nullptr);
        scene.planet.intro->At(0.1f, [funnel] {
            if (game::Funnel* f = funnel.Get()) f->Show();
        });
    } else {
        engine::Log::Warning("LevelScene: no funnel template; bubbles fall without a funnel.");
    }
    // Comes to (100, 0, 0): the UI camera stands at z = -10 and the plane lies 10 in front of it.
    // The bar and the HUD are both placed here.
    const Vec3 uiCentre = kUICameraPosition + Vec3(0.0f, 0.0f, kUIPlane);
    scene.specialBallsBar = world.Instantiate(library.Get(LauncherTemplates::kSpecialBallsBar), uiCentre);
    // The level controller shows it, or takes it away, when it starts.
    if (scene.specialBallsBar) scene.specialBallsBar->SetActive(false);

    // The controller, its fields filled before it wakes (it subscribes when it is created).
    Object* matchObject = world.CreateObject("MainScene");
    // Inactive before the component is added, so the controller cannot wake with empty fields.
    matchObject->SetActive(false);
    auto* match = matchObject->AddComponent<game::MainScene>();
    scene.match = match;
    HudScreens::Values values;
    // The HUD is handed the launcher's and the controller's own counters and not copies of their
    // numbers, which is why both must exist before the HUD is built. Without a launcher there is
    // no ball counter to show.
    values.ballsLeft = scene.launcher ? scene.launcher->ballsLeft : nullptr;
    values.consecutiveHits = match->consecutiveHits;
    values.levelScore = match->levelScore;
    scene.hud = HudScreens::Build(world, uiCentre, values);
    // The link in the other direction: the launcher gets the HUD's text object, so this can only
    // follow the HUD's build.
    if (scene.launcher && scene.hud.ballsLeftText)
        scene.launcher->ballsLeftText = &scene.hud.ballsLeftText->GetObject();
    match->specialBallsBar = scene.specialBallsBar;
    match->bonusCoinCounterUI = scene.hud.bonusCoinCounter;
    match->uiRoot = scene.hud.root;
    match->uiCore = scene.hud.coreMeter ? &scene.hud.coreMeter->GetObject() : nullptr;
    if (scene.funnel) match->funnel = scene.funnel->GetComponent<game::Funnel>();
    // The level-complete channel is the game state's.
    if (game::GameManager* manager = game::GameManager::Instance())
        match->onLevelComplete = manager->onLevelComplete;
    // Needs the won screen from the HUD and must fill the feedback fields before the controller
    // wakes on the next line.
    BuildMatchFeedback(*match, *matchObject, scene.planet.camera, scene.hud.wonScreen);
    matchObject->SetActive(true);

    // ---- the wiring ----
    engine::Ref<game::MainScene> m(match);
    game::Index& index = game::Index::instance();
    if (game::Level* l = scene.planet.level)
        l->onBubbleCollected.AddListener(
            [m](engine::Color c) {
                if (m) m->CollectBubble(c);
            },
            match);
    // The channel can be null, and then neither the controller's handling nor the win sequence is
    // connected.
    if (match->onLevelComplete) {
        match->onLevelComplete->AddListener(
            [m] {
                if (m) m->OnLevelComplete();
            },
            match);
        match->onLevelComplete->AddListener(
            [m] {
                // The player is read from the controller when the event comes, so one assigned
                // later is the one that plays.
                if (m && m->winFeedback) m->winFeedback->Play();
            },
            match);
    }
    // The core's hit: a boom, then what is left of the planet bursts.
    engine::FeedbackPlayer* coreHit = Feedback(matchObject, "CoreHit", "core_hit", 1.0f, "heavy");
    // The strongest shake in the scene, above the 0.9 of the largest pop and the 0.8 of the win.
    Shake(coreHit, scene.planet.camera, 1.2f, 0.35f);
    engine::Ref<engine::FeedbackPlayer> coreHitRef(coreHit);
    index.coreHitEvent->AddListener(
        [coreHitRef] {
            // The boom and the burst do not depend on each other: without a feedback the planet
            // still bursts. The level is won later, through the level-complete channel.
            if (engine::FeedbackPlayer* f = coreHitRef.Get()) f->Play();
            if (game::GameManager* manager = game::GameManager::Instance())
                manager->DoCoreHitWin(game::GameManager::kCoreHitWinDelay);
        },
        match);
    // A star satellite's hit reveals the core.
    SatelliteTemplates::StarHitChannel()->AddListener(
        [m] {
            // Passed on through the controller's own event, so the reveal sound below and the
            // controller's other listeners hear of it the same way.
            if (m) m->coreActivateEvent->Raise();
        },
        match);
    engine::FeedbackPlayer* reveal = Feedback(matchObject, "CoreReveal", "core_reveal", 0.9f);
    engine::Ref<engine::FeedbackPlayer> revealRef(reveal);
    match->coreActivateEvent->AddListener(
        [revealRef] {
            if (engine::FeedbackPlayer* f = revealRef.Get()) f->Play();
        },
        match);

    // The combo text pops in for a moment on every combo.
    if (game::ComboCounterText* combo = scene.hud.combo) {
        engine::Ref<game::ComboCounterText> comboRef(combo);
        engine::FeedbackPlayer* comboSound = Feedback(matchObject, "Combo", "combo", 0.8f);
        engine::Ref<engine::FeedbackPlayer> comboSoundRef(comboSound);
        // The text's parent is what gets shown, scaled and hidden. A text without a parent leaves
        // the reference empty, and combos then show nothing.
        Object* comboRoot =
            combo->GetTransform().Parent() ? &combo->GetTransform().Parent()->GetObject() : nullptr;
        engine::Ref<Object> rootRef(comboRoot);
        index.comboEvent->AddListener(
            [comboRef, comboSoundRef, rootRef] {
                Object* root = rootRef.Get();
                if (!root || !comboRef) return;
                root->SetActive(true);
                comboRef->UpdateText();
                if (engine::FeedbackPlayer* f = comboSoundRef.Get()) {
                    // The pitch climbs by 0.08 for each combo and stops at eight: a count of 3
                    // gives 1.24, a count of 8 or more gives 1.64. It has to be set before Play.
                    if (auto* sound = f->FindStep<engine::SoundFeedback>())
                        sound->pitch =
                            1.0f + 0.08f * static_cast<float>(std::min(game::ColorZone::ComboCount, 8));
                    f->Play();
                }
                // A combo can arrive while the last one is still growing; its tween is ended first
                // so that two do not pull at the same scale.
                engine::Tweens::Kill(root->GetTransform());
                root->GetTransform().SetLocalScale(Vec3(0.5f));
                // Grows from half size in 0.18 s, and OutBack carries it a little past full size
                // before it settles.
                engine::Tweens::Scale(root->GetTransform(), Vec3(1.0f), 0.18f).SetEase(engine::Ease::OutBack);
                engine::Tweens::DelayedCall(
                    kComboSeconds,
                    [rootRef] {
                        if (Object* r = rootRef.Get()) r->SetActive(false);
                    },
                    false, root);
            },
            match);
    }

    // The continue screen: shown when the balls run out; its buttons continue or give up.
    if (Object* screen = scene.hud.continueScreen) {
        // Everything for this screen is wired inside this block, so a HUD without a continue
        // screen also has no lose sound.
        engine::Ref<Object> screenRef(screen);
        engine::Ref<engine::FeedbackPlayer> lose(Feedback(matchObject, "Lose", "lose", 0.8f));
        index.outOfBallsEvent->AddListener(
            [screenRef, lose] {
                if (engine::FeedbackPlayer* f = lose.Get()) f->Play();
                if (Object* s = screenRef.Get()) HudScreens::ShowScreen(*s);
            },
            match);
        // Shared by the two buttons that let play go on; each listener keeps its own copy.
        const auto hide = [screenRef] {
            if (Object* s = screenRef.Get()) HudScreens::HideScreen(*s);
        };
        if (HudButton* b = scene.hud.continueForCoins)
            b->OnClick.AddListener(
                [m, hide] {
                    // Checked before hiding, so the screen does not vanish when there is no
                    // controller left to continue the level.
                    if (!m) return;
                    hide();
                    m->ContinuePlayingForCoins();
                },
                b);
        // Only tells the player why nothing happens and leaves the screen open. The message
        // appears 4.7 below the screen's centre and 0.2 nearer to the UI camera, in front of the
        // screen.
        if (HudButton* b = scene.hud.continueNotEnough)
            b->OnClick.AddListener(
                [screenRef] {
                    Object* s = screenRef.Get();
                    if (s)
                        HudTemplates::ShowMessage(
                            s->GetWorld(), s->GetTransform().Position() + Vec3(0.0f, -4.7f, -0.2f),
                            HudTemplates::TextOr("$not_enough_coins", "Not enough coins"));
                },
                b);
        if (HudButton* b = scene.hud.continueFree)
            b->OnClick.AddListener(
                [m, hide] {
                    Kettlewick::AdManager* ads = Kettlewick::AdManager::Instance();
                    if (!ads) return;
                    // The screen is hidden and play continues only inside the ad's callback. If
                    // that is never called, the screen stays up with its other choices. The
                    // controller is tested again there, because the scene may have changed while
                    // the ad was running.
                    ads->ShowRewardedAd([m, hide] {
                        if (!m) return;
                        hide();
                        m->ContinuePlayingFree();
                    });
                },
                b);
        if (HudButton* b = scene.hud.giveUp)
            b->OnClick.AddListener(
                [] {
                    // Giving up reloads the scene, so nothing has to be hidden or reset here.
                    if (game::GameManager* manager = game::GameManager::Instance()) manager->ReloadScene();
                },
                b);
    }
    if (HudButton* b = scene.hud.wonContinue)
        b->OnClick.AddListener(
            [] {
                if (game::GameManager* manager = game::GameManager::Instance()) manager->GoToGemCreator();
            },
            b);

    // Made for every level, whoever plays it; with its defaults the reporter changes no setting
    // and only notes the outcome.
    Object* runObject = world.CreateObject("LevelRun");
    scene.run = runObject->AddComponent<LevelRunReporter>();
    scene.run->match = match;
    scene.run->level = scene.planet.level;
    scene.run->launcher = scene.launcher;
    if (playedByBot) {
        // The seed itself stays at its default of 0 unless the caller sets another before the
        // reporter applies it, so bot runs repeat by default.
        scene.run->hasPlaySeed = true;
        Object* botObject = world.CreateObject("AutoplayBot");
        // As with the controller, the bot wakes only once its launcher and level are set.
        botObject->SetActive(false);
        scene.bot = botObject->AddComponent<game::AutoplayBot>();
        scene.bot->launcher = scene.launcher;
        scene.bot->level = scene.planet.level;
        botObject->SetActive(true);
    }
    // The developer's shortcut into the continue or the won screen.
    scene.run->screenShortcut = screenShortcut;
    return scene;
}

}  // namespace content
