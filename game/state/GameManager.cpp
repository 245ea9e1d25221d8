/*
 * Holds the player's progress, settings, collections and special-ball stock in memory, and answers
 * which world and kind of level come next. OnCreate fills the state through Load, and OnStart then
 * passes the sound switches on. Save writes the state back as a whole. The settings toggles save
 * at once, whereas changes to the stock stay in memory until someone calls Save. The level
 * questions combine WorldIndex and LevelIndex with gameConfig and the unlocked gems.
 */
#include "game/state/GameManager.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/resources/Resources.h"
#include "engine/services/Services.h"
#include "engine/store/Json.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tweens.h"
#include "game/state/PlayerStore.h"
#include "game/state/Serializationen.h"

namespace game {
namespace {

using engine::Log::Cat;

// The kinds whose stock Load reads. Normal is not among them, so Load creates no stock entry for
// it.
constexpr BallType kSpecialBallTypes[] = {BallType::Rainbow, BallType::Bomb, BallType::Propeller};

constexpr int kTweenCapacity = 3000;
constexpr int kSequenceCapacity = 2000;

std::string LowerTrimmed(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    // A text of nothing but white space becomes empty.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

std::string UtcNowText() {
    return engine::json::FormatUtcTicks(engine::json::UtcTicksNow());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void GameManager::OnCreate() {
    Singleton::OnCreate();
    // A duplicate stops here, before it can change the display or load a second copy of the
    // player's state.
    if (IsDuplicate) return;

    engine::IDisplay& display = engine::Services::Display();
    display.SetTargetFrameRate(targetFramerate);
    display.SetMultiTouch(false);
    engine::Input::SetMultiTouch(false);
    engine::Tweens::SetCapacity(kTweenCapacity, kSequenceCapacity);

    // The name is lowered before the substring search, so the entries of kWeakGraphicsChips must
    // be lower case to match. The first match lowers the quality level and swaps in the
    // low-quality bubble templates.
    const std::string device = LowerTrimmed(display.GraphicsDeviceName());
    for (std::string_view chip : kWeakGraphicsChips) {
        if (device.find(chip) == std::string::npos) continue;
        display.SetQualityLevel(0);
        bubbleTemplates = bubbleTemplatesLowQuality;
        break;
    }

    if (!engine::Dev::IsAuthoringEnvironment()) engine::Log::SetEnabled(false);

    LastLevelResult.reset();
    AllGems = LoadGems();
    Load();

    LocalizationManager = std::make_unique<game::LocalizationManager>();
    std::string localeText;
    // Without a locale asset, or when it cannot be loaded, Init gets an empty text and start-up
    // goes on.
    if (!localeAsset.empty()) localeText = engine::Resources::LoadText(localeAsset).value_or("");
    LocalizationManager->Init(availableLanguages, localeText);

    display.SetDebugOverlay(false);
}

void GameManager::OnStart() {
    newlyUnlockedGem.reset();
    engine::ISound& soundService = engine::Services::Sound();
    // Load has set both switches in OnCreate. Only a switch that is off is passed on, so a track
    // that is on keeps the state the sound service gave it.
    if (!sound) soundService.SetTrackMuted(engine::ISound::Track::Effects, true);
    if (!music) soundService.SetTrackMuted(engine::ISound::Track::Music, true);
}

void GameManager::OnUpdate() {
    // A developer aid: slowing time down must never reach a player's device.
    if (!engine::Dev::IsAuthoringEnvironment()) return;
    using engine::Key;
    using engine::Keyboard;
    // While the key is up the scale is put back to 1 each frame, so in the authoring environment a
    // scale set elsewhere does not last.
    if (!Keyboard::KeyHeld(Key::LeftControl)) {
        engine::Time::SetScale(1.0f);
        return;
    }
    constexpr float kDigitScales[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f};
    // Left control alone runs at half speed; with a digit, 0 freezes time and 3 gives 0.3. If
    // several digits are held, the lowest wins.
    float scale = 0.5f;
    for (int digit = 0; digit < 5; ++digit) {
        if (Keyboard::KeyHeld(engine::DigitKey(digit))) {
            scale = kDigitScales[digit];
            break;
        }
    }
    engine::Time::SetScale(scale);
}

void GameManager::OnAppPause(bool paused) {
    // A mobile system may end a paused app without further notice, so this can be the last chance
    // to save.
    if (paused)
        Save();
    else
        engine::Log::Info("Game resumed");
}

// ---------------------------------------------------------------------------------------------------
// Persistence

void GameManager::Load() {
    engine::KeyValueStore& store = PlayerStore();
    const bool dev = engine::Dev::IsAuthoringEnvironment();

    // Overrides count only in the authoring environment and only above zero, so 0 means that the
    // stored value is used.
    if (dev && overrideLevelIndex > 0) {
        LevelIndex = overrideLevelIndex;
        LevelCount = overrideLevelIndex;
    } else {
        LevelIndex = store.GetInt("LevelIndex", 0);
        LevelCount = store.GetInt("LevelCount", 0);
    }
    WorldIndex = dev && overrideWorldIndex > 0 ? overrideWorldIndex : store.GetInt("WorldIndex", 0);

    containerColor = LoadStoredColor("containerColor");
    containerPearls = store.GetInt("pearls", 0);
    Coins = store.GetInt("coins", 0);

    for (BallType type : kSpecialBallTypes) {
        const std::string name = BallTypeName(type);
        // -1 marks a kind as locked, while 0 is an unlocked kind with nothing in stock. A kind
        // missing from the store therefore starts locked.
        BallCounts[name] = store.GetInt(name, -1);
    }

    // A missing switch reads as on, and a stored value other than 1 reads as off.
    sound = store.GetInt("sound", 1) == 1;
    haptics = store.GetInt("haptics", 1) == 1;
    music = store.GetInt("music", 1) == 1;
    if (!haptics) engine::Services::Haptics().SetEnabled(false);
    // Stores written before music had its own switch: the sound switch stood for both.
    if (!sound && !store.HasKey("music")) music = false;

    // The default is an empty JSON list, so a new player's missing key is parsed like a stored
    // list.
    const std::string gemsText = store.GetString("UnlockedGems", "[]");
    auto gems = Serializationen<std::vector<UnlockedGem>>::Parse(gemsText);
    using Outcome = Serializationen<std::vector<UnlockedGem>>::Outcome;
    if (gems.outcome == Outcome::Unreadable) {
        engine::Log::Error("Failed to load UnlockedGems: " + gems.error);
        KeepUnreadableText(store, "UnlockedGems", gemsText);
    }
    unlockedGems = std::move(gems.list);

    LoadDucks(store);

    // The unlocked flags are worked out from unlockedDucks, so LoadDucks has to run first.
    for (const std::shared_ptr<DuckItem>& duck : allDuckItems) {
        if (!duck) continue;
        duck->unlocked = std::any_of(unlockedDucks.begin(), unlockedDucks.end(),
                                     [&](const UnlockedDuck& d) { return d.id == duck->id; });
        if (duck->unlocked) engine::Log::Info("duck unlocked:" + duck->id);
    }

    engine::Log::Info(Cat("Loaded LevelIndex: ", LevelIndex));
    engine::Log::Info(Cat("Loaded WorldIndex: ", WorldIndex));
    engine::Log::Info(Cat("Loaded Coins: ", Coins));
    engine::Log::Info(Cat("Unlocked Gems: ", unlockedGems.size()));
    engine::Log::Info(Cat("Unlocked Ducks: ", unlockedDucks.size()));
}

void GameManager::LoadDucks(engine::KeyValueStore& store) {
    unlockedDucks.clear();
    const std::string text = store.GetString("UnlockedDucks", "");
    // An opening brace marks the list form; a text that starts otherwise is split at its commas.
    if (text.empty() || text.front() != '{') {
        // The older form: duck ids joined by commas. It is rewritten in the list form at once (the
        // next commit stores it); an empty text thus becomes an empty list.
        const std::string now = UtcNowText();
        std::size_t start = 0;
        // For "duck1,,duck2" the pieces start at 0, 6 and 7; the middle one is empty and is
        // dropped. The last piece has no comma, so its end is the text's length, 12, and start
        // becomes 13, which ends the loop.
        while (start <= text.size()) {
            std::size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            if (comma > start) unlockedDucks.emplace_back(text.substr(start, comma - start), now, 1);
            start = comma + 1;
        }
        store.SetString("UnlockedDucks", Serializationen<std::vector<UnlockedDuck>>::ToJson(unlockedDucks));
        return;
    }
    auto ducks = Serializationen<std::vector<UnlockedDuck>>::Parse(text);
    if (ducks.outcome == Serializationen<std::vector<UnlockedDuck>>::Outcome::Unreadable) {
        engine::Log::Error("Failed to load UnlockedDucks (new format): " + ducks.error);
        KeepUnreadableText(store, "UnlockedDucks", text);
        // The list was cleared at the top, so unreadable text leaves no ducks in memory.
        return;
    }
    unlockedDucks = std::move(ducks.list);
}

void GameManager::KeepUnreadableText(engine::KeyValueStore& store, std::string_view key,
                                     const std::string& text) {
    // The text is the player's collection in a form this build cannot read; the next save replaces
    // it with the (empty) list in memory, so it is kept aside first. An older backup that differs is
    // never replaced: the first free numbered key is used.
    const std::string base = std::string(key) + std::string(kUnreadableBackupSuffix);
    // The keys tried are the base, then the base with ".2", ".3" and so on. Finding the same text
    // already kept ends the search, so loading the same unreadable text at each start adds no
    // further copies.
    for (int n = 1;; ++n) {
        const std::string backupKey = n == 1 ? base : Cat(base, ".", n);
        if (store.HasKey(backupKey)) {
            if (store.GetString(backupKey) == text) return;
            continue;
        }
        store.SetString(backupKey, text);
        engine::Log::Error(Cat("The unreadable ", key, " text was kept under \"", backupKey, "\"."));
        return;
    }
}

void GameManager::Save() {
    engine::KeyValueStore& store = PlayerStore();
    store.SetInt("LevelIndex", LevelIndex);
    store.SetInt("WorldIndex", WorldIndex);
    store.SetInt("LevelCount", LevelCount);
    store.SetInt("coins", Coins);
    store.SetInt("sound", sound ? 1 : 0);
    store.SetInt("music", music ? 1 : 0);
    store.SetInt("haptics", haptics ? 1 : 0);
    store.SetInt("pearls", containerPearls);
    store.SetString("containerColor", engine::color::ToHexRGBA(containerColor));
    store.SetString("UnlockedGems", Serializationen<std::vector<UnlockedGem>>::ToJson(unlockedGems));
    // The names are the store keys that Load reads back, so a changed text in BallTypeName would
    // lose the saved stock. Locked kinds are written as -1 and stay locked.
    for (const auto& [name, count] : BallCounts) store.SetInt(name, count);
    // An exception from the ducks is caught here so that the other values still reach the commit
    // below.
    try {
        SaveUnlockedDucksSafely();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Failed to save unlocked ducks: ") + e.what());
    }
    // One commit for everything: the file never holds new coins next to old gems or stock.
    store.Save();
    engine::Log::Info(Cat("SAVED CONTAINER PEARLS: ", containerPearls));
    engine::Log::Info(Cat("SAVED UNLOCKED GEMS: ", unlockedGems.size()));
}

void GameManager::SaveUnlockedDucksSafely() {
    // One entry with an empty id holds back the whole list, and the store keeps the ducks it had.
    // An empty list passes the test and is written.
    const bool valid = std::all_of(unlockedDucks.begin(), unlockedDucks.end(),
                                   [](const UnlockedDuck& d) { return !d.id.empty(); });
    if (!valid) {
        engine::Log::Warning("UnlockedDucks list is null or contains invalid entries.");
        return;
    }
    PlayerStore().SetString("UnlockedDucks",
                            Serializationen<std::vector<UnlockedDuck>>::ToJson(unlockedDucks));
    engine::Log::Info(Cat("Saved Unlocked Ducks: ", unlockedDucks.size()));
}

void GameManager::ResetSave() {
    PlayerStore().DeleteAll();
    LevelIndex = 0;
    WorldIndex = 0;
    // Loading after the deletion brings the defaults back into memory: no coins, switches on and
    // the special kinds locked. In the authoring environment the overrides apply again.
    Load();
    engine::Log::Info("Save Reset!");
}

engine::Color GameManager::LoadStoredColor(std::string_view key) const {
    // The colour is stored without the leading # that is put back here for parsing. Missing or
    // unreadable text gives white.
    const std::string text = "#" + PlayerStore().GetString(key, "");
    return engine::color::ParseHtml(text).value_or(engine::Color::White());
}

// ---------------------------------------------------------------------------------------------------
// Special-ball stock

std::string GameManager::BallTypeName(BallType type) {
    switch (type) {
        case BallType::Normal:
            return "Normal";
        case BallType::Rainbow:
            return "Rainbow";
        case BallType::Bomb:
            return "Bomb";
        case BallType::Propeller:
            return "Propeller";
    }
    // A value outside the enum gets its number as its name, so it still has a usable key.
    return Cat(static_cast<int>(type));
}

int GameManager::GetSpecialBallCount(BallType ballType) const {
    auto it = BallCounts.find(BallTypeName(ballType));
    // A kind without an entry gives the same -1 as a locked one.
    return it == BallCounts.end() ? -1 : it->second;
}

void GameManager::AddToSpecialBallCount(BallType ballType, int diff) {
    auto it = BallCounts.find(BallTypeName(ballType));
    if (it == BallCounts.end()) return;
    long long count = it->second;
    // A locked kind counts from zero, so a grant of 35 gives 35 and not 34, and the result unlocks
    // it. The clamp below keeps a large negative diff from going under 0, which would read as
    // locked.
    if (count == -1) count = 0;
    // Wide arithmetic: a huge diff saturates instead of wrapping into a negative stock.
    const long long sum =
        std::clamp(count + diff, 0LL, static_cast<long long>(std::numeric_limits<int>::max()));
    it->second = static_cast<int>(sum);
}

void GameManager::AddSpecialBall(BallType ballType) {
    // Unlike AddToSpecialBallCount, this creates a missing entry, with one ball in it. The limit
    // test prevents signed overflow, which is undefined.
    auto [it, inserted] = BallCounts.try_emplace(BallTypeName(ballType), 1);
    if (!inserted && it->second < std::numeric_limits<int>::max()) it->second += 1;
}

bool GameManager::IsSpecialBallTypeUnlocked(BallType type) const {
    auto it = BallCounts.find(BallTypeName(type));
    return it != BallCounts.end() && it->second >= 0;
}

bool GameManager::IsAnySpecialBallsUnlocked() const {
    return std::any_of(BallCounts.begin(), BallCounts.end(),
                       [](const auto& entry) { return entry.second >= 0; });
}

// ---------------------------------------------------------------------------------------------------
// Settings

void GameManager::SoundToggle(bool value) {
    sound = value;
    // The service takes muted, the opposite of the switch, hence the negation.
    engine::Services::Sound().SetTrackMuted(engine::ISound::Track::Effects, !value);
    Save();
}

void GameManager::MusicToggle(bool value) {
    music = value;
    engine::Services::Sound().SetTrackMuted(engine::ISound::Track::Music, !value);
    Save();
}

void GameManager::HapticsToggle(bool value) {
    haptics = value;
    engine::Services::Haptics().SetEnabled(value);
    Save();
}

void GameManager::SetShadowDistance(float value) {
    engine::Services::Display().SetShadowDistance(value);
}

// ---------------------------------------------------------------------------------------------------
// Worlds, gems and levels

const WorldConfig& GameManager::GetWorld() const {
    // The function returns a reference, so the fallback has to be static to outlive the call.
    static const WorldConfig kNoWorld;
    if (!gameConfig || gameConfig->worlds.empty()) {
        engine::Log::Error("GetWorld: the game configuration has no worlds.");
        return kNoWorld;
    }
    const int count = static_cast<int>(gameConfig->worlds.size());
    if (WorldIndex >= 0 && WorldIndex < count) return gameConfig->worlds[WorldIndex];
    // With 3 worlds, index 7 gives world 2 and index -1 gives world 0, so a stored index that no
    // longer fits still finds a world.
    const int nearest = std::clamp(WorldIndex, 0, count - 1);
    engine::Log::Error(Cat("GetWorld: WorldIndex ", WorldIndex, " is outside the ", count, " worlds; world ",
                           nearest, " is used."));
    return gameConfig->worlds[nearest];
}

std::vector<Gem> GameManager::LoadGems() const {
    std::vector<Gem> gems;
    if (auto text = engine::Resources::LoadText("gems")) gems = Gem::ParseCatalogue(*text, "gems");
    engine::Log::Info(Cat("Loaded ", gems.size(), " gems"));
    return gems;
}

std::vector<UnlockedGem> GameManager::GetUnlockedGems(std::string_view worldId, bool includeStolen) const {
    std::vector<UnlockedGem> out;
    for (const UnlockedGem& g : unlockedGems)
        if (g.worldId == worldId && (includeStolen || g.stolen == 0)) out.push_back(g);
    return out;
}

int GameManager::GetNextGemValue(const WorldConfig& world) const {
    // Stolen gems are left out, so the count passed on drops by one when a gem is stolen.
    const int owned = static_cast<int>(GetUnlockedGems(world.worldId, false).size());
    return world.GetNextGemValue(owned, quickProgress);
}

std::shared_ptr<const LevelConfig> GameManager::GetOverrideLevelConfig() const {
    const WorldConfig& world = GetWorld();
    const int i = LevelIndex;
    // Null means that this level has no override, which includes each index past the end of the
    // list.
    if (i < 0 || i >= static_cast<int>(world.overrideLevels.size())) return nullptr;
    return world.overrideLevels[i];
}

LevelConfig::LevelType GameManager::GetLevelTypeForCurrentLevel() const {
    using LevelType = LevelConfig::LevelType;
    const WorldConfig& world = GetWorld();

    const std::vector<UnlockedGem> owned = GetUnlockedGems(world.worldId, false);
    // Stolen gems do not count here, so losing one means that the world is no longer complete.
    if (owned.size() == world.gemValues.size()) {
        engine::Log::Info("All gems unlocked for this world!");
        if (!owned.empty()) {
            const UnlockedGem& last = owned.back();
            engine::Log::Info(Cat("LastUnlockedGem, levelIndex: ", last.levelIndex));
            // The bonus applies only while the player is still on the level where the last gem was
            // unlocked; on later levels the checks below decide.
            if (last.levelIndex == LevelIndex && world.bonusLevelConfig) return LevelType::Bonus;
        }
    }

    // True for levels 25, 50, 75 and so on from the second world onward. Level 0 is also a
    // multiple of 25 and is ruled out by the first test; a level with an override keeps its own
    // layout.
    const bool villainLevel =
        LevelIndex > 0 && LevelIndex % 25 == 0 && !GetOverrideLevelConfig() && WorldIndex >= 1;
    if (!villainLevel) return LevelType::Normal;
    // GetWorld accepts an index past the end, so WorldIndex can be 1 with a single world; this
    // test protects the access to worlds[1].
    if (!gameConfig || gameConfig->worlds.size() < 2) return LevelType::Normal;
    // Stolen gems count here, so two gems ever unlocked in the second world are enough, even if
    // both are gone.
    const std::size_t secondWorldGems = GetUnlockedGems(gameConfig->worlds[1].worldId, true).size();
    return secondWorldGems > 1 ? LevelType::Warson : LevelType::Normal;
}

void GameManager::DoCoreHitWin(float /*delayBetweenZones*/) {
    if (!coreHitWinHandler) {
        engine::Log::Warning("DoCoreHitWin: there is no level in the scene; nothing bursts");
        return;
    }
    // The handler gets kCoreHitWinDelay whatever delay the caller passes.
    coreHitWinHandler(kCoreHitWinDelay);
}

}  // namespace game
