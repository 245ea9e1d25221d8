// Progress over the worlds and the scene each step of the flow leads to.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/state/Index.h"
#include "tests/game/state/FlowTestSupport.h"

namespace {

using game::GameManager;
using game::LevelResult;
using statetest::FlowTest;
using statetest::MakeGem;
using LevelType = game::LevelConfig::LevelType;
namespace Scenes = game::SceneNames;

// Wins the current level as the level controller does: the result, then NextLevel.
void WinLevel(GameManager& gm, LevelType type = LevelType::Normal) {
    // The result goes in before NextLevel because the win is judged from LastLevelResult; the
    // bonus-level test depends on its LevelType being there in time.
    LevelResult result;
    result.LevelType = type;
    gm.LastLevelResult = result;
    gm.NextLevel(false);
}

// Gives the player every gem of the current world (the last one made at the current level).
void CompleteWorld(GameManager& gm) {
    const std::string worldId = gm.GetWorld().worldId;
    // One gem per price counts as complete. A world from MakeConfig has three prices, so world
    // "w0" gets "w0-gem0", "w0-gem1" and "w0-gem2", added to whatever gems are already owned.
    for (std::size_t i = 0; i < gm.GetWorld().gemValues.size(); ++i)
        gm.unlockedGems.push_back(MakeGem(worldId + "-gem" + std::to_string(i), worldId, gm.LevelIndex));
}

TEST_F(FlowTest, TheFirstThreeLevelsChainAndTheThirdLeadsToThePlanet) {
    GameManager* gm = CreateManager();
    // Indexed by the level just won: with LevelIndex at 1 and 2 the request for the gem creator is
    // turned into the next level, and at 3 it leads to the planet.
    const char* expected[] = {Scenes::Main, Scenes::Main, Scenes::PlanetCutscene};
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        WinLevel(*gm);
        EXPECT_EQ(gm->LevelIndex, level + 1);
        EXPECT_EQ(gm->LevelCount, level + 1);
        gm->GoToGemCreator();
        EXPECT_EQ(SceneAfterTransition(), expected[level]);
    }
    // The request is logged before the gate is checked, so three calls give three of these lines
    // but just two refusals, for LevelIndex 1 and 2.
    EXPECT_EQ(log.Count("GO TO GEM CREATOR"), 3);
    EXPECT_EQ(log.Count("Not allowed to Gemcreator until after level 3!"), 2);
}

TEST_F(FlowTest, AdBreaksFollowTheStartLevelAndNeverTwoLevelsInARow) {
    // A configuration of the test's own, so its pacing can be changed before the manager and the
    // ads are both given the same object.
    auto pacing = std::make_shared<game::GameConfig>(*statetest::MakeConfig(3));
    pacing->intStartLevel = 15;
    // With both timers at zero no cool-down holds an ad back, which leaves the level count and the
    // previous level's ad to decide.
    pacing->intTimer = 0;
    pacing->rewardedTimer = 0;
    GameManager* gm = Create([&](GameManager& g) {
        g.gameConfig = pacing;
        g.outTransitionProfile = "Fade";
    });
    CreateAdsReadyToShow(pacing);
    // LevelIndex 9 is past the third-level gate, while the ad pacing follows LevelCount: the first
    // win raises it to 14, still below the start level of 15, and the second reaches 15 and gets
    // the ad.
    gm->LevelIndex = 9;
    gm->LevelCount = 13;

    // The continue action after the 14th, 15th, 16th, 17th and 18th won levels.
    const char* expected[] = {Scenes::GemCreator, Scenes::AdBreak, Scenes::GemCreator, Scenes::AdBreak,
                              Scenes::GemCreator};
    for (const char* scene : expected) {
        WinLevel(*gm);
        SCOPED_TRACE(gm->LevelCount);
        gm->GoToGemCreator();
        EXPECT_EQ(SceneAfterTransition(), scene);
        // The flag carries the rule from one level to the next: set at 15, it holds the ad back at
        // 16, where it is cleared, so 17 may show one again.
        EXPECT_EQ(gm->adShownLastLevel, std::string(scene) == Scenes::AdBreak);
        // The ad break shows its ad; a new one loads for the next time.
        if (ads.ShowingAd()) {
            while (!ads.CanClose()) Frame();
            // The ad has to be closed before the next win, and the frames above run until it
            // allows that.
            ads.Close();
        }
        RunSeconds(1.0f);
    }
}

TEST_F(FlowTest, WithoutAnInterstitialToShowTheGemCreatorFollows) {
    GameManager* gm = CreateManager();
    // Far enough on that the third-level gate does not decide the outcome; the absent ad does.
    gm->LevelIndex = 20;
    gm->LevelCount = 40;
    // No ad manager has started: its cool-downs still run and nothing is loaded.
    WinLevel(*gm);
    gm->GoToGemCreator();
    EXPECT_EQ(SceneAfterTransition(), Scenes::GemCreator);
    EXPECT_FALSE(gm->adShownLastLevel);
}

TEST_F(FlowTest, ABonusLevelOpensTheNextWorldAndTheLastOneEndsTheGame) {
    struct Case {
        int world;
        int expectedWorld;
        const char* scene;
    };
    // Three worlds: the bonus levels of worlds 0 and 1 open the next; world 2's is the end.
    for (const Case c : {Case{0, 1, Scenes::PlanetCutscene}, Case{1, 2, Scenes::PlanetCutscene},
                         Case{2, 2, Scenes::EndOfWorlds}}) {
        SCOPED_TRACE(c.world);
        GameManager* gm = CreateManager(3);
        gm->WorldIndex = c.world;
        // The starting index tells the two outcomes apart: opening a world resets it to 0, while
        // staying in the last world counts on from 30 to 31.
        gm->LevelIndex = 30;
        gm->LevelCount = 100;
        CompleteWorld(*gm);
        // Set beforehand so that the check after GoToGemCreator proves the flag was cleared, not
        // merely left at false.
        gm->adShownLastLevel = true;
        WinLevel(*gm, LevelType::Bonus);
        EXPECT_EQ(gm->WorldIndex, c.expectedWorld);
        EXPECT_EQ(gm->LevelIndex, c.world == c.expectedWorld ? 31 : 0);
        gm->GoToGemCreator();
        EXPECT_EQ(SceneAfterTransition(), c.scene);
        EXPECT_FALSE(gm->adShownLastLevel);
        if (std::string(c.scene) == Scenes::EndOfWorlds)
            EXPECT_TRUE(log.Contains("Reached last bonus level \xE2\x80\x94 showing EndOfWorlds scene."));
        else
            EXPECT_TRUE(log.Contains("Transitioning to PlanetCutScene for WorldIndex: " +
                                     std::to_string(c.expectedWorld + 1)));
        // The cases share one world and one log. The old manager is destroyed, a frame lets that
        // take effect, and the instance is forgotten before the next case creates its own;
        // clearing the log keeps an earlier message from satisfying a later check.
        world->Destroy(&gm->GetObject());
        Frame();
        GameManager::ClearInstance();
        log.Clear();
    }
}

TEST_F(FlowTest, NextLevelOpensANewWorldOnlyWhenTheWorldIsCompleteAndNotTheLast) {
    GameManager* gm = CreateManager(2);
    gm->LevelIndex = -3;  // a negative index starts the world again
    WinLevel(*gm);
    EXPECT_EQ(gm->LevelIndex, 0);
    EXPECT_EQ(gm->WorldIndex, 0);

    CompleteWorld(*gm);
    // A plain step would give 8, so the 0 expected below can come only from opening the next
    // world.
    gm->LevelIndex = 7;
    WinLevel(*gm);
    EXPECT_EQ(gm->WorldIndex, 1);
    EXPECT_EQ(gm->LevelIndex, 0);
    // Read through a second store, so the value must have reached the file; the default of -1
    // would show a missing key.
    EXPECT_EQ(ReadFile()->GetInt("WorldIndex", -1), 1);  // opening a world saves

    CompleteWorld(*gm);
    WinLevel(*gm);
    EXPECT_EQ(gm->WorldIndex, 1);  // the last world stays
    // Asking directly is refused in the last world too, and leaves LevelIndex at the 1 the win
    // gave it instead of resetting it.
    gm->UnlockNewWorld();
    EXPECT_EQ(gm->WorldIndex, 1);
    EXPECT_EQ(gm->LevelIndex, 1);
}

TEST_F(FlowTest, NextLevelWithAutoStartSavesAndStartsTheLevel) {
    GameManager* gm = CreateManager();
    gm->NextLevel(true);
    EXPECT_EQ(ReadFile()->GetInt("LevelIndex", -1), 1);
    EXPECT_EQ(SceneAfterTransition(), Scenes::Main);

    // A new duck is first seen in the gem creator.
    gm->newlyUnlockedDuck = std::make_shared<game::DuckItem>();
    gm->StartLevel();
    EXPECT_EQ(SceneAfterTransition(), Scenes::GemCreator);
}

TEST_F(FlowTest, TheMenuIsClosedUntilTheThirdLevelIsWon) {
    struct Case {
        int world;
        int level;
        const char* scene;
    };
    // The gate applies to the first world alone: level 2 there is sent back to the game, level 3
    // passes, and world 1 passes even at level 0.
    for (const Case c : {Case{0, 2, Scenes::Main}, Case{0, 3, Scenes::Menu}, Case{1, 0, Scenes::Menu}}) {
        SCOPED_TRACE(std::to_string(c.world) + "/" + std::to_string(c.level));
        GameManager* gm = CreateManager();
        gm->WorldIndex = c.world;
        gm->LevelIndex = c.level;
        // Planted to show that GoToMenu drops the new gem even when the menu itself is refused.
        gm->newlyUnlockedGem = MakeGem("g", "w0");
        log.Clear();
        gm->GoToMenu();
        EXPECT_FALSE(gm->newlyUnlockedGem.has_value());
        EXPECT_EQ(SceneAfterTransition(), c.scene);
        EXPECT_EQ(log.Contains("Not allowed to menu until level"), std::string(c.scene) == Scenes::Main);
        // Back to the state where the gate is most firmly closed, to show that the forced call
        // ignores it.
        gm->WorldIndex = 0;
        gm->LevelIndex = 0;
        gm->GoToMenuForced();
        EXPECT_EQ(SceneAfterTransition(), Scenes::Menu);
        world->Destroy(&gm->GetObject());
        Frame();
        GameManager::ClearInstance();
    }
}

TEST_F(FlowTest, TheGemCreatorsWayOutShowsThePlanetWhenThereIsSomethingToShow) {
    struct Case {
        const char* what;
        int world;
        int level;
        int owned;  // gems of the current world
        bool newGem;
        const char* scene;
        int worldAfter;
    };
    // Worlds hold three gems here. Owning three completes a world, and in any but the last,
    // leaving opens the next one on the way, hence worldAfter 1 in the final row. In the last
    // world even a new gem leads to the menu once four are owned.
    const Case cases[] = {
        {"a new gem", 0, 5, 1, true, Scenes::PlanetCutscene, 0},
        {"a new gem in the last world, more owned than it holds", 2, 5, 4, true, Scenes::Menu, 2},
        {"a world just opened", 1, 0, 0, false, Scenes::PlanetCutscene, 1},
        {"gems still to make", 0, 6, 2, false, Scenes::Menu, 0},
        {"the last world complete", 2, 6, 3, false, Scenes::Menu, 2},
        {"a complete world that is not the last", 0, 6, 3, false, Scenes::PlanetCutscene, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager* gm = CreateManager(3);
        gm->WorldIndex = c.world;
        gm->LevelIndex = c.level;
        // Read after WorldIndex is set, so the gems belong to the world under test.
        const std::string worldId = gm->GetWorld().worldId;
        for (int i = 0; i < c.owned; ++i)
            gm->unlockedGems.push_back(MakeGem("g" + std::to_string(i), worldId));
        // Needs at least one owned gem; the rows with newGem own one and four.
        if (c.newGem) gm->newlyUnlockedGem = gm->unlockedGems.back();
        gm->GoToMenuCheckCutSceneFirst();
        EXPECT_EQ(SceneAfterTransition(), c.scene);
        EXPECT_EQ(gm->WorldIndex, c.worldAfter);
        world->Destroy(&gm->GetObject());
        Frame();
        GameManager::ClearInstance();
    }
}

TEST_F(FlowTest, TakeOverScreensAreHeldForTheTakeOverScene) {
    GameManager* gm = CreateManager();
    engine::Template screen("screen", [](engine::World& w) { return w.CreateObject("Screen"); });
    gm->ShowTakeOverScreen(screen);
    EXPECT_EQ(SceneAfterTransition(), Scenes::FullscreenTakeOver);
    EXPECT_TRUE(static_cast<bool>(gm->takeOverScreenToShow));

    // A gift brings no screen of its own, so the registry must hold the gift screen before the
    // second call.
    auto index = std::make_shared<game::Index>();
    index->giftTakeOverScreen = screen;
    game::Index::SetInstance(index);
    engine::Template gift("gift", [](engine::World& w) { return w.CreateObject("Gift"); });
    gm->ShowTakeOverScreen(game::TakeOverGift{gift});
    EXPECT_EQ(SceneAfterTransition(), Scenes::FullscreenTakeOver);
    EXPECT_EQ(gm->takeOverScreenToShow.Name(), "screen");
    EXPECT_EQ(gm->giftToShow.Name(), "gift");
    // The registry instance is static and would outlive this test.
    game::Index::SetInstance(nullptr);
}

TEST_F(FlowTest, TheDebugMenuOpensAtOnceWithoutTheTransition) {
    GameManager* gm = CreateManager();
    gm->OpenDebugMenu();
    EXPECT_TRUE(log.Contains("Open Debug Menu"));
    // A single frame is enough for the scene change, which is why SceneAfterTransition is not used
    // here.
    Frame();
    EXPECT_EQ(world->ActiveSceneName(), Scenes::DebugMenu);
    // The world may have no transition system at all, which counts as not playing.
    auto* transition = world->FindSystem<engine::ScreenTransition>();
    EXPECT_TRUE(!transition || !transition->IsPlaying());
}

TEST_F(FlowTest, ThePrivacyPolicyOpensItsAddressInTheBrowser) {
    GameManager* gm = CreateManager();
    gm->GoToPrivacyPolicy();
    EXPECT_TRUE(log.Contains("no privacy-policy address is set"));
    gm->privacyPolicyUrl = "https://pearlfall.example/privacy";
    gm->GoToPrivacyPolicy();
    // Comparing the whole list also proves that the earlier call, made without an address, opened
    // nothing.
    EXPECT_EQ(system.OpenedUrls(), std::vector<std::string>{"https://pearlfall.example/privacy"});
}

TEST_F(FlowTest, ASecondSceneChangeDuringATransitionIsRefused) {
    GameManager* gm = CreateManager();
    gm->TransitionAndLoadScene(Scenes::Menu);
    // Lets the first transition get under way before the second request arrives.
    Frame();
    gm->TransitionAndLoadScene(Scenes::Main);
    EXPECT_EQ(SceneAfterTransition(), Scenes::Menu);
    EXPECT_EQ(std::count(built.begin(), built.end(), std::string(Scenes::Menu)), 1);
    EXPECT_EQ(std::count(built.begin(), built.end(), std::string(Scenes::Main)), 0);
    // Reloading builds the active scene again.
    gm->ReloadScene();
    EXPECT_EQ(SceneAfterTransition(), Scenes::Menu);
    // The active scene's name is the same before and after a reload, so the build count is what
    // shows that it happened.
    EXPECT_EQ(std::count(built.begin(), built.end(), std::string(Scenes::Menu)), 2);
}

}  // namespace
