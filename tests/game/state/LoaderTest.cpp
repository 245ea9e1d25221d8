// The boot scene's loader: the first start with its welcome screen, later starts to the menu or the
// first level, the wait for the ad service and its time-out.
#include <gtest/gtest.h>

#include "game/state/Loader.h"
#include "game/state/PlayerStore.h"
#include "tests/game/state/FlowTestSupport.h"

namespace {

using game::GameManager;
using game::Loader;
using statetest::FlowTest;
using statetest::MakeGem;
namespace Scenes = game::SceneNames;

class LoaderTest : public FlowTest {
  protected:
    // The boot scene as content builds it: game state, ad manager, a hidden welcome screen, loader.
    Loader* Boot(float minTime = 1.0f) {
        manager = CreateManager();
        if (ownsGem) manager->unlockedGems.push_back(MakeGem("g", "w0"));
        engine::Object* adObject = world->CreateObject("AdManager");
        adObject->SetActive(false);
        auto* ads = adObject->AddComponent<Kettlewick::AdManager>();
        ads->SetAdUnits(statetest::kInterstitialUnit, statetest::kRewardedUnit);
        adObject->SetActive(true);
        welcome = world->CreateObject("Welcome");
        welcome->SetActive(false);
        engine::Object* object = world->CreateObject("Loader");
        object->SetActive(false);
        auto* loader = object->AddComponent<Loader>();
        loader->minTimeSeconds = minTime;
        loader->outProfile = "Fade";
        loader->welcomeScreen = welcome;
        object->SetActive(true);
        world->FlushStarts();
        return loader;
    }

    // Runs until the boot scene has been left (or the time is up); the seconds it took.
    float LeaveTime(float limit) {
        const double start = world->GetClock().time;
        while (world->GetClock().time - start < limit) {
            Frame();
            if (world->ActiveSceneName() != "" && world->ActiveSceneName() != "Boot") break;
        }
        return static_cast<float>(world->GetClock().time - start);
    }

    void MarkStartedBefore() {
        store->SetInt(Loader::kFirstGameStartKey, 1);
        store->Save();
    }

    bool ownsGem = false;
    GameManager* manager = nullptr;
    engine::Object* welcome = nullptr;
};

TEST_F(LoaderTest, TheFirstStartWaitsForThePlayerOnTheWelcomeScreen) {
    Loader* loader = Boot(1.0f);
    // Stored and committed at once.
    EXPECT_EQ(ReadFile()->GetInt(Loader::kFirstGameStartKey, 0), 1);
    EXPECT_FALSE(loader->ReadyToStart());
    EXPECT_EQ(loader->SceneToLoad(), Scenes::Main);

    Frame();
    EXPECT_FALSE(welcome->ActiveSelf());  // the ad service has not started yet
    RunSeconds(0.5f);
    EXPECT_TRUE(welcome->ActiveSelf());
    RunSeconds(10.0f);  // no time-out of its own
    EXPECT_EQ(world->ActiveSceneName(), "");
    EXPECT_FALSE(loader->IsStarting());

    loader->StartGameWhenReady();
    EXPECT_LT(LeaveTime(2.0f), 1.0f);
    EXPECT_EQ(world->ActiveSceneName(), Scenes::Main);
}

TEST_F(LoaderTest, TheFirstStartStillHonoursTheMinimumTime) {
    Loader* loader = Boot(3.0f);
    RunSeconds(0.5f);
    loader->StartGameWhenReady();
    // 3 s after the start, then the 0.5 s of the leaving transition.
    EXPECT_NEAR(LeaveTime(10.0f), 3.0f, 0.1f);
}

TEST_F(LoaderTest, LaterStartsGoToTheFirstLevelOrToTheMenu) {
    struct Case {
        bool ownsGem;
        const char* scene;
    };
    for (const Case c : {Case{false, Scenes::Main}, Case{true, Scenes::Menu}}) {
        SCOPED_TRACE(c.scene);
        MarkStartedBefore();
        ownsGem = c.ownsGem;
        Loader* loader = Boot(1.0f);
        EXPECT_TRUE(loader->ReadyToStart());
        EXPECT_FALSE(loader->ShowsWelcomeScreenWhenReady());
        // Ready after 0.25 s, but not before the minimum second; then half a second of transition.
        EXPECT_NEAR(LeaveTime(5.0f), 1.5f, 0.1f);
        EXPECT_EQ(world->ActiveSceneName(), c.scene);
        EXPECT_EQ(world->FindByName("Welcome", true), nullptr);  // the boot scene is gone
        TearDown();
        SetUp();
    }
}

TEST_F(LoaderTest, ASilentAdServiceHoldsTheBootSceneForEightSeconds) {
    MarkStartedBefore();
    ads.SetSilent(true);
    Loader* loader = Boot(1.0f);
    RunSeconds(7.9f);
    EXPECT_FALSE(loader->GoSignal());
    EXPECT_NEAR(LeaveTime(5.0f), 0.6f, 0.1f);  // 8 s, then the transition's half second
    EXPECT_EQ(world->ActiveSceneName(), Scenes::Main);
}

TEST_F(LoaderTest, LeavingPlaysTheTransitionThatUncoversTheNewScene) {
    MarkStartedBefore();
    Boot(0.5f);
    auto& transition = world->GetSystem<engine::ScreenTransition>();
    RunSeconds(0.6f);
    EXPECT_TRUE(transition.IsPlaying());
    EXPECT_EQ(world->ActiveSceneName(), "");  // covered, the loaded scene not switched to yet
    RunSeconds(0.5f);
    EXPECT_EQ(world->ActiveSceneName(), Scenes::Main);
    RunSeconds(1.0f);
    EXPECT_FALSE(transition.IsPlaying());
    EXPECT_FLOAT_EQ(transition.Coverage(), 0.0f);
}

}  // namespace
