/*
 * Turns the data directory into a GameContent and wires it into the engine's services, the
 * persistent managers and the scene table. Load gathers the game data and the service settings,
 * collecting problems as texts instead of stopping at the first. The other functions take that
 * content: one hands settings to the local ads and analytics, two build the game and ad managers,
 * and the last registers the scenes. The managers share the config object by pointer, and the boot
 * scene's builder keeps a reference to the content, which therefore has to outlive its use by the
 * world.
 */
#include "content/GameContent.h"

#include <nlohmann/json.hpp>

#include "content/scenes/BootScene.h"
#include "content/scenes/EndOfWorldsScene.h"
#include "content/scenes/FlowScreens.h"
#include "content/scenes/LevelScene.h"
#include "content/templates/BonusCoinTemplates.h"
#include "content/templates/FunnelTemplates.h"
#include "content/templates/GameIndex.h"
#include "content/templates/LauncherTemplates.h"
#include "content/templates/MenuTutorials.h"
#include "content/templates/PlanetTemplates.h"
#include "content/templates/SatelliteTemplates.h"
#include "content/templates/ShieldTemplates.h"
#include "content/templates/TakeOverTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ScreenTransition.h"
#include "engine/resources/Resources.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/Services.h"
#include "game/ads/AdManager.h"
#include "game/ads/InstallAttributionConnector.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"
#include "game/state/SceneNames.h"

namespace content {

using engine::Log::Cat;

namespace {

// A resource name handed to LoadText, which gets neither a directory nor an extension with it.
constexpr const char* kServiceSettings = "services";

// The value at key when it has the right kind; a value of another kind is a problem.
template <class T>
void Read(const nlohmann::json& object, const char* key, T& out, std::vector<std::string>& problems,
          const char* where) {
    // A missing key is no problem: the field silently keeps the default it was constructed with.
    // Only a value that is present and cannot be converted gets reported.
    if (!object.is_object() || !object.contains(key)) return;
    const nlohmann::json& value = object.at(key);
    try {
        // The conversion throws before the assignment happens, so a bad value leaves the default
        // untouched. Numeric kinds convert into each other: 2 is accepted for a float field, while
        // the text "2" is reported.
        out = value.get<T>();
    } catch (const nlohmann::json::exception&) {
        problems.push_back(
            Cat(where, ".", key, ": ", value.dump(), " is not of the right kind; the default stays"));
    }
}

}  // namespace

// Works field by field on top of the defaults, so one bad entry costs only that entry. Malformed
// text does not throw either; the caller learns of it through problems alone.
ServiceSettings ServiceSettings::Parse(std::string_view text, std::vector<std::string>& problems) {
    ServiceSettings s;
    // The last argument turns parse exceptions off; broken text comes back as a discarded value,
    // which the next check catches.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.push_back("services: the text is not a JSON object; every service keeps its defaults");
        return s;
    }
    // Stands in for absent sections so that the reads below need no branches of their own. It has
    // to be a named local, because the section references bind to it until the function ends.
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& ads = root.contains("ads") ? root.at("ads") : empty;
    Read(ads, "sdkKey", s.localAds.sdkKey, problems, "ads");
    Read(ads, "interstitialAdUnitId", s.interstitialAdUnitId, problems, "ads");
    Read(ads, "rewardedAdUnitId", s.rewardedAdUnitId, problems, "ads");
    // The kind of ads is checked first because a file may put any JSON value there, and at()
    // throws on a value that is not an object.
    const nlohmann::json& local = ads.is_object() && ads.contains("local") ? ads.at("local") : empty;
    Read(local, "initializeSeconds", s.localAds.initializeSeconds, problems, "ads.local");
    Read(local, "fillSeconds", s.localAds.fillSeconds, problems, "ads.local");
    Read(local, "interstitialSeconds", s.localAds.interstitialSeconds, problems, "ads.local");
    Read(local, "rewardedSeconds", s.localAds.rewardedSeconds, problems, "ads.local");
    Read(local, "rewardLabel", s.localAds.rewardLabel, problems, "ads.local");
    Read(local, "rewardAmount", s.localAds.rewardAmount, problems, "ads.local");
    Read(local, "revenuePerImpression", s.localAds.revenuePerImpression, problems, "ads.local");
    const nlohmann::json& attribution = root.contains("attribution") ? root.at("attribution") : empty;
    Read(attribution, "appKey", s.attributionAppKey, problems, "attribution");
    const nlohmann::json& analytics = root.contains("analytics") ? root.at("analytics") : empty;
    Read(analytics, "eventFile", s.analyticsEventFile, problems, "analytics");
    if (analytics.is_object() && analytics.contains("remoteConfig")) {
        const nlohmann::json& remote = analytics.at("remoteConfig");
        if (!remote.is_object())
            problems.push_back("analytics.remoteConfig: not an object; no remote values");
        // The is_object test in the loop condition matters: a non-object has been reported just
        // above but can still be iterated, and key() throws on its elements. For an object, 5 is
        // stored as the text "5", while 2.5, true and null are reported and left out.
        for (auto it = remote.begin(); remote.is_object() && it != remote.end(); ++it) {
            // Remote values are texts; numbers are taken as their decimal text.
            if (it.value().is_string())
                s.remoteConfig[it.key()] = it.value().get<std::string>();
            else if (it.value().is_number_integer())
                s.remoteConfig[it.key()] = std::to_string(it.value().get<long long>());
            else
                problems.push_back(
                    Cat("analytics.remoteConfig.", it.key(), ": not a text or an integer; left out"));
        }
    }
    // This key sits at the top level of the file; "services" is only the label used in a problem
    // text.
    Read(root, "privacyPolicyUrl", s.privacyPolicyUrl, problems, "services");
    // Timings below zero would make the local network answer before it is asked.
    for (float* seconds : {&s.localAds.initializeSeconds, &s.localAds.fillSeconds,
                           &s.localAds.interstitialSeconds, &s.localAds.rewardedSeconds}) {
        if (*seconds >= 0) continue;
        // The message is built before the reset so that it shows the value from the file: -1.5 is
        // reported as such and then becomes 0 in place, through the pointer to the field.
        problems.push_back(Cat("ads.local: a time of ", *seconds, " s is below zero; 0 is used"));
        *seconds = 0;
    }
    return s;
}

GameContent GameContent::Load(const std::filesystem::path& dataDir) {
    GameContent content;
    content.dataDir = dataDir;
    // Has to come before LoadText below, which is given only a name and relies on this directory.
    engine::Resources::SetDataDirectory(dataDir);
    GameDataLoader::Result data = GameDataLoader().Load(dataDir);
    content.problems = data.problems;
    // Decided by the game data loader alone: problems in the service settings are added to the
    // list later but leave this flag as it is.
    content.usable = data.usable;
    content.gameConfig = std::make_shared<game::GameConfig>(std::move(data.gameConfig));
    // Each duck is moved out of the loader's result into shared ownership, so data.ducks holds
    // only moved-from items after the loop.
    for (auto& duck : data.ducks) content.ducks.push_back(std::make_shared<game::DuckItem>(std::move(duck)));
    if (std::optional<std::string> text = engine::Resources::LoadText(kServiceSettings)) {
        // A separate list lets the loop below log just the service problems; those from the data
        // loader are already in content.problems and are not logged here.
        std::vector<std::string> problems;
        content.services = ServiceSettings::Parse(*text, problems);
        for (const std::string& p : problems) {
            engine::Log::Warning(p);
            content.problems.push_back(p);
        }
    } else {
        // The services still run (locally, with their defaults); only ads need their units.
        const std::string problem = "services: the file is missing; no ad units are set";
        engine::Log::Warning(problem);
        content.problems.push_back(problem);
    }
    return content;
}

void ConfigureLocalServices(const GameContent& content, const std::filesystem::path& playerDir) {
    engine::Services::LocalAdsService().SetSettings(content.services.localAds);
    engine::LocalAnalytics& analytics = engine::Services::LocalAnalyticsService();
    analytics.SetRemoteValues(content.services.remoteConfig);
    // Without a player directory or a configured file name no event file is set here; the ad
    // settings and remote values above apply regardless.
    if (!playerDir.empty() && !content.services.analyticsEventFile.empty())
        analytics.SetEventFile(playerDir / content.services.analyticsEventFile);
}

game::GameManager* CreateGameManager(engine::World& world, const GameContent& content) {
    // Built inactive so that its authored fields are set before it is created and loads the save, also
    // when this runs outside a scene build.
    engine::Object* object = world.CreateObject("GameManager");
    object->SetActive(false);
    auto* manager = object->AddComponent<game::GameManager>();
    TemplateLibrary& templates = TemplateLibrary::Shared();
    // Registration precedes the BubbleTemplates calls below, which read from the same shared
    // library. The falling bubble benchmark registers the planet templates before calling this
    // function, so this Register has to cope with running twice on one library.
    PlanetTemplates::Register(templates);
    LauncherTemplates::Register(templates);
    FunnelTemplates::Register(templates);
    SatelliteTemplates::Register(templates);
    ShieldTemplates::Register(templates);
    BonusCoinTemplates::Register(templates);
    GameIndex::Register(templates);
    MenuTutorials::Register(templates);
    TakeOverTemplates::Register(templates);
    manager->bubbleTemplates = PlanetTemplates::BubbleTemplates(templates);
    manager->bubbleTemplatesLowQuality = PlanetTemplates::BubbleTemplatesLowQuality(templates);
    manager->gameConfig = content.gameConfig;
    manager->allDuckItems = content.ducks;
    manager->availableLanguages = {"EN", "FR", "ES", "DE"};
    manager->localeAsset = "locale";
    // Has to match the name of a profile added in AddTransitionProfiles.
    manager->outTransitionProfile = "Fade";
    manager->privacyPolicyUrl = content.services.privacyPolicyUrl;
    // Activation comes last: a field assigned after this line would be set too late for the
    // manager's start and its loading of the save.
    object->SetActive(true);
    return manager;
}

void CreateAdManager(engine::World& world, const GameContent& content) {
    engine::Object* attributionObject = world.CreateObject("InstallAttributionConnector");
    // Inactive while its key is filled in, for the same reason as the game manager. The connector
    // is activated before the ad manager is even created.
    attributionObject->SetActive(false);
    auto* attribution = attributionObject->AddComponent<Kettlewick::InstallAttributionConnector>();
    attribution->appKey = content.services.attributionAppKey;
    attributionObject->SetActive(true);

    engine::Object* object = world.CreateObject("AdManager");
    object->SetActive(false);
    auto* ads = object->AddComponent<Kettlewick::AdManager>();
    ads->gameConfig = content.gameConfig;
    ads->SetAdUnits(content.services.interstitialAdUnitId, content.services.rewardedAdUnitId);
    engine::KeyValueStore& store = game::PlayerStore();
    // Consent is copied only if the player has an answer stored; otherwise userConsent keeps its
    // own default. A stored 1 means yes and any other number no, and the fallback 0 does not
    // decide anything once the key exists.
    if (store.HasKey(kAdConsentKey)) ads->userConsent = store.GetInt(kAdConsentKey, 0) == 1;
    object->SetActive(true);
}

namespace {

void AddTransitionProfiles(engine::World& world) {
    engine::ScreenTransition& transition = world.GetSystem<engine::ScreenTransition>();
    engine::ScreenTransition::Profile fade;
    fade.name = "Fade";
    fade.style = engine::ScreenTransition::Style::Fade;
    fade.color = engine::Color(0.04f, 0.05f, 0.12f, 1.0f);
    fade.coverSeconds = 0.3f;
    fade.uncoverSeconds = 0.35f;
    transition.AddProfile(fade);
    // Copying fade carries over its colour and its 0.3 s and 0.35 s times, so a change to those
    // above reaches the blinds and the wipe as well.
    engine::ScreenTransition::Profile blinds = fade;
    blinds.name = "Blinds";
    blinds.style = engine::ScreenTransition::Style::Blinds;
    blinds.blinds = 10;
    transition.AddProfile(blinds);
    engine::ScreenTransition::Profile wipe = fade;
    wipe.name = "Wipe";
    wipe.style = engine::ScreenTransition::Style::Wipe;
    transition.AddProfile(wipe);
}

}  // namespace

void RegisterScenes(engine::World& world, const GameContent& content) {
    namespace Names = game::SceneNames;
    AddTransitionProfiles(world);
    // The lambda holds a reference, not a copy, and runs when the scene is built. The caller's
    // content must still be alive then, so a temporary must not be passed in.
    world.RegisterScene(kBootScene, [&content](engine::World& w) { BuildBootScene(w, content); });
    world.RegisterScene(LevelScene::kName, [](engine::World& w) { LevelScene::Build(w); });
    world.RegisterScene(Names::Menu, FlowScreens::BuildMenu);
    world.RegisterScene(Names::GemCreator, FlowScreens::BuildGemCreator);
    world.RegisterScene(Names::AdBreak, FlowScreens::BuildAdBreak);
    world.RegisterScene(Names::FullscreenTakeOver, FlowScreens::BuildFullscreenTakeOver);
    world.RegisterScene(Names::PlanetCutscene, FlowScreens::BuildPlanetCutscene);
    world.RegisterScene(Names::WarsonCutscene, FlowScreens::BuildWarsonCutscene);
    world.RegisterScene(Names::EndOfWorlds, EndOfWorldsScene::Build);
    world.RegisterScene(Names::DebugMenu, FlowScreens::BuildDebugMenu);
}

}  // namespace content
