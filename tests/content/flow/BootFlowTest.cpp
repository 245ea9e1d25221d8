// The boot scene with the shipped content: the welcome screen of the first start with its consent
// question, later starts, and every scene of the game built and led on through its control.
#include "content/flow/FlowFixture.h"

#include "content/scenes/EndOfWorldsShow.h"
#include "engine/render/TextRenderer.h"
#include "game/state/Serializationen.h"

namespace flowtest {
namespace {

namespace Scenes = game::SceneNames;

// Plays the booted game from scene to scene with frames and taps, and checks which scene follows
// and what was saved, shown or paid on the way. A test first prepares the save or the config, then
// calls Boot, which builds the world and finds the manager, and then waits with ReachScene before
// it changes state or taps. StartedBefore has to precede Boot, since the stored mark is what keeps
// the start from waiting at the welcome screen. The loaded content is shared by all tests of the
// suite, while world, manager and ad state belong to one test.
TEST_F(Flow, TheFirstStartLeavesThroughTheWelcomeScreenWithTheConsentAnswer) {
    struct Case {
        const char* control;
        bool consent;
    };
    for (const Case c : {Case{"Continue", true}, Case{"NoConsent", false}}) {
        SCOPED_TRACE(c.control);
        // The framework calls SetUp once per test, so each case starts over by hand: the world and
        // the singletons go, and the store is opened in memory again. Without this the second case
        // would run on the first one's answer.
        TearDown();
        SetUp();
        Boot();
        engine::Object* welcome = world->FindByName("WelcomeScreen", true);
        ASSERT_NE(welcome, nullptr);
        // The screen is part of the boot scene from the beginning but inactive, which is why the
        // lookup above passes true.
        EXPECT_FALSE(welcome->ActiveSelf());
        ASSERT_TRUE(RunUntil([&] { return welcome->ActiveSelf(); }, 60)) << "the welcome screen never showed";
        Frames(120);
        EXPECT_EQ(world->ActiveSceneName(), content::kBootScene);  // it waits for the player

        Tap(world->FindByName(c.control));
        ASSERT_TRUE(ReachScene(Scenes::Main));
        // The fallback -1 tells an answer that was never saved from a refusal, which is saved as
        // 0.
        EXPECT_EQ(store.GetInt(content::kAdConsentKey, -1), c.consent ? 1 : 0);
        EXPECT_EQ(ads.UserConsent(), std::optional<bool>(c.consent));
    }
}

TEST_F(Flow, ALaterStartWithAGemOpensTheMenuAndItsPlayButtonTheLevel) {
    StartedBefore();
    game::UnlockedGem gem;
    gem.id = "g";
    gem.worldId = "w";
    // The gem must be in the save before Boot, because the manager reads its unlocked gems while
    // starting. The check after Boot confirms that it arrived; only then does the expected menu
    // say anything about the rule.
    store.SetString("UnlockedGems", game::Serializationen<std::vector<game::UnlockedGem>>::ToJson({gem}));
    Boot();
    ASSERT_FALSE(manager->unlockedGems.empty());
    ASSERT_TRUE(ReachScene(Scenes::Menu));
    EXPECT_EQ(world->FindByName("WelcomeScreen", true), nullptr);
    Tap(Find("Continue"));
    EXPECT_TRUE(ReachScene(Scenes::Main));
}

TEST_F(Flow, EverySceneIsRegisteredAndBuildsWithoutFaults) {
    Boot();
    for (const char* scene :
         {Scenes::Menu, Scenes::GemCreator, Scenes::AdBreak, Scenes::FullscreenTakeOver,
          Scenes::PlanetCutscene, Scenes::WarsonCutscene, Scenes::EndOfWorlds, Scenes::DebugMenu}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(world->HasScene(scene));
        // Cleared for each scene, so that an error line found below belongs to the scene named in
        // the trace.
        log.Clear();
        // Loads directly, without a transition and without the state a player would bring, so each
        // scene must build from whatever the manager holds.
        world->LoadSceneNow(scene);
        Frames(5);
        for (const engine::LogLine& line : log.Lines())
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        // It says where the player is, in words.
        int texts = 0;
        for (engine::TextRenderer* t : world->FindAll<engine::TextRenderer>())
            if (!t->text.empty() && t->GetObject().ActiveInHierarchy()) ++texts;
        EXPECT_GE(texts, 2);
    }
    EXPECT_TRUE(world->HasScene(Scenes::Main));
}

// One row: the state to set before entering a scene, and the scene its Continue control must open.
// For example, the planet cutscene at world 0, level 3 with one gem leads to the menu, but at
// level 2 without a gem it leads to the level.
struct LeadOn {
    const char* scene;
    int world;
    int level;
    int gems;  // owned in the current world
    const char* next;
};

TEST_F(Flow, EachSimpleScreensControlLeadsOnByTheRules) {
    const LeadOn cases[] = {
        {Scenes::Menu, 0, 5, 0, Scenes::Main},
        {Scenes::GemCreator, 0, 5, 1, Scenes::Menu},
        {Scenes::FullscreenTakeOver, 1, 9, 0, Scenes::Main},
        {Scenes::PlanetCutscene, 0, 3, 1, Scenes::Menu},
        {Scenes::PlanetCutscene, 0, 2, 0, Scenes::Main},
        {Scenes::WarsonCutscene, 1, 25, 2, Scenes::PlanetCutscene},
        {Scenes::DebugMenu, 0, 0, 0, Scenes::Menu},
    };
    StartedBefore();
    Boot();
    ASSERT_TRUE(ReachScene(Scenes::Main));
    for (const LeadOn& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " -> " + c.next);
        manager->WorldIndex = c.world;
        manager->LevelIndex = c.level;
        // The cases share one running game, so gems of the previous row have to go. The world id
        // is read only after WorldIndex is set, so that the new gems count for this row's world:
        // two gems in world 1 become g0 and g1, both with that world's id.
        manager->unlockedGems.clear();
        const std::string worldId = manager->GetWorld().worldId;
        for (int i = 0; i < c.gems; ++i) {
            game::UnlockedGem gem;
            gem.id = "g" + std::to_string(i);
            gem.worldId = worldId;
            manager->unlockedGems.push_back(gem);
        }
        manager->TransitionAndLoadScene(c.scene);
        ASSERT_TRUE(ReachScene(c.scene));
        Tap(Find("Continue"));
        EXPECT_TRUE(ReachScene(c.next));
    }
}

TEST_F(Flow, TheAdBreakShowsTheInterstitialOnTheWayToTheGemCreator) {
    // With both timers at zero no pacing interval holds the advertisement back. The config is
    // shared by the suite; SetUp copies the shipped values back before the next test.
    data->gameConfig->intTimer = 0;
    data->gameConfig->rewardedTimer = 0;
    StartedBefore();
    Boot();
    ASSERT_TRUE(ReachScene(Scenes::Main));
    // An ad is ready only after the network has started and filled, so the test waits for it
    // before entering the break.
    ASSERT_TRUE(RunUntil([&] { return ads.IsInterstitialReady(data->services.interstitialAdUnitId); }, 60));
    manager->TransitionAndLoadScene(Scenes::AdBreak);
    ASSERT_TRUE(ReachScene(Scenes::AdBreak));
    Tap(Find("Continue"));

    auto* screen = world->FindFirst<content::PlaceholderAdScreen>(true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunUntil([&] { return screen->IsShowing(); }, 30)) << "no advertisement came";
    EXPECT_TRUE(ReachScene(Scenes::GemCreator));  // the transition runs under the advertisement
    ASSERT_TRUE(screen->IsShowing());

    // The close control appears only when the countdown has run out.
    engine::Object* close = world->FindByName("Close", true);
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->ActiveInHierarchy());
    ASSERT_TRUE(RunUntil([&] { return close->ActiveInHierarchy(); }, 60 * 6));
    // Taps anywhere else belong to the advertisement, not to the scene under it.
    int clicks = 0;
    ads.onAdClicked.AddListener([&](engine::IAds::Format, const std::string&) { ++clicks; });
    // Where the gem creator's own button lies: the press goes to the advertisement.
    const engine::Vec3 under =
        engine::Camera::Main()->WorldToScreenPoint(Find("Continue")->GetTransform().Position());
    // The point was computed with the main camera, through which the button is seen, and is tapped
    // as a bare screen position. One click counted on the ad shows who received the press.
    TapScreen(under.x, under.y);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->ActiveSceneName(), Scenes::GemCreator);
    // The close control is seen through the ad's own camera; projected through the main one, the
    // tap could land elsewhere.
    Tap(close, AdCamera());
    EXPECT_FALSE(ads.ShowingAd().has_value());
    // The ad service drops the ad with the tap itself; the screen is given one more frame to
    // follow.
    Frames(1);
    EXPECT_FALSE(screen->IsShowing());
    auto* adManager = world->FindFirst<Kettlewick::AdManager>();
    ASSERT_NE(adManager, nullptr);
    // A tolerance of 0.1 seconds is six frames, so the time must have been taken at the closing.
    EXPECT_NEAR(adManager->LastInterstitialTime(), static_cast<float>(world->GetClock().time), 0.1f);
}

TEST_F(Flow, ARewardedPlaceholderClosedEarlyPaysNothingAndWatchedToTheEndPays) {
    StartedBefore();
    Boot();
    ASSERT_TRUE(ReachScene(Scenes::Main));
    auto* adManager = world->FindFirst<Kettlewick::AdManager>();
    ASSERT_NE(adManager, nullptr);
    ASSERT_TRUE(RunUntil([&] { return ads.IsRewardedReady(data->services.rewardedAdUnitId); }, 60));
    // Both callbacks raise the same counter: 0 after the early close and 1 at the end also rules
    // out a late payment for the first ad.
    int paid = 0;
    adManager->ShowRewardedAd([&] { ++paid; });
    Frames(2);
    engine::Object* close = world->FindByName("Close", true);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->ActiveInHierarchy());  // a rewarded ad can be left at any time
    Frames(60);
    Tap(close, AdCamera());
    EXPECT_EQ(paid, 0);

    // The first ad is used up, so the next one has to fill before it can be shown.
    ASSERT_TRUE(RunUntil([&] { return ads.IsRewardedReady(data->services.rewardedAdUnitId); }, 60));
    adManager->ShowRewardedAd([&] { ++paid; });
    // The frame limit follows the configured length plus one second: an ad of 5 seconds would get
    // 60 * 6 = 360 frames. ShowingAd is tested first because it is empty when no ad is up.
    ASSERT_TRUE(RunUntil([&] { return ads.ShowingAd() && ads.ShowingAd()->Finished(); },
                         static_cast<int>(60 * (ads.GetSettings().rewardedSeconds + 1))));
    Frames(1);
    Tap(close, AdCamera());
    EXPECT_EQ(paid, 1);
}

TEST_F(Flow, TheClosingSceneUnfoldsAndLeadsBackToTheMenu) {
    StartedBefore();
    Boot();
    ASSERT_TRUE(ReachScene(Scenes::Main));
    // The last world's index is one below the count.
    manager->WorldIndex = manager->WorldCount() - 1;
    manager->LevelIndex = 40;
    manager->TransitionAndLoadScene(Scenes::EndOfWorlds);
    ASSERT_TRUE(ReachScene(Scenes::EndOfWorlds));
    auto* show = world->FindFirst<content::EndOfWorldsShow>();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(static_cast<int>(show->worlds.size()), manager->WorldCount());
    EXPECT_FALSE(show->ButtonShown());
    // Kept as a copy, since the object moves on while the frames run.
    const engine::Vec3 before = show->worlds.front().object->GetTransform().Position();
    ASSERT_TRUE(RunUntil([&] { return show->ButtonShown(); }, 60 * 5));
    // The allowance of 0.05 seconds is three frames.
    EXPECT_GE(show->Elapsed(), content::EndOfWorldsShow::kButtonAt - 0.05f);
    EXPECT_NE(show->worlds.front().object->GetTransform().Position(), before);  // the worlds circle
    for (engine::TextRenderer* line : show->lines) EXPECT_FLOAT_EQ(line->color.a, 1.0f);
    Tap(Find("Continue"));
    EXPECT_TRUE(ReachScene(Scenes::Menu));
}

}  // namespace
}  // namespace flowtest
