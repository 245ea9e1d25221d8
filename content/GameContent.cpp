#include "content/GameContent.h"

#include "content/scenes/BootScene.h"
#include "content/scenes/LevelScene.h"
#include "content/templates/BonusCoinTemplates.h"
#include "content/templates/FunnelTemplates.h"
#include "content/templates/GameIndex.h"
#include "content/templates/LauncherTemplates.h"
#include "content/templates/PlanetTemplates.h"
#include "content/templates/SatelliteTemplates.h"
#include "content/templates/ShieldTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/state/GameManager.h"

namespace content {

GameContent GameContent::Load(const std::filesystem::path& dataDir) {
    GameContent content;
    content.dataDir = dataDir;
    engine::Resources::SetDataDirectory(dataDir);
    GameDataLoader::Result data = GameDataLoader().Load(dataDir);
    content.problems = data.problems;
    content.usable = data.usable;
    content.gameConfig = std::make_shared<const game::GameConfig>(std::move(data.gameConfig));
    for (auto& duck : data.ducks) content.ducks.push_back(std::make_shared<game::DuckItem>(std::move(duck)));
    return content;
}

game::GameManager* CreateGameManager(engine::World& world, const GameContent& content) {
    // Built inactive so that its authored fields are set before it is created and loads the save, also
    // when this runs outside a scene build.
    engine::Object* object = world.CreateObject("GameManager");
    object->SetActive(false);
    auto* manager = object->AddComponent<game::GameManager>();
    TemplateLibrary& templates = TemplateLibrary::Shared();
    PlanetTemplates::Register(templates);
    LauncherTemplates::Register(templates);
    FunnelTemplates::Register(templates);
    SatelliteTemplates::Register(templates);
    ShieldTemplates::Register(templates);
    BonusCoinTemplates::Register(templates);
    GameIndex::Register(templates);
    manager->bubbleTemplates = PlanetTemplates::BubbleTemplates(templates);
    manager->bubbleTemplatesLowQuality = PlanetTemplates::BubbleTemplatesLowQuality(templates);
    manager->gameConfig = content.gameConfig;
    manager->allDuckItems = content.ducks;
    manager->availableLanguages = {"EN", "FR", "ES", "DE"};
    manager->localeAsset = "locale";
    manager->outTransitionProfile = "Fade";
    object->SetActive(true);
    return manager;
}

void RegisterScenes(engine::World& world, const GameContent& content) {
    world.RegisterScene(kBootScene, [&content](engine::World& w) { BuildBootScene(w, content); });
    world.RegisterScene(LevelScene::kName, [](engine::World& w) { LevelScene::Build(w); });
}

}  // namespace content
