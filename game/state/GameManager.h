#pragma once
// The one long-lived object of the game: the player's progress, the two currencies, the special-ball
// stock, the unlocked gems and ducks, the three settings switches and the root configuration. It is
// loaded from the player's store when it is created and written back by Save().
//
// Every other part reaches it through GameManager::Instance(). A copy placed in a scene loaded later
// finds the registered one, destroys its own object and does nothing else.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventChannel.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "game/config/BallType.h"
#include "game/config/DuckItem.h"
#include "game/config/GameConfig.h"
#include "game/config/Gem.h"
#include "game/config/LevelConfig.h"
#include "game/config/WorldConfig.h"
#include "game/kettlewick/Singleton.h"
#include "game/localization/LocalizationManager.h"
#include "game/state/LevelResult.h"
#include "game/state/TakeOverGift.h"
#include "game/state/UnlockedDuck.h"
#include "game/state/UnlockedGem.h"

namespace engine {
class KeyValueStore;
}

namespace game {

class GameManager : public Kettlewick::Singleton<GameManager> {
  public:
    // Graphics chips too weak for the full bubbles, by the fragment of their lower-case device name;
    // the first that matches wins.
    static constexpr std::string_view kWeakGraphicsChips[] = {"ge8320", "img8320", "ge8322",   "img8322",
                                                              "ge8300", "img8300", "bxm-8-256"};
    // Where an unreadable stored list is kept (key + this suffix) before a save can replace it.
    static constexpr std::string_view kUnreadableBackupSuffix = ".corrupt";

    // ---- fields, as authored and as persisted ----
    std::vector<engine::Template> bubbleTemplates;  // replaced by the low-quality list on weak chips
    std::vector<engine::Template> bubbleTemplatesLowQuality;         // same length and order
    std::unique_ptr<game::LocalizationManager> LocalizationManager;  // made on creation
    int LevelIndex = 0;  // the level inside the current world; 0 is a world's first level
    int WorldIndex = 0;  // index into gameConfig->worlds
    int LevelCount = 0;  // levels completed over the whole game; the number shown is LevelCount + 1
    int Coins = 0;
    int containerPearls = 0;                                   // pearls waiting in the gem creator
    engine::Color containerColor = engine::Color(0, 1, 1, 1);  // opaque white once loaded from an empty store
    std::vector<UnlockedGem> unlockedGems;                     // in unlock order, stolen ones included
    std::vector<UnlockedDuck> unlockedDucks;
    // Dev mode only: a value above 0 replaces the stored level (and level count) or world on load.
    int overrideLevelIndex = -1;
    int overrideWorldIndex = -1;
    std::shared_ptr<const GameConfig> gameConfig;
    engine::Template iGCPFlowTemplate;
    std::string outTransitionProfile;  // the transition every scene change plays, by name
    std::string privacyPolicyUrl;      // the privacy-policy web page (a setting)
    int targetFramerate = 60;
    // Raised when the planet is cleared.
    std::shared_ptr<engine::EventChannel<>> onLevelComplete =
        std::make_shared<engine::EventChannel<>>("onLevelComplete");
    bool debugMode = false;
    bool quickProgress = false;  // every gem costs 100 pearls
    bool adShownLastLevel = false;
    std::vector<Gem> AllGems;  // the gem catalogue in its file's order; ids are unique
    std::map<std::string, int>
        BallCounts;  // special-ball stock by BallType name: -1 locked, 0 none, n in stock
    std::optional<LevelResult> LastLevelResult;
    engine::Template takeOverScreenToShow;
    // The gift the gift take-over screen shows (its gift display's template), set with the screen.
    engine::Template giftToShow;
    std::optional<UnlockedGem> newlyUnlockedGem;
    std::shared_ptr<DuckItem> newlyUnlockedDuck;
    std::vector<std::shared_ptr<DuckItem>> allDuckItems;
    bool warsonJustStoleAGem = false;
    engine::Template activeMenuTutorial;
    bool sound = true;
    bool music = true;
    bool haptics = true;
    std::vector<std::string> availableLanguages = {"EN"};
    std::string localeAsset;  // name of the text resource holding the localized text table

    // ---- lifecycle ----
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnAppPause(bool paused) override;

    // ---- persistence ----
    void Load();
    // Writes every field and commits the store once, so a save is all or nothing.
    void Save();
    // Erases the whole store and loads the defaults; nothing is written until the next Save.
    void ResetSave();
    // The colour stored under key as RRGGBBAA text; opaque white when missing or unreadable.
    engine::Color LoadStoredColor(std::string_view key) const;
    // Writes the duck list unless an entry has no id (then the stored list stays as it was).
    void SaveUnlockedDucksSafely();

    // ---- special-ball stock (none of these saves) ----
    int GetSpecialBallCount(BallType ballType) const;
    void AddToSpecialBallCount(BallType ballType, int diff);
    void AddSpecialBall(BallType ballType);
    bool IsSpecialBallTypeUnlocked(BallType type) const;
    bool IsAnySpecialBallsUnlocked() const;
    // "Normal", "Rainbow", "Bomb", "Propeller".
    static std::string BallTypeName(BallType type);

    // ---- settings (each saves) ----
    void SoundToggle(bool value);
    void MusicToggle(bool value);
    void HapticsToggle(bool value);
    void SetShadowDistance(float value);

    // ---- worlds, gems and levels ----
    // The current world. WorldIndex is kept inside the list by the progression; should it ever not
    // be (a save from a build with more worlds), the nearest world is used and a diagnostic says so.
    const WorldConfig& GetWorld() const;
    // Reads the "gems" catalogue.
    std::vector<Gem> LoadGems() const;
    // The world's gems in unlock order, stolen ones only when asked for.
    std::vector<UnlockedGem> GetUnlockedGems(std::string_view worldId, bool includeStolen) const;
    // Pearl price of the world's next gem, from the gems the player keeps there.
    int GetNextGemValue(const WorldConfig& world) const;
    // The hand-made level that replaces the current generated one, or none.
    std::shared_ptr<const LevelConfig> GetOverrideLevelConfig() const;
    LevelConfig::LevelType GetLevelTypeForCurrentLevel() const;

    // ---- scene flow and progression ----
    // Plays the out transition (engine::ScreenTransition, profile outTransitionProfile); the named scene
    // replaces the current one while the screen is covered, then the transition uncovers it.
    void TransitionAndLoadScene(std::string_view sceneName);
    void ReloadScene();
    // "GemCreator" when a new duck waits to be seen there, else "Main".
    void StartLevel();
    // A won level: the next level index and the level count; a complete world opens the next one.
    void NextLevel(bool autoStartNextLevel);
    // Moves to the next world's first level and saves; in the last world it does nothing.
    void UnlockNewWorld();
    // The level-won screen's continue action (NextLevel has run by then).
    void GoToGemCreator();
    void GoToMenu();
    void GoToMenuForced();
    // The gem creator's way out: the planet cutscene when there is something to show on the planet.
    void GoToMenuCheckCutSceneFirst();
    void ShowTakeOverScreen(const TakeOverGift& gift);
    void ShowTakeOverScreen(const engine::Template& takeOver);
    // Loads the debug menu at once, without the transition.
    void OpenDebugMenu();
    // Opens privacyPolicyUrl in the system browser.
    void GoToPrivacyPolicy();
    // Whether the current world holds all its gems (the stolen ones do not count).
    bool IsCurrentWorldComplete() const;
    bool IsLastWorld() const;
    int WorldCount() const;

    // ---- the core-hit cascade ----
    // Bursts what is left of the scene's planet, zone by zone 0.05 s apart whatever the argument
    // (authored content calls it at the end of a core hit). The game state cannot see the planet: the
    // scene's level answers through coreHitWinHandler while it is enabled.
    void DoCoreHitWin(float delayBetweenZones);
    static constexpr float kCoreHitWinDelay = 0.05f;
    static inline std::function<void(float delayBetweenZones)> coreHitWinHandler;

  private:
    void LoadDucks(engine::KeyValueStore& store);
    void KeepUnreadableText(engine::KeyValueStore& store, std::string_view key, const std::string& text);
};

}  // namespace game
