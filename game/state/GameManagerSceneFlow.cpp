// The game state's scene changes and the order in which progress advances.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ScreenTransition.h"
#include "engine/services/Services.h"
#include "game/ads/AdManager.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"
#include "game/state/SceneNames.h"

namespace game {

using engine::Log::Cat;

void GameManager::TransitionAndLoadScene(std::string_view sceneName) {
    engine::Component::GetWorld().GetSystem<engine::ScreenTransition>().Play(outTransitionProfile, sceneName);
}

void GameManager::ReloadScene() {
    TransitionAndLoadScene(engine::Component::GetWorld().ActiveSceneName());
}

int GameManager::WorldCount() const {
    return gameConfig ? static_cast<int>(gameConfig->worlds.size()) : 0;
}

bool GameManager::IsLastWorld() const {
    // Without a configuration WorldCount is 0, so this is true and UnlockNewWorld does nothing.
    // With three worlds, index 2 gives 3 >= 3.
    return WorldIndex + 1 >= WorldCount();
}

bool GameManager::IsCurrentWorldComplete() const {
    const WorldConfig& world = GetWorld();
    // A world with no gem prices counts as complete at once. Because stolen gems are left out, a
    // finished world can become unfinished again.
    return GetUnlockedGems(world.worldId, false).size() >= world.gemValues.size();
}

void GameManager::StartLevel() {
    // A new duck is first seen floating in the gem creator.
    TransitionAndLoadScene(newlyUnlockedDuck ? SceneNames::GemCreator : SceneNames::Main);
}

void GameManager::NextLevel(bool autoStartNextLevel) {
    LevelIndex = LevelIndex + 1 < 0 ? 0 : LevelIndex + 1;
    LevelCount += 1;
    // Runs after the counters advance, because UnlockNewWorld sets LevelIndex back to 0 and saves;
    // the other order would start the new world at level 1 and save the old LevelCount. When no
    // world opens and autoStartNextLevel is false, the new progress stays in memory until a later
    // Save.
    if (IsCurrentWorldComplete() && !IsLastWorld()) UnlockNewWorld();
    if (autoStartNextLevel) {
        Save();
        StartLevel();
    }
}

void GameManager::UnlockNewWorld() {
    if (IsLastWorld()) return;
    LevelIndex = 0;
    WorldIndex += 1;
    Save();
}

void GameManager::GoToGemCreator() {
    engine::Log::Info("GO TO GEM CREATOR");
    // NextLevel has already raised LevelIndex, so 1 and 2 here mean the first and second wins of
    // the opening world.
    if (WorldIndex == 0 && LevelIndex <= 2) {
        TransitionAndLoadScene(SceneNames::Main);
        engine::Log::Info("Not allowed to Gemcreator until after level 3!");
        return;
    }
    if (WorldIndex == 0 && LevelIndex == 3) {
        // The third won level: the player's first visit to the planet.
        adShownLastLevel = false;
        TransitionAndLoadScene(SceneNames::PlanetCutscene);
        return;
    }
    // With three worlds, completing the second leaves WorldIndex 2 and LevelIndex 0, so 3 < 3
    // fails and the cutscene plays. In the last world LevelIndex is not reset, so the ending
    // shows.
    if (LastLevelResult && LastLevelResult->LevelType == LevelConfig::LevelType::Bonus) {
        adShownLastLevel = false;
        // A bonus level that opened no new world (the index did not go back to 0) was the last world's.
        if (LevelIndex != 0 || WorldCount() < WorldIndex + 1) {
            engine::Log::Info("Reached last bonus level \xE2\x80\x94 showing EndOfWorlds scene.");
            TransitionAndLoadScene(SceneNames::EndOfWorlds);
        } else {
            engine::Log::Info(Cat("Transitioning to PlanetCutScene for WorldIndex: ", WorldIndex + 1));
            TransitionAndLoadScene(SceneNames::PlanetCutscene);
        }
        return;
    }
    const int startLevel = gameConfig ? gameConfig->intStartLevel : GameConfig().intStartLevel;
    // Never an ad after two levels in a row; the ad manager adds its cool-downs and a loaded ad.
    Kettlewick::AdManager* ads =
        LevelCount >= startLevel && !adShownLastLevel ? Kettlewick::AdManager::Instance() : nullptr;
    // ads is null when the start level or the previous ad rules one out. After an ad, the next
    // visit that gets this far skips it and clears the flag below, so the visit after that may
    // show one again.
    if (ads && ads->ReadyToShowInterstitialAd()) {
        TransitionAndLoadScene(SceneNames::AdBreak);
        adShownLastLevel = true;
        return;
    }
    adShownLastLevel = false;
    TransitionAndLoadScene(SceneNames::GemCreator);
}

void GameManager::GoToMenu() {
    newlyUnlockedGem.reset();
    if (WorldIndex == 0 && LevelIndex < 3) {
        TransitionAndLoadScene(SceneNames::Main);
        engine::Log::Info("Not allowed to menu until level");
        return;
    }
    TransitionAndLoadScene(SceneNames::Menu);
}

// Skips the level gate and, unlike GoToMenu, leaves newlyUnlockedGem set.
void GameManager::GoToMenuForced() {
    TransitionAndLoadScene(SceneNames::Menu);
}

void GameManager::GoToMenuCheckCutSceneFirst() {
    const WorldConfig& world = GetWorld();
    const int owned = static_cast<int>(GetUnlockedGems(world.worldId, false).size());
    const int total = static_cast<int>(world.gemValues.size());
    if (newlyUnlockedGem) {
        // In the last world a gem beyond the priced ones gets no cutscene: with 5 prices the 5th
        // gem still plays it, the 6th goes to the menu.
        if (IsLastWorld() && owned > total) {
            GoToMenu();
            return;
        }
        TransitionAndLoadScene(SceneNames::PlanetCutscene);
        return;
    }
    if (WorldIndex >= 1 && LevelIndex == 0) {
        // A world has just been opened.
        TransitionAndLoadScene(SceneNames::PlanetCutscene);
        return;
    }
    if (owned < total || IsLastWorld()) {
        GoToMenu();
        return;
    }
    // Reached with a full world that has a successor. The index moves first, so the cutscene loads
    // with the new world already current and saved.
    UnlockNewWorld();
    TransitionAndLoadScene(SceneNames::PlanetCutscene);
}

void GameManager::ShowTakeOverScreen(const TakeOverGift& gift) {
    takeOverScreenToShow = Index::instance().giftTakeOverScreen;
    if (!takeOverScreenToShow)
        engine::Log::Warning(
            "ShowTakeOverScreen: the registry has no giftTakeOverScreen; the gift is not shown.");
    giftToShow = gift.giftTemplate;
    TransitionAndLoadScene(SceneNames::FullscreenTakeOver);
}

void GameManager::ShowTakeOverScreen(const engine::Template& takeOver) {
    takeOverScreenToShow = takeOver;
    // Drops a gift set by the other overload, which would otherwise stay paired with this screen.
    giftToShow = {};
    TransitionAndLoadScene(SceneNames::FullscreenTakeOver);
}

void GameManager::OpenDebugMenu() {
    engine::Log::Info("Open Debug Menu");
    engine::Component::GetWorld().LoadScene(SceneNames::DebugMenu);
}

void GameManager::GoToPrivacyPolicy() {
    if (privacyPolicyUrl.empty()) {
        engine::Log::Warning("GoToPrivacyPolicy: no privacy-policy address is set.");
        return;
    }
    if (!engine::Services::System().OpenUrl(privacyPolicyUrl))
        engine::Log::Warning(Cat("GoToPrivacyPolicy: the browser could not open ", privacyPolicyUrl));
}

}  // namespace game
