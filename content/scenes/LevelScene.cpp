#include "content/scenes/LevelScene.h"

#include "content/scenes/LevelPlayLoop.h"
#include "content/templates/FunnelTemplates.h"
#include "content/templates/LauncherTemplates.h"
#include "content/templates/PlanetIntro.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/HapticsFeedback.h"
#include "engine/feedback/ShakeFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/debug/AutoplayBot.h"
#include "game/menu/ScreenAnchor.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/Funnel.h"

namespace content {

using engine::Object;
using engine::Vec3;

namespace {

// The UI is drawn by its own orthographic camera far to the side of the level.
constexpr Vec3 kUICameraPosition(100.0f, 0.0f, -10.0f);
constexpr float kUICameraSize = 8.0f;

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

engine::Camera* BuildUICamera(engine::World& world) {
    Object* o = world.CreateObject("UI Camera");
    o->tag = engine::PointerDispatcher::kUICameraTag;
    o->GetTransform().SetPosition(kUICameraPosition);
    auto* camera = o->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = kUICameraSize;
    camera->depth = 1.0f;
    camera->clearFlags = engine::CameraClear::DepthOnly;
    camera->cullingMask = engine::LayerMask::Of(engine::Physics::kUILayer).bits;
    return camera;
}

}  // namespace

LevelScene LevelScene::Build(engine::World& world) {
    TemplateLibrary& library = TemplateLibrary::Shared();
    LauncherTemplates::Register(library);
    FunnelTemplates::Register(library);
    LevelScene scene;
    scene.planet = MainPlanetScene::Build(world);
    // The level camera leaves the UI to the UI camera.
    scene.planet.camera->cullingMask = (~engine::LayerMask::Of(engine::Physics::kUILayer)).bits;
    scene.uiCamera = BuildUICamera(world);

    // The launcher rides on the rig, so it keeps its place in the picture as the rig backs away from
    // larger planets; its anchor keeps it just above the bottom edge on every screen shape.
    Object* launcherObject =
        world.Instantiate(library.Get(LauncherTemplates::kLauncher), Vec3(0.0f, -3.0f, kLauncherDistance),
                          engine::math::Identity(), &scene.planet.rig->GetTransform());
    if (launcherObject) {
        // It wakes when the play loop starts it, once the planet is built.
        launcherObject->SetActive(false);
        launcherObject->GetTransform().SetLocalPosition(Vec3(0.0f, -3.0f, kLauncherDistance));
        scene.launcher = launcherObject->GetComponent<game::BallShooter>();
        if (scene.launcher) scene.launcher->mainCamera = scene.planet.camera;
        auto* anchor = launcherObject->AddComponent<game::ScreenAnchor>();
        anchor->viewCamera = scene.planet.camera;
        anchor->cameraPlaneZ = kLauncherDistance;
        anchor->bottom = kLauncherAboveBottom;
        anchor->useLocalPosition = true;
    }
    // The funnel waits out of sight under the planet until the intro brings it in.
    if (library.Has(FunnelTemplates::kFunnel)) {
        scene.funnel = world.Instantiate(library.Get(FunnelTemplates::kFunnel), Vec3(0.0f, -50.0f, 0.0f));
        engine::Ref<game::Funnel> funnel(scene.funnel ? scene.funnel->GetComponent<game::Funnel>() : nullptr);
        scene.planet.intro->At(0.1f, [funnel] {
            if (game::Funnel* f = funnel.Get()) f->Show();
        });
    } else {
        engine::Log::Warning("LevelScene: no funnel template; bubbles fall without a funnel.");
    }
    scene.specialBallsBar = world.Instantiate(library.Get(LauncherTemplates::kSpecialBallsBar),
                                              kUICameraPosition + Vec3(0.0f, 0.0f, 10.0f));

    Object* loopObject = world.CreateObject("LevelPlayLoop");
    scene.loop = loopObject->AddComponent<LevelPlayLoop>();
    scene.loop->level = scene.planet.level;
    scene.loop->launcher = scene.launcher;
    scene.loop->specialBallsBar = scene.specialBallsBar;
    engine::FeedbackPlayer* hit = Feedback(loopObject, "OnHit", "pop", 0.9f, "light");
    auto* shake = hit->AddStep<engine::ShakeFeedback>();
    shake->target = &scene.planet.camera->GetObject();
    shake->mode = engine::ShakeFeedback::Mode::Rotation;
    shake->strength = Vec3(0.6f, 0.6f, 0.3f);
    shake->duration = 0.18f;
    scene.loop->onHitFeedback = hit;
    scene.loop->onWrongHitFeedback = Feedback(loopObject, "OnWrongHit", "bounce", 0.8f, "light");
    scene.loop->onMissFeedback = Feedback(loopObject, "OnMiss", "miss", 0.7f);
    scene.loop->onCollectFeedback = Feedback(loopObject, "OnCollect", "pearl", 0.25f);
    scene.loop->winFeedback = Feedback(loopObject, "Win", "win", 1.0f, "success");
    scene.loop->loseFeedback = Feedback(loopObject, "Lose", "lose", 0.8f);
    if (playedByBot) {
        scene.loop->hasPlaySeed = true;
        Object* botObject = world.CreateObject("AutoplayBot");
        botObject->SetActive(false);
        scene.bot = botObject->AddComponent<game::AutoplayBot>();
        scene.bot->launcher = scene.launcher;
        scene.bot->level = scene.planet.level;
        botObject->SetActive(true);
    }
    return scene;
}

}  // namespace content
