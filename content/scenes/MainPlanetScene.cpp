#include "content/scenes/MainPlanetScene.h"

#include <map>

#include "content/templates/PlanetIntro.h"
#include "content/templates/PlanetTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "game/planet/Core.h"
#include "game/planet/Level.h"
#include "game/shooting/Player.h"
#include "game/state/GameManager.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Vec3;

MainPlanetScene::Sky MainPlanetScene::SkyNamed(const std::string& name) {
    // Each world's sky: a deep top, a brighter band behind the planet, a warm or cool floor.
    static const std::map<std::string, Sky, std::less<>> skies = {
        {"sky.meadow", {Color(0.16f, 0.36f, 0.78f), Color(0.42f, 0.74f, 0.95f), Color(0.62f, 0.9f, 0.86f)}},
        {"sky.desert", {Color(0.25f, 0.14f, 0.42f), Color(0.86f, 0.42f, 0.46f), Color(1.0f, 0.74f, 0.45f)}},
        {"sky.ice", {Color(0.04f, 0.1f, 0.3f), Color(0.16f, 0.42f, 0.7f), Color(0.45f, 0.9f, 0.86f)}},
        {"sky.volcano", {Color(0.05f, 0.03f, 0.06f), Color(0.35f, 0.07f, 0.08f), Color(0.85f, 0.3f, 0.12f)}},
        {"sky.crystal", {Color(0.1f, 0.04f, 0.26f), Color(0.42f, 0.18f, 0.66f), Color(0.86f, 0.5f, 0.9f)}},
    };
    if (auto it = skies.find(name); it != skies.end()) return it->second;
    if (!name.empty()) engine::Log::Warning(engine::Log::Cat("MainPlanetScene: no sky named '", name, "'"));
    return {Color(0.19f, 0.3f, 0.62f), Color(0.45f, 0.62f, 0.9f), Color(0.7f, 0.82f, 0.96f)};
}

MainPlanetScene MainPlanetScene::Build(engine::World& world) {
    PlanetTemplates::Register(TemplateLibrary::Shared());
    MainPlanetScene scene;

    // Soft light from the upper left, in front of the planet; a bright sky tint in the shadows.
    auto& render = world.GetSystem<engine::RenderSystem>();
    render.ambientSkyColor = Color(0.66f, 0.72f, 0.9f);
    render.ambientGroundColor = Color(0.42f, 0.36f, 0.44f);
    render.ambientIntensity = 0.85f;
    scene.light = world.CreateObject("Directional Light");
    scene.light->GetTransform().SetRotation(
        engine::math::LookRotation(glm::normalize(Vec3(0.45f, -0.55f, 0.7f))));
    auto* light = scene.light->AddComponent<engine::Light>();
    light->color = Color(1.0f, 0.96f, 0.9f);
    light->intensity = 1.1f;

    scene.rig = world.CreateObject("Player");
    scene.rig->GetTransform().SetPosition(Vec3(0.0f, 0.0f, -15.0f));
    Object* cameraObject = world.CreateObject("Main Camera", &scene.rig->GetTransform());
    cameraObject->tag = engine::Camera::kMainCameraTag;
    scene.camera = cameraObject->AddComponent<engine::Camera>();
    scene.camera->fieldOfView = 60.0f;
    scene.camera->nearClipPlane = 0.3f;
    scene.camera->farClipPlane = 400.0f;
    scene.camera->clearFlags = engine::CameraClear::Sky;
    game::GameManager* manager = game::GameManager::Instance();
    const Sky sky = SkyNamed(manager ? manager->GetWorld().backgroundMaterialSkybox : std::string());
    auto skyMaterial = engine::Material::Create(engine::ShaderKind::Sky);
    skyMaterial->name = "LevelSky";
    skyMaterial->SetColor("_TopColor", sky.top);
    skyMaterial->SetColor("_MiddleColor", sky.middle);
    skyMaterial->SetColor("_BottomColor", sky.bottom);
    skyMaterial->SetFloat("_MiddleHeight", 0.55f);
    skyMaterial->SetFloat("_Vignette", 0.25f);
    scene.camera->skyMaterial = skyMaterial;
    scene.camera->backgroundColor = sky.middle;

    Object* levelObject = world.CreateObject("Level");
    // Beside the level, not under it: falling bubbles must not turn with the planet.
    scene.fallingBubbles = world.CreateObject("FallingBubbles");
    scene.level = levelObject->AddComponent<game::Level>();
    scene.level->bubbleContainer = scene.fallingBubbles;
    // The rig fits the planet and tells the launcher (which the level scene puts on it) its distance.
    scene.rig->AddComponent<game::Player>();

    Object* introObject = world.CreateObject(PlanetIntro::kObjectName);
    scene.intro = introObject->AddComponent<PlanetIntro>();
    engine::Ref<game::Level> level(scene.level);
    scene.intro->At(0.1f, [level] {
        if (game::Level* l = level.Get()) l->Show();
    });
    return scene;
}

game::LevelBuildReport MainPlanetScene::BuildHeadless(engine::World& world, game::GameManager& manager,
                                                      int worldIndex, int levelIndex) {
    PlanetTemplates::Register(TemplateLibrary::Shared());
    manager.WorldIndex = worldIndex;
    manager.LevelIndex = levelIndex;

    Object* levelObject = world.CreateObject("Level");
    Object* fallingBubbles = world.CreateObject("FallingBubbles");
    auto* level = levelObject->AddComponent<game::Level>();
    level->bubbleContainer = fallingBubbles;
    // The level builds when it starts, exactly as in the scene.
    world.FlushStarts();
    game::LevelBuildReport report = game::LevelBuildReport::Of(*level);

    // The core and the shield stand on their own in the scene: they go with the level.
    if (game::Core* core = level->Core()) world.Destroy(&core->GetObject());
    if (engine::Object* shield = level->Shield()) world.Destroy(shield);
    world.Destroy(levelObject);
    world.Destroy(fallingBubbles);
    world.Frame(0.0f);
    return report;
}

}  // namespace content
